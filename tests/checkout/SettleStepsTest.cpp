// The settle's steps over a snapshot of the fields, with the windows, companion and database
// replaced by a recording fake.
#include "checkout/SettleSteps.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// The settle's messages end with this suffix while its log lines carry the bare text, so the
// expectations below add it to message text and leave it off log text.
const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// Plays every service the settle asks for: the public members script the answers before a run and
// record what was asked during it. It is a plain value, so assigning a new one clears the record
// and also puts the scripted answers back to their defaults; any script must therefore be set
// after the reset. By default no terminal window is built, the top-up answers, and the sale number
// is taken.
class FakeServices : public SettleServices {
public:
    // Only the terminal, top-up, password, card window and sale number go into calls. An empty
    // list therefore proves that no device was asked and no number taken, whatever messages, logs,
    // beeps or displays there were.
    QStringList messages, logs, calls;
    int beeps = 0;
    QList<int> displays;
    // Card terminal: unset means no terminal window is built.
    std::function<void()> terminalWindow;
    QList<std::pair<qint64, qint64>> apportioned;
    // Returned by topUp whatever con and cardNoOut hold, so a companion that does not answer and
    // one that answers badly can be told apart.
    bool topUpAnswers = true;
    QString con = QStringLiteral("OK"), cardNoOut = QStringLiteral("C1");
    QStringList topUpArgs;
    // Answers are used up one per prompt; once the list is empty the prompt returns an empty
    // string.
    QStringList passwords;
    // Stands for what the card window does. It hands its answer back through the IC_ globals, and
    // when unset the window closes without answering.
    std::function<void()> cardWin;
    // Left empty, the reload finds no member, which is what brings up ERR9 in the card window
    // test.
    QString vipAfterReload;
    bool saleNoOk = true;

    void message(const QString& t) override { messages << t; }
    void log(const QString& t) override { logs << t; }
    void beep() override { ++beeps; }
    // Each keep of the held payments: the device asked last, then what is held.
    QStringList kept;
    void keepHeld(const HeldPayments& held) override
    {
        // QList::value gives an empty string when nothing has been called yet, so this is safe to
        // index on an empty list. Pairing the last device with the held list shows that a payment
        // was kept before the next device was asked.
        kept << calls.value(calls.size() - 1) + ':' + held.taken().join(',');
    }
    void display(int mode, const SettleFields&) override { displays << mode; }
    bool terminal(const SettleFields&) override
    {
        // Noted before the window is looked at, so a terminal that builds no window still counts
        // as asked.
        calls << QStringLiteral("terminal");
        if (!terminalWindow)
            return false;
        terminalWindow();
        return true;
    }
    bool apportion(qint64 a, qint64 t, QString*) override
    {
        apportioned << std::make_pair(a, t);
        // Sharing out never fails here, and the error text is left untouched.
        return true;
    }
    bool topUpRunning() override { return false; }
    bool topUp(const QString& card, const QString& amount, QString* c, QString* n) override
    {
        calls << QStringLiteral("topUp");
        topUpArgs = {card, amount};
        *c = con;
        *n = cardNoOut;
        return topUpAnswers;
    }
    QString askPassword() override
    {
        calls << QStringLiteral("password");
        // Each prompt consumes one entry, so a test can script wrong tries followed by the right
        // one.
        return passwords.isEmpty() ? QString() : passwords.takeFirst();
    }
    void cardWindow(const SettleFields&) override
    {
        calls << QStringLiteral("card");
        if (cardWin)
            cardWin();
    }
    void getVip(SettleFields& f) override { f.Edit13 = vipAfterReload; }
    // The number the line-by-line paper takes; unset: the sale goes onto none.
    std::optional<QString> paperNumber;
    QStringList paperKinds;  // the invoice kind each catch-up was asked with
    void lineInvoiceCatchUp(SettleFields& f) override
    {
        // Taken at the moment of the call, because the field on its own would show only the last
        // value it was given.
        paperKinds << f.Ed_Inv3_SW;
        // With no number scripted, Edit10 keeps what the sale already had; the text "error" plays
        // a number that could not be read.
        if (paperNumber)
            f.Edit10 = *paperNumber;
    }
    bool takeSaleNo(QString* seq) override
    {
        calls << QStringLiteral("saleNo");
        *seq = QStringLiteral("00007");
        // The number is filled in even when the take is reported as failed, so the settle has to
        // go by the return value.
        return saleNoOk;
    }
};

// An open sale of one line for 100 with an invoice, nothing tendered.
SettleFields openSale()
{
    // The baseline passes every guard, so a case that changes one thing shows the effect of that
    // thing alone.
    SettleFields f;
    f.Line_No = 1;
    // 0 is the open state: with 1 the settle stops without a message.
    f.Sal_New = 0;
    // "Y" turns the invoice on. The settle may turn this to "N" itself, for example when vouchers
    // or the stored-value card pay.
    f.Edit3 = QStringLiteral("Y");
    f.Ed_Inv3_SW = QStringLiteral("7");
    f.Edit10 = QStringLiteral("AB12345678");
    f.A10 = QStringLiteral("0");
    f.PO3 = QStringLiteral("N");
    f.PO4 = QStringLiteral("N");
    f.CA0 = QStringLiteral("01");
    // "0" is no port, so neither terminal can be used until a test sets CA1 or CB1.
    f.CA1 = QStringLiteral("0");
    f.CB0 = QStringLiteral("02");
    f.CB1 = QStringLiteral("0");
    // Mode "1" is the typed card number, "2" terminal A and "3" the second terminal, so this sale
    // asks no terminal.
    f.La_Visa_Mode = QStringLiteral("1");
    // Amounts are held as text. They start at an explicit "0", so that an empty field is something
    // a test sets on purpose.
    for (QString* t : {&f.La_Cash, &f.La_Visa, &f.La_DisRol, &f.La_Give, &f.La_PdcShet, &f.La_Consumer,
                       &f.La_Cash_Give, &f.La_POINT_CASH, &f.La_N_RECAMT, &f.La_DisCount, &f.La_DisTTT,
                       &f.Ed_DisCount, &f.Ed_DisTTT, &f.ED_THEA_AMT})
        *t = QStringLiteral("0");
    f.La_Sal_Amt = QStringLiteral("100");
    f.Ed_Sal_Amt = QStringLiteral("100");
    f.Ed_AccTOT = QStringLiteral("100");
    f.ED_Price = QStringLiteral("100");
    f.Ed_Sal_Code = QStringLiteral("銷");
    f.CR_FLAG = QStringLiteral("N");
    // Works out the sums, such as the change, from the fields set above. A case that needs a
    // changed tender in those sums has to call it again before settling.
    f.subTot();
    return f;
}

class SettleStepsTest : public ::testing::Test {
protected:
    // The device answers live in globals that outlast a test, so they are cleared here to keep one
    // test's approval or card number from reaching the next.
    void SetUp() override
    {
        for (QString* g : {&IC_Result, &IC_Rtn_No, &IC_Rtn_Amt, &IC_Rtn_Data, &IC_Rtn_Text, &IC_Req_Mode, &IC_Req_No,
                           &IC_Req_Amt, &eECR_Response_Code, &eCard_No, &eApproval_No})
            g->clear();
        EDC_Com_No = EDC_Bank_No = 0;
    }
    // Passes the fixture's own held payments and services, so a second run in the same test sees
    // what the first one charged. Tests that start an unrelated sale must reset held themselves.
    Settle::Outcome run(SettleFields& f) { return Settle::run(f, held, svc); }
    FakeServices svc;
    HeldPayments held;
};

// Each case spoils one thing in a valid sale, so the text that appears names the guard that
// stopped it.
TEST_F(SettleStepsTest, GuardsStopWithTheirTextAndWriteNothing)
{
    struct Case {
        const char* name;
        std::function<void(SettleFields&)> set;
        QString text;  // empty: stops without a message
    };
    // The limits are tried from the refused side. Cash of 9999999 is refused outright, while
    // 9999998 passes that check and fails on its change of 9999898. Cash of 10100 against 100
    // gives change of exactly 10000, which is already too much. Cash of 50 is short, whereas cash
    // of 0 would be filled in as exact cash.
    const Case cases[] = {
        {"no lines", [](SettleFields& f) { f.Line_No = 0; }, {}},
        {"no sale open", [](SettleFields& f) { f.Sal_New = 1; }, {}},
        {"no invoice number", [](SettleFields& f) { f.Edit10.clear(); }, "<發票異常>.. 不可結帳"},
        {"invoice number unread, receipts", [](SettleFields& f) { f.Edit10 = "error"; f.A10 = "1"; },
         "<發票異常>.. 不可結帳"},
        {"amount below zero", [](SettleFields& f) { f.Ed_AccTOT = "-5"; }, "<金額小於零>.. 不可結帳"},
        {"institution without customer", [](SettleFields& f) { f.Inst_Sale = 1; }, "<機關月結>客戶代號-資料異常.. "},
        {"card prices without member", [](SettleFields& f) { f.CR_FLAG = "Y"; }, "ERR2_<貸放>資料異常.. "},
        {"cash 9999999", [](SettleFields& f) { f.La_Cash = "9999999"; }, "ERR55_現金金額不可異常... "},
        {"cash 9999998 passes to the change ceiling", [](SettleFields& f) { f.La_Cash = "9999998"; f.subTot(); },
         "ERR3_(金額)資料異常.."},
        {"typed decimal cash", [](SettleFields& f) { f.Rcv_Ed_ID = "12.5"; }, "ERR55_現金金額不可異常... "},
        {"discount at its ceiling", [](SettleFields& f) { f.La_DisCount = "10000"; },
         "ERR2_<折扣額>/<折讓額>資料異常.. "},
        {"screen allowance at its ceiling", [](SettleFields& f) { f.Ed_DisTTT = "10000"; },
         "ERR2_<折扣額>/<折讓額>資料異常.. "},
        {"change 10000", [](SettleFields& f) { f.La_Cash = "10100"; f.subTot(); }, "ERR3_(金額)資料異常.."},
        {"sale total at REL", [](SettleFields& f) { f.Ed_AccTOT = "200000"; }, "ERR3_(金額)資料異常.."},
        {"top-up without card", [](SettleFields& f) { f.IC_Use_Amt = 500; }, "ERR6_(晶片卡)資料未讀取.."},
        {"too little cash", [](SettleFields& f) { f.La_Cash = "50"; f.subTot(); }, "ERR4_結帳金額不可為小於零... "},
        {"zero unit price", [](SettleFields& f) { f.ED_Price = "0"; }, "ERR5_<單價>不可為零...... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeServices fresh;
        // Only the services are renewed; held needs no reset because none of these cases gets as
        // far as a device.
        svc = fresh;
        SettleFields f = openSale();
        c.set(f);
        const Settle::Outcome o = run(f);
        EXPECT_FALSE(o.saved);
        // A guard must leave the sale in the state it found it, open or not.
        EXPECT_EQ(f.Sal_New, c.name == QLatin1String("no sale open") ? 1 : 0);
        EXPECT_TRUE(svc.calls.isEmpty()) << svc.calls.join(",").toStdString();
        EXPECT_TRUE(svc.apportioned.isEmpty());
        if (c.text.isEmpty())
            EXPECT_TRUE(svc.messages.isEmpty());
        else
            EXPECT_EQ(svc.messages, QStringList{c.text + kEnter});
    }
}

// The accepted side of the guards above: change of 10099 - 100 = 9999 is the highest that passes,
// an empty invoice number is allowed once A10 is "1" though "error" is not, and a zero price is
// allowed on a gift line. The last two tender nothing and settle as exact cash.
TEST_F(SettleStepsTest, PassingCasesTakeTheSaleNumber)
{
    struct Case {
        const char* name;
        std::function<void(SettleFields&)> set;
    };
    const Case cases[] = {
        {"exact tender", [](SettleFields& f) { f.La_Cash = "100"; f.subTot(); }},
        {"change 9999", [](SettleFields& f) { f.La_Cash = "10099"; f.subTot(); }},
        {"empty invoice number in receipt mode", [](SettleFields& f) { f.Edit10.clear(); f.A10 = "1"; }},
        {"zero price on a gift line", [](SettleFields& f) { f.ED_Price = "0"; f.Ed_Sal_Code = "贈"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc = FakeServices();
        SettleFields f = openSale();
        c.set(f);
        EXPECT_TRUE(run(f).saved);
        EXPECT_TRUE(svc.messages.isEmpty()) << svc.messages.join("|").toStdString();
        // The number the fake hands out ends up in Edit2.
        EXPECT_EQ(f.Edit2, "00007");
    }
}

// Covers the values the settle fills in or corrects by itself before it goes on to the sale
// number.
TEST_F(SettleStepsTest, InvoiceDefaultsAndCashFromTheCheckoutEntry)
{
    SettleFields f = openSale();
    // Kind "0" does not fit an invoice switch of "Y", so the settle puts kind 7 and its name in
    // its place.
    f.Ed_Inv3_SW = "0";
    f.La_DisCount.clear();
    // Cash still in the entry box counts as tendered: 150 moves to La_Cash and ED_CASH, the box is
    // emptied, and the change becomes 150 - 100 = 50.
    f.Rcv_Ed_ID = "150";
    ASSERT_TRUE(run(f).saved);
    EXPECT_EQ(f.Ed_Inv3_SW, "7");
    EXPECT_EQ(f.ED_Inv3_sw_Name, "簡二聯發票");
    EXPECT_EQ(f.La_DisCount, "0");
    EXPECT_EQ(f.La_Cash, "150");
    EXPECT_EQ(f.ED_CASH, "150");
    EXPECT_TRUE(f.Rcv_Ed_ID.isEmpty());
    EXPECT_EQ(f.La_Change, "50");

    SettleFields off = openSale();
    // A value other than "Y" or "N" ends up as "N", and the invoice kind follows it to "0".
    off.Edit3 = "X";
    ASSERT_TRUE(run(off).saved);
    EXPECT_EQ(off.Edit3, "N");
    EXPECT_EQ(off.Ed_Inv3_SW, "0");
    EXPECT_EQ(off.ED_Inv3_sw_Name, "不開");

    // A changed order keeps its number.
    SettleFields chg = openSale();
    chg.Chg_Sal_No = "00042";
    // The two runs above each left a saleNo in the record, which would spoil the check that none
    // is taken here.
    svc.calls.clear();
    ASSERT_TRUE(run(chg).saved);
    EXPECT_EQ(chg.Edit2, "00042");
    EXPECT_FALSE(svc.calls.contains("saleNo"));

    // A failed take stops.
    SettleFields fail = openSale();
    svc.saleNoOk = false;
    EXPECT_FALSE(run(fail).saved);
}

// The line-by-line paper is asked for once the invoice the sale is settled with is known (the
// defaults and the vouchers applied), and before the sale number: a number it could not take
// stops the settle as an unreadable one does.
TEST_F(SettleStepsTest, TheLinePaperIsAskedForWithTheSettledInvoiceBeforeTheSaleNumber)
{
    struct Case {
        const char* name;
        std::function<void(SettleFields&)> set;
        // Unset means the paper leaves the invoice number alone; "error" means it had none to
        // give.
        std::optional<QString> number;
        QString kind;  // the kind the paper was asked with
        bool saved;
    };
    // The kind seen by the paper shows how far the settle had got: "0" has already become "7", and
    // vouchers of 100 on a sale of 100 have already turned "7" into "0".
    const Case cases[] = {
        {"kind 0 with the switch on", [](SettleFields& f) { f.Ed_Inv3_SW = "0"; }, "AB00000100", "7", true},
        {"vouchers cover the sale", [](SettleFields& f) { f.La_Give = "100"; f.subTot(); }, {}, "0", true},
        {"no number for the paper", [](SettleFields&) {}, "error", "7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc = FakeServices();
        svc.paperNumber = c.number;
        SettleFields f = openSale();
        c.set(f);
        EXPECT_EQ(run(f).saved, c.saved);
        // Comparing the whole list also proves that the paper is asked exactly once per settle.
        EXPECT_EQ(svc.paperKinds, QStringList{c.kind});
        // When the paper fails, the settle must stop before a sale number is used up.
        EXPECT_EQ(svc.calls.contains("saleNo"), c.saved);
        if (c.number) {
            EXPECT_EQ(f.Edit10, *c.number);
        }
        EXPECT_EQ(svc.messages, c.saved ? QStringList() : QStringList{QStringLiteral("<發票異常>.. 不可結帳") + kEnter});
    }
}

// Vouchers above the due are cut back to it rather than given as change.
TEST_F(SettleStepsTest, VoucherExcessAndExactCash)
{
    struct Case {
        const char *due, *give, *disRol;
        const char *giveAfter, *disRolAfter, *cashAfter;
    };
    // The excess comes off La_Give first and then off La_DisRol. With 400 due, 300 + 200 is 100
    // too much, so La_Give drops to 200. In the second row 100 + 500 is 200 too much: La_Give
    // gives up its whole 100 and La_DisRol the other 100, leaving 400.
    const Case cases[] = {
        {"400", "300", "200", "200", "200", "0"},
        {"400", "100", "500", "0", "400", "0"},
        {"250", "0", "0", "0", "0", "250"},  // nothing tendered: exact cash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.give);
        SettleFields f = openSale();
        f.La_Sal_Amt = c.due;
        f.La_Give = c.give;
        f.La_DisRol = c.disRol;
        f.subTot();
        f.PO4 = "Y";
        ASSERT_TRUE(run(f).saved) << svc.messages.join("|").toStdString();
        EXPECT_EQ(f.La_Give, c.giveAfter);
        EXPECT_EQ(f.La_DisRol, c.disRolAfter);
        EXPECT_EQ(f.La_Cash, c.cashAfter);
        EXPECT_EQ(f.La_Rel_Rcv, c.due);
        EXPECT_EQ(f.La_Change, "0");
        // The screen field must show the amount after the cut, not the one typed.
        EXPECT_EQ(f.Ed_Give, c.giveAfter);
    }
    // Vouchers that cover the sale issue no invoice unless PO4 allows it.
    SettleFields f = openSale();
    f.La_Give = "100";
    f.subTot();
    ASSERT_TRUE(run(f).saved);
    EXPECT_EQ(f.Edit3, "N");
}

TEST_F(SettleStepsTest, AllowanceSharesAddUpToTheAllowance)
{
    // Each line but the last gets allowance * amount / total, rounded to the nearest whole with
    // halves going to the even number. The last line gets what is left, so the shares add up
    // exactly: for 33, 33, 34 that is 3, 3 and 10 - 6 = 4.
    struct Case {
        qint64 allowance, total;
        QList<qint64> amounts, shares;
    };
    const Case cases[] = {
        {10, 100, {33, 33, 34}, {3, 3, 4}},
        {5, 100, {50, 50}, {2, 3}},      // 2.5 goes to the even 2; the last line takes the rest
        {15, 100, {50, 50}, {8, 7}},     // 7.5 goes to the even 8
        {10, 0, {0, 0}, {0, 10}},        // no total: the last line carries it all
        {10, 100, {120, -20}, {12, -2}}, // a return line inside the sale
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Settle::apportionShares(c.allowance, c.total, c.amounts), c.shares);
    }
    // The shares above are tested directly; here the settle only has to pass on the allowance of
    // 10 with the sale total of 100.
    SettleFields f = openSale();
    f.Ed_DisTTT = "10";
    ASSERT_TRUE(run(f).saved);
    ASSERT_EQ(svc.apportioned.size(), 1);
    EXPECT_EQ(svc.apportioned[0], std::make_pair(qint64(10), qint64(100)));
}

// The card pays what the other tenders leave open. The settle works out that amount, puts the
// request in the IC_Req_ globals, opens the window and reads the new balance back from IC_Rtn_Amt.
TEST_F(SettleStepsTest, StoredValueCardAmountAndShortage)
{
    SettleFields f = openSale();
    f.La_Sal_Amt = "300";
    f.subTot();
    f.IC_Card_No = "C1";
    f.IC_Balance = "1000";
    svc.cardWin = [] {
        IC_Result = "ok";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "700";
    };
    ASSERT_TRUE(run(f).saved) << svc.messages.join("|").toStdString();
    // Nothing else is tendered, so the card carries the full 300, and 1000 - 300 matches the 700
    // the window returns.
    EXPECT_EQ(f.La_PdcShet, "300");
    EXPECT_EQ(IC_Req_Mode, "w");
    EXPECT_EQ(IC_Req_No, "C1");
    EXPECT_EQ(IC_Req_Amt, "300");
    EXPECT_EQ(f.IC_Bal_New, "700");
    EXPECT_EQ(f.IC_Avail, "700");
    EXPECT_EQ(svc.displays, (QList<int>{2, 6}));
    // Only the last four characters of the card number are logged; "C1" is shorter than that and
    // appears whole.
    EXPECT_TRUE(svc.logs.contains("晶片卡扣款 金額 300 卡號末四碼 C1"));
    EXPECT_EQ(f.Edit3, "N");  // IC3 not "Y": a card sale issues no invoice

    SettleFields s = openSale();
    s.La_Sal_Amt = "300";
    s.subTot();
    s.IC_Card_No = "C1";
    // A balance of 200 against 300 puts 200 on the card and names the missing 100 as cash to
    // collect.
    s.IC_Balance = "200";
    svc = FakeServices();
    EXPECT_FALSE(run(s).saved);
    EXPECT_EQ(s.La_PdcShet, "200");
    EXPECT_EQ(svc.messages, QStringList{"IC卡金額不足-收現金{100}再結帳.!!!. " + kEnter});

    // Cash alone covers the due: the card amount is the top-up with a minus sign.
    SettleFields t = openSale();
    t.La_Cash = "100";
    t.subTot();
    t.IC_Balance = "50";
    t.IC_Card_No = "C1";
    // With no top-up the amount is minus 0, that is 0, and the card window is not opened at all.
    t.IC_Use_Amt = 0;
    svc = FakeServices();
    held = HeldPayments();  // another sale: the first one's deduction went with its save
    ASSERT_TRUE(run(t).saved);
    EXPECT_EQ(t.La_PdcShet, "0");
    EXPECT_FALSE(svc.calls.contains("card"));
}

// A refusal is recognised in either spelling, "No" or "NO". Any other result tried here, even an
// empty one, counts only if the returned card number is the one on the sale.
TEST_F(SettleStepsTest, CardWindowAnswers)
{
    struct Case {
        const char* name;
        std::function<void()> window;
        bool saved;
        QString first;  // first message without the Enter line
    };
    auto answer = [](const char* result, const char* card) {
        // Copies the two pointers, which is enough because they point at string literals.
        return [=] {
            IC_Result = result;
            IC_Rtn_No = card;
            IC_Rtn_Amt = "700";
        };
    };
    const Case cases[] = {
        {"No", answer("No", "C1"), false, "ERR8_<IC晶片 (讀取失敗)(收現)>...... "},
        {"NO", answer("NO", "C1"), false, "ERR8_<IC晶片 (讀取失敗)(收現)>...... "},
        {"ok", answer("ok", "C1"), true, {}},
        {"empty", answer("", "C1"), true, {}},
        {"wrong card", answer("OK", "C2"), false, "ERR10_<IC晶片 (卡號不同) 異常>...... "},
        {"window answers nothing", [] {}, false, "ERR10_<IC晶片 (卡號不同) 異常>...... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc = FakeServices();
        held = HeldPayments();
        svc.cardWin = c.window;
        // The settle has to clear the answer before it opens the window. Otherwise the case that
        // answers nothing would pass with this old number instead of stopping with ERR10.
        IC_Rtn_No = "C1";  // left from an earlier card: must not count as this window's answer
        IC_Result = "ok";
        SettleFields f = openSale();
        f.IC_Card_No = "C1";
        f.IC_Balance = "1000";
        EXPECT_EQ(run(f).saved, c.saved);
        if (c.first.isEmpty()) {
            EXPECT_TRUE(svc.messages.isEmpty());
            continue;
        }
        ASSERT_FALSE(svc.messages.isEmpty());
        EXPECT_EQ(svc.messages[0], c.first + kEnter);
        EXPECT_EQ(svc.logs.value(0), c.first);
        EXPECT_GE(svc.beeps, 2);
        // After a failed read the deduction goes back to 0 and the card fields are emptied, so the
        // next settle cannot go on with an unread card.
        if (c.first.startsWith("ERR8")) {
            // The card is forgotten and the member reloaded (none found: ERR9), then ERR11.
            EXPECT_EQ(svc.messages, (QStringList{c.first + kEnter, "ERR9_<IC晶片會員資料未設>...... " + kEnter,
                                                 "ERR11_<★重新讀取IC晶片資料..再結帳★>...... " + kEnter}));
            EXPECT_EQ(svc.logs.last(), "ERR11_<★重新讀取IC晶片資料..再結帳★>");
            EXPECT_EQ(f.La_PdcShet, "0");
            EXPECT_TRUE(f.IC_Card_No.isEmpty());
            EXPECT_TRUE(f.IC_Balance.isEmpty());
        }
    }
}

// The password is asked before the card window opens, so three wrong tries leave the card
// untouched and give one message in all.
TEST_F(SettleStepsTest, CardPasswordThreeAttempts)
{
    auto base = [] {
        SettleFields f = openSale();
        f.IC_Card_No = "C1";
        f.IC_Balance = "1000";
        f.Vip_ICPass_YN = "Y";
        f.Vip_ICPass = "4321";
        return f;
    };
    svc.cardWin = [] {
        IC_Result = "OK";
        IC_Rtn_No = "C1";
    };
    SettleFields f = base();
    svc.passwords = {"1", "2", "3"};
    EXPECT_FALSE(run(f).saved);
    EXPECT_EQ(svc.messages, QStringList{"<密碼輸入錯誤>" + kEnter});
    EXPECT_FALSE(svc.calls.contains("card"));
    EXPECT_EQ(svc.calls.count("password"), 3);
    // The member's password must not show up in any log line.
    for (const QString& l : svc.logs)
        EXPECT_FALSE(l.contains("4321"));

    // The lists are cleared one by one instead of replacing svc, which would also drop the
    // scripted card window.
    svc.messages.clear();
    svc.calls.clear();
    svc.passwords = {"1", "2", "4321"};
    SettleFields g = base();
    EXPECT_TRUE(run(g).saved);
    EXPECT_TRUE(svc.calls.contains("card"));
}

// A top-up passes through two steps: the companion is asked with card and amount, then the card
// window is given the same amount with a minus sign.
TEST_F(SettleStepsTest, TopUpCompanionAnswers)
{
    auto base = [] {
        SettleFields f = openSale();
        // The due is 0 and 500 is tendered, so the whole 500 is surplus and becomes a card amount
        // of 0 - 500 = -500.
        f.La_Sal_Amt = "0";  // the top-up is paid in cash and loaded as a negative card amount
        f.La_Cash = "500";
        f.subTot();
        f.IC_Card_No = "C1";
        f.IC_Balance = "100";
        f.IC_Use_Amt = 500;
        return f;
    };
    svc.cardWin = [] {
        IC_Result = "OK";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "600";
    };
    SettleFields f = base();
    ASSERT_TRUE(run(f).saved) << svc.messages.join("|").toStdString();
    EXPECT_EQ(svc.topUpArgs, (QStringList{"C1", "500"}));
    EXPECT_EQ(f.La_PdcShet, "-500");  // a pure top-up: a negative deduction
    EXPECT_EQ(IC_Req_Amt, "-500");

    svc = FakeServices();
    held = HeldPayments();
    // The companion gives no answer at all, so the values in con and cardNoOut do not count.
    svc.topUpAnswers = false;  // no UseCard.ini
    SettleFields g = base();
    EXPECT_FALSE(run(g).saved);
    EXPECT_EQ(svc.messages, QStringList{"ERR13_(晶片卡)不正常讀取.." + kEnter});

    svc = FakeServices();
    // Here the companion does answer, but not with "OK". The card amount and its screen copy go
    // back to 0 and the card status text is cleared.
    svc.con = "no";
    svc.cardNoOut = "out";
    SettleFields h = base();
    h.Status6 = "IC卡";
    EXPECT_FALSE(run(h).saved);
    EXPECT_EQ(svc.messages, QStringList{"ERR14_<IC晶片 Card 異常>...... " + kEnter});
    EXPECT_EQ(svc.beeps, 2);
    EXPECT_EQ(h.La_PdcShet, "0");
    EXPECT_EQ(h.ED_PDCSHET, "0");
    EXPECT_TRUE(h.Status6.isEmpty());
}

// The open sale with 100 on terminal A.
SettleFields terminalSale()
{
    // La_Visa covers the due of 100 exactly, and CA1 gives terminal A the port it needs.
    SettleFields f = openSale();
    f.CA1 = "1";
    f.La_Visa_Mode = "2";
    f.La_Visa = "100";
    f.subTot();
    return f;
}

TEST_F(SettleStepsTest, CardTerminalApproval)
{
    auto base = terminalSale;
    struct Case {
        const char* code;
        bool window;
        bool saved;
    };
    // A declined code and a terminal that builds no window must end alike: not saved, ERR50 shown
    // and logged.
    const Case cases[] = {{"0000", true, true}, {"0005", true, false}, {"", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        svc = FakeServices();
        held = HeldPayments();
        eECR_Response_Code = "0000";  // an earlier sale's approval must not carry over
        if (c.window)
            svc.terminalWindow = [&c] {
                // c is held by reference; that works because svc, and this window with it, is
                // replaced before the loop moves past the next case's start.
                eECR_Response_Code = c.code;
                eCard_No = "4111111111111234";
            };
        SettleFields f = base();
        const Settle::Outcome o = run(f);
        EXPECT_EQ(o.saved, c.saved);
        EXPECT_EQ(o.cardApproved, c.saved);
        // The port and bank numbers are set before the terminal is asked, so they hold even when
        // the approval fails.
        EXPECT_EQ(EDC_Com_No, 1);
        EXPECT_EQ(EDC_Bank_No, 1);
        if (c.saved) {
            EXPECT_EQ(f.La_Visa_No, "4111111111111234");
            EXPECT_EQ(f.Shet_Visa_No, "4111111111111234");
            // The full card number goes to the sale fields, but the log gets only its last four
            // digits.
            EXPECT_EQ(svc.logs, QStringList{"信用卡授權 金額 100 卡號末四碼 1234"});
        } else {
            const QString err = "ERR50_<信用卡 異常/結帳失敗>...... ";
            EXPECT_EQ(svc.messages, QStringList{err + kEnter});
            EXPECT_EQ(svc.logs, QStringList{err});
            EXPECT_EQ(svc.beeps, 2);
        }
    }
}

TEST_F(SettleStepsTest, SettlingAgainReusesWhatWasCharged)
{
    // Goods of 300 paid by terminal card 100 and cash, a top-up of 500 loaded onto the card,
    // then the sale number cannot be taken: the second settle charges nothing again.
    SettleFields f = openSale();
    // The tenders add up: cash 700 plus card 100 is 800, which is the goods at 300 plus the top-up
    // of 500. The stored-value card amount is therefore -500.
    f.La_Sal_Amt = "300";
    f.La_Cash = "700";
    f.CA1 = "1";
    f.La_Visa_Mode = "2";
    f.La_Visa = "100";
    f.subTot();
    f.IC_Card_No = "C1";
    f.IC_Balance = "1000";
    f.IC_Use_Amt = 500;
    svc.terminalWindow = [] {
        eECR_Response_Code = "0000";
        eCard_No = "4111111111111234";
        eApproval_No = "A1";
    };
    svc.cardWin = [] {
        IC_Result = "OK";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "1000";
    };
    // The failure comes after all three devices have taken their payment, which is the point where
    // a second charge could happen.
    svc.saleNoOk = false;
    EXPECT_FALSE(run(f).saved);
    EXPECT_EQ(svc.calls, (QStringList{"terminal", "topUp", "card", "saleNo"}));
    EXPECT_EQ(svc.logs.size(), 3);
    // Each payment is kept with those held before it as soon as its device took it, before the
    // next device is asked; reused, nothing is kept again.
    EXPECT_EQ(svc.kept, (QStringList{QStringLiteral("terminal:信用卡已刷卡 100 元"),
                                     QStringLiteral("topUp:信用卡已刷卡 100 元,晶片卡已存值 500 元"),
                                     QStringLiteral("card:信用卡已刷卡 100 元,晶片卡已存值 500 元,晶片卡已扣款 -500 元")}));
    svc.kept.clear();

    // With the globals emptied, the approval number checked below can only come from the held
    // payment.
    eECR_Response_Code.clear();
    eApproval_No.clear();
    svc.calls.clear();
    svc.saleNoOk = true;
    const Settle::Outcome o = run(f);
    EXPECT_TRUE(o.saved);
    EXPECT_TRUE(o.cardApproved);
    EXPECT_EQ(svc.calls, QStringList{"saleNo"});
    EXPECT_TRUE(svc.kept.isEmpty());
    EXPECT_EQ(eApproval_No, "A1");  // the card row is written from the held approval
    EXPECT_EQ(f.La_Visa_No, "4111111111111234");
    EXPECT_EQ(f.IC_Bal_New, "1000");

    // A card amount that no longer matches the approval is refused.
    f.La_Visa = "150";
    f.subTot();
    svc.calls.clear();
    svc.messages.clear();
    EXPECT_FALSE(run(f).saved);
    EXPECT_TRUE(svc.calls.isEmpty());
    EXPECT_EQ(svc.messages, QStringList{"ERR51_<信用卡已刷卡 100 元, 信用卡金額不可變更>...... " + kEnter});

    // Dropped (saved, voided or cleared): the next sale is charged afresh.
    held = HeldPayments();
    f.La_Visa = "100";
    f.subTot();
    svc.calls.clear();
    svc.messages.clear();
    EXPECT_TRUE(run(f).saved);
    EXPECT_EQ(svc.calls, (QStringList{"terminal", "topUp", "card", "saleNo"}));
}

TEST_F(SettleStepsTest, AHeldPaymentMustBeCarriedByTheNextSettle)
{
    // A settle charges a card and stops at the sale number; the next settle pays another way.
    // It must stop with the held amount named, ask no device, and keep the payment held.
    auto cardSale = [] {
        // No cash is tendered, so the card is charged the full 100.
        SettleFields f = openSale();
        f.IC_Card_No = "C1";
        f.IC_Balance = "1000";
        f.subTot();
        return f;
    };
    auto topUpSale = [] {
        // 600 is the due of 100 plus the top-up of 500.
        SettleFields f = openSale();
        f.La_Cash = "600";
        f.IC_Card_No = "C1";
        f.IC_Balance = "1000";
        f.IC_Use_Amt = 500;
        f.subTot();
        return f;
    };
    const QString err51 = "ERR51_<信用卡已刷卡 100 元, 信用卡金額不可變更>...... ";
    const QString err12 = "ERR12_<晶片卡已扣款 100 元, 扣款金額不可變更>...... ";
    const QString err15 = "ERR15_<晶片卡已存值 500 元, 存值金額不可變更>...... ";
    struct Case {
        const char* name;
        std::function<SettleFields()> sale;
        std::function<void(SettleFields&)> change;
        QString refused;
    };
    // Each change takes the held payment out of the next settle in a different way: by amount, by
    // card path, by terminal or by removing the card or top-up. In the last case a deduction of
    // -500 is held as well, yet the top-up is the one named.
    const Case cases[] = {
        {"card tender 0, cash", terminalSale,
         [](SettleFields& f) {
             f.La_Visa = "0";
             f.La_Cash = "100";
         },
         err51},
        {"typed card path", terminalSale, [](SettleFields& f) { f.La_Visa_Mode = "1"; }, err51},
        {"other terminal", terminalSale,
         [](SettleFields& f) {
             f.CB1 = "2";
             f.La_Visa_Mode = "3";
         },
         err51},
        {"cash covers after a deduction", cardSale, [](SettleFields& f) { f.La_Cash = "500"; }, err12},
        {"card taken off the sale", cardSale,
         [](SettleFields& f) {
             f.IC_Card_No.clear();
             f.IC_Balance.clear();
         },
         err12},
        {"top-up line deleted", topUpSale,
         [](SettleFields& f) {
             f.IC_Use_Amt = 0;
             f.La_Cash = "100";
         },
         err15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc = FakeServices();
        held = HeldPayments();
        svc.terminalWindow = [] {
            eECR_Response_Code = "0000";
            eCard_No = "4111111111111234";
        };
        svc.cardWin = [] {
            IC_Result = "OK";
            IC_Rtn_No = "C1";
            IC_Rtn_Amt = "900";
        };
        // Stops the first settle after the charge, so its payment is left held for the second.
        svc.saleNoOk = false;
        SettleFields f = c.sale();
        ASSERT_FALSE(run(f).saved);
        ASSERT_TRUE(held.any());
        // A copy from before the refused settle, to compare with afterwards.
        const HeldPayments before = held;
        const QStringList charged = svc.logs;

        c.change(f);
        // The sums must fit the new tender, so that the refusal comes from the held payment and
        // not from a shortage.
        f.subTot();
        svc.calls.clear();
        svc.messages.clear();
        svc.saleNoOk = true;
        EXPECT_FALSE(run(f).saved);
        EXPECT_EQ(svc.messages, QStringList{c.refused + kEnter});
        EXPECT_TRUE(svc.calls.isEmpty());  // no device asked, no sale number taken
        EXPECT_EQ(held.approval.held, before.approval.held);
        EXPECT_EQ(held.approval.amount, before.approval.amount);
        EXPECT_EQ(held.deduction.held, before.deduction.held);
        EXPECT_EQ(held.topUp.held, before.topUp.held);
        // Only the first lines are compared, which leaves room for the refused settle to log lines
        // of its own.
        EXPECT_EQ(svc.logs.mid(0, charged.size()), charged);  // the charge's own line stays

        // Settled again with the held payment, it goes through without a second charge.
        SettleFields again = c.sale();
        svc.calls.clear();
        EXPECT_TRUE(run(again).saved) << svc.messages.join("|").toStdString();
        EXPECT_EQ(svc.calls, QStringList{"saleNo"});
    }
}

TEST(TenderRules, DigitFilterAndCardNumber)
{
    // minus keeps a leading minus sign, cut is the longest length kept with 0 for no limit, and
    // dashZero turns a lone "-" into "0".
    struct Filter {
        const char* answer;
        bool minus;
        int cut;
        bool dashZero;
        const char* result;
    };
    // Everything that is not a digit is dropped, including the decimal point, so "1,000.5" becomes
    // 10005 and not 1000. An answer without digits gives "0".
    const Filter filters[] = {
        {"12a3", false, 6, false, "123"},      {"", false, 6, false, "0"},
        {"abc", false, 6, false, "0"},         {"1234567", false, 6, false, "123456"},
        {"-50", false, 6, false, "50"},        {"-50", true, 6, true, "-50"},
        {"-", true, 6, true, "0"},             {"-", true, 0, false, "-"},
        {"12345678", true, 0, false, "12345678"}, {"1,000.5", false, 6, false, "10005"},
    };
    for (const Filter& c : filters)
        EXPECT_EQ(Settle::digitFilter(c.answer, c.minus, c.cut, c.dashZero), c.result) << c.answer;

    struct Card {
        const char *answer, *number;
    };
    // The first two characters go whatever they are, and the rest is filled up with zeros to 19.
    // Sixteen typed digits leave 14 and get five zeros; "12" leaves nothing and gives 19 zeros.
    const Card cards[] = {
        {"%B4111111111111111^", "4111111111111111^00"},  // swipe: the two markers dropped
        {"4111111111111111", "1111111111111100000"},    // typed: its first two digits go too
        {"12", "0000000000000000000"},
    };
    for (const Card& c : cards)
        EXPECT_EQ(Settle::cardNumberOf(c.answer), c.number) << c.answer;
}

TEST(TenderRules, CardAdjustmentAndVoucherLimit)
{
    struct Adjust {
        const char *mode, *port1, *port2, *visa, *cash, *visaAfter, *cashAfter;
    };
    // Mode "2" looks at port1 and mode "3" at port2; without a port there, or in mode "1", both
    // amounts stay. Otherwise cash below the card amount is taken off it, 800 - 500 = 300, while
    // cash above it is set to 0 and the card keeps its 800.
    const Adjust adjusts[] = {
        {"2", "1", "0", "800", "500", "300", "500"},
        {"2", "1", "0", "800", "1000", "800", "0"},
        {"3", "0", "2", "800", "500", "300", "500"},
        {"2", "0", "2", "800", "500", "800", "500"},  // terminal A has no port
        {"1", "1", "1", "800", "500", "800", "500"},  // typed card number
    };
    for (const Adjust& c : adjusts) {
        // cardAdjust changes both amounts in place, so each case works on its own copies.
        QString visa = c.visa, cash = c.cash;
        Settle::cardAdjust(c.mode, c.port1, c.port2, &visa, &cash);
        EXPECT_EQ(visa, c.visaAfter) << c.mode << c.port1 << c.cash;
        EXPECT_EQ(cash, c.cashAfter) << c.mode << c.port1 << c.cash;
    }
    // Each full step of 100 in the sale allows 50: 250 holds two steps, giving 100, and 99 holds
    // none, giving 0. A limit of 0 permits no voucher, whereas no value means there is no limit,
    // so callers must keep the two apart.
    EXPECT_EQ(Settle::voucherLimit("100", "50", 250), std::optional<qint64>(100));
    EXPECT_EQ(Settle::voucherLimit("100", "50", 99), std::optional<qint64>(0));
    EXPECT_EQ(Settle::voucherLimit("0", "50", 250), std::nullopt);  // no step: no limit
    EXPECT_EQ(Settle::voucherLimit("-5", "50", 250), std::nullopt);
    EXPECT_TRUE(Settle::isPort("1"));
    EXPECT_FALSE(Settle::isPort("0"));
    EXPECT_FALSE(Settle::isPort(""));
}

}  // namespace
