#include "tests/sale/EntryFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/SaleNumbers.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/StationSettings.h"
#include "sale/HeldOrders.h"

#include <QApplication>
#include <QFile>


#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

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
        // The void is offered only where K26 is "Y".
        param("K26", voidOn() ? "Y" : "N");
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
    int dayNumber() { return scalar("SELECT DATA FROM LOC_NO WHERE KEYID = ?", {dayKey()}).toInt(); }
    QString dayKey() { return SaleNumbers::dayKey(w->Edit1->text()); }
    QString stored(const QString& salNo, const char* column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM LOC_MAIN WHERE SAL_NO = ?").arg(QLatin1String(column)), {salNo})
            .toString()
            .trimmed();
    }
    static bool voidOn() { return GetParam() != Paid::Approval; }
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
    enterPaidSale(paid);
    const int number = dayNumber();
    exec("UPDATE OR INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, '99999') MATCHING (KEYID)", {dayKey()});
    key(Qt::Key_F10);
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << boxes().join('|').toStdString();
    ASSERT_EQ(Sal_New, 0);
    exec("UPDATE LOC_NO SET DATA = ? WHERE KEYID = ?", {QString::number(number), dayKey()});
    const QString taken = paid == Paid::Deduction ? QStringLiteral("晶片卡已扣款 100 元")
                          : paid == Paid::Approval ? QStringLiteral("信用卡已刷卡 100 元")
                                                   : QStringLiteral("晶片卡已存值 500 元, 晶片卡已扣款 -500 元");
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
    const QString first = QStringLiteral("0001%1").arg(number + 1, 5, 10, QLatin1Char('0'));
    switch (paid) {
    case Paid::Deduction:
        EXPECT_EQ(stored(first, "PDCSHET"), "100");
        EXPECT_EQ(stored(first, "CASH"), "0");
        EXPECT_EQ(cardWindows, 1);
        break;
    case Paid::Approval:
        EXPECT_EQ(stored(first, "VISA"), "100");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CREDIT_CARD").toInt(), 1);
        EXPECT_EQ(terminals, 1);
        break;
    case Paid::TopUp:
        EXPECT_EQ(stored(first, "CASH"), "1000");
        EXPECT_EQ(stored(first, "PDCSHET"), "-500");
        EXPECT_EQ(comps.started, 1);
        EXPECT_EQ(cardWindows, 1);
        break;
    }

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
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Ord_Main").toInt(), 0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachKind, ShetHeldPayment, testing::Values(Paid::Deduction, Paid::Approval, Paid::TopUp),
                         paidName);
