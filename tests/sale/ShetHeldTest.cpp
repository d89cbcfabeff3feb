#include "tests/sale/EntryFixture.h"

#include "checkout/HeldPaymentFile.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/SaleNumbers.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/StationSettings.h"
#include "sale/HeldOrders.h"

#include "app/SignalShutdown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSignalSpy>
#include <QTimer>

#include <csignal>

namespace {

// The folder a child station process of a signal test reports to, and whether its log refuses.
const char* const kSignalChild = "POS_TEST_HELD_SIGNAL_CHILD";
const char* const kSignalLogRefused = "POS_TEST_HELD_SIGNAL_LOG_REFUSED";

QSqlDatabase tmpDb() { return DM->Tmp_Database(); }

int rows(const QString& sql)
{
    QSqlQuery q(tmpDb());
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

void addLine(const QString& ordNo, const QString& pdcNo)
{
    QSqlQuery q(tmpDb());
    q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No, Sal_Qty, U_Price, Amt, Taste, sTaste_No) "
              "VALUES (?, '115/12/15', '00001', ?, '1', '50', '50', '少冰', '10')");
    q.addBindValue(ordNo);
    q.addBindValue(pdcNo);
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

void addOrders(int n)
{
    QSqlQuery q(tmpDb());
    for (int i = 1; i <= n; ++i)
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('115/12/15', '%1')")
                               .arg(i, 5, 10, QChar('0'))));
}

}  // namespace

class ShetHeld : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        Hold_Date.clear();
        Hold_Order.clear();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        param("K26", "Y");
    }
    void openSale(const QStringList& products)
    {
        int n = 0;
        for (const QString& p : products)
            addLine(QStringLiteral("%1").arg(++n, 2, 10, QChar('0')), p);
        Sal_New = 0;
        Sal_Busy = 1;
        Line_No = n;
    }
    QStringList captions() const
    {
        QStringList out;
        for (int i = 1; i <= 7; ++i)
            out << w->OrderInq[i]->text();
        return out;
    }
    QStringList held()
    {
        QStringList out;
        QSqlQuery q(tmpDb());
        q.exec("SELECT m.Sal_date || '/' || m.sOrder || ':' || (SELECT COUNT(*) FROM Ord_Mast l WHERE "
               "l.Sal_date = m.Sal_date AND l.sOrder = m.sOrder) FROM Ord_Main m ORDER BY m.sOrder");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
};

TEST_F(ShetHeld, NumbersFirstSecondAndReheld)
{
    create();
    openSale({"T01", "T02"});
    w->holdSale();
    EXPECT_EQ(w->Ed_Mess->text(), "掛單..完畢.");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 0);
    EXPECT_EQ(Sal_New, 1);
    openSale({"T03"});
    w->holdSale();
    EXPECT_EQ(held(), (QStringList{"115/12/15/00001:2", "115/12/15/00002:1"}));
    EXPECT_EQ(captions(), (QStringList{"00001", "00002", "", "", "", "", ""}));

    // Recalled, changed and held again: the same number, listed once.
    w->OrderInq_01Click(1);
    EXPECT_EQ(Hold_Order, "00001");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 2);
    EXPECT_EQ(w->Ed_Mess->text(), "暫存.(顯示).OK.");
    addLine("03", "T09");
    w->holdSale();
    EXPECT_EQ(held(), (QStringList{"115/12/15/00001:3", "115/12/15/00002:1"}));
}

TEST_F(ShetHeld, NextNumberFollowsTheLatestDate)
{
    create();
    QSqlQuery q(tmpDb());
    ASSERT_TRUE(q.exec("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('115/12/10', '00005')"));
    ASSERT_TRUE(q.exec("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('115/12/09', '00009')"));
    QString order, error;
    ASSERT_TRUE(HeldOrders::nextOrderNo(tmpDb(), &order, &error));
    EXPECT_EQ(order, "00006");
    ASSERT_TRUE(q.exec("DELETE FROM Ord_Main"));
    ASSERT_TRUE(HeldOrders::nextOrderNo(tmpDb(), &order, &error));
    EXPECT_EQ(order, "00001");
}

TEST_F(ShetHeld, EveryLineFieldSurvivesHoldAndRecall)
{
    create();
    QSqlQuery q(tmpDb());
    ASSERT_TRUE(q.exec("SELECT * FROM Pos_Data"));
    const QSqlRecord fields = q.record();
    QStringList names, marks;
    QVariantList values;
    for (int i = 0; i < fields.count(); ++i) {
        names << fields.fieldName(i);
        marks << "?";
        values << (fields.fieldName(i).compare("Ord_No", Qt::CaseInsensitive) == 0 ? QString("01")
                                                                                    : QString::number(i + 1));
    }
    q.prepare(QStringLiteral("INSERT INTO Pos_Data (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")));
    for (const QVariant& v : values)
        q.addBindValue(v);
    ASSERT_TRUE(q.exec());
    // What the line holds after its fields were cut to their widths.
    ASSERT_TRUE(q.exec("SELECT * FROM Pos_Data") && q.next());
    for (int i = 0; i < fields.count(); ++i)
        values[i] = q.value(i);
    q.finish();
    const HeldOrders::SaleLevel level{"12345678", "Y", "M001", "Y", "VIP"};
    QString error;
    ASSERT_TRUE(HeldOrders::hold(tmpDb(), "115/12/01", "00003", level, &error)) << error.toStdString();
    ASSERT_TRUE(q.exec("DELETE FROM Pos_Data"));
    HeldOrders::SaleLevel back;
    int lines = 0, last = 0;
    ASSERT_TRUE(HeldOrders::recall(tmpDb(), "115/12/01", "00003", "115/12/15", "00042", false, &back, &lines, &last,
                                   &error))
        << error.toStdString();
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(back.Co_No, "12345678");
    EXPECT_EQ(back.Co_Code, "Y");
    EXPECT_EQ(back.Cst_No, "M001");
    EXPECT_EQ(back.CR_FLAG, "Y");
    EXPECT_EQ(back.CLASS_ID, "VIP");
    ASSERT_TRUE(q.exec("SELECT * FROM Pos_Data") && q.next());
    const QSqlRecord r = q.record();
    const QStringList level5 = {"Co_No", "Co_Code", "Cst_No", "CR_FLAG", "CLASS_ID"};
    for (int i = 0; i < r.count(); ++i) {
        const QString n = r.fieldName(i);
        QString want = values.at(i).toString();
        if (n.compare("Sal_date", Qt::CaseInsensitive) == 0)
            want = "115/12/15";
        else if (n.compare("Sal_No", Qt::CaseInsensitive) == 0)
            want = "00042";
        else if (level5.contains(n, Qt::CaseInsensitive))
            continue;
        EXPECT_EQ(r.value(i).toString(), want) << n.toStdString();
    }
    EXPECT_FALSE(q.next());
    // The order stays held until it is saved or deleted.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Ord_Mast"), 1);
}

TEST_F(ShetHeld, PagingWithNineAndSevenOrders)
{
    create();
    addOrders(9);
    w->GetInq_Order();
    EXPECT_EQ(captions(), (QStringList{"00001", "00002", "00003", "00004", "00005", "00006", "00007"}));
    EXPECT_FALSE(w->OrderInq_UP->isEnabled());
    EXPECT_TRUE(w->OrderInq_Down->isEnabled());
    w->OrderInq_DownClick();
    EXPECT_EQ(captions(), (QStringList{"00008", "00009", "", "", "", "", ""}));
    EXPECT_FALSE(w->OrderInq_Down->isEnabled());
    EXPECT_TRUE(w->OrderInq_UP->isEnabled());
    w->OrderInq_01Click(2);
    EXPECT_EQ(Hold_Order, "00009");  // an order without lines loads nothing
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 0);
    w->OrderInq_UPClick();
    EXPECT_EQ(captions().first(), "00001");
    EXPECT_FALSE(w->OrderInq_UP->isEnabled());

    QSqlQuery(tmpDb()).exec("DELETE FROM Ord_Main WHERE sOrder > '00007'");
    w->GetInq_Order();
    EXPECT_FALSE(w->OrderInq_UP->isEnabled());
    EXPECT_FALSE(w->OrderInq_Down->isEnabled());
    QSqlQuery(tmpDb()).exec("DELETE FROM Ord_Main");
    w->GetInq_Order();
    EXPECT_EQ(captions(), QStringList(7, QString()));
}

TEST_F(ShetHeld, SecondClickAsksToDelete)
{
    for (int answer : {2, 1}) {
        SCOPED_TRACE(answer);
        delete w;
        w = nullptr;
        QSqlQuery(tmpDb()).exec("DELETE FROM Ord_Main");
        QSqlQuery(tmpDb()).exec("DELETE FROM Ord_Mast");
        create();
        openSale({"T01", "T02"});
        w->holdSale();
        w->OrderInq_01Click(1);
        dlg.shown.clear();
        dlg.conAnswers = {answer};
        w->OrderInq_01Click(1);
        ASSERT_FALSE(dlg.shown.isEmpty());
        EXPECT_EQ(dlg.shown.first().text, "\r\n是否刪訂單!00001");
        if (answer == 1) {
            EXPECT_TRUE(held().isEmpty());
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 0);
            EXPECT_EQ(captions().first(), "");
            EXPECT_EQ(Hold_Order, "");
            EXPECT_EQ(dlg.shown.size(), 1);  // the void asks nothing more
        } else {
            EXPECT_EQ(held(), QStringList{"115/12/15/00001:2"});
            EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 2);
            EXPECT_EQ(Hold_Order, "00001");
        }
    }
}

TEST_F(ShetHeld, HoldRefusals)
{
    create();
    openSale({"T01"});
    struct Case {
        const char* tabMain;
        const char* chgSalNo;
        const char* message;
    };
    for (const Case& c : {Case{"Loc_Main_V", "", "有收支資料處理,不可(掛單) \r\r請按 [Enter] 鍵繼續."},
                          Case{"Loc_Main", "00012", "<改單資料>不可再<掛單> \r\r請按 [Enter] 鍵繼續."}}) {
        Tab_Main = c.tabMain;
        Chg_Sal_No = c.chgSalNo;
        dlg.shown.clear();
        w->holdSale();
        ASSERT_EQ(dlg.shown.size(), 1);
        EXPECT_EQ(dlg.shown.first().text, c.message);
        EXPECT_TRUE(held().isEmpty());
        EXPECT_EQ(rows("SELECT COUNT(*) FROM Pos_Data"), 1);
    }
    Tab_Main = "Loc_Main";
    Chg_Sal_No.clear();
}

namespace {

// The top-up companion: started with the card, amount and code, it answers in UseCard.ini that
// the card is loaded.
class LoadingCompanion : public ICompanions {
public:
    QString folder;
    int started = 0;
    bool exists(const QString&) override { return true; }
    bool start(const QString&, const QStringList&) override
    {
        ++started;
        QFile out(folder + "/UseCard.ini");
        return out.open(QIODevice::WriteOnly) && out.write("[Result]\r\nCON=OK\r\nCARD_NO=C1\r\n") > 0;
    }
    bool isRunning(const QString&) override { return false; }
    bool postKey(const QString&, const QString&) override { return true; }
};

enum class Paid { Deduction, Approval, TopUp };

const char* paidName(const testing::TestParamInfo<Paid>& i)
{
    switch (i.param) {
    case Paid::Deduction: return "CardDeduction";
    case Paid::Approval: return "TerminalApproval";
    case Paid::TopUp: return "TopUpWritten";
    }
    return "";
}

}  // namespace

// A settle that took a payment and then stopped leaves it held for the open sale. Holding or
// recalling then would drop the sale with the payment, and the customer would pay again: both
// are refused with the amount named until the sale is settled.
class ShetHeldPayment : public EntryFixture, public testing::WithParamInterface<Paid> {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // The void is offered only where K26 is "Y"; the order inquiry is on.
        param("K26", voidOn() ? "Y" : "N");
        param("K09", "Y");
        // Invoices printed to the port-7 file, numbered from the roll inside each save.
        for (const auto& [code, value] :
             {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"}})
            param(QString::fromLatin1(code), QString::fromLatin1(value));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
        Hold_Date.clear();
        Hold_Order.clear();
        Vou_Mode = 0;
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        IC_Card_No.clear();
        IC_Balance.clear();
        IC_Use_Amt = 0;
        EDC1_Port = "0";
        param("IC4", "TOPUP");
        product("P1", "4710001000011", 100, QStringLiteral("紅茶"));
        product("P2", "4710001000028", 60, QStringLiteral("綠茶"));
        product("TOPUP", "TOPUP", 500, QStringLiteral("儲值"));
        comps.folder = home();
        setCompanions(&comps);
        create();
        // The card window and the card terminal answer at once (after the creation, which sets
        // the card window's own).
        TFPOS_Rcv::IC_Card_Hook = [this] {
            ++cardWindows;
            IC_Result = "OK";
            IC_Rtn_No = "C1";
            IC_Rtn_Amt = "900";
        };
        TFPOS_Rcv::EDC_Show_Hook = [this] {
            ++terminals;
            eECR_Response_Code = "0000";
            eCard_No = "4111111111111234";
            eReceipt_No = "000123";
            eApproval_No = "654321";
        };
        w->show();
        QApplication::setActiveWindow(w);
        w->clearClick();
        dlg.shown.clear();
    }
    void TearDown() override
    {
        TFPOS_Rcv::IC_Card_Hook = nullptr;
        TFPOS_Rcv::EDC_Show_Hook = nullptr;
        setCompanions(nullptr);
        IC_Card_No.clear();
        IC_Balance.clear();
        IC_Use_Amt = 0;
        EDC1_Port = "0";
        Sal_New = 1;
        Inv_Port = 0;
        Inv_Kind = 0;
        EntryFixture::TearDown();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        w->Ed_ID->setFocus();
        QTest::keyClick(w->Ed_ID, k, m);
    }
    // The paid sale's lines and tender, as the cashier puts them in before the settle (F10).
    void enterPaidSale(Paid paid)
    {
        switch (paid) {
        case Paid::Deduction:  // the card read: it pays the 100
            type("4710001000011");
            IC_Card_No = "C1";
            IC_Balance = "1000";
            break;
        case Paid::Approval:  // 100 on the card terminal
            EDC1_Port = "1";
            type("4710001000011");
            w->Ed_ID->setText("100");
            w->Key_Fun(2007);
            break;
        case Paid::TopUp:  // 500 loaded onto the card (written to it as -500), paid in cash
            IC_Card_No = "C1";
            IC_Balance = "100";
            type("TOPUP");
            ASSERT_EQ(IC_Use_Amt, 500);
            w->Ed_ID->setText("1000");
            break;
        }
    }
    // The paid sale settled (F10) while the day's numbers are used up: the payment is taken and
    // stays held for the open sale. The day's number before it; the payment as refusals name it.
    int stopPaidSettle(Paid paid, QString* taken)
    {
        enterPaidSale(paid);
        const int number = dayNumber();
        exec("UPDATE OR INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, '99999') MATCHING (KEYID)", {dayKey()});
        key(Qt::Key_F10);
        exec("UPDATE LOC_NO SET DATA = ? WHERE KEYID = ?", {QString::number(number), dayKey()});
        *taken = paid == Paid::Deduction ? QStringLiteral("晶片卡已扣款 100 元")
                 : paid == Paid::Approval ? QStringLiteral("信用卡已刷卡 100 元")
                                          : QStringLiteral("晶片卡已存值 500 元, 晶片卡已扣款 -500 元");
        return number;
    }
    int dayNumber() { return scalar("SELECT DATA FROM LOC_NO WHERE KEYID = ?", {dayKey()}).toInt(); }
    QString dayKey() { return SaleNumbers::dayKey(w->Edit1->text()); }
    QString stored(const QString& salNo, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM LOC_MAIN WHERE SAL_NO = ?").arg(QLatin1String(column)), {salNo})
            .toString()
            .trimmed();
    }
    // The invoice numbers of a stored sale's lines.
    QString coNames(const QString& salNo)
    {
        QSqlQuery q(db());
        q.prepare("SELECT CO_NAME FROM LOC_MAST WHERE SAL_NO = ? ORDER BY ORD_NO");
        q.addBindValue(salNo);
        QStringList r;
        if (q.exec())
            while (q.next())
                r << q.value(0).toString().trimmed();
        return r.join('|');
    }
    // The paid sale stored under salNo with its payment and the roll's first invoice number, the
    // card and terminal asked once.
    void expectPaidOnce(Paid paid, const QString& salNo)
    {
        EXPECT_EQ(coNames(salNo), "AB00000100");  // the first number of the roll
        switch (paid) {
        case Paid::Deduction:
            EXPECT_EQ(stored(salNo, "PDCSHET"), "100");
            EXPECT_EQ(stored(salNo, "CASH"), "0");
            EXPECT_EQ(cardWindows, 1);
            break;
        case Paid::Approval:
            EXPECT_EQ(stored(salNo, "VISA"), "100");
            EXPECT_EQ(scalar("SELECT COUNT(*) FROM CREDIT_CARD").toInt(), 1);
            EXPECT_EQ(terminals, 1);
            break;
        case Paid::TopUp:
            EXPECT_EQ(stored(salNo, "CASH"), "1000");
            EXPECT_EQ(stored(salNo, "PDCSHET"), "-500");
            EXPECT_EQ(comps.started, 1);
            EXPECT_EQ(cardWindows, 1);
            break;
        }
    }
    // The sign-off's refusal while the payments taken are held.
    static QString signOffRefusal(const QString& taken)
    {
        return QStringLiteral("<%1>,當筆交易已有資料處理,不可結束(中斷)      (先結帳/再作廢)... ").arg(taken) + kEnter;
    }
    QStringList asked() const
    {
        QStringList r;
        for (const auto& s : dlg.shown)
            if (s.kind == QLatin1String("Con_Form"))
                r << s.text;
        return r;
    }
    // The held payments with what identifies each, as the log names a payment gone with no sale.
    static QStringList heldInFull()
    {
        switch (GetParam()) {
        case Paid::Approval: return {QStringLiteral("信用卡已刷卡 100 元 卡號末四碼 1234 調閱編號 000123 授權碼 654321")};
        case Paid::Deduction: return {QStringLiteral("晶片卡已扣款 100 元 卡號末四碼 C1 扣款後餘額 900")};
        case Paid::TopUp:
            return {QStringLiteral("晶片卡已存值 500 元 卡號末四碼 C1"),
                    QStringLiteral("晶片卡已扣款 -500 元 卡號末四碼 C1 扣款後餘額 900")};
        }
        return {};
    }
    static bool voidOn() { return GetParam() != Paid::Approval; }
    // The held payments' file as the next start would read it: its payments, or why not.
    static QStringList onDisk()
    {
        if (!QFile::exists(HeldPaymentFile::path()))
            return {"no file"};
        HeldSale h;
        QString error;
        QByteArray bytes;
        return HeldPaymentFile::read(&h, &error, &bytes) ? h.paid : QStringList{error};
    }
    LoadingCompanion comps;
    int cardWindows = 0, terminals = 0;
};

TEST_P(ShetHeldPayment, HoldAndRecallAreRefusedUntilTheSaleIsSettled)
{
    const Paid paid = GetParam();

    // With no payment held, the hold works: a sale of 60 becomes held order 00001.
    type("4710001000028");
    key(Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_EQ(w->Ed_Mess->text(), QStringLiteral("掛單..完畢."));
    ASSERT_EQ(w->OrderInq[1]->text(), "00001");

    // The paid sale: its settle takes the payment, then finds no number left for the day.
    QString taken;
    const int number = stopPaidSettle(paid, &taken);
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
    ASSERT_EQ(Sal_New, 0);
    const QStringList open = lines();

    struct Press {
        const char* what;
        std::function<void()> press;
        QString refused;
    };
    const QString settleFirst = voidOn() ? QStringLiteral("請先完成結帳或作廢") : QStringLiteral("請先完成結帳");
    const Press presses[] = {
        {"Shift+F1", [&] { key(Qt::Key_F1, Qt::ShiftModifier); }, QStringLiteral("掛單")},
        {"Shift+F2", [&] { key(Qt::Key_F2, Qt::ShiftModifier); }, QStringLiteral("訂單取回")},
        {"held-order button", [&] { w->OrderInq[1]->click(); }, QStringLiteral("訂單取回")},
        {"\"掛單\"", [&] { QTest::mouseClick(w->sFunNum_1001, Qt::LeftButton); }, QStringLiteral("掛單")},
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        dlg.shown.clear();
        p.press();
        const QString refusal = QStringLiteral("<%1>,%2,不可(%3) ").arg(taken, settleFirst, p.refused) + kEnter;
        EXPECT_EQ(boxes().join('|').toStdString(), refusal.toStdString());
        EXPECT_EQ(lines().join('|').toStdString(), open.join('|').toStdString());
        EXPECT_EQ(tmp("SELECT COUNT(*) FROM Ord_Mast").toInt(), 1);
        EXPECT_TRUE(Hold_Order.isEmpty());
        EXPECT_TRUE(FPOS_Rcv->Held.any());
        EXPECT_EQ(Sal_New, 0);
    }

    // Settled again: stored with the payment made once, nothing asked of the card or terminal again.
    dlg.shown.clear();
    if (paid == Paid::TopUp)
        w->Ed_ID->setText("1000");
    key(Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    EXPECT_FALSE(FPOS_Rcv->Held.any());
    expectPaidOnce(paid, QStringLiteral("0001%1").arg(number + 1, 5, 10, QLatin1Char('0')));

    // The next sale: with no payment held, the held order comes back by its button and is paid
    // in cash.
    w->OrderInq[1]->click();
    ASSERT_EQ(lines().join('|').toStdString(), "4710001000028 1x60=60");
    ASSERT_EQ(Hold_Order, "00001");
    QTest::mouseClick(w->GradBtn17, Qt::LeftButton);  // "$500"
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    const QString next = QStringLiteral("0001%1").arg(number + 2, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(stored(next, "CASH"), "500");
    EXPECT_EQ(stored(next, "PDCSHET"), "0");
    EXPECT_EQ(stored(next, "SAL_AMT"), "60");
    EXPECT_EQ(coNames(next), "AB00000101");
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Ord_Main").toInt(), 0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// The other keys, buttons and timers that empty or end the open sale wait as the hold does while
// a payment is held for it: the order inquiry and the points exchange (each by key and button),
// the clear timer and every road of the sign-off, also once the only line is deleted (the sale
// then holds no line, but the payment is still the customer's). The sale keyed again is paid
// once; with nothing held both keys act again, and the next sale is held by "掛單".
TEST_P(ShetHeldPayment, KeysThatEmptyOrEndTheSaleWaitUntilItIsSettled)
{
    const Paid paid = GetParam();
    QString taken;
    const int number = stopPaidSettle(paid, &taken);
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
    ASSERT_EQ(Sal_New, 0);
    const QStringList open = lines();

    const QString settleFirst = voidOn() ? QStringLiteral("請先完成結帳或作廢") : QStringLiteral("請先完成結帳");
    const auto refusal = [&](const char* what) {
        return QStringLiteral("<%1>,%2,不可(%3) ").arg(taken, settleFirst, QString::fromUtf8(what)) + kEnter;
    };
    const QString signOff = signOffRefusal(taken);
    const QString hasData = QStringLiteral("當筆交易已有資料處理.... ") + kEnter;  // the buttons' own, while lines
    // A stored-value card read refuses the points exchange before anything is asked.
    const QString exchange = paid == Paid::Approval ? refusal("兌換") : QString();
    const auto click = [](QPushButton* b) {
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
    };
    struct Road {
        const char* what;
        std::function<void()> press;
        QString withLines, withoutLines;  // what the cashier is told
    };
    const Road roads[] = {
        {"Ctrl+F11", [&] { key(Qt::Key_F11, Qt::ControlModifier); }, refusal("改單"), refusal("改單")},
        {"\"改單\"", [&] { click(w->sFunNum_2011); }, hasData, refusal("改單")},
        {"Alt+F1", [&] { key(Qt::Key_F1, Qt::AltModifier); }, exchange, exchange},
        {"\"兌換\"", [&] { click(w->sFunNum_3001); }, exchange, exchange},
        {"clear timer",
         [&] {
             QSignalSpy fired(w->Timer_Clear, &QTimer::timeout);
             w->Timer_Clear->setInterval(1);
             w->Timer_Clear->start();
             EXPECT_TRUE(fired.wait(2000));
             w->Timer_Clear->setInterval(200);
         },
         refusal("清除"), refusal("清除")},
        {"F11", [&] { key(Qt::Key_F11); }, signOff, signOff},
        {"\"登出\"", [&] { click(w->GradBtn45); }, signOff, signOff},
        {"\"結束\"", [&] { click(w->led4); }, signOff, signOff},
        {"F6 after the handover", [&] { Shift_Handed = 1; key(Qt::Key_F6); }, signOff, signOff},
        {"\"交班表\" after the handover", [&] { Shift_Handed = 1; click(w->sFunNum_4006); }, hasData, signOff},
    };
    const auto pressEach = [&](bool withLines) {
        const QStringList before = lines();
        for (const Road& r : roads) {
            SCOPED_TRACE(std::string(r.what) + (withLines ? " with the line" : " once the line is deleted"));
            dlg.shown.clear();
            modals.clear();
            r.press();
            Shift_Handed = 0;
            const QString told = withLines ? r.withLines : r.withoutLines;
            EXPECT_EQ(boxes().join('|').toStdString(), told.toStdString());
            EXPECT_EQ(lines(), before);
            EXPECT_TRUE(FPOS_Rcv->Held.any());
            EXPECT_EQ(Sal_New, 0);
            EXPECT_EQ(Chg_Mode, 0);
            EXPECT_TRUE(modals.isEmpty()) << modals.join('|').toStdString();  // no inquiry, no reports
            EXPECT_FALSE(w->Timer_Open->isActive());                            // no sign-on screen
        }
    };
    pressEach(true);

    // The only line deleted (F3): no line left, the payment still held.
    key(Qt::Key_F3);
    ASSERT_TRUE(lines().isEmpty()) << boxes().join('|').toStdString();
    ASSERT_EQ(Sal_Busy, 0);
    pressEach(false);

    // The item keyed again and settled: stored once with the payment taken once.
    dlg.shown.clear();
    switch (paid) {
    case Paid::Deduction: type("4710001000011"); break;
    case Paid::Approval:
        type("4710001000011");
        w->Ed_ID->setText("100");
        w->Key_Fun(2007);
        break;
    case Paid::TopUp:
        type("TOPUP");
        w->Ed_ID->setText("1000");
        break;
    }
    ASSERT_EQ(lines(), open);
    key(Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    EXPECT_FALSE(FPOS_Rcv->Held.any());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);
    expectPaidOnce(paid, QStringLiteral("0001%1").arg(number + 1, 5, 10, QLatin1Char('0')));

    // Nothing held: Alt+F1 switches points exchange on and off, Ctrl+F11 opens the inquiry.
    IC_Card_No.clear();
    IC_Balance.clear();
    dlg.shown.clear();
    key(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(Chg_Mode, 1);
    key(Qt::Key_F1, Qt::AltModifier);
    EXPECT_EQ(Chg_Mode, 0);
    modals.clear();
    key(Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(modals, QStringList{"TFChk_MchIP|查詢作業..."});
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();

    // The next sale is held by "掛單", recalled by its order button and paid in cash: stored
    // under the next number.
    type("4710001000028");
    QTest::mouseClick(w->sFunNum_1001, Qt::LeftButton);
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("掛單..完畢."));
    EXPECT_TRUE(lines().isEmpty());
    ASSERT_EQ(w->OrderInq[1]->text(), "00001");
    w->OrderInq[1]->click();
    ASSERT_EQ(lines().join('|').toStdString(), "4710001000028 1x60=60");
    QTest::mouseClick(w->GradBtn17, Qt::LeftButton);  // "$500"
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    const QString next = QStringLiteral("0001%1").arg(number + 2, 5, 10, QLatin1Char('0'));
    EXPECT_EQ(stored(next, "CASH"), "500");
    EXPECT_EQ(stored(next, "SAL_AMT"), "60");
    EXPECT_EQ(coNames(next), "AB00000101");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 2);
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Ord_Main").toInt(), 0);
    EXPECT_EQ(terminals, paid == Paid::Approval ? 1 : 0);
}

// The void of a sale whose payment is held names the payment in front of its question and, once
// confirmed, logs it as gone with no sale, with what the cashier needs to reverse it where it was
// made. A log that refuses the line is told, and the void still ends with its word and an empty
// sale. The sale keyed again then pays once.
TEST_P(ShetHeldPayment, TheVoidNamesWhatIsHeldAndLogsItGoneWithNoSale)
{
    const Paid paid = GetParam();
    param("K26", "Y");  // the void switched on for every kind
    Load_Station_Values();
    const QStringList inFull = heldInFull();
    int number = 0;
    for (const bool logRefused : {false, true}) {
        SCOPED_TRACE(logRefused ? "the log refused" : "the log written");
        QString taken;
        number = stopPaidSettle(paid, &taken);
        ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
        EXPECT_EQ(onDisk(), inFull);  // on disk while held, each payment as the void names it
        const QString log = file("ErrMessage.TXT");
        if (logRefused) {  // every line appended to the log is refused by the device
            ASSERT_TRUE(QFile::remove(log));
            ASSERT_TRUE(QFile::link("/dev/full", log));
        }
        dlg.shown.clear();
        key(Qt::Key_F4);
        EXPECT_EQ(asked(), QStringList{QStringLiteral("<%1>,\r\n是否< 整張交易作廢 > !!").arg(taken)});
        EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("整張交易作廢...OK"));
        EXPECT_TRUE(lines().isEmpty());
        EXPECT_FALSE(FPOS_Rcv->Held.any());
        EXPECT_EQ(onDisk(), QStringList{"no file"});
        if (logRefused) {
            ASSERT_EQ(dlg.shown.size(), 2);  // the question, then the log's refusal once
            EXPECT_EQ(dlg.shown.at(1).kind, "Sys");
            EXPECT_TRUE(dlg.shown.at(1).text.contains(log)) << dlg.shown.at(1).text.toStdString();
            ASSERT_TRUE(QFile::remove(log));
        } else {
            EXPECT_EQ(dlg.shown.size(), 1) << dlg.texts().join('|').toStdString();
            const QString written = QString::fromUtf8(readFile("ErrMessage.TXT"));
            for (const QString& line : inFull)
                EXPECT_TRUE(written.contains(QStringLiteral("整張交易作廢, 無成交銷售: %1\n").arg(line)))
                    << written.toStdString();
        }
    }

    // Keyed again and settled: paid once, under the next number with the roll's first invoice number.
    terminals = cardWindows = comps.started = 0;
    dlg.shown.clear();
    enterPaidSale(paid);
    key(Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);
    expectPaidOnce(paid, QStringLiteral("0001%1").arg(number + 1, 5, 10, QLatin1Char('0')));
}

// Closing the window while a payment is held would drop it unseen with the program (the next
// start discards the lines): refused before its question in the sign-off's words, the window
// and the sale as they were. The sale then settles and pays once; with nothing held the close
// asks again.
TEST_P(ShetHeldPayment, TheWindowCloseIsRefusedWhileAPaymentIsHeld)
{
    const Paid paid = GetParam();
    QString taken;
    const int number = stopPaidSettle(paid, &taken);
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
    const QStringList open = lines();

    dlg.shown.clear();
    dlg.conAnswers = {2};  // a close asked is answered no
    QCloseEvent refused;
    QApplication::sendEvent(w, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(dlg.texts().join('|').toStdString(), signOffRefusal(taken).toStdString());
    EXPECT_EQ(FPos_Shet, w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(lines(), open);
    EXPECT_TRUE(FPOS_Rcv->Held.any());
    EXPECT_EQ(onDisk(), heldInFull());

    dlg.shown.clear();
    dlg.conAnswers.clear();
    if (paid == Paid::TopUp)
        w->Ed_ID->setText("1000");
    // As the commit goes out, the file names the sale under the number it is stored with, so a
    // stop before the file goes finds it stored.
    QString going;
    TFPOS_Rcv::Save_Pause_Hook = [&going](const QString& point) {
        HeldSale h;
        QString error;
        QByteArray bytes;
        if (point == QLatin1String("commit") && HeldPaymentFile::read(&h, &error, &bytes) && h.committing)
            going = h.salNo();
    };
    key(Qt::Key_F10);
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    const QString salNo = QStringLiteral("0001%1").arg(number + 1, 5, 10, QLatin1Char('0'));
    expectPaidOnce(paid, salNo);
    EXPECT_EQ(going, salNo);
    EXPECT_EQ(onDisk(), QStringList{"no file"});  // stored with the sale: gone

    dlg.shown.clear();
    dlg.conAnswers = {2};
    QCloseEvent asked;
    QApplication::sendEvent(w, &asked);
    EXPECT_FALSE(asked.isAccepted());
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("\r\n是否結束<>收銀作業0<> !!")});
}

// The station ended by a system signal while a payment is held: the payment goes with no sale
// (the next start discards the lines), so the log keeps a line for each held payment with what
// the cashier needs to reverse it. Run in a child station process that the signal ends; a log
// that refuses the lines does not hold the end, and nothing is asked or told.
TEST_P(ShetHeldPayment, ASystemSignalLogsEachHeldPaymentAndEnds)
{
    const testing::TestInfo* self = testing::UnitTest::GetInstance()->current_test_info();
    const QString child = QStringLiteral("%1.HeldTillASystemSignal/%2")
                              .arg(QString::fromLatin1(self->test_suite_name()),
                                   QString::fromLatin1(paidName(testing::TestParamInfo<Paid>(GetParam(), 0))));
    for (const bool logRefused : {false, true}) {
        SCOPED_TRACE(logRefused ? "the log refused" : "the log written");
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kSignalChild), folder.path());
        env.insert(QString::fromLatin1(kSignalLogRefused), logRefused ? "1" : "0");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + child});
        ASSERT_TRUE(p.waitForStarted(5000));
        const QString ready = folder.filePath("READY");
        for (const QDeadlineTimer t(60000); !QFile::exists(ready) && !t.hasExpired() && p.state() == QProcess::Running;)
            p.waitForReadyRead(50);
        ASSERT_TRUE(QFile::exists(ready)) << p.readAll().toStdString();
        ASSERT_EQ(::kill(pid_t(p.processId()), SIGTERM), 0);
        const bool ended = p.waitForFinished(15000);
        if (!ended) {
            p.kill();
            p.waitForFinished(5000);
        }
        const QString out = QString::fromLocal8Bit(p.readAll());
        ASSERT_TRUE(ended) << "the signal did not end the station";
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        if (logRefused)
            continue;
        QFile f(folder.filePath("ErrMessage.TXT"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString written = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(written.contains(QStringLiteral("收到系統結束信號 SIGTERM, 收銀程式結束.\n"))) << written.toStdString();
        for (const QString& line : heldInFull())
            EXPECT_TRUE(written.contains(QStringLiteral("收到系統結束信號 SIGTERM, 無成交銷售: %1\n").arg(line)))
                << written.toStdString();
    }
}

// The child of the test above: the settle stopped after its payment, the shutdown signals
// taken as the program takes them, then the event loop until a signal ends it; its error log
// is left in the parent's folder.
TEST_P(ShetHeldPayment, HeldTillASystemSignal)
{
    const QString folder = qEnvironmentVariable(kSignalChild);
    if (folder.isEmpty())
        GTEST_SKIP() << "run by ASystemSignalLogsEachHeldPaymentAndEnds";
    QString taken;
    stopPaidSettle(GetParam(), &taken);
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
    const QString log = file("ErrMessage.TXT");
    if (qEnvironmentVariable(kSignalLogRefused) == QLatin1String("1")) {  // the device refuses every line
        QFile::remove(log);
        ASSERT_TRUE(QFile::link("/dev/full", log));
    }
    ASSERT_TRUE(Install_Signal_Shutdown());
    dlg.shown.clear();
    {
        QFile ready(folder + "/READY");
        ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
    }
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    bound.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(Station_Ending, 1);
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
    if (QFileInfo(log).isSymLink())
        QFile::remove(log);
    else
        EXPECT_TRUE(QFile::copy(log, folder + "/ErrMessage.TXT"));
}

INSTANTIATE_TEST_SUITE_P(EachKind, ShetHeldPayment, testing::Values(Paid::Deduction, Paid::Approval, Paid::TopUp),
                         paidName);
