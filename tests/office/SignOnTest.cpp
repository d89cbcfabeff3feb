// The sign-on start screen driven by its keyboard and keypad against a fresh station database.
#include "core/Globals.h"
#include "core/StationPasswords.h"
#include "core/StationValues.h"
#include "office/CompanionNames.h"
#include "office/SignOnLogic.h"
#include "office/UPOS_CHEK.h"
#include "output/U2Screen.h"
#include "platform/StationSettings.h"
#include "sale/UPos_Shet.h"
#include "tests/office/SignOnSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StationFixture.h"

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {

// Drives the sign-on screen with key presses and clicks, then checks what reached the database,
// the Sign_ globals, the station files and the list of companion starts. SetUp seeds two shifts
// and two employees, fixes the clock and turns End_Program into a counter. A test usually prepares
// files and globals, calls open() to build a new window, then signOn() to fill shift, employee and
// password in that order. Messages collect in dlg and starts in comps, so a test that loops over
// cases clears them between rounds.
class SignOnTest : public StationFixture {
protected:
    void SetUp() override
    {
        // The base set-up runs first: the inserts below need its database.
        StationFixture::SetUp();
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('2', '晚班')");
        // The two passwords differ, so one employee's password can be tried for the other.
        // CHK_CODE differs too, yet both employees sign on in the tests below.
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('001', '店長', '1234', 'Y')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('002', '收銀員', '2222', 'N')");
        // Unlike both employees' passwords, so a sign-on with 9999 can pass only by the master
        // check.
        StationPasswords::set(SignOn::MasterPass, "9999");
        // The program receives a pointer to this member, so comps has to stay alive while a window
        // can still start something.
        setCompanions(&comps);
        Host_Mode = "N";
        Shift_Handed = 0;
        // These globals outlive a single test. Cleared here, an empty Sign_Man later on proves
        // that a refused sign-on did not set it.
        for (QString* g : {&Sign_Date, &Sign_Man, &Sign_ManName, &Sign_Mch, &Sign_Class, &Sign_ClassName, &Sign_Time})
            g->clear();
        ended = 0;
        // The hook captures this test object, so TearDown must take it away before the object is
        // gone.
        TFPos_Check::End_Program = [this] { ++ended; };
        TFPos_Check::Exec_Modal = nullptr;
        // Year 2026 minus 1911 is 115, which is why the tests expect "115/12/15" as the date and
        // "09:05" as the time.
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 5)));
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the station database it works with are still
        // in place.
        w.reset();
        TFPos_Check::End_Program = nullptr;
        TFPos_Check::Exec_Modal = nullptr;
        StationFixture::TearDown();
    }
    TFPos_Check& open()
    {
        // The new window is built before the assignment destroys the previous one. Files and
        // globals the creation reads must be ready before this call, and widget pointers taken
        // from an earlier window are dead after it.
        w = std::make_unique<TFPos_Check>();
        w->show();
        return *w;
    }
    // Types into a field and presses Enter there, as a cashier does.
    void typeEnter(QLineEdit* e, const QString& text)
    {
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
    // All three entries are sent whatever the screen answers: after a refused shift the employee
    // and the password are still typed. A refusing test therefore looks at the first message, as
    // later fields may add their own.
    void signOn(const QString& shift, const QString& man, const QString& pass)
    {
        typeEnter(w->Edit2, shift);
        typeEnter(w->Edit3, man);
        typeEnter(w->Edit7, pass);
    }
    // A table name cannot be a bound parameter, so it is joined into the statement; pass literals
    // only.
    int rows(const char* table) { return scalar(QString("SELECT COUNT(*) FROM ") + table).toInt(); }

    RecordingCompanions comps;
    std::unique_ptr<TFPos_Check> w;
    int ended = 0;
};

TEST_F(SignOnTest, GuardsShowTheirMessageAndWriteNothing)
{
    // Each case spoils one entry and leaves those before it valid, so the expected message belongs
    // to that entry. For example shift "1" and employee "002" are good in the last three cases,
    // and only the password is at fault.
    struct Case {
        const char *shift, *man, *pass;
        QString message;
    } cases[] = {
        {"9", "002", "2222", SignOn::msgNoShift("9")},
        {"1", "999", "2222", SignOn::msgNoEmployee("999")},
        {"1", "002", "", SignOn::MsgEmptyPassword},
        {"1", "002", "1234", SignOn::MsgWrongPassword},  // another employee's password
        {"1", "002", "99", SignOn::MsgWrongPassword},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Messages pile up over the loop; without this, first() would return the message of an
        // earlier case.
        dlg.shown.clear();
        open();
        signOn(c.shift, c.man, c.pass);
        ASSERT_FALSE(dlg.shown.isEmpty());
        EXPECT_EQ(dlg.shown.first().kind, "Msg_Box");
        EXPECT_EQ(dlg.shown.first().text, c.message);
        EXPECT_TRUE(w->isVisible());
        EXPECT_NE(w->result(), QDialog::Accepted);
        // A wrong password is wiped so that the next attempt starts from an empty field.
        if (c.message == SignOn::MsgWrongPassword) {
            EXPECT_TRUE(w->Edit7->text().isEmpty());
        }
        // No case may write, so the counts have to be 0 after every round, not just after the
        // first.
        EXPECT_EQ(rows("LOC_LOGIN"), 0);
        EXPECT_EQ(rows("LOC_DATE"), 0);
        EXPECT_TRUE(comps.started.isEmpty());
        EXPECT_TRUE(Sign_Man.isEmpty());
    }
    // The loop compares the messages with the same constants the program uses, so a changed
    // wording would pass there. These literals pin the wording and the place of the number.
    EXPECT_EQ(SignOn::msgNoShift("9"), QStringLiteral("無此班別{9}資料... \r\r請按 [Enter] 鍵繼續."));
    EXPECT_EQ(SignOn::MsgWrongPassword, QStringLiteral("密碼有誤... \r\r請按 [Enter] 鍵繼續."));
}

TEST_F(SignOnTest, ConfirmedSignOnWritesRowsGlobalsStatusAndStartsCompanions)
{
    // The register number is read while the window is created, so the file has to exist before
    // open().
    writeFile("MCH_NO.TXT", "P001\r\n");
    open();
    // Only the holiday is entered. The weather is left alone, so the row below must carry the
    // preset one.
    w->Edit9->setText(QStringLiteral("端午"));
    signOn("1", "002", "2222");
    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.texts().join('|'));
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_FALSE(w->isVisible());

    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT SAL_DATE, MAN_CODE, STIME, ETIME, CLASS_NO FROM LOC_LOGIN"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "115/12/15");
    EXPECT_EQ(q.value(1).toString(), "002");
    EXPECT_EQ(q.value(2).toString(), "09:05");
    // toString() gives an empty text for NULL as well, so this accepts either form of a sign-on
    // without an end time.
    EXPECT_EQ(q.value(3).toString(), "");
    EXPECT_EQ(q.value(4).toString(), "1");
    // A second next() that fails proves the sign-on wrote exactly one row.
    EXPECT_FALSE(q.next());
    ASSERT_TRUE(q.exec("SELECT SAL_DATE, MCH_NO, MAN_CODE, CLASS_NO, WEATHER, HOLDAY, DATE_AMT FROM LOC_DATE"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "115/12/15");
    EXPECT_EQ(q.value(1).toString(), "P001");
    EXPECT_EQ(q.value(2).toString(), "002");
    EXPECT_EQ(q.value(3).toString(), "1");
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("晴天"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("端午"));
    EXPECT_EQ(q.value(6).toDouble(), 0.0);

    // The globals repeat what the rows hold, plus the two names looked up by number: 002 gives the
    // employee's name and shift 1 the shift's name.
    EXPECT_EQ(Sign_Date, "115/12/15");
    EXPECT_EQ(Sign_Man, "002");
    EXPECT_EQ(Sign_ManName, QStringLiteral("收銀員"));
    EXPECT_EQ(Sign_Mch, "P001");
    EXPECT_EQ(Sign_Class, "1");
    EXPECT_EQ(Sign_ClassName, QStringLiteral("早班"));
    EXPECT_EQ(Sign_Time, "09:05");
    // Joins both status columns into one value: "I" followed by the status text.
    EXPECT_EQ(scalar("SELECT SID || SMEM FROM LOC_ST").toString(), QStringLiteral("I作業..."));
    // Host_Mode is "N" from SetUp, so no upload companion joins the print server.
    EXPECT_EQ(comps.started, QStringList{Companion::PrintServer.file});
}

TEST_F(SignOnTest, MasterPasswordIsAcceptedForAnyEmployee)
{
    open();
    // Employee 001 has the password 1234, so 9999 does not match the employee's own row.
    signOn("2", "001", "9999");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Sign_Man, "001");
    EXPECT_EQ(Sign_ClassName, QStringLiteral("晚班"));
}

TEST_F(SignOnTest, SameEmployeeTwiceInAMinuteLeavesOneRowAndKeepsTheDrawerRow)
{
    // This row has the date, employee and minute of the coming sign-on and differs in its shift
    // code '*'. If old rows were cleared without looking at the shift, it would vanish.
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, MAN_CODE, STIME, ETIME, CLASS_NO) VALUES ('115/12/15', '002', '09:05', "
         "'09:05', '*')");
    // The clock stands still, so both rounds sign on at 09:05 and the second meets the row of the
    // first.
    for (int i = 0; i < 2; ++i) {
        open();
        signOn("1", "002", "2222");
        ASSERT_EQ(w->result(), QDialog::Accepted);
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_LOGIN WHERE CLASS_NO = '1'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_LOGIN WHERE CLASS_NO = '*'").toInt(), 1);
    EXPECT_EQ(rows("LOC_DATE"), 1);
}

TEST_F(SignOnTest, BusinessDayRowSharesWeatherOfTheShiftAndKeepsAnEarlierHoliday)
{
    open();
    // First of three sign-ons to shift 1: employee 001 with a holiday and the preset weather.
    w->Edit9->setText(QStringLiteral("春節"));
    signOn("1", "001", "1234");
    open();
    signOn("1", "002", "2222");
    // The business day has one row for each employee and shift, so 001 and 002 on shift 1 make
    // two.
    EXPECT_EQ(rows("LOC_DATE"), 2);
    // The first cashier again, with another weather and no holiday: the weather of the whole
    // shift changes, the holiday comes from the cashier's own earlier row.
    open();
    w->Btn_Weather->click();
    w->findChild<QPushButton*>("Btn_Wea2")->click();  // "雨天"
    EXPECT_EQ(w->Edit8->text(), QStringLiteral("雨天"));
    signOn("1", "001", "1234");
    // Still two: the third sign-on works on the row 001 already has.
    EXPECT_EQ(rows("LOC_DATE"), 2);
    // Both rows match, although 002 signed on with the preset weather and did nothing since.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_DATE WHERE WEATHER = '雨天'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT HOLDAY FROM LOC_DATE WHERE MAN_CODE = '001'").toString(), QStringLiteral("春節"));
    // Shift 2 keeps its own weather.
    open();
    signOn("2", "001", "1234");
    // Shift 2 on the same day gets the preset weather, not the rain chosen for shift 1.
    EXPECT_EQ(scalar("SELECT WEATHER FROM LOC_DATE WHERE CLASS_NO = '2'").toString(), QStringLiteral("晴天"));
}

TEST_F(SignOnTest, FailedSaveKeepsNothingAndStartsNoCompanion)
{
    // Without its table the business-day write cannot succeed, whatever the entries are.
    exec("DROP TABLE LOC_DATE");  // the second write of the sign-on fails
    open();
    signOn("1", "002", "2222");
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_EQ(dlg.shown.last().text, SignOn::MsgSaveFailed);
    EXPECT_NE(w->result(), QDialog::Accepted);
    // The sign-on row is written before the failing one, so an empty table shows that both writes
    // stand or fall together.
    EXPECT_EQ(rows("LOC_LOGIN"), 0);
    // Starting companions and filling the globals wait for a successful save; done earlier, they
    // would announce a sign-on the database does not hold.
    EXPECT_TRUE(comps.started.isEmpty());
    EXPECT_TRUE(Sign_Man.isEmpty());
}

TEST_F(SignOnTest, CompanionsByUploadMode)
{
    // The mode selects the upload companions, and the print server is wanted in every mode. A
    // companion whose window class is already running is not started again. In mode "A" a running
    // TFUploadBatchOnLine also holds back PosUploadMember, which leaves only the print server.
    struct Case {
        const char* hostMode;
        QSet<QString> running;
        QStringList expected;
    } cases[] = {
        {"Y", {}, {"PosUploadOnLine 0", "PosPrintServer"}},
        {"Y", {"TFUploadOnLine", "TFPrintServer"}, {}},
        {"A", {}, {"PosUploadBatchOnLine 0", "PosUploadMember 0", "PosPrintServer"}},
        {"A", {"TFUploadBatchOnLine"}, {"PosPrintServer"}},
        {"N", {}, {"PosPrintServer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostMode);
        comps.started.clear();
        comps.running = c.running;
        // Called directly with the mode, so no window or sign-on is needed and Host_Mode plays no
        // part.
        SignOn::startSignOnCompanions(c.hostMode);
        // Lists compare in order, so this fixes the sequence of the starts too.
        EXPECT_EQ(comps.started, c.expected);
    }
}

TEST_F(SignOnTest, CreationPresetsAndRegisterNumber)
{
    // Leaves the table names as a return sale would, to show that creating the window puts the
    // normal sale pair back.
    Tab_Main = "Loc_Rtn";
    Tab_Mast = "Loc_RtnM";
    // A handover works once: creation presets the next shift and sets the flag to 0, so the second
    // open() below finds nothing to preset.
    Shift_Handed = 1;
    // Two lines on purpose: the last one, B002, is the number that counts.
    writeFile("MCH_NO.TXT", "A001\r\nB002\r\n");
    open();
    EXPECT_EQ(w->EDIT1->text(), "115/12/15");
    EXPECT_EQ(w->Edit2->text(), "2");
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("晚班"));
    EXPECT_EQ(w->Edit8->text(), QStringLiteral("晴天"));
    EXPECT_EQ(w->Edit6->text(), "B002");
    EXPECT_EQ(Shift_Handed, 0);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(Tab_Mast, "Loc_Mast");
    // The sale-mode caption stays hidden while the normal sale tables are in use.
    EXPECT_FALSE(w->Label1->isVisible());
    EXPECT_TRUE(dlg.shown.isEmpty());
    // Without a handover the shift starts empty; the confirm looks the preset shift up again.
    open();
    EXPECT_TRUE(w->Edit2->text().isEmpty());
}

TEST_F(SignOnTest, OnOneMonitorTheCustomerScreenStaysHidden)
{
    // The customer screen is switched on but not yet shown, so having no second monitor is what
    // must keep it hidden.
    Scr2_On = "Y";
    Scr2_Shown = "N";
    F2Screen = new TF2Screen();
    open();
    EXPECT_FALSE(F2Screen->isVisible());
    QList<QRect> rects;
    for (QScreen* s : QGuiApplication::screens())
        rects << s->geometry();
    // The rule is asked with the monitors of the machine running the test. With a single one there
    // is no place for the customer screen, hence nullopt; the expectation assumes such a machine.
    EXPECT_EQ(TF2Screen::placement(rects, QGuiApplication::primaryScreen()->geometry()), std::nullopt);
    delete F2Screen;
    // The global outlives the test, and a later window must not find a pointer to the deleted
    // screen.
    F2Screen = nullptr;
}

TEST_F(SignOnTest, RegisterNumberFile)
{
    // A missing file and an empty one differ: the first gives "ZZZZ", the second an empty number.
    // A last line without a line end still counts, and with several lines the last one wins.
    struct Case {
        QByteArray bytes;
        bool present;
        QString expected;
    } cases[] = {
        {{}, false, "ZZZZ"}, {"", true, ""}, {"POS1", true, "POS1"}, {"A001\r\nB002\r\n", true, "B002"},
    };
    for (const Case& c : cases) {
        // Removed each round, so the case without a file does not read what another case left.
        QFile::remove(file("MCH_NO.TXT"));
        if (c.present)
            writeFile("MCH_NO.TXT", c.bytes);
        EXPECT_EQ(SignOn::readMchNo(), c.expected) << c.bytes.constData();
    }
    ASSERT_TRUE(SignOn::writeMchNo("AB12", nullptr));
    // Writing adds CR LF and reading drops it again, so the number comes back unchanged.
    EXPECT_EQ(readFile("MCH_NO.TXT"), QByteArray("AB12\r\n"));
    EXPECT_EQ(SignOn::readMchNo(), "AB12");
}

TEST_F(SignOnTest, KeypadAloneSignsOnAndARejectedShiftEmptiesTheBuffer)
{
    open();
    // The key array is indexed by digit: keys 0 to 9 type themselves and key 14 is Enter.
    // press("002") clicks keys 0, 0, 2 and then 14.
    auto press = [&](const QString& digits) {
        for (QChar ch : digits)
            w->sPubNum[ch.digitValue()]->click();
        w->sPubNum[14]->click();
    };
    press("9");
    // value(0) gives an empty entry when nothing was shown, so a missing message fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(dlg.shown.value(0).text, SignOn::msgNoShift("9"));
    EXPECT_EQ(w->keypadTarget(), 1);
    // The keypad collects digits in its own buffer. If the refused 9 stayed there, the next key
    // would make the shift "91" instead of "1".
    EXPECT_TRUE(w->keypadBuffer().isEmpty());
    w->sPubNum[1]->click();
    EXPECT_EQ(w->Edit2->text(), "1");
    w->sPubNum[14]->click();
    // The target counts the fields: 1 is the shift, 2 the employee, 3 the password. It moves on
    // only when an entry is accepted.
    EXPECT_EQ(w->keypadTarget(), 2);
    press("002");
    EXPECT_EQ(w->keypadTarget(), 3);
    // A stray digit, cleared by the next key. If it survived, the password would become 92222 and
    // be refused.
    w->sPubNum[9]->click();
    w->sPubNum[13]->click();  // "清除"
    EXPECT_TRUE(w->Edit7->text().isEmpty());
    press("2222");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(Sign_Man, "002");
}

TEST_F(SignOnTest, ExitAnswersAndFunctionKeys)
{
    // To the exit question, answer 1 ends the program, 2 stays, and 3 ends it after starting
    // PosShutDown and setting the status. Alt alone turns F11 into the upload; with Shift held as
    // well it is the exit question again. The upload and download keys never end the program.
    struct Case {
        Qt::KeyboardModifiers mods;
        Qt::Key key;
        int answer;
        QString question;
        int ended;
        QStringList started;
        QString status;
    } cases[] = {
        {Qt::NoModifier, Qt::Key_F1, 1, QStringLiteral("\r\n是否結束<>收銀作業<> !!"), 1, {}, {}},
        {Qt::NoModifier, Qt::Key_F11, 2, QStringLiteral("\r\n是否結束<>收銀作業<> !!"), 0, {}, {}},
        {Qt::NoModifier, Qt::Key_F11, 3, QStringLiteral("\r\n是否結束<>收銀作業<> !!"), 1, {"PosShutDown"},
         QStringLiteral("C結束...")},
        {Qt::AltModifier | Qt::ShiftModifier, Qt::Key_F11, 2, QStringLiteral("\r\n是否結束<>收銀作業<> !!"), 0, {}, {}},
        {Qt::AltModifier, Qt::Key_F11, 1, QStringLiteral("\r\n是否上傳銷售資料<> !!"), 0, {"PosUploadBatch 0"}, {}},
        {Qt::AltModifier, Qt::Key_F12, 1, QStringLiteral("\r\n是否下載新品資料<> !!"), 0, {"PosDownload 0"}, {}},
        {Qt::AltModifier, Qt::Key_F12, 2, QStringLiteral("\r\n是否下載新品資料<> !!"), 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question.toStdString() + std::to_string(c.answer));
        // The status row of an earlier case would otherwise be read again. With the table empty
        // the value converts to an empty text, which is what cases without a status expect.
        exec("DELETE FROM LOC_ST");
        dlg.shown.clear();
        dlg.conAnswers = {c.answer};
        comps.started.clear();
        ended = 0;
        open();
        QTest::keyClick(w->Edit2, c.key, c.mods);
        ASSERT_EQ(dlg.shown.size(), 1);
        EXPECT_EQ(dlg.shown[0].text, c.question);
        // Only the exit question is asked in mode "OVER"; the upload and download questions pass
        // no mode.
        EXPECT_EQ(dlg.shown[0].mode, c.question.contains(QStringLiteral("結束")) ? "OVER" : "");
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(w->isVisible(), c.ended == 0);
        EXPECT_EQ(comps.started, c.started);
        EXPECT_EQ(scalar("SELECT SID || SMEM FROM LOC_ST").toString(), c.status);
    }
    // Esc never leaves the start screen.
    open();
    QTest::keyClick(w->Edit2, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
}

TEST_F(SignOnTest, UpdateStartsOnlyAVerifiedCompanion)
{
    const QString missing = QStringLiteral("檔案:PosUpdate 不存在\r\r請按 [Enter] 鍵繼續.");
    open();
    QTest::keyClick(w->Edit2, Qt::Key_F12);
    // Entry 0 is the question whether to update, so the refusal is entry 1.
    EXPECT_EQ(dlg.shown.value(1).text, missing);
    EXPECT_EQ(ended, 0);

    writeFile("PosUpdate", "#!/bin/sh\n");
    // The file is needed twice: on disk, where its digest is computed, and in this set, which
    // answers whether it exists.
    comps.present << "PosUpdate";
    dlg.shown.clear();
    QTest::keyClick(w->Edit2, Qt::Key_F12);  // no digest configured: refused
    // The question and one refusal; a configured digest is required even when the file is there.
    EXPECT_EQ(dlg.shown.size(), 2);
    EXPECT_TRUE(comps.started.isEmpty());
    EXPECT_EQ(ended, 0);

    const QByteArray sha = QCryptographicHash::hash("#!/bin/sh\n", QCryptographicHash::Sha256).toHex();
    // Replaces the first character and keeps the length, so the stored digest is refused for its
    // value and not for its form.
    StationSettings::setValue("Update/Sha256", "0" + QString::fromLatin1(sha.mid(1)));
    // A file that does not match: refused by the key and by both buttons, the program goes on
    // and the hand-off file is not written.
    const QString failed = QStringLiteral("檔案:PosUpdate 驗證失敗, 不可執行\r\r請按 [Enter] 鍵繼續.");
    for (const char* how : {"F12", "update button", "backup button"}) {
        SCOPED_TRACE(how);
        dlg.shown.clear();
        // The first letter picks the route: F for the key, u for the update button, and anything
        // else for the backup button.
        if (how[0] == 'F')
            QTest::keyClick(w->Edit2, Qt::Key_F12);
        else
            (how[0] == 'u' ? w->fcImageBtn2 : w->fcImageBtn4)->click();
        EXPECT_EQ(dlg.shown.value(1).text, failed);
        EXPECT_TRUE(comps.started.isEmpty());
        EXPECT_EQ(ended, 0);
        EXPECT_FALSE(QFile::exists(file("FormBrannoc.ini")));
    }

    StationSettings::setValue("Update/Sha256", QString::fromLatin1(sha));
    w->fcImageBtn4->click();  // backup by button
    // With the matching digest the same button starts the companion, and the program then ends
    // once.
    EXPECT_EQ(comps.started, QStringList{"PosUpdate"});
    EXPECT_EQ(ended, 1);
    QSettings ini(file("FormBrannoc.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Fb/backup").toString(), "Y");
    // A backup writes only its own key; an update key here would ask for both jobs.
    EXPECT_FALSE(ini.contains("Fb/update"));
}

// The hand-off file is written whole or not at all: with room for its lock file only, each
// button tells why and starts nothing, and the file keeps what it held.
TEST_F(SignOnTest, AHandOffFileTheDiskRefusesIsToldAndStartsNoCompanion)
{
    writeFile("PosUpdate", "#!/bin/sh\n");
    comps.present << "PosUpdate";
    StationSettings::setValue(
        "Update/Sha256", QString::fromLatin1(QCryptographicHash::hash("#!/bin/sh\n", QCryptographicHash::Sha256).toHex()));
    // 133 bytes in all: 22 up to the long path, 100 for the path and 11 after it. Any rewrite that
    // keeps these keys is larger than the 96 bytes allowed below.
    const QByteArray handOff = "[Fb]\npath=127.0.0.1:1/" + QByteArray(100, 'p') + "/\nupdate=N\n";
    writeFile("FormBrannoc.ini", handOff);
    const QString refused = QStringLiteral("無法寫入 ") + file("FormBrannoc.ini") + QStringLiteral(": ");
    open();
    for (QPushButton* button : {w->fcImageBtn2, w->fcImageBtn4}) {
        SCOPED_TRACE(button->text().toStdString());
        dlg.shown.clear();
        {
            // The limit lasts until the end of this block, so it covers the click and not the
            // checks after it.
            FileSizeLimit roomForTheLockFile(96);
            button->click();
        }
        // Only the start and end are compared, because the reason in between comes from the
        // system.
        EXPECT_TRUE(dlg.shown.value(1).text.startsWith(refused)) << dlg.shown.value(1).text.toStdString();
        EXPECT_TRUE(dlg.shown.value(1).text.endsWith(QStringLiteral("\r\r請按 [Enter] 鍵繼續.")));
        EXPECT_EQ(readFile("FormBrannoc.ini"), handOff);
        EXPECT_TRUE(comps.started.isEmpty());
        EXPECT_EQ(ended, 0);
    }

    // With room again the backup writes its key and keeps the others.
    w->fcImageBtn4->click();
    EXPECT_EQ(comps.started, QStringList{"PosUpdate"});
    QSettings ini(file("FormBrannoc.ini"), QSettings::IniFormat);
    EXPECT_EQ(ini.value("Fb/backup").toString(), "Y");
    // The keys already in the file survive the backup, including the long path checked next.
    EXPECT_EQ(ini.value("Fb/update").toString(), "N");
    EXPECT_EQ(ini.value("Fb/path").toString(), "127.0.0.1:1/" + QString(100, 'p') + "/");
}

TEST_F(SignOnTest, MissingInvoicePrintFilesAreListedInOrder)
{
    // Three of the five files are present, so the list must name the other two. Their content does
    // not matter here, only that they exist.
    writeFile("PosInvPrint", "x");
    writeFile("rtm/invoice.rtm", "x");
    writeFile("libPosRptView.so", "x");
    open();
    ASSERT_TRUE(w->ListBox1->isVisible());
    ASSERT_EQ(w->ListBox1->count(), 2);
    EXPECT_EQ(w->ListBox1->item(0)->text(), QStringLiteral("檔案>>") + file("rpttemp.ini"));
    EXPECT_EQ(w->ListBox1->item(1)->text(), QStringLiteral("檔案>>") + file("Morvik.dat"));
    writeFile("rpttemp.ini", "x");
    writeFile("Morvik.dat", "x");
    // The check belongs to opening the window, so a new window is needed to see the completed set.
    open();
    EXPECT_FALSE(w->ListBox1->isVisible());
    EXPECT_EQ(w->Lab_Update->text(), "2013/01/01");
}

}  // namespace

namespace {

// With the sale screen present, a confirmed sign-on fills its business date and shift name
// and switches off its keep-in-foreground timer.
TEST_F(SignOnTest, SignOnFillsTheSaleScreen)
{
    FPos_Shet = new TFPos_Shet();
    // Stopped so that it cannot fire and change the sale screen while the sign-on is tested.
    FPos_Shet->Timer_Open->stop();
    // Started by hand; otherwise the check that it is inactive would pass without the sign-on
    // doing anything.
    FPos_Shet->Timer_Fou->start();
    FPos_Shet->fcImageBtn29->show();
    // Built here rather than by open(), which gives the window no sale screen.
    w = std::make_unique<TFPos_Check>(FPos_Shet);
    w->show();
    EXPECT_FALSE(FPos_Shet->fcImageBtn29->isVisible());
    signOn("2", "002", "2222");
    EXPECT_EQ(w->result(), QDialog::Accepted);
    EXPECT_EQ(FPos_Shet->Edit1->text(), "115/12/15");
    EXPECT_EQ(FPos_Shet->Ed_Class->text(), QStringLiteral("晚班"));
    EXPECT_FALSE(FPos_Shet->Timer_Fou->isActive());
    // The window goes before the sale screen it was given. A Qt parent deletes its children, and
    // the unique_ptr would then delete the window a second time.
    w.reset();
    delete FPos_Shet;
    FPos_Shet = nullptr;
}

}  // namespace
