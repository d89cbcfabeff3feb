#include "tests/sale/ShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "sale/PosGridModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {

class ShetPromotion : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        Tot_Busy = 0;
        Tmp_Upd = 0;
        Line_No = 0;
        Disp_Hold = 0;
        Void_Busy = 0;
        DisTTT_Fixed = 0;
        Inst_Sale = 0;
        IC_Card_No.clear();
        IC_Balance.clear();
        TFPos_Shet::Disp_Com_Open_Hook = [this](int mode) { displays << mode; };
    }
    void TearDown() override
    {
        TFPos_Shet::Disp_Com_Open_Hook = nullptr;
        ShetFixture::TearDown();
    }
    // Adds a line as item entry does: the line fields, then App_PUB.
    void add(const QString& code, const QString& qty, const QString& price, const QString& mark = QString(),
             const QString& bill = QString(), const QString& percent = QStringLiteral("0"))
    {
        w->clear_Sub();
        w->Ed_Pdc_No->setText(code);
        w->Ed_Bar_Code->setText(code);
        w->Ed_Pdc_Name->setText(code);
        w->Ed_Qty->setText(qty);
        w->ED_Price->setText(price);
        w->Ed_Std_Price->setText(price);
        w->Ed_Std_Price_O->setText(price);
        w->Ed_Sal_Code->setText(QStringLiteral("銷"));
        w->Ed_V_Code->setText(mark);
        w->Ed_MMS->setText(bill);
        w->Ed_iDis_Per->setText(percent);
        Tmp_Upd = 0;
        w->App_PUB();
    }
    QString col(const QString& ord, const QString& column)
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare(QStringLiteral("SELECT \"%1\" FROM Pos_Data WHERE Ord_No = ?").arg(column));
        q.addBindValue(ord);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    void threshold(const QString& code, const QString& endTime = QStringLiteral("22:00"))
    {
        exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, "
             "PSALE_PRICE, VIP_PRICE, OVER_AMT, SEC_DIS, REASON, POINT_YN, PLIMIT_QTY) VALUES "
             "('T' || ?, ?, '2026/12/15', '08:00', '2026/12/15', ?, '5A', 50, 45, 300, 'Y', '滿額', 'Y', 0)",
             {code, code, endTime});
    }
    QList<int> displays;
};

}  // namespace

TEST_F(ShetPromotion, ThreeForAHundredSpreadsTheDiscount)
{
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
         "VALUES ('M1', 'X', 3, 100, 90)");
    create();
    add("A", "2", "40", "*", "M1", "90");  // an item discount of 8 that the group takes away
    EXPECT_EQ(col("01", "Amt"), "72");
    EXPECT_EQ(w->Ed_MMS_DIS->text(), "0");
    add("B", "2", "35", "*", "M1");
    EXPECT_EQ(col("01", "TTT_Amt_N"), "11");
    EXPECT_EQ(col("01", "Dis_Amt"), "0");
    EXPECT_EQ(col("01", "Amt"), "69");
    EXPECT_EQ(col("02", "TTT_Amt_N"), "4");
    EXPECT_EQ(col("02", "Amt"), "66");
    EXPECT_EQ(w->Ed_MMS_DIS->text(), "15");
    EXPECT_EQ(w->Ed_Tot->text(), "135");
    EXPECT_EQ(w->Label65->text(), QStringLiteral("總    計: 135"));
    EXPECT_EQ(panel(0), QStringLiteral("共     02      項"));
    EXPECT_EQ(panel(1), QStringLiteral("  0004   PCS"));
    QSqlQuery m(DM->Tmp_Database());
    ASSERT_TRUE(m.exec("SELECT TXT_data, E_Dis, G_Bas, H_Price, Y_Qty FROM MMS_Data") && m.next());
    EXPECT_EQ(m.value(0).toString(), "01,02,");
    EXPECT_EQ(m.value(1).toInt(), 15);

    // A second run gives the same rows.
    w->Show_TOT();
    EXPECT_EQ(col("01", "Amt"), "69");
    EXPECT_EQ(col("02", "Amt"), "66");
    EXPECT_EQ(w->Ed_MMS_DIS->text(), "15");

    // A member pays the member group price: 150 - 90 - 35.
    w->Edit13->setText("M001");
    w->Show_TOT();
    EXPECT_EQ(w->Ed_MMS_DIS->text(), "25");
    EXPECT_EQ(w->Ed_Tot->text(), "125");
}

TEST_F(ShetPromotion, ThresholdPromotionsHoldInTableOrder)
{
    threshold("T1");
    threshold("T2");
    create();
    add("O1", "1", "500");
    add("T1", "1", "80");
    add("T2", "1", "80");
    EXPECT_EQ(col("02", "U_Price"), "50");
    EXPECT_EQ(col("02", "Amt"), "50");
    EXPECT_EQ(col("02", "V_Code"), "#");
    EXPECT_EQ(col("03", "U_Price"), "80");  // 630 - 80 - 300 is below 300
    EXPECT_EQ(col("03", "Amt"), "80");
    EXPECT_EQ(w->Ed_AccTOT->text(), "630");
    w->Show_TOT();
    EXPECT_EQ(col("02", "Amt"), "50");
    EXPECT_EQ(col("03", "Amt"), "80");
}

TEST_F(ShetPromotion, NoThresholdWithA97)
{
    threshold("T2");
    param("A97", "Y");
    create();
    add("O1", "1", "500");
    add("T2", "1", "80");
    EXPECT_EQ(col("02", "U_Price"), "80");
    EXPECT_EQ(col("02", "V_Code"), "");
}

TEST_F(ShetPromotion, NoThresholdOutsideItsTime)
{
    threshold("T1", "08:30");  // the clock says 09:00
    create();
    add("O1", "1", "500");
    add("T1", "1", "80");
    EXPECT_EQ(col("02", "U_Price"), "80");
}

TEST_F(ShetPromotion, TopUpCouponsAndGiftVouchers)
{
    param("IC4", "TOPUP");
    param("A71", "1000");
    param("A72", "1");
    create();
    IC_Card_No = "0000123";
    IC_Balance = "1200";
    add("TOPUP", "1", "500");
    EXPECT_EQ(panel(6), QStringLiteral("IC卡:0000123   餘:0001700"));
    EXPECT_EQ(IC_Use_Amt, 500);
    EXPECT_EQ(Inst_Sale, 2);
    EXPECT_FALSE(w->fcImageBtn36->isHidden());
    EXPECT_TRUE(displays.contains(6));
    EXPECT_TRUE(panel(3).isEmpty());  // 500 due: no coupon

    add("O1", "1", "2000");
    EXPECT_EQ(panel(3), QStringLiteral("送 抵用券> 2 張"));
    EXPECT_EQ(w->Edit12->text(), "2");

    // The top-up line gone: the card state is given up.
    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data WHERE Ord_No = '01'");
    w->Show_TOT();
    EXPECT_EQ(Inst_Sale, 0);
    EXPECT_TRUE(w->fcImageBtn36->isHidden());
    EXPECT_TRUE(panel(6).isEmpty());
}

TEST_F(ShetPromotion, GiftVouchersNotCoveredAreWithdrawn)
{
    param("A73", "Y");
    param("A74", "1000");
    param("A75", "100");
    create();
    FPOS_Rcv->La_Give->setText("300");
    w->Ed_Give->setText("300");
    add("O1", "1", "2500");
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("禮券抵用券>200 元"));
    EXPECT_EQ(panel(5), QStringLiteral("禮券抵用券>200 元"));
    EXPECT_EQ(FPOS_Rcv->La_Give->text(), "0");
    EXPECT_EQ(w->Ed_Give->text(), "0");
    EXPECT_EQ(FPOS_Rcv->La_Sal_Amt->text(), "2500");
}

TEST_F(ShetPromotion, DisplayHoldVoidAndNoNestedRun)
{
    create();
    add("O1", "1", "50");
    EXPECT_EQ(displays, QList<int>({1}));
    EXPECT_NE(FPOS_Rcv->La_Sal_Amt->text(), "50");  // nothing received yet: the checkout is left alone

    // With an amount received, the checkout takes the totals and computes its change.
    FPOS_Rcv->La_Cash->setText("100");
    w->Ed_Rel_Rcv->setText("100");
    add("O2", "1", "20");
    EXPECT_EQ(FPOS_Rcv->La_Sal_Amt->text(), "70");
    EXPECT_EQ(FPOS_Rcv->La_Rel_Sal->text(), "70");
    EXPECT_EQ(FPOS_Rcv->La_Change->text(), "30");
    displays = {1};
    Disp_Hold = 6;
    w->Show_TOT();
    EXPECT_EQ(Disp_Hold, 1);
    EXPECT_EQ(displays.size(), 1);
    Void_Busy = 999;
    w->Show_TOT();
    EXPECT_EQ(displays.size(), 1);
    Void_Busy = 0;

    // A line written while a run works starts no second run.
    TFPos_Shet::Disp_Com_Open_Hook = [this](int mode) {
        displays << mode;
        Tmp_Upd = 1;
        w->Tmp_App();
    };
    w->Show_TOT();
    EXPECT_EQ(displays.size(), 2);
    EXPECT_EQ(Tot_Busy, 0);
}

TEST_F(ShetPromotion, LevelBandAppliesOnlyWhileItMatches)
{
    exec("INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('A', 0, 500, 90)");
    param("CPT", "0");
    create();
    w->Edit13->setText("M1");
    w->Ed_CLASS_ID->setText("A");
    w->Edit15->setText("95");
    add("O1", "2", "100");
    EXPECT_EQ(w->Edit15->text(), "90");
    EXPECT_EQ(w->Ed_DisCount->text(), "20");
    w->ED_OR->setText("01");
    w->Ed_Qty->setText("6");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    EXPECT_EQ(w->Edit15->text(), "95");  // 600 is outside the band: the member's own percent again
    EXPECT_EQ(w->Ed_DisCount->text(), "30");
}

TEST_F(ShetPromotion, PointsAndTypedAllowance)
{
    // The date window holds the day and the time window is checked on its own: 10:00 to 12:00
    // does not hold 09:00 (a joined "2026/12/01 10:00" .. "2026/12/31 12:00" would).
    exec("INSERT INTO POINT_PROMOTION (MASTERBILLID, INI_DATE, INI_TIME, END_DATE, END_TIME, POINT_COUNT) "
         "VALUES ('P1', '2026/12/01', '10:00', '2026/12/31', '12:00', 2)");
    param("PO2", "30");
    create();
    w->clear_Sub();
    add("O1", "1", "100");
    EXPECT_EQ(Point_Amt, 0);  // the line earns no points: POINT_YN "N"
    w->ED_OR->setText("01");
    w->ED_POINT_YN->setText("Y");
    Tmp_Upd = 1;
    w->Tmp_App();
    EXPECT_EQ(Point_Mult, 1);
    EXPECT_EQ(Point_Amt, 3);
    exec("UPDATE POINT_PROMOTION SET INI_TIME = '08:00', END_TIME = '09:00'");
    w->Show_TOT();
    EXPECT_EQ(Point_Mult, 2);
    EXPECT_EQ(Point_Amt, 6);
    EXPECT_EQ(Line_Count, 1);
    EXPECT_EQ(Tot_Qty, 1);

    DisTTT_Fixed = 999;
    w->Ed_DisTTT->setText("30");
    w->Show_TOT();
    EXPECT_EQ(w->Ed_DisTTT->text(), "30");
    EXPECT_EQ(w->Ed_AccTOT->text(), "70");
}

TEST_F(ShetPromotion, DatabaseErrorLeavesTheLines)
{
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
         "VALUES ('M1', 'X', 1, 10, 10)");
    create();
    add("A", "1", "40", "*", "M1");
    EXPECT_EQ(col("01", "Amt"), "10");
    // The run keeps its statements prepared, and a table a statement uses cannot be dropped:
    // a new attachment lets the table go (the run prepares its reads again on it).
    QSqlDatabase station = DM->Database1();
    station.close();
    ASSERT_TRUE(station.open()) << qPrintable(station.lastError().text());
    exec("DROP TABLE PTSALE");
    dlg.shown.clear();
    w->Show_TOT();
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.shown.first().text.startsWith(QStringLiteral("促銷計算失敗")));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(dlg.shown.first().text));
    EXPECT_EQ(col("01", "Amt"), "10");
    EXPECT_EQ(col("01", "TTT_Amt_N"), "30");
}

TEST_F(ShetPromotion, GridAndLineFieldsFollowTheTableAfterARun)
{
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
         "VALUES ('M1', 'X', 3, 100, 90)");
    threshold("T1");
    create();
    add("A", "2", "40", "*", "M1", "90");
    add("B", "1", "35", "*", "M1");
    add("T1", "1", "80");
    add("O1", "1", "500");
    // Columns other routines set: the print mark, the checkout's share.
    QSqlQuery(DM->Tmp_Database()).exec("UPDATE Pos_Data SET PRN_YN = 'Y', TTT_Share = 7");

    // The quantity of line 02 changes: the group is complete and reprices line 01 too.
    w->Pos_Locate("02");
    w->Show_Pub();
    w->Ed_Qty->setText("2");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    ASSERT_EQ(col("01", "TTT_Amt_N"), "11");
    ASSERT_EQ(col("04", "TTT_Share"), "7");  // a line the run left alone keeps it

    PosGridModel table;
    ASSERT_TRUE(table.load(DM->Tmp_Database(), nullptr));
    const QAbstractItemModel* shown = w->DBGridEh1->model();
    ASSERT_EQ(shown->rowCount(), 4);
    ASSERT_EQ(shown->columnCount(), table.columnCount());
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < table.columnCount(); ++c)
            EXPECT_EQ(shown->index(r, c).data().toString(), table.index(r, c).data().toString())
                << "row " << r << " column " << shown->headerData(c, Qt::Horizontal).toString().toStdString();
    EXPECT_EQ(w->DBGridEh1->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(w->DBGridEh1->selectionModel()->selectedRows().value(0).row(), 1);

    // The line fields hold line 02 as stored.
    EXPECT_EQ(w->ED_OR->text(), "02");
    EXPECT_EQ(w->ED_AMT->text(), col("02", "Amt"));
    EXPECT_EQ(w->Ed_iTTT_Amt_N->text(), col("02", "TTT_Amt_N"));
    EXPECT_EQ(w->Ed_iSub_Amt->text(), col("02", "Sub_Amt"));
}

TEST_F(ShetPromotion, TotalsReadBandsInOrderAndTheSaleCupOptions)
{
    // Overlapping bands stored out of order: the lowest start is tried first. Another class's
    // band and another sale's option row do not count.
    exec("INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('A', 100, 1000, 80)");
    exec("INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('A', 0, 1000, 90)");
    exec("INSERT INTO MEMDIS_LEVEL (CLASS_ID, LO_AMT, HI_AMT, I_DISCOUNT) VALUES ('B', 0, 1000, 50)");
    param("CPT", "0");
    create();
    w->Edit13->setText("M1");
    w->Ed_CLASS_ID->setText("A");
    w->Edit15->setText("95");
    const QString saleNo = w->Edit6->text() + w->Edit2->text();
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO, PDC_NAME, U_PRICE) "
         "VALUES (?, ?, '01', '1', 'O1', ?, -5)",
         {w->Edit1->text(), saleNo, QStringLiteral("自帶杯")});
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO, PDC_NAME, U_PRICE) "
         "VALUES (?, 'X', '01', '1', 'O1', ?, -50)",
         {w->Edit1->text(), QStringLiteral("自帶杯")});
    add("O1", "2", "100");
    EXPECT_EQ(w->Edit15->text(), "90");
    EXPECT_EQ(w->Ed_DisCount->text(), "20");
    EXPECT_EQ(w->Label67->text(), QStringLiteral("均單價: 85.0"));  // (180 due - 2 x 5) / 2 cups
}

// A line already on the invoice paper (printed line by line) keeps its printed mark when the
// run changes it, and through the line's own rewrite; a new line starts not printed. A return
// line's pieces show four digits after the sign.
TEST_F(ShetPromotion, PrintedLineKeepsItsMarkThroughTheRun)
{
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
         "VALUES ('M1', 'X', 3, 100, 90)");
    create();
    add("A", "2", "40", "*", "M1");
    EXPECT_EQ(col("01", "PRN_Code"), "N");
    QSqlQuery q(DM->Tmp_Database());
    ASSERT_TRUE(q.exec("UPDATE Pos_Data SET PRN_Code = 'Y' WHERE Ord_No = '01'"));
    // The second group line changes line 01's shares in the run.
    add("B", "2", "35", "*", "M1");
    EXPECT_EQ(col("01", "TTT_Amt_N"), "11");
    EXPECT_EQ(col("01", "PRN_Code"), "Y");
    EXPECT_EQ(col("02", "PRN_Code"), "N");
    // Line 01 made current and written again (a repricing of the line itself).
    ASSERT_TRUE(w->Pos_Locate("01"));
    w->Show_Pub();
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    EXPECT_EQ(col("01", "PRN_Code"), "Y");

    add("C", "-3", "10");
    w->Show_TOT();
    EXPECT_EQ(panel(1), QStringLiteral("  0001   PCS"));  // 2 + 2 - 3
    ASSERT_TRUE(q.exec("DELETE FROM Pos_Data WHERE Ord_No <> '03'"));
    w->Show_TOT();
    EXPECT_EQ(panel(1), QStringLiteral("  -0003   PCS"));
}
