/*
 * Runs the station's shared routines against a test database, a settable clock and dialogs that
 * are recorded instead of shown. The routines take much of their input from global variables, so
 * the invoice tests set these before each test and put them back afterwards. Results are checked
 * in several places: the return value, the stored row, the recorded dialogs and the calls to the
 * screen and voice hooks. Failures count as results too, since several tests require that an error
 * leaves the stored row as it was.
 */
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationValues.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"

#include <QDir>
#include <QSqlQuery>

#include <stdexcept>

namespace {
// Ending shared by most messages expected below. The message for an invoice shortage has no blank
// before the line breaks, so it is written out in full there.
const QString kEnter = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");
}

// ---------------------------------------------------------------- App_Publ

TEST_F(StationFixture, AppPublReplacesTheRowAndAFailedWriteKeepsTheOldOne)
{
    // The stored time has no seconds: 07:08:09 is kept as 07:08.
    clock.set(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    App_Publ("A08", "1", QStringLiteral("發票機PORT"));
    App_Publ("A08", "3", QStringLiteral("發票機PORT  0.無發票機"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_PUBL WHERE ID_NO = 'A08'").toInt(), 1);
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT SDATA, MEMO, SNAME FROM LOC_PUBL WHERE ID_NO = 'A08'") && q.next());
    EXPECT_EQ(q.value(0).toString(), "3");
    EXPECT_EQ(q.value(1).toString(), "2026/05/06 07:08");
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("發票機PORT  0.無發票機"));

    // A value too long for the column fails as a whole: the stored row stays.
    EXPECT_THROW(App_Publ("A08", QString(300, 'x'), "d"), std::runtime_error);
    EXPECT_EQ(scalar("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = 'A08'").toString(), "3");
}

// ---------------------------------------------------------------- Date_Roc

TEST(DateRoc, TurnsTheGregorianYearIntoThreeRocDigits)
{
    // The year is reduced by 1911 and padded to three digits: 2026 gives 115, 2005 gives 094 and
    // 1912 gives 001. Dashes come out as slashes.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"2026/12/14", "115/12/14"}, {"2005/01/02", "094/01/02"}, {"1912/07/31", "001/07/31"},
                 {"2011-03-04", "100/03/04"}};
    for (const auto& c : cases)
        EXPECT_EQ(Date_Roc(c.in), QString(c.out)) << c.in;
    // A year that is not a number, or no date at all, raises an error instead of giving a wrong
    // date.
    EXPECT_THROW(Date_Roc("20x6/01/01"), std::invalid_argument);
    EXPECT_THROW(Date_Roc(""), std::invalid_argument);
}

// ---------------------------------------------------------------- Chk_UniNo

TEST(ChkUniNo, WeightedSumDivisibleByFiveWithTheSeventhDigitSevenCase)
{
    // The digits are weighted 1, 2, 1, 2, 1, 2, 4, 1 and the digits of each product added.
    // 76397250 gives 7+3+3+9+7+4+2+0 = 35, divisible by 5 but not by 10. With 7 in seventh place
    // the product 28 adds up to 10, which may also count as 1: 52516978 gives 49, and 49 - 9 = 40
    // passes; 77172074 gives 34, and 34 + 1 = 35 passes.
    const struct {
        const char* no;
        bool ok;
    } cases[] = {
        {"15826780", true},   // sum divisible by 10 (older rule too)
        {"76397250", true},   // divisible by 5 only
        {"04633978", true},   // seventh digit 7, sum divisible by 10
        {"52516978", true},   // seventh digit 7, passes only as sum - 9
        {"77172074", true},   // seventh digit 7, passes only as sum + 1 divisible by 5
        {"18034063", false},  {"66496171", false},
        {"1582678", false},   {"158267800", false},  // length
        {"1582678a", false},  {"-1582678", false}, {"1582678 ", false}, {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chk_UniNo(c.no), c.ok) << c.no;
}

// ---------------------------------------------------------------- Get_InvNo

class InvNoTest : public StationFixture {
protected:
    // Sets up an open sale with an invoice printer, speech switched on and a warning at five
    // invoices left. The base class goes first, because the tests need its database.
    void SetUp() override
    {
        StationFixture::SetUp();
        Inv_Port = 1;
        Inv_Kind = 0;
        Inv_Warn_Qty = 5;
        Voice_On = "Y";
        Inv_Step = 0;
        Inv_Out_Msg = 1;
        Inv_Short = 0;
        Sal_New = 0;
        Voice_Text.clear();
        Voice_Text2.clear();
        colours.clear();
        voiceArmed = 0;
        // The hooks stand in for the sale screen: one notes each colour of the invoice field, the
        // other counts how often the voice timer is armed.
        Inv_Color_Hook = [this](bool red) { colours << (red ? "red" : "white"); };
        Voice_Timer_Hook = [this] { ++voiceArmed; };
    }
    void TearDown() override
    {
        // Both hooks capture this fixture object, so they must be cleared before it is destroyed,
        // or a later call would reach a dead object.
        Inv_Color_Hook = nullptr;
        Voice_Timer_Hook = nullptr;
        Inv_Port = 0;
        Voice_On = "N";
        Sal_New = 1;
        Inv_Step = 0;
        Inv_Out_Msg = 0;
        Inv_Short = 0;
        StationFixture::TearDown();
    }
    // Adds a roll whose next number is use and whose last is end. An empty ini is stored as null,
    // as for a paper roll.
    void roll(const QString& use, const QString& end, const QString& key = "NN", const QString& ini = {})
    {
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY, INV_NO_INI) VALUES "
             "('115', '12', 'AB', ?, ?, ?, ?)",
             {use, end, key, ini.isEmpty() ? QVariant() : QVariant(ini)});
    }
    // Gives the mark and the next number in one text, such as "NN AB00000249". It reads the first
    // row it finds, so tests keep a single roll in the table.
    QString state()
    {
        QSqlQuery q(db());
        q.exec("SELECT USE_KEY, INV_USE FROM LOC_WORD");
        return q.next() ? q.value(0).toString() + " " + q.value(1).toString() : QString();
    }
    // The step selects the action: 0 only reads the number, 1 hands it out and moves the roll on,
    // 9 takes the last one back. Get_InvNo reads it from the global, so it has to be set before
    // every call.
    QString take(int step)
    {
        Inv_Step = step;
        return Get_InvNo("Y");
    }
    QStringList colours;
    int voiceArmed = 0;
};

// The roll has two numbers. Handing out 248 leaves 249 - 248 = 1, below the warning count of 5, so
// the field goes white and then red and the voice says one is left. Handing out 249 leaves none:
// the mark becomes OV and the stored number stays at 249 instead of moving past the end.
TEST_F(InvNoTest, HandOutWarnsAndSpeaksThenMarksTheRollUsedUp)
{
    roll("AB00000248", "AB00000249");
    EXPECT_EQ(take(1), "AB00000248");
    EXPECT_EQ(state(), "NN AB00000249");
    EXPECT_EQ(colours, QStringList({"white", "red"}));
    EXPECT_EQ(Voice_Text, QStringLiteral("發票剩"));
    EXPECT_EQ(Voice_Text2, QStringLiteral("1張"));
    EXPECT_EQ(voiceArmed, 1);
    // The step falls back to 0 after a hand-out, so a further call without a new step only reads.
    EXPECT_EQ(Inv_Step, 0);

    EXPECT_EQ(take(1), "AB00000249");
    EXPECT_EQ(state(), "OV AB00000249");
    EXPECT_EQ(Voice_Text, QStringLiteral("發票用完"));
    EXPECT_EQ(Voice_Text2, "");

    // Used up: a read gives nothing and says so; a number asked at the start of a sale ends the event.
    EXPECT_EQ(take(0), "");
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("發票已用完.<請換發票>...") + kEnter);
    Sal_New = 1;
    EXPECT_THROW(take(1), SilentRefusal);
    EXPECT_EQ(Inv_Step, 1);  // left as it was on this path
    Sal_New = 0;
    // With the shortage flag set, an open sale is ended as well, after a second message.
    Inv_Short = 9;
    dlg.shown.clear();
    EXPECT_THROW(take(1), SilentRefusal);
    EXPECT_EQ(dlg.texts(), QStringList({QStringLiteral("發票已用完.<請換發票>...") + kEnter,
                                        QStringLiteral("(發票不足)資料異常..\r\r請按 [Enter] 鍵繼續.")}));
    Inv_Short = 0;
    Inv_Out_Msg = 0;
    dlg.shown.clear();
    EXPECT_EQ(take(1), "");  // open sale, no message while the sale screen is being created
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(InvNoTest, ARollUpdateThatMatchesNoRowEndsTheActionAndHandsOutNothing)
{
    // A roll typed with a leading blank reads as AB00000248 but no update matches it.
    roll(" AB00000248", "AB00000260");
    // The second attempt must fail exactly like the first, which shows that the step and the row
    // were left as they were.
    for (int attempt = 0; attempt < 2; ++attempt) {  // the first failure changed nothing
        const int step = 1;
        Inv_Step = step;
        // The error leaves Get_InvNo before the assignment, so this text stays and proves that no
        // number was handed out.
        QString got = "untouched";
        try {
            got = Get_InvNo("Y");
            ADD_FAILURE() << "no error, attempt " << attempt;
        } catch (const std::runtime_error& e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.contains("LOC_WORD NN AB00000248-AB00000260")) << qPrintable(text);
        }
        EXPECT_EQ(got, "untouched");
        EXPECT_EQ(Inv_Step, step);
        // Two blanks: one from state(), one from the number as it was typed.
        EXPECT_EQ(state(), "NN  AB00000248");
    }
}

TEST_F(InvNoTest, GiveBackStepsBackOneAndReopensAUsedUpRoll)
{
    roll("AB00000248", "AB00000249");
    take(1);
    take(1);  // hands out the last number: used up
    ASSERT_EQ(state(), "OV AB00000249");
    // A used-up roll still stores its last number, so taking that one back only reopens the roll;
    // subtracting one here would give 248 out twice.
    EXPECT_EQ(take(9), "AB00000249");
    EXPECT_EQ(state(), "NN AB00000249");
    EXPECT_EQ(Inv_Step, 0);
    EXPECT_EQ(take(1), "AB00000249");  // the given-back number is handed out again

    exec("UPDATE LOC_WORD SET USE_KEY = 'NN', INV_USE = 'AB00000249'");
    EXPECT_EQ(take(9), "AB00000248");  // at the roll's end it still steps back, never marks used up
    EXPECT_EQ(state(), "NN AB00000248");
}

// A roll without INV_NO_INI that ends at 499 goes down to 250, which makes 250 numbers. Where
// INV_NO_INI is set, that number is the limit instead, stored as eight digits without the letters.
// At the limit a give-back returns the number unchanged; one above it, 251 goes back to 250.
TEST_F(InvNoTest, GiveBackNeverGoesBelowTheRollsFirstNumber)
{
    const struct {
        const char* use;
        const char* end;
        const char* ini;
        const char* result;
        const char* after;
    } cases[] = {
        {"AB00000250", "AB00000499", "", "AB00000250", "NN AB00000250"},                // paper roll start
        {"AB00000251", "AB00000499", "", "AB00000250", "NN AB00000250"},
        {"AB00000120", "AB00000499", "00000120", "AB00000120", "NN AB00000120"},        // electronic range start
        {"AB00000121", "AB00000499", "00000120", "AB00000120", "NN AB00000120"},
    };
    for (const auto& c : cases) {
        // Removes the roll of the previous case, so that both Get_InvNo and state() see just this
        // one.
        exec("DELETE FROM LOC_WORD");
        roll(c.use, c.end, "NN", c.ini);
        EXPECT_EQ(take(9), QString(c.result)) << c.use;
        EXPECT_EQ(state(), QString(c.after)) << c.use;
    }
}

// What is left is the last number minus the current one: 105 - 100 = 5 warns, 106 - 100 = 6 does
// not.
TEST_F(InvNoTest, ReadOnlyWarningCountAndRefusedRolls)
{
    // Left equal to the warning count already turns the field red; above it nothing is spoken.
    roll("AB00000100", "AB00000105");
    EXPECT_EQ(take(0), "AB00000100");
    EXPECT_EQ(colours.last(), "red");
    EXPECT_EQ(Voice_Text2, QStringLiteral("5張"));
    EXPECT_EQ(state(), "NN AB00000100");
    Voice_Text.clear();
    colours.clear();
    exec("UPDATE LOC_WORD SET INV_NOE = 'AB00000106'");
    EXPECT_EQ(take(0), "AB00000100");
    EXPECT_EQ(colours, QStringList({"white"}));
    EXPECT_EQ(Voice_Text, "");

    // A roll whose numbers are not two letters and eight digits gives "error", not a made-up number.
    const char* bad[][2] = {{"AB0000010", "AB00000249"}, {"ab00000100", "AB00000249"}, {"AB00000100", "AB0000024X"},
                            {"AB00000100", ""},          {"1200000100", "AB00000249"}};
    for (const auto& b : bad) {
        exec("DELETE FROM LOC_WORD");
        roll(b[0], b[1]);
        dlg.shown.clear();
        EXPECT_EQ(take(1), "error") << b[0] << " " << b[1];
        EXPECT_EQ(dlg.texts(), QStringList(QStringLiteral("機器之發票 <未設定>...") + kEnter));
        // A refused roll keeps its stored number, even though a hand-out was asked for.
        EXPECT_EQ(state(), "NN " + QString(b[0]));
    }
    exec("DELETE FROM LOC_WORD");
    EXPECT_EQ(take(0), "error");  // no current roll

    // A roll already past its end: the shortage flag is set.
    roll("AB00000251", "AB00000249");
    take(0);
    EXPECT_EQ(Inv_Short, 1);
}

TEST_F(InvNoTest, NothingHappensWithoutAnInvoicePrinterInvoiceOrInvoiceKind)
{
    roll("AB00000100", "AB00000249");
    // In each of these cases the step stays at 1, the field is only turned white and the roll does
    // not move.
    const auto check = [&](const char* what) {
        colours.clear();
        EXPECT_EQ(take(1), "") << what;
        EXPECT_EQ(Inv_Step, 1) << what;
        EXPECT_EQ(colours, QStringList({"white"})) << what;
        EXPECT_EQ(state(), "NN AB00000100") << what;
    };
    Inv_Step = 1;
    EXPECT_EQ(Get_InvNo("N"), "");
    Inv_Port = 0;
    check("port 0");
    Inv_Port = 1;
    Inv_Kind = 1;
    check("receipts");
    // The form with a number in front must also give nothing when no invoice is wanted.
    EXPECT_EQ(Get_InvNo("0001", "N"), "");
}

// ---------------------------------------------------------------- Chk_PersUse

class PersUseTest : public StationFixture {
protected:
    // Employee 101 has the right to program 003 and 102 is refused it. 12 and 13 have it too and
    // can vouch for someone else, 12 with a password and 13 with an empty one.
    void SetUp() override
    {
        StationFixture::SetUp();
        QSqlQuery q(db());
        // The table is created only when a query on it fails, and emptied either way, so each test
        // begins with the same rows.
        if (!q.exec("SELECT COUNT(*) FROM PERS_USE"))
            exec("CREATE TABLE PERS_USE (LAB_NO VARCHAR(10) NOT NULL, PG_NO VARCHAR(3) NOT NULL, PG_NAME VARCHAR(30), "
                 "APP_C VARCHAR(1), DEL_C VARCHAR(1), INQ_C VARCHAR(1), PRN_C VARCHAR(1), MOD_C VARCHAR(1), "
                 "VIEW_C VARCHAR(1), PRIMARY KEY (LAB_NO, PG_NO))");
        exec("DELETE FROM PERS_USE");
        exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('101', '003', 'Y')");
        exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('102', '003', 'N')");
        exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('12', '003', 'Y')");
        exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('13', '003', 'Y')");
        exec("DELETE FROM LOC_PERS WHERE LAB_NO IN ('101', '12', '13')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('12', 'B', '5566', 'N')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('13', 'C', '', 'N')");
    }
};

TEST_F(PersUseTest, OwnRightOtherEmployeeAndPasswordCases)
{
    const QString noRight = QStringLiteral("無此權限...") + kEnter;
    const QString badPass = QStringLiteral("<密碼>錯誤...") + kEnter;
    // An employee with the right gets in without a dialog. Otherwise another employee's number is
    // asked for, and the password only if that employee has the right: the number of dialogs shows
    // how far the check went. Employee 999 has no row at all and is treated like one who is
    // refused.
    const struct {
        const char* lab;
        QStringList answers;  // other employee's number, then the password
        int result;
        QString message;      // empty: none
        int asked;            // input dialogs shown
    } cases[] = {
        {"101", {}, 1, {}, 0},
        {"102", {"12", "5566"}, 1, {}, 2},
        {"102", {"12", "5567"}, 0, badPass, 2},
        {"102", {"12", ""}, 0, badPass, 2},
        {"102", {"A12", "5566"}, 0, noRight, 1},   // not rewritten to employee 12
        {"102", {"", ""}, 0, noRight, 1},
        {"102", {"102", ""}, 0, noRight, 1},       // the other employee has no right either
        {"102", {"13", ""}, 0, badPass, 2},        // empty stored and typed passwords never match
        {"999", {"12", "5566"}, 1, {}, 2},
    };
    for (const auto& c : cases) {
        dlg.shown.clear();
        // The answers are used up in the order the dialogs appear: first the number, then the
        // password.
        dlg.inputAnswers = c.answers;
        EXPECT_EQ(Chk_PersUse(c.lab, "003"), c.result) << c.lab << " " << qPrintable(c.answers.join(','));
        int inputs = 0;
        QStringList messages;
        // Splits the recorded dialogs into questions, which are only counted, and messages, whose
        // texts are compared. Both branches are cast to void because a conditional needs matching
        // types.
        for (const auto& s : dlg.shown)
            s.kind == "Input_Data" ? void(++inputs) : void(messages << s.text);
        EXPECT_EQ(inputs, c.asked) << c.lab;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList(c.message)) << c.lab;
    }
    dlg.shown.clear();
    dlg.inputAnswers = {"12", "5566"};
    Chk_PersUse("102", "003");
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[0].mode, QStringLiteral("員工代號_作業"));
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("請輸入<員工代號>:>"));
    EXPECT_EQ(dlg.shown[1].mode, QStringLiteral("<密碼>_作業"));
    EXPECT_EQ(dlg.shown[1].text, QStringLiteral("請輸入<密碼>:>"));
}

// Setting an administrator opens program 006 to that employee while no row for them exists, so
// that rights can be entered on a new station. Once there is a row it decides, even against the
// administrator, and program 005 is never opened this way.
TEST_F(PersUseTest, AdministratorEntersTheStaffProgramOnlyWhileItHasNoRow)
{
    // Each refused call asks for another employee's number; the empty answers make sure nobody
    // vouches.
    dlg.inputAnswers = {"", "", "", "", "", ""};
    EXPECT_EQ(Chk_PersUse("900", "006"), 0);  // no administrator set: nobody is let in
    StationSettings::setValue("Station/Admin_Lab_No", "900");
    dlg.shown.clear();
    EXPECT_EQ(Chk_PersUse("900", "006"), 1);
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(Chk_PersUse("900", "005"), 0);
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('900', '006', 'N')");
    EXPECT_EQ(Chk_PersUse("900", "006"), 0);
    StationSettings::setValue("Station/Admin_Lab_No", "");
}

// ---------------------------------------------------------------- Sum_Calorie

TEST_F(StationFixture, SumCalorieCountsTheSecondOptionOnlyBesideTheFirst)
{
    // Rows as the sale lines store them: the line number as two-digit text, calories as a number.
    const QString noSugar = QStringLiteral("無糖"), noIce = QStringLiteral("去冰");
    // Calories count only for the second option and only if the first is on the same line: "no
    // ice" alone gives 0. The sum is rounded to a whole number, 12.5 to 13 and 12.4 to 12, and a
    // null counts as 0.
    const struct {
        QList<QPair<QString, QVariant>> rows;  // name, calories
        int sum;
    } cases[] = {
        {{{noSugar, 0}, {noIce, 30}}, 30},
        {{{noIce, 30}}, 0},
        {{{noSugar, 0}, {noIce, 12.5}}, 13},
        {{{noSugar, 0}, {noIce, 12.4}}, 12},
        {{{noSugar, 0}, {noIce, QVariant()}}, 0},
        {{{noSugar, 0}, {QStringLiteral("少冰"), 40}}, 0},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM LOC_MAST_ADD");
        int n = 0;
        for (const auto& r : c.rows)
            exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO, PDC_NAME, CALORIE) "
                 "VALUES ('115/12/14', '000100001', '01', '2', ?, ?, ?)",
                 {QString::number(++n), r.first, r.second});
        // A row of another line never counts.
        exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO, PDC_NAME, CALORIE) "
             "VALUES ('115/12/14', '000100001', '02', '1', 'Y', ?, 99)",
             {noSugar});
        EXPECT_EQ(Sum_Calorie("115/12/14", "000100001", 1, noSugar, noIce), c.sum) << c.rows.size();
    }
}

// ---------------------------------------------------------------- Log_Err

TEST_F(StationFixture, LogErrThatCannotWriteRaisesAndWritesNothing)
{
    // A folder of that name makes opening the file fail for every user, also for one whom file
    // permissions would not stop.
    QDir(home()).mkpath("ErrMessage.TXT");  // a folder in the file's place
    EXPECT_THROW(Log_Err("x"), std::runtime_error);
}
