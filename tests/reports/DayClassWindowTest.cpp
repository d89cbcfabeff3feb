// The shift and day report window offscreen: its keys, the recorded-shift grid, Prn_Control
// (here or through a print-server request) and the handover flag.
#include "reports/DayClassA.h"
#include "reports/DayClassKeys.h"
#include "reports/INV_Dele.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/reports/ReportScreen.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/PrintedQueue.h"
#include "tests/support/StationFixture.h"

#include "core/ui/wwDBGridEx.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

using DayClassKeys::Action;

// Each row gives forCharacter a key, an operator level, five report flags and the focus state, and
// expects an action with its report type. The type isn't the digit pressed: at level 9 key 5 gives
// type "7" and key 9 gives type "5", while at level 1 both give nothing.
TEST(DayClassKeys, KeysByCharacterLevelFlagsAndFocus)
{
    const DayClassKeys::Flags all{"Y", "Y", "Y", "Y", "Y"};
    // A mixed set: with it key 1 is refused while key 2 still prints. The comparison is exact, so
    // the lower-case "y" counts as switched off.
    const DayClassKeys::Flags off{"N", "Y", "y", "N", "Y"};
    struct Case {
        char key;
        int level;
        DayClassKeys::Flags flags;
        bool editFocused;
        Action action;
        const char* type;
    } cases[] = {
        {'0', 1, all, false, Action::Close, ""},       {'1', 1, all, false, Action::Report, "1"},
        {'2', 1, all, false, Action::Report, "2"},     {'3', 1, all, false, Action::Report, "3"},
        {'1', 1, off, false, Action::None, ""},        {'2', 1, off, false, Action::Report, "2"},
        {'3', 9, off, false, Action::None, ""},  // "y" is not "Y"
        {'5', 1, all, false, Action::None, ""},        {'6', 1, all, false, Action::None, ""},
        {'9', 1, all, false, Action::None, ""},        {'5', 9, all, false, Action::Report, "7"},
        {'5', 9, off, false, Action::None, ""},        {'6', 9, off, false, Action::OpenVoid, ""},
        {'9', 9, all, false, Action::Report, "5"},     {'4', 9, all, false, Action::None, ""},
        {'a', 9, all, false, Action::None, ""},
        // A digit typed into a selection field is the field's.
        {'1', 9, all, true, Action::None, ""},         {'0', 9, all, true, Action::None, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayClassKeys::forCharacter(QChar(c.key), c.level, c.flags, c.editFocused),
                  (DayClassKeys::Result{c.action, QString::fromLatin1(c.type)}))
            << c.key << " level " << c.level << " focus " << c.editFocused;
    // Function keys are looked up by key code alone, without level, flags or focus. F2 stands for
    // a key with no action.
    EXPECT_EQ(DayClassKeys::forKey(Qt::Key_F1).action, Action::Reprint);
    EXPECT_EQ(DayClassKeys::forKey(Qt::Key_F6).action, Action::CloseQuery);
    EXPECT_EQ(DayClassKeys::forKey(Qt::Key_F7).action, Action::GrantManager);
    EXPECT_EQ(DayClassKeys::forKey(Qt::Key_F2).action, Action::None);
}

// Gives each window test a station with the report sales loaded and the globals the window reads
// set to known values. queued() and barPrinRows() then show which way a report went: to the print
// queue or to the Bar_Prin request table.
class DayClassWindowTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
        // A fatal failure here keeps the test body from running, but TearDown still runs.
        ASSERT_TRUE(DM->NewTable_StartUp());
        openReportScreen();
        // Drops dialogs recorded during set-up, because several tests expect the list to be empty
        // or to hold exactly one entry.
        dlg.shown.clear();
        // These globals outlive a test, and some tests change them (level 9, handed over, port 0),
        // so they are set again before each one.
        Man_Level = 1;
        Shift_Handed = 0;
        Inv_Port = 7;
        Inv_Kind = 0;
        Tab_Main = "Loc_Main";
    }
    void TearDown() override
    {
        // The handover test installs a lambda that refers to its own local counter. Left in place,
        // the hook would point at a variable that no longer exists.
        TFDayClassA::Open_Void_Hook = nullptr;
        // Done before the base fixture is taken down. Deleting a null pointer does nothing, and
        // clearing the pointer keeps later code from seeing a freed window.
        delete FPos_Shet;
        FPos_Shet = nullptr;
        StationFixture::TearDown();
    }
    // A window with the signed-on shift of the fixture in its header copies.
    std::unique_ptr<TFDayClassA> window()
    {
        // The header copies are filled before show(), so they are in place when the window fills
        // its selection fields. The test owns the window, so it is destroyed before TearDown runs.
        auto w = std::make_unique<TFDayClassA>();
        w->Edit4->setText("001");
        w->Edit5->setText("王小明");
        w->Edit6->setText("0001");
        w->Edit8->setText("1");
        w->Edit9->setText("早班");
        w->show();
        return w;
    }
    int barPrinRows()
    {
        // A failed query gives -1, so a missing table can't be taken for one with no requests.
        QSqlQuery q(DM->Tmp_Database());
        return q.exec("SELECT COUNT(*) FROM Bar_Prin") && q.next() ? q.value(0).toInt() : -1;
    }
    // The lines queued for the first printer so far.
    QList<PrintQueue::Line>& queued()
    {
        // Newly taken rows are added to those from earlier calls, so a test may ask several times
        // and still see everything queued since it started.
        m_queued += PrintedQueue::takeRows(DM->Tmp_Database());
        return m_queued;
    }
    QList<PrintQueue::Line> m_queued;
};

TEST_F(DayClassWindowTest, ShowPreselectsTheLastRecordedShiftAndKeysCopyTheRowBeforeMoving)
{
    auto w = window();
    EXPECT_EQ(w->ED_Sal_Date->text(), ReportSales::Day2);
    EXPECT_EQ(w->ED_Man_Code->text(), "001");
    EXPECT_EQ(w->Ed_Mch_No->text(), "0001");
    EXPECT_EQ(w->Ed_Class_No->text(), "1");
    // Up moves to the third row, but the fields show the row that was current (the last).
    QTest::keyClick(w->wwDBGridEx3, Qt::Key_Up);
    EXPECT_EQ(w->ED_Sal_Date->text(), ReportSales::Day2);
    // The second Up copies the row the first Up moved to, so the fields stay one key press behind
    // the grid's cursor.
    QTest::keyClick(w->wwDBGridEx3, Qt::Key_Up);
    EXPECT_EQ(w->ED_Sal_Date->text(), ReportSales::Day1);
    EXPECT_EQ(w->Ed_Mch_No->text(), "0002");
}

TEST_F(DayClassWindowTest, KeyOnePrintsTheDetailAndADigitInASelectionFieldDoesNot)
{
    auto w = window();
    w->ED_Man_Code->setFocus();
    // The digit must end up in the field, turning "001" into "0011", and must not also start
    // report 1.
    QTest::keyClick(w->ED_Man_Code, '1');
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_EQ(w->ED_Man_Code->text(), "0011");
    // With the focus back on the grid the same key is a command again.
    w->wwDBGridEx3->setFocus();
    QTest::keyClick(w->wwDBGridEx3, '1');
    ASSERT_FALSE(queued().isEmpty());
    EXPECT_EQ(dlg.texts().last(), "印表結束後..... \r\r請按 [Enter] 鍵繼續.");
}

TEST_F(DayClassWindowTest, UndrainedQueueIsToldAndNothingQueued)
{
    // Port 0 replaces the 7 from SetUp before the window exists. The report is then refused with a
    // message naming A08.
    Inv_Port = 0;
    auto w = window();
    QTest::keyClick(w->wwDBGridEx3, '2');
    EXPECT_TRUE(queued().isEmpty());
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.texts().last().contains("A08"));
    // The refusal must not be followed by the message that printing has ended.
    EXPECT_FALSE(dlg.texts().last().contains("印表結束後"));
}

TEST_F(DayClassWindowTest, PrintServerRequestOnceAndRepeatTold)
{
    // With A17 set to "2" the report isn't queued here; the key writes a row to Bar_Prin instead,
    // and no dialog appears.
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('A17', '2')");
    auto w = window();
    QTest::keyClick(w->wwDBGridEx3, '1');
    QSqlQuery q(DM->Tmp_Database());
    // The indexes below follow this column list: 3 is the shift, 4 the cashier, 5 the report type
    // and 6 the print code. Key 1 must arrive as type "1".
    ASSERT_TRUE(q.exec("SELECT Sal_date, Sal_No, Mch_NO, Class_No, Man_Code, PRN_Type, PRN_Code FROM Bar_Prin"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), ReportSales::Day2);
    EXPECT_EQ(q.value(3).toString(), "1");
    EXPECT_EQ(q.value(4).toString(), "001");
    EXPECT_EQ(q.value(5).toString(), "1");
    EXPECT_EQ(q.value(6).toString(), "P");
    EXPECT_TRUE(queued().isEmpty());
    EXPECT_TRUE(dlg.shown.isEmpty());
    // The request still waiting in Bar_Prin blocks a second one even for another report type: the
    // count stays at 1 and the operator is told it isn't sent again.
    QTest::keyClick(w->wwDBGridEx3, '2');
    EXPECT_EQ(barPrinRows(), 1);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_TRUE(dlg.texts().last().contains("不再重送"));
}

TEST_F(DayClassWindowTest, HandoverSetsTheFlagAndSupervisorKeysNeedLevelNine)
{
    auto w = window();
    int voids = 0;
    // Counts the openings instead of showing the void window.
    TFDayClassA::Open_Void_Hook = [&] { ++voids; };
    // At level 1 the key is ignored before any password is asked for, so no dialog is recorded.
    QTest::keyClick(w->wwDBGridEx3, '6');
    EXPECT_EQ(voids, 0);
    EXPECT_TRUE(dlg.shown.isEmpty());
    w->SpeedButton7->click();
    EXPECT_EQ(Shift_Handed, 1);
    Man_Level = 9;
    // The answers are used in order: the first key 6 gets the empty one and opens nothing, the
    // second gets "OK" and opens the void window.
    dlg.passwordAnswers = {"", "OK"};
    QTest::keyClick(w->wwDBGridEx3, '6');
    EXPECT_EQ(voids, 0);
    QTest::keyClick(w->wwDBGridEx3, '6');
    EXPECT_EQ(voids, 1);
}

TEST_F(DayClassWindowTest, F7GrantsTheSupervisorFlagOnlyAfterTheDialog)
{
    auto w = window();
    // No password answer has been prepared, so the dialog counts as refused and the cashier's flag
    // stays "N". The Shift modifier doesn't stop F7 from being recognised.
    QTest::keyClick(w->wwDBGridEx3, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_EQ(scalar("SELECT CHK_CODE FROM LOC_PERS WHERE LAB_NO = '001'").toString(), "N");
    ASSERT_EQ(dlg.shown.size(), 1);  // only the refused dialog
    dlg.passwordAnswers = {"OK"};
    QTest::keyClick(w->wwDBGridEx3, Qt::Key_F7);
    EXPECT_EQ(scalar("SELECT CHK_CODE FROM LOC_PERS WHERE LAB_NO = '001'").toString(), "Y");
    EXPECT_EQ(dlg.texts().last(), "收銀員{001}資料..OK \r\r請按 [Enter] 鍵繼續.");
}

TEST_F(DayClassWindowTest, CalendarAndShiftButtons)
{
    auto w = window();
    w->fcImageBtn1->click();
    w->bsSkinMonthCalendar1->setSelectedDate(QDate(2026, 12, 3));
    w->bsSkinMonthCalendar1DblClick();
    // The field uses years counted from 1911, so 2026 becomes 115, with month and day padded to
    // two digits.
    EXPECT_EQ(w->ED_Sal_Date->text(), "115/12/03");
    w->fcImageBtn5->click();
    EXPECT_EQ(w->Ed_Class_No->text(), "2");
}

TEST_F(DayClassWindowTest, ReportAndVoidWindowPictures)
{
    auto w = window();
    // Lets pending layout and paint events finish, so that the grab shows the final window.
    QApplication::processEvents();
    const QPixmap report = w->grab();
    EXPECT_EQ(report.size(), QSize(791, 405));
    TFINV_Dele v;
    v.show();
    v.ED_Sal_date->setText(ReportSales::Day1);
    v.ED_MCH->setText("0001");
    v.Show_Data();
    v.fcImageBtn53Click();
    QApplication::processEvents();
    const QPixmap voids = v.grab();
    EXPECT_EQ(voids.size(), QSize(778, 640));
    // Written where the build asks for them (the committed pictures of the two windows).
    const QByteArray reportOut = qgetenv("POS_REPORT_SCREENSHOT");
    if (!reportOut.isEmpty()) {
        EXPECT_TRUE(report.save(QString::fromLocal8Bit(reportOut)));
    }
    const QByteArray voidOut = qgetenv("POS_VOID_SCREENSHOT");
    if (!voidOut.isEmpty()) {
        EXPECT_TRUE(voids.save(QString::fromLocal8Bit(voidOut)));
    }
}

TEST_F(DayClassWindowTest, RankingPrintsOneJobOnTheP04PrinterOrSaysWhyNot)
{
    auto w = window();
    w->SpeedButton1->click();  // P04 names no installed printer
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.texts().last().contains("P04"));
    // The printer name RANK leads to a file the test can read back. P04 holds the name with blanks
    // around it, so the lookup works only if they are trimmed.
    StationSettings::setValue("Printers/RANK", "file:rank.prn");
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('P04', ' RANK ')");
    w->ED_Sal_Date->setText(ReportSales::Day1);
    w->SpeedButton1->click();
    const QByteArray job = readFile("rank.prn");
    // The length is given because the sequence ends in a zero byte, which a plain C string would
    // lose.
    EXPECT_TRUE(job.startsWith(QByteArray("\x1b\x21\x00", 3)));
    EXPECT_TRUE(job.contains(Text950::encode("  銷售量:      17    銷售額:     640\n")));
    EXPECT_TRUE(job.endsWith(QByteArray("\x1d\x56\x01\n", 4)));
}

TEST_F(DayClassWindowTest, SharedRoutinesOfTheReports)
{
    auto w = window();
    w->ED_Sal_Date->setText(ReportSales::Day1);
    w->Ed_Mch_No->setText("0001");
    ReportLines r = TFDayClassA::newReport();
    // Inv_S_E adds its lines to r and reports failure by its result, with the reason in r.error.
    ASSERT_TRUE(w->Inv_S_E("5", r)) << qPrintable(r.error);
    QStringList t;
    for (const PrintQueue::Line& l : r.lines())
        t << Text950::decode(l.text);
    // Both ends of a range count: 248 to 249 is 2 sheets and 250 to 252 is 3. The numbers run on
    // from 249 to 250, yet two ranges are printed. The end shows only its last three digits.
    EXPECT_EQ(t, QStringList({"", "起-迄發票..", " AB12345248->249   2 張", " AB12345250->252   3 張",
                              "------------------------"}));
    EXPECT_EQ(TFDayClassA::get_Man("001"), "王小明");
    // A shift code that isn't known prints as eight asterisks, not as an empty name.
    EXPECT_EQ(TFDayClassA::get_Class("9"), "********");
    EDC1_Bank = "1";
    EDC2_Bank = "3";
    // get_Visa takes no arguments and returns nothing here: it turns the two bank codes into the
    // static names, so the codes must be set before the call.
    TFDayClassA::get_Visa();
    EXPECT_EQ(TFDayClassA::Visa_Name1, "台新");
    EXPECT_EQ(TFDayClassA::Visa_Name2, "中國");
    EDC1_Bank = "01";
    EDC2_Bank = "02";
    EXPECT_EQ(TFDayClassA::DoViewPOS2(ReportSales::Day2).size(), 1);
    // Queued through the sale screen's Inv_Prin_App; a report's error is thrown after its lines.
    r.error = "boom";
    EXPECT_THROW(TFDayClassA::queueReport(r), std::runtime_error);
    // The five lines are those compared above. They reach the queue although the call ends in an
    // exception.
    EXPECT_EQ(queued().size(), 5);
}
