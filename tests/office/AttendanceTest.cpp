// Staff attendance: the card capture, the recording rules, the date pad and the daily list.
#include "office/Attendance.h"
#include "office/CardCapture.h"
#include "office/UCard_ChkIn.h"
#include "platform/RawPrinter.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Tail shared by the prompts for a missing mode and an unknown card. The tests compare the whole
// text, so its two carriage returns without a line feed count too.
const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// Feeds each track one character at a time, as a reader types it, and checks what was captured. Up
// to 17 collected characters are cut to 14, and 18 or more to 16. A track shorter than 14 comes
// back whole, as "555" does.
TEST(CardCaptureTest, TrackBetweenMarksGivesFourteenOrSixteenCharacters)
{
    struct Case {
        QString typed;
        QString card;  // empty: no card yet
        int consumed;  // characters the field does not take
    } cases[] = {
        {";1234567890123456789?", "1234567890123456", 21},
        {";123456789012345?", "12345678901234", 17},
        {";12345678901234567?", "12345678901234", 19},   // 17 collected: still the first 14
        {";123456789012345678?", "1234567890123456", 20},  // 18 collected: the first 16
        {"12;99;555?", "555", 8},                        // a new start mark begins again
        {"123", "", 0},
        {";123", "", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // A new capture for each case, because ";123" leaves a track open that would run on into
        // the next one.
        CardCapture cap;
        int consumed = 0;
        // feed returns true for a character that belongs to a track. In "12;99;555?" the leading
        // "12" is refused and the other 8 are taken, the abandoned "99" included.
        for (const QChar ch : c.typed)
            consumed += cap.feed(ch) ? 1 : 0;
        EXPECT_EQ(consumed, c.consumed);
        // No card reads as a null string, which Qt holds equal to the table's empty text.
        EXPECT_EQ(cap.take().value_or(QString()), c.card);
        // The first take empties the capture, so one swipe cannot be handed out twice.
        EXPECT_FALSE(cap.take().has_value());
    }
}

// The first three digits are a year counted from 1911, so 113 is 2024. That is a leap year and has
// a 29 February, while 112 (2023) has none. The other refusals are month 13, six or eight digits,
// and a letter.
TEST(PadDateTest, SevenDigitsOfARealDate)
{
    const std::pair<QString, QString> cases[] = {
        {"1131214", "113/12/14"}, {"1130229", "113/02/29"}, {"1120229", ""}, {"1131399", ""},
        {"1131300", ""},          {"113121", ""},           {"11312145", ""}, {"11312a4", ""},
    };
    for (const auto& [typed, date] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(Attendance::padDate(typed).value_or(QString()), date);
    }
}

// Compares the whole report line by line. The print time comes from the last argument and the
// listed day from the second, so neither depends on the real clock.
TEST(AttendanceReportTest, LinesExactlyWithAndWithoutRows)
{
    const QDateTime now(QDate(2024, 12, 14), QTime(18, 5, 9));
    const QStringList head = {
        QStringLiteral("        (日出勤明細表)"),
        QStringLiteral(" 2024/12/14 18:05:09(印)"),
        QStringLiteral("-----------------------------------------------"),
        QStringLiteral("  日  期: 113/12/14"),
        QStringLiteral("  機  號: 0001"),
    };
    const QStringList table = {
        QString(),
        QStringLiteral("==============================================="),
        QStringLiteral(" 代 號    姓   名   上班時間   下班時間   備註 "),
        QStringLiteral("======  ==========  ===================  ======"),
    };
    // With no rows, a single no-data line follows the table head, and the closing rule and
    // signature line are left out.
    const QStringList empty = head + QStringList{QStringLiteral("  出勤數: 0 人")} + table +
                              QStringList{QStringLiteral("         無資料..")};
    EXPECT_EQ(Attendance::reportLines({}, "113/12/14", "0001", now), empty);
    // The fields run number, name, date, clock-in, clock-out, card; the date and card of a row are
    // not printed in its line.
    const QList<Attendance::DayRow> rows = {{"001", QStringLiteral("店長"), "113/12/14", "08:00:00", "17:00:00", "9001"},
                                            {"002", QStringLiteral("收銀員"), "113/12/14", "", "18:00:00", "9002"}};
    // Each row gives two lines, its text and then five blanks. A missing clock-in leaves its place
    // empty: two blanks after the name plus the one before "~" make the three seen for 002.
    const QStringList body = {QStringLiteral("001  店長  08:00:00 ~ 17:00:00______"), "     ",
                              QStringLiteral("002  收銀員   ~ 18:00:00______"), "     ",
                              QStringLiteral("==============================================="),
                              QStringLiteral("製表人:"), QString()};
    EXPECT_EQ(Attendance::reportLines(rows, "113/12/14", "0001", now),
              head + QStringList{QStringLiteral("  出勤數: 2 人")} + table + body);
}

class AttendanceTest : public StationFixture {
protected:
    // The clock and the employees are set before the form is made, since it takes its date from
    // the clock on opening. Cards 9001 and 9002 are the ones the tests type; 9002 belongs to both
    // 000 and 003 to test a shared card.
    void SetUp() override
    {
        StationFixture::SetUp();
        clock.set(QDateTime(QDate(2024, 12, 14), QTime(8, 1, 2)));
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CARD_ID) VALUES ('001', '店長', '1', '9001')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CARD_ID) VALUES ('000', '同卡', '1', '9002')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CARD_ID) VALUES ('003', '後者', '1', '9002')");
        w = std::make_unique<TFCard_ChkIn>();
        w->show();
    }
    // The form goes first, while the fixture it was built on still stands.
    void TearDown() override
    {
        w.reset();
        StationFixture::TearDown();
    }
    // Enters a card through the keypad's handler, one key per call, and ends with the confirm key.
    // It bypasses the input field's own key events, which the swipe test uses instead.
    void typeCard(const QString& card)
    {
        for (const QChar c : card)
            w->MBtn_NoChanging(QString(c));
        w->MBtn_NoChanging(QStringLiteral("確定"));
    }
    // Gives the row of 113/12/14 as "in|out|card", for example "08:01:02||9001" when there is no
    // clock-out, or "none" without a row. Missing times read as empty, but the card has no such
    // fallback, so a row read here needs one.
    QString day(const char* labNo)
    {
        const QVariant v = scalar("SELECT COALESCE(TIME_IN, '') || '|' || COALESCE(TIME_OUT, '') || '|' || CARD_ID "
                                  "FROM LOC_DAY WHERE LAB_NO = ? AND INI_DATE = '113/12/14'",
                                  {labNo});
        return v.isValid() ? v.toString() : QStringLiteral("none");
    }
    std::unique_ptr<TFCard_ChkIn> w;
};

TEST_F(AttendanceTest, OpeningShowsTodayAndNoMode)
{
    EXPECT_EQ(w->attendanceDate(), "113/12/14");
    EXPECT_EQ(w->Lab_Title->text(), QStringLiteral("113/12/14 <出勤資料> 08:01:02"));
    clock.advanceSecs(2);
    // The timer's handler is called directly, so the title moves on by the 2 seconds of the test
    // clock without a real wait.
    w->Timer_WaitTimer();
    EXPECT_EQ(w->Lab_Title->text(), QStringLiteral("113/12/14 <出勤資料> 08:01:04"));
    EXPECT_EQ(w->Timer_Wait->interval(), 800);
    EXPECT_TRUE(w->Lab_Mode->text().isEmpty());
    EXPECT_EQ(w->EdKeyIn->echoMode(), QLineEdit::Password);

    // The keypad needs a mode first.
    w->MBtn_NoChanging("9");
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("請輸入(上班/下班}資料... ") + kEnter});
    EXPECT_TRUE(w->EdKeyIn->text().isEmpty());
}

// All cases run on the same form, so each one sets its own table row, mode and answers. An
// existing row carries the card "old", which shows that changing a row keeps its card and only a
// new row stores the typed one.
TEST_F(AttendanceTest, RecordingByModeRowAndAnswers)
{
    struct Case {
        const char* name;
        QString mode;        // "" none
        QString before;      // LOC_DAY row of 001 before, "in|out", or empty for none
        QList<int> answers;  // Con_Form answers after the employee question
        QString after;       // row of 001 after
        QStringList asked;   // the questions after the employee question
    } cases[] = {
        {"in, no row", QStringLiteral("上班"), "", {}, "08:01:02||9001", {}},
        {"in again, yes", QStringLiteral("上班"), "07:00:00|", {1}, "08:01:02||old", {QStringLiteral("(上班資料)\r\n\r\n是否修改<> !!")}},
        {"in again, no", QStringLiteral("上班"), "07:00:00|", {2}, "07:00:00||old", {QStringLiteral("(上班資料)\r\n\r\n是否修改<> !!")}},
        {"out after in", QStringLiteral("下班"), "07:00:00|", {}, "07:00:00|08:01:02|old", {}},
        {"out again, yes", QStringLiteral("下班"), "07:00:00|07:30:00", {1}, "07:00:00|08:01:02|old", {QStringLiteral("(下班資料)\r\n\r\n是否修改<> !!")}},
        {"out again, no", QStringLiteral("下班"), "07:00:00|07:30:00", {2}, "07:00:00|07:30:00|old", {QStringLiteral("(下班資料)\r\n\r\n是否修改<> !!")}},
        {"out without in, yes", QStringLiteral("下班"), "", {1}, "|08:01:02|9001", {QStringLiteral("(無上班資料)\r\n\r\n是否存檔<> !!")}},
        {"out without in, no", QStringLiteral("下班"), "", {2}, "none", {QStringLiteral("(無上班資料)\r\n\r\n是否存檔<> !!")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the row left by the previous case would change which question is asked.
        exec("DELETE FROM LOC_DAY");
        if (!c.before.isEmpty()) {
            // "07:00:00|" splits into a time and an empty string, so t[1] exists. The clock-out is
            // then stored as empty text, which must count as not clocked out: "out after in"
            // expects no question.
            const QStringList t = c.before.split('|');
            exec("INSERT INTO LOC_DAY (LAB_NO, INI_DATE, TIME_IN, TIME_OUT, CARD_ID) VALUES ('001', '113/12/14', ?, ?, 'old')",
                 {t[0], t[1]});
        }
        if (c.mode == QStringLiteral("上班"))
            QTest::mouseClick(w->fcImageBtn23, Qt::LeftButton);
        else
            QTest::mouseClick(w->fcImageBtn1, Qt::LeftButton);
        // Cleared after the mode is chosen, so that only dialogs raised by the card are counted.
        dlg.shown.clear();
        // Answer 1 is yes and 2 is no. The leading 1 confirms the employee, which is asked in
        // every case before any question about the row.
        dlg.conAnswers = QList<int>{1} + c.answers;
        typeCard("9001");
        EXPECT_EQ(day("001"), c.after);
        // Stops here on a wrong count, since the lines below index into the list.
        ASSERT_EQ(dlg.shown.size(), 1 + c.asked.size());
        EXPECT_EQ(dlg.shown[0].text, QStringLiteral("(001  店長)\r\n\r\n資料是否正確<> !!"));
        for (int i = 0; i < c.asked.size(); ++i)
            EXPECT_EQ(dlg.shown[1 + i].text, c.asked[i]);
        EXPECT_TRUE(w->EdKeyIn->text().isEmpty());
        // The list must follow the recording at once; only the declined clock-out without a row
        // leaves it empty.
        EXPECT_EQ(w->DBGrid1->rowCount(), c.after == "none" ? 0 : 1);
    }
}

TEST_F(AttendanceTest, SwipeWithoutModeClocksOutAndUnknownOrDeclinedCardsStoreNothing)
{
    // The reader's track: the first 14 of 15 characters; no mode counts as a clock-out.
    exec("UPDATE LOC_PERS SET CARD_ID = '12345678901234' WHERE LAB_NO = '001'");
    dlg.conAnswers = {1, 1};
    // The end mark alone submits the card, with no Enter key. Of the 15 digits the first 14 are
    // looked up, which is why the employee's card was set to that length.
    QTest::keyClicks(w->EdKeyIn, ";123456789012345?");
    EXPECT_EQ(day("001"), "|08:01:02|12345678901234");
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[1].text, QStringLiteral("(無上班資料)\r\n\r\n是否存檔<> !!"));

    // Two employees with one card: the first by number.
    QTest::mouseClick(w->fcImageBtn23, Qt::LeftButton);
    dlg.shown.clear();
    typeCard("9002");
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("(000  同卡)\r\n\r\n資料是否正確<> !!"));
    EXPECT_EQ(day("000"), "08:01:02||9002");

    dlg.shown.clear();
    // Digits without a start mark stay in the field as typed text, and Return submits them.
    QTest::keyClicks(w->EdKeyIn, "777");
    QTest::keyClick(w->EdKeyIn, Qt::Key_Return);
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("無此收銀員{777}資料... ") + kEnter});
    dlg.shown.clear();
    dlg.conAnswers = {2};
    typeCard("9001");
    EXPECT_EQ(dlg.shown.size(), 1);
    // The two rows are those of 001 and 000 recorded above.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_DAY").toInt(), 2);

    // The list shows the employee's name where the row has none.
    exec("UPDATE LOC_DAY SET LAB_NAME = '別名' WHERE LAB_NO = '000'");
    // The update went past the form, so the list is read again by hand. Row 0 is employee 000 and
    // row 1 is 001.
    w->Ini_Inqu();
    ASSERT_EQ(w->DBGrid1->rowCount(), 2);
    EXPECT_EQ(w->DBGrid1->item(0, 1)->text(), QStringLiteral("別名"));
    EXPECT_EQ(w->DBGrid1->item(1, 1)->text(), QStringLiteral("店長"));
}

TEST_F(AttendanceTest, DatePadAcceptsOnlyARealSevenDigitDate)
{
    exec("INSERT INTO LOC_DAY (LAB_NO, INI_DATE, TIME_IN) VALUES ('001', '113/12/13', '09:00:00')");
    QTest::mouseClick(w->fcImageBtn36, Qt::LeftButton);
    EXPECT_TRUE(w->Pnl_Date->isVisible());
    // These digits make month 13, day 99. The refusal must leave the earlier date in force.
    for (const QString& k : QStringList{"1", "1", "3", "1", "3", "9", "9", QStringLiteral("確定")})
        w->fcButtonGroup1Changing(k);
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("日期有誤....")});
    EXPECT_EQ(w->attendanceDate(), "113/12/14");
    // Empties the pad so that the next seven digits stand alone.
    w->fcButtonGroup1Changing(QStringLiteral("清除"));
    for (const QString& k : QStringList{"1", "1", "3", "1", "2", "1", "3", QStringLiteral("確定")})
        w->fcButtonGroup1Changing(k);
    EXPECT_EQ(w->attendanceDate(), "113/12/13");
    EXPECT_EQ(w->Lab_Date->text(), QStringLiteral("印表日期--->113/12/13"));
    EXPECT_FALSE(w->Pnl_Date->isVisible());
    EXPECT_EQ(w->DBGrid1->rowCount(), 1);
    // The new date applies to recording too.
    QTest::mouseClick(w->fcImageBtn1, Qt::LeftButton);
    typeCard("9001");
    // The day comes from the pad but the time still from the clock, so 08:01:02 is stored beside
    // that row's clock-in of 09:00:00.
    EXPECT_EQ(scalar("SELECT TIME_OUT FROM LOC_DAY WHERE LAB_NO = '001' AND INI_DATE = '113/12/13'").toString(),
              "08:01:02");
}

TEST_F(AttendanceTest, DailyListPrintsAsPdfOnAFilePrinterAndAMissingPrinterIsReported)
{
    exec("INSERT INTO LOC_DAY (LAB_NO, INI_DATE, TIME_IN, TIME_OUT, LAB_NAME) VALUES ('001', '113/12/14', '08:00:00', "
         "'17:00:00', '阿美')");
    // P04 names no installed printer.
    exec("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('P04', ' 出勤 ') MATCHING (ID_NO)");
    // Made again after P04 is written, so that the form has the setting from its opening on.
    w = std::make_unique<TFCard_ChkIn>();
    w->show();
    QTest::mouseClick(w->fcShapeBtn14, Qt::LeftButton);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_TRUE(dlg.shown[0].text.contains(QStringLiteral("出勤"))) << dlg.shown[0].text.toStdString();

    // This setting alone makes the name a known printer, one that writes to a file. The index is
    // then found although the name is passed with blanks around it, and an unknown name gives
    // empty text.
    StationSettings::setValue(QStringLiteral("Printers/出勤"), "file:attend.pdf");
    EXPECT_EQ(TFCard_ChkIn::GetPrnIndex(QStringLiteral(" 出勤 ")),
              QString::number(rawSpooler().printers().indexOf(QStringLiteral("出勤"))));
    EXPECT_TRUE(TFCard_ChkIn::GetPrnIndex(QStringLiteral("無此機")).isEmpty());
    dlg.shown.clear();
    QTest::mouseClick(w->fcShapeBtn14, Qt::LeftButton);
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('/').toStdString();
    QProcess p;
    // Needs the pdftotext program on the machine; the final "-" sends the text to standard output.
    p.start("pdftotext", {"-layout", file("attend.pdf"), "-"});
    // Also fails when the program could not be started, so a missing tool is not taken for a wrong
    // page.
    ASSERT_TRUE(p.waitForFinished(20000));
    // The layout of the page may narrow runs of blanks, so blanks are compared as one.
    // Compatibility forms of the font (a radical for "日") read as the character itself.
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    // Only the page's text is normalised, so the strings here must already be in their plain
    // forms. The line with 阿美 shows that a name stored in the row is printed in place of the
    // employee's own, 店長.
    for (const QString& s : {QStringLiteral("(日出勤明細表)"), QStringLiteral("2024/12/14 08:01:02(印)"),
                             QStringLiteral("日  期: 113/12/14"), QStringLiteral("出勤數: 1 人"),
                             QStringLiteral("001  阿美  08:00:00 ~ 17:00:00______"), QStringLiteral("製表人:")})
        EXPECT_TRUE(text.simplified().contains(s.simplified())) << s.toStdString() << "\n" << text.toStdString();
}

}  // namespace
