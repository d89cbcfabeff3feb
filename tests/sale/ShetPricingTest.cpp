/*
 * Drives the sale form against the scratch table Pos_Data and checks how a line is numbered,
 * priced, stored, read back and refused. stage() fills the line fields and App_PUB appends them as
 * a new line. Pos_Locate followed by Show_Pub loads a stored line into the fields again. To change
 * a line, ED_OR names it, Tmp_Upd is set to 1, AMT_PUB works out the amount and Tmp_App then
 * writes it, in that order. The flags and the line counter are globals, so they outlast a form and
 * are reset before each test.
 */
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "sale/OpenSaleTable.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QAbstractItemModel>

namespace {

class ShetPricing : public ShetFixture {
protected:
    // A value left by an earlier test would change the path taken here: with Tmp_Upd at 1, for
    // instance, Tmp_App overwrites the line named in ED_OR.
    void SetUp() override
    {
        ShetFixture::SetUp();
        Tot_Busy = 0;
        Tmp_Upd = 0;
        Line_No = 0;
    }
    // A sale line in the line fields.
    void stage(const QString& code, const QString& name, const QString& qty, const QString& price)
    {
        // Clearing first keeps values such as a discount percent or a note of the previous line
        // out of the new one.
        w->clear_Sub();
        w->Ed_Pdc_No->setText(code);
        w->Ed_Bar_Code->setText(code);
        w->Ed_Pdc_Name->setText(name);
        w->Ed_Qty->setText(qty);
        w->ED_Price->setText(price);
        w->Ed_Sal_Code->setText(QStringLiteral("銷"));
    }
    QStringList ordNos()
    {
        QSqlQuery q(DM->Tmp_Database());
        // Ord_No is text, so it is cast to sort by number: as text, "100" would come before "99".
        q.exec("SELECT Ord_No FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
};

}  // namespace

TEST_F(ShetPricing, LinesAreNumberedWithGapsAndStartAgainWhenEmpty)
{
    create();
    for (int i = 0; i < 3; ++i) {
        stage("P1", QStringLiteral("紅茶"), "1", "30");
        w->App_PUB();
    }
    EXPECT_EQ(ordNos(), QStringList({"01", "02", "03"}));
    EXPECT_EQ(w->ED_OR->text(), "03");
    EXPECT_EQ(Line_No, 3);

    // The gap is not filled: with 01 and 03 left, the next line becomes 04, and existing numbers
    // stay as they are.
    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data WHERE Ord_No = '02'");
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    w->App_PUB();
    EXPECT_EQ(ordNos(), QStringList({"01", "03", "04"}));

    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
    // A stale counter must lose against an empty table. Counting on from 7 would give 08, but the
    // first line of an empty sale is 01.
    Line_No = 7;
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    w->App_PUB();
    EXPECT_EQ(ordNos(), QStringList({"01"}));
    EXPECT_EQ(w->DBGridEh1->model()->rowCount(), 1);
}

TEST_F(ShetPricing, WritesEveryColumnAndReadsItBack)
{
    create();
    w->Edit10->setText("AB12345678");
    w->Edit13->setText("M001");
    stage("4710001", QStringLiteral("綠茶"), "3", "35");
    w->Ed_iDis_Per->setText("90");
    w->Ed_Temp->setText(QStringLiteral("冰"));
    w->Memo2->setPlainText(QStringLiteral("起:x"));
    Vip_Price_Flag = 1;
    w->App_PUB();
    EXPECT_EQ(tmp("SELECT Co_Name FROM Pos_Data").toString(), "AB12345678");
    EXPECT_EQ(tmp("SELECT Cst_No FROM Pos_Data").toString(), "M001");
    EXPECT_EQ(tmp("SELECT Prn_Qty FROM Pos_Data").toString(), "3");
    EXPECT_EQ(tmp("SELECT PRN_Code FROM Pos_Data").toString(), "N");
    // 90 percent of 35 is 31.5, and 96 is 3 x 32, so the rounding is per piece. Rounding the whole
    // line, 94.5, could not give 96. The discount read back below is the rest: 105 - 96 = 9.
    EXPECT_EQ(tmp("SELECT Amt FROM Pos_Data").toString(), "96");
    // The name is filled up with full-width spaces, here from two characters to five, and the text
    // of Ed_Temp follows between underscores.
    EXPECT_EQ(tmp("SELECT Pdc_Show_Tmp FROM Pos_Data").toString(), QStringLiteral("綠茶　　　_冰_/"));
    EXPECT_EQ(tmp("SELECT iPRICE_FLAG FROM Pos_Data").toString(), "1");

    // Show_Pub brings the stored line back into cleared fields.
    w->clear_Sub();
    // Set to a different value than the stored one, so that the 1 expected at the end can only
    // come from the row.
    Vip_Price_Flag = 2;
    // Show_Pub shows the line that Pos_Locate made current, so the test stops here if the line is
    // not found.
    ASSERT_TRUE(w->Pos_Locate("01"));
    w->Show_Pub();
    EXPECT_EQ(w->ED_OR->text(), "01");
    EXPECT_EQ(w->Ed_Bar_Code->text(), "4710001");
    EXPECT_EQ(w->ED_AMT->text(), "96");
    EXPECT_EQ(w->Ed_iDis_Amt->text(), "9");
    EXPECT_EQ(w->Ed_Prn_Qty->text(), "3");
    EXPECT_EQ(w->Memo2->toPlainText(), QStringLiteral("起:x"));
    EXPECT_EQ(Vip_Price_Flag, 1);
}

TEST_F(ShetPricing, OverwriteOfAMissingLineWritesNothing)
{
    create();
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    w->App_PUB();
    w->ED_OR->setText("09");
    w->Ed_Qty->setText("5");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 1);
    EXPECT_EQ(tmp("SELECT Sal_Qty FROM Pos_Data").toString(), "1");

    // Only the number changes. The fields still hold quantity 5 and the amount from AMT_PUB, so
    // the same write now succeeds with 5 x 30 = 150.
    w->ED_OR->setText("01");
    w->Tmp_App();
    EXPECT_EQ(tmp("SELECT Sal_Qty FROM Pos_Data").toString(), "5");
    EXPECT_EQ(tmp("SELECT Amt FROM Pos_Data").toString(), "150");
}

TEST_F(ShetPricing, LinesStayReachableAfterTheScratchFileIsOpenedAgain)
{
    create();
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    w->App_PUB();
    // Closing the connection ends the statements kept with it.
    DM->Tmp_Database().close();
    // This first reopening is met by an append, the second one below by a locate and an overwrite,
    // so both kinds of statement have to be prepared again. The totals are 30 + 70 = 100, then 90
    // + 70 = 160.
    stage("P2", QStringLiteral("綠茶"), "2", "35");
    w->App_PUB();
    EXPECT_EQ(ordNos(), QStringList({"01", "02"}));
    EXPECT_EQ(w->DBGridEh1->model()->rowCount(), 2);
    EXPECT_EQ(w->Ed_Tot->text(), "100");

    DM->Tmp_Database().close();
    w->Pos_Locate("01");
    w->Show_Pub();
    EXPECT_EQ(w->Ed_Pdc_No->text(), "P1");
    w->Ed_Qty->setText("3");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    EXPECT_EQ(tmp("SELECT Amt FROM Pos_Data WHERE Ord_No = '01'").toString(), "90");
    EXPECT_EQ(w->Ed_Tot->text(), "160");
    for (const auto& d : dlg.shown)
        EXPECT_FALSE(d.text.contains(QStringLiteral("失敗"))) << d.text.toStdString();
}

TEST_F(ShetPricing, TotBusyIsClearedOnEveryWayOut)
{
    create();
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    // Raised by hand beforehand, so the 0 afterwards shows that App_PUB itself lowers it.
    Tot_Busy = 1;
    w->App_PUB();
    EXPECT_EQ(Tot_Busy, 0);

    // A failed write tells the cashier, ends the event and still clears the flag.
    QSqlQuery(DM->Tmp_Database()).exec("DROP TABLE Pos_Data");
    Tot_Busy = 1;
    EXPECT_FALSE(runEvent([&] { w->App_PUB(); }));
    EXPECT_EQ(Tot_Busy, 0);
    // last() may not be called on an empty list, so the test stops here if no dialog was shown.
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.shown.last().text.startsWith(QStringLiteral("銷售明細存檔失敗")));
}

TEST_F(ShetPricing, AThousandthLineIsRefused)
{
    create();
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    w->App_PUB();
    Line_No = 999;  // the sale holds line 999 (lines before it deleted)
    QSqlQuery(DM->Tmp_Database()).exec("UPDATE Pos_Data SET Ord_No = '999'");
    // Counts the calls of the print hook. It must stay 0, which shows that the line is refused
    // before anything reaches the paper.
    int printed = 0;
    TFPos_Shet::Inv_Prin_OnLine_Hook = [&](int) { ++printed; };
    w->Edit3->setText("Y");
    stage("P1", QStringLiteral("紅茶"), "1", "30");
    EXPECT_FALSE(runEvent([&] { w->App_PUB(); }));
    // The hook is static and holds a reference to the local counter, so it is removed before the
    // ASSERT below can leave the test early.
    TFPos_Shet::Inv_Prin_OnLine_Hook = nullptr;
    EXPECT_EQ(ordNos(), QStringList({"999"}));
    EXPECT_EQ(Line_No, 999);
    EXPECT_EQ(printed, 0);
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.shown.last().text.contains("999"));
}

TEST_F(ShetPricing, PromotionQueryTakesBoundValues)
{
    param("A97", "N");
    // The product number is A'1, its quote doubled for SQL. Pasted into a statement as it is, it
    // would end the string early; as a bound value it is compared as plain text.
    exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, "
         "PSALE_PRICE, VIP_PRICE, OVER_AMT, SEC_DIS, REASON, POINT_YN, PLIMIT_QTY, G_PROD_ID) VALUES "
         "('B1', 'A''1', '2026/12/01', '00:00', '2026/12/31', '23:59', 'B1', 25, 22, 0, 'N', '週年慶', 'Y', 3, 'G')");
    create();  // parameters are loaded at creation
    stage("A'1", QStringLiteral("紅茶"), "1", "30");
    w->Ed_Std_Price_ini->setText("30");
    const QString sql = QStringLiteral("SELECT * FROM PROMOTION WHERE TEMPPRODID = ? ORDER BY INI_DATE || MASTERBILLID DESC");
    ASSERT_TRUE(w->PROMOTION_FUN(sql, {QStringLiteral("A'1")}, "#"));
    EXPECT_EQ(w->ED_Price->text(), "25");
    EXPECT_EQ(w->Ed_Vip_Price->text(), "22");
    EXPECT_EQ(w->Ed_V_Code->text(), "#");
    // The table holds B1, but the field gets only its first letter.
    EXPECT_EQ(w->ED_PSale_Flag->text(), "B");
    EXPECT_EQ(w->Ed_MMS->text(), "B1");
    EXPECT_EQ(w->Ed_Limit_Qty->text(), "3");
    const QStringList notes = w->Memo2->toPlainText().split('\n');
    ASSERT_EQ(notes.size(), 7);
    EXPECT_EQ(notes[0], QStringLiteral("起:2026/12/01_00:00"));
    // The saving is the standard price less the promotion price: 30 - 25 = 5.
    EXPECT_EQ(notes[6], QStringLiteral("優  惠: 5"));

    // A member pays the member price, or the general price when CPM is "0".
    w->Edit13->setText("M1");
    // Three different prices, 25, 22 and 27, make it clear which one was taken in each mode.
    w->Ed_Gen_Price->setText("27");
    Vip_Price_Mode = "1";
    ASSERT_TRUE(w->PROMOTION_FUN(sql, {QStringLiteral("A'1")}, "#"));
    EXPECT_EQ(w->ED_Price->text(), "22");
    Vip_Price_Mode = "0";
    ASSERT_TRUE(w->PROMOTION_FUN(sql, {QStringLiteral("A'1")}, "#"));
    EXPECT_EQ(w->ED_Price->text(), "27");

    // Without the quote no row matches, and the function reports that with false.
    EXPECT_FALSE(w->PROMOTION_FUN(sql, {QStringLiteral("A1")}, "#"));
}
