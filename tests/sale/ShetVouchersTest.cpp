#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabBar>
#include <QTimer>
#include <QTabWidget>
#include <QTest>

class ShetVouchers : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        Vou_Mode = 0;
        exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '005', 'Y') MATCHING (LAB_NO, PG_NO)");
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME) VALUES ('V01', '零用金')");
        // Two vouchers of the day (the second has a line whose item is not in LOC_PDC) and one of
        // the day before.
        voucher("115/12/15", "000100001", {"V01"});
        voucher("115/12/15", "000100002", {"V01", "GONE"});
        voucher("115/12/14", "000100009", {"V01"});
        create();
        w->Edit4->setText("001");
        w->setWindowState(Qt::WindowNoState);  // the picture shows the smallest supported screen
        w->resize(1024, 768);
        w->show();
        dlg.shown.clear();
    }
    void TearDown() override
    {
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        Vou_Mode = 0;
        Sal_New = 1;
        ShetFixture::TearDown();
    }
    void voucher(const QString& date, const QString& no, const QStringList& items)
    {
        exec("INSERT INTO LOC_MAIN_V (SAL_DATE, SAL_NO, MCH_NO, SAL_AMT, THEA_AMT) VALUES (?, ?, '0001', '300', 3)",
             {date, no});
        int n = 0;
        for (const QString& p : items)
            exec("INSERT INTO LOC_MAST_V (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, AMT) VALUES (?, ?, ?, ?, '1', '150')",
                 {date, no, QStringLiteral("%1").arg(++n, 2, 10, QChar('0')), p});
    }
    // A click on a tab of the page control's tab bar, as the cashier makes it.
    void clickTab(const QString& caption)
    {
        QTabBar* bar = w->bsSkinPageControl2->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
    QStringList listed() const
    {
        QStringList r;
        for (int i = 0; i < w->CDS_Main->rowCount(); ++i)
            r << w->CDS_Main->index(i, 1).data().toString();
        return r;
    }
    void addSaleLine()
    {
        QSqlQuery q(DM->Tmp_Database());
        ASSERT_TRUE(q.exec("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No, Sal_Qty) "
                           "VALUES ('01', '115/12/15', '00001', 'P1', '1')"));
        Sal_New = 0;  // an open sale
    }
};

// The pair switch by clicks on the tab bar, row by row of the page's state table.
TEST_F(ShetVouchers, StateTableByClicks)
{
    // Entered with the right: the day's vouchers, highest first, and the first one's lines
    // without the line whose item is unknown.
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_TRUE(w->Vou_Granted);
    EXPECT_EQ(listed(), QStringList({"000100002", "000100001"}));
    EXPECT_EQ(w->CDS_Main->headerData(1, Qt::Horizontal).toString(), "單號");
    EXPECT_EQ(w->CDS_Mast->rowCount(), 1);
    EXPECT_EQ(w->CDS_Mast->index(0, 0).data().toString(), QStringLiteral("零用金"));
    EXPECT_EQ(Vou_Mode, 1);
    EXPECT_EQ(Tab_Main, "Loc_Main_V");
    EXPECT_EQ(Tab_Mast, "Loc_Mast_V");
    // The committed picture of the page, written where the build asks for it.
    const QByteArray out = qgetenv("POS_VOUCHER_SCREENSHOT");
    if (!out.isEmpty()) {
        w->Timer_Open->stop();
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(out)));
    }

    // Another page: the sale pair of the sign-on mode, lists gone.
    Sign_Tab_Main = "Loc_Main_TEST";
    Sign_Tab_Mast = "Loc_Mast_TEST";
    clickTab(QStringLiteral("點餐"));
    EXPECT_FALSE(w->Vou_Granted);
    EXPECT_EQ(w->CDS_Main->rowCount(), 0);
    EXPECT_EQ(Vou_Mode, 0);
    EXPECT_EQ(Tab_Main, "Loc_Main_TEST");

    // An ordinary sale with lines: entering still switches to the voucher pair, leaving back.
    addSaleLine();
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_EQ(Tab_Main, "Loc_Main_V");
    EXPECT_TRUE(w->Vou_Granted);
    // Now a voucher is being entered (voucher pair, lines): page changes change nothing.
    clickTab(QStringLiteral("功能"));
    EXPECT_EQ(Tab_Main, "Loc_Main_V");
    EXPECT_EQ(Vou_Mode, 1);
    EXPECT_FALSE(w->Vou_Granted);
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_EQ(Tab_Main, "Loc_Main_V");
    EXPECT_FALSE(w->Vou_Granted);
    EXPECT_EQ(w->CDS_Main->rowCount(), 0);
}

// Without right 005 the page stays empty, also after an entitled cashier used it, and its
// buttons do nothing; the program's own page changes run no page change at all.
TEST_F(ShetVouchers, RefusedRightAndProgramPageChanges)
{
    clickTab(QStringLiteral("收支查詢"));
    ASSERT_EQ(listed().size(), 2);
    clickTab(QStringLiteral("點餐"));
    exec("DELETE FROM PERS_USE WHERE PG_NO = '005'");
    dlg.inputAnswers = {""};
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("無此權限... \r\r請按 [Enter] 鍵繼續."));
    EXPECT_FALSE(w->Vou_Granted);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    for (TGradBtn* b : {w->GradBtn23, w->GradBtn24, w->GradBtn21})
        b->click();
    EXPECT_EQ(w->CDS_Main->rowCount(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN_V").toInt(), 3);

    clickTab(QStringLiteral("點餐"));
    exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '005', 'Y') MATCHING (LAB_NO, PG_NO)");
    dlg.shown.clear();
    w->bsSkinPageControl2->setCurrentWidget(w->bsSkinTabSheet9);
    EXPECT_FALSE(w->Vou_Granted);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    w->bsSkinPageControl2->setCurrentWidget(w->bsSkinTabSheet5);
    EXPECT_TRUE(dlg.shown.isEmpty());
}

// "作廢": the voucher moves with the business date as cancel date, every line with it (also the
// one not listed), the message, and the active list again; the voided list shows it and its
// lines; with an empty list the button does nothing.
TEST_F(ShetVouchers, VoidAVoucher)
{
    clickTab(QStringLiteral("收支查詢"));
    ASSERT_EQ(listed().value(0), "000100002");
    w->GradBtn21->click();
    EXPECT_EQ(dlg.texts(), QStringList({QStringLiteral("\r\n< 當筆(收支資料/發票)是否作廢 ?\?!!"),
                                        QStringLiteral("當筆(銷售發票)已作廢... \r\r請按 [Enter] 鍵繼續.")}));
    EXPECT_EQ(scalar("SELECT CAN_DATE FROM LOC_MAID_V WHERE SAL_NO = '000100002'").toString(), "115/12/15");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MASD_V WHERE SAL_NO = '000100002'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_V WHERE SAL_NO = '000100002'").toInt(), 0);
    EXPECT_EQ(listed(), QStringList{"000100001"});
    EXPECT_EQ(w->Label78->text(), "");

    w->GradBtn24->click();
    EXPECT_EQ(w->Label78->text(), QStringLiteral("作廢資料"));
    EXPECT_EQ(listed(), QStringList{"000100002"});
    EXPECT_EQ(w->CDS_Mast->rowCount(), 1);
    // The voided voucher is not voided again: no question, the active list back.
    dlg.shown.clear();
    w->GradBtn21->click();
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(listed(), QStringList{"000100001"});

    // Not confirmed: nothing changes.
    dlg.conAnswers = {0};
    w->GradBtn21->click();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN_V WHERE SAL_NO = '000100001'").toInt(), 1);

    exec("DELETE FROM LOC_MAST_V");
    exec("DELETE FROM LOC_MAIN_V");
    w->GradBtn23->click();
    ASSERT_EQ(w->CDS_Main->rowCount(), 0);
    dlg.shown.clear();
    w->GradBtn21->click();
    EXPECT_TRUE(dlg.shown.isEmpty());
}

// A click in the voided list shows the voided voucher's lines.
TEST_F(ShetVouchers, ClickShowsLinesOfTheChosenVoucher)
{
    clickTab(QStringLiteral("收支查詢"));
    w->wwDBGridEx4->setCurrentIndex(w->CDS_Main->index(1, 0));
    exec("INSERT INTO LOC_MAST_V (SAL_DATE, SAL_NO, ORD_NO, PDC_NO) VALUES ('115/12/15', '000100001', '02', 'V01')");
    w->wwDBGridEx4MouseUp();
    EXPECT_EQ(w->CDS_Mast->rowCount(), 2);
}
