// The shift handover and day total reports from the report window offscreen: the questions
// asked, what reaches the first print queue, the acquirer names, a database error, and the
// handover from a signed-on sale screen through its manager function.
#include "reports/DayClassA.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "output/PrintQueue.h"
#include "platform/SilentRefusal.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/reports/CashSales.h"
#include "tests/reports/ReportGolden.h"
#include "tests/reports/ReportScreen.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/PrintedQueue.h"
#include "tests/support/StationFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

const QDateTime kNow(QDate(2026, 12, 15), QTime(21, 5, 9));

}  // namespace

class CashReportWindowTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        CashSales::load(db());
        ASSERT_TRUE(DM->NewTable_StartUp());
        openReportScreen();
        dlg.shown.clear();
        clock.set(kNow);
        Man_Level = 1;
        Shift_Handed = 0;
        Inv_Port = 7;
        Inv_Kind = 0;
        Tab_Main = "Loc_Main";
        Inv_Cmd_Set = "1";
        Prn_Init2.clear();
        Key_Detail_Prn = "N";
        EDC1_Bank = "01";
        EDC2_Bank = "02";
        TFDayClassA::Visa_Name1.clear();
        TFDayClassA::Visa_Name2.clear();
    }
    void TearDown() override
    {
        TFPos_Shet::Shet_ShowModal = nullptr;
        delete FPos_Shet;
        FPos_Shet = nullptr;
        Shift_Handed = 0;
        StationFixture::TearDown();
    }
    // The report lines queued for the first printer so far, decoded (a line with an echo
    // without its leading printer set-up).
    QStringList& queued()
    {
        for (const PrintQueue::Line& l : PrintedQueue::takeRows(DM->Tmp_Database()))
            m_queued.append(Text950::decode(l.echo.isEmpty() ? l.text : l.text.mid(Prn_Init2.size())));
        return m_queued;
    }
    // A report window on the fixture's shift.
    std::unique_ptr<TFDayClassA> window()
    {
        auto w = std::make_unique<TFDayClassA>();
        w->show();
        select(*w);
        return w;
    }
    static void select(TFDayClassA& w)
    {
        w.ED_Sal_Date->setText(ReportSales::Day1);
        w.ED_Man_Code->setText("001");
        w.Ed_Mch_No->setText("0001");
        w.Ed_Class_No->setText("1");
    }
    QStringList m_queued;
};

TEST_F(CashReportWindowTest, HandoverAsksFirstAndAnswerTwoPrintsNothingButHandsOver)
{
    auto w = window();
    dlg.conAnswers = {2};
    w->SpeedButton7->click();
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Con_Form");
    EXPECT_EQ(dlg.shown[0].text, "\r\n是否印<日各班個人現金報表>!!");
    EXPECT_EQ(dlg.shown[0].mode, "PRIN1");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(Shift_Handed, 1);

    // Any other answer prints and closes with the message; key 9 of a supervisor leaves the flag.
    Shift_Handed = 0;
    Man_Level = 9;
    dlg.shown.clear();
    QTest::keyClick(w->wwDBGridEx3, '9');
    ASSERT_FALSE(queued().isEmpty());
    EXPECT_TRUE(queued().contains(" 日各班現金報表1"));
    EXPECT_EQ(dlg.texts().last(), "印表結束後..... \r\r請按 [Enter] 鍵繼續.");
    EXPECT_EQ(Shift_Handed, 0);
}

TEST_F(CashReportWindowTest, DayTotalOnlyForASupervisorWithTheRevenueAsTyped)
{
    auto w = window();
    TFDayClassA::Prn_Type = "7";
    w->Day_PdcTOT_DAY();  // a level-1 employee: nothing at all
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_TRUE(queued().isEmpty());

    Man_Level = 9;
    dlg.conAnswers = {2};
    QTest::keyClick(w->wwDBGridEx3, '5');
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, "\r\n是否印<日各班合計現金報表>!!");
    EXPECT_EQ(dlg.shown[0].mode, "PRIN");
    EXPECT_TRUE(queued().isEmpty());

    dlg.shown.clear();
    dlg.conAnswers = {3};
    dlg.inputAnswers = {"1,2'3 約"};
    QTest::keyClick(w->wwDBGridEx3, '5');
    ASSERT_EQ(dlg.shown.size(), 3);
    EXPECT_EQ(dlg.shown[1].kind, "Input_Data");
    EXPECT_EQ(dlg.shown[1].mode, "請輸入(所有營收金額)_作業");
    EXPECT_EQ(dlg.shown[1].text, "請輸入金額:>");
    EXPECT_TRUE(queued().contains("所有營收金額: 1,2'3 約"));
    EXPECT_TRUE(queued().contains(" 日各班現金報表3"));
    EXPECT_EQ(dlg.texts().last(), "印表結束後..... \r\r請按 [Enter] 鍵繼續.");
}

TEST_F(CashReportWindowTest, CardLinesNameTheAcquirersOfTheTerminalSettings)
{
    auto w = window();
    w->Day_Detail_A1();
    EXPECT_TRUE(queued().contains("     台新信用卡:      45"));
    EXPECT_TRUE(queued().contains("     聯合信用卡:      50"));
    // Settings outside 1 to 3 since the program started: no name.
    queued().clear();
    TFDayClassA::Visa_Name1.clear();
    TFDayClassA::Visa_Name2.clear();
    EDC1_Bank = "7";
    EDC2_Bank = "x";
    w->Day_Detail_A1();
    EXPECT_TRUE(queued().contains("     信用卡:      45"));
    EXPECT_TRUE(queued().contains("     信用卡:      50"));
    EXPECT_TRUE(queued().contains("         信用卡:      75"));
}

TEST_F(CashReportWindowTest, ADatabaseErrorIsShownTheLinesBeforeItQueuedAndTheShiftNotHandedOver)
{
    auto w = window();
    exec("DROP TABLE LOC_DISROL");
    w->SpeedButton7->click();
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_EQ(dlg.shown.last().kind, "Sys");
    EXPECT_TRUE(dlg.texts().filter("印表結束後").isEmpty());
    EXPECT_TRUE(queued().contains(".(禮券明細)..."));
    EXPECT_EQ(Shift_Handed, 0);
}

TEST_F(CashReportWindowTest, HandoverFromTheSignedOnSaleScreenQueuesTheGoldenLines)
{
    Sign_Date = ReportSales::Day1;
    Sign_Man = "001";
    Sign_ManName = "王小明";
    Sign_Mch = "0001";
    Sign_Class = "1";
    Sign_ClassName = "早班";
    Sign_Time = "08:00";
    Con_Result = 1;
    Sal_Busy = 0;
    Sal_New = 1;
    delete FPos_Shet;
    FPos_Shet = new TFPos_Shet();
    FPos_Shet->Timer_Open->stop();
    // The first invoice printer on the file port, so that its queue is drained.
    Inv_Port = 7;
    Inv_Kind = 0;
    // The acquirers and the command set of the golden file (the screen loaded its own).
    EDC1_Bank = "01";
    EDC2_Bank = "02";
    ASSERT_EQ(Inv_Cmd_Set, "1");
    // The manager function opens the report window; the cashier picks the fixture's shift
    // and presses "交班表作業".
    int windows = 0;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (auto* reports = qobject_cast<TFDayClassA*>(d)) {
            ++windows;
            reports->show();
            select(*reports);
            reports->SpeedButton7->click();
        }
        return 0;
    };
    dlg.passwordAnswers = {"OK"};
    dlg.conAnswers = {1};
    ASSERT_TRUE(runEvent([] { FPos_Shet->Key_Fun(4006); }));
    EXPECT_EQ(windows, 1);
    EXPECT_EQ(Shift_Handed, 1);
    EXPECT_EQ(dlg.texts().filter("印表結束後").size(), 1) << qPrintable(dlg.texts().join('|'));
    EXPECT_REPORT_GOLDEN("handover_answer1_kspN_set1_man001.bin", PrintedQueue::take(DM->Tmp_Database()), '\n');
    // The handover signs the sale screen off: the sign-on screen's timer runs again.
    EXPECT_TRUE(FPos_Shet->Timer_Open->isActive());
}
