#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "sale/HeldOrders.h"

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
