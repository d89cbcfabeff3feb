// The start screen's sale-mode and register-number dialogs and its shift and employee lists.
#include "core/Globals.h"
#include "core/StationPasswords.h"
#include "office/SignOnLogic.h"
#include "office/UEmp_Win.h"
#include "office/UPOS_CHEK.h"
#include "office/UWrk_Win.h"
#include "platform/Text950.h"
#include "tests/office/SignOnSupport.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StationFixture.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <memory>

namespace {

// Opens the start screen once for each test and works the dialogs reached from it: sale mode,
// register number, and the shift and employee lists. Input texts and question answers are queued
// in dlg before a key or button starts a dialog, and are used in the order the dialog asks. The
// results are read from the Tab_ globals, the fields of the screen, the two station files and the
// tables. Exec_Modal stands in for running a list as a modal window, so a test can act inside it.
class StartFunctionsTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        // Fills WRK_ALOW and RESERVED as well, so the later test can see what replacing a shift
        // does to columns its list does not enter.
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME, WRK_ALOW, RESERVED) VALUES ('1', '早班', 'A', 'R')");
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('12', '大夜班')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('002', '收銀員', '2222')");
        // The two dialogs have separate passwords: 9999 for the sale mode and 5678 for the
        // register number.
        StationPasswords::set(SignOn::MasterPass, "9999");
        StationPasswords::set(SignOn::MchNoPass, "5678");
        setCompanions(&comps);
        TFPos_Check::End_Program = [] {};
        w = std::make_unique<TFPos_Check>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        TFPos_Check::End_Program = nullptr;
        // Tests replace this hook; left in place, it would act on lists opened by a later test.
        TFPos_Check::Exec_Modal = nullptr;
        StationFixture::TearDown();
    }
    RecordingCompanions comps;
    std::unique_ptr<TFPos_Check> w;
};

TEST_F(StartFunctionsTest, SaleModeTableAndRtnFile)
{
    // The cases run in one window and build on each other, so their order matters. The caption
    // appears with the first change and stays, even back in the normal sale. An entry outside 1 to
    // 3, such as "5", selects the sale pair, yet the file records the 5 as typed.
    struct Case {
        QString digit, tabMain, tabMast, caption;
        bool shown;
    } cases[] = {
        {"2", "Loc_Rtn", "Loc_RtnM", QStringLiteral("退貨作業"), true},
        {"3", "Loc_Main_TEST", "Loc_Mast_Test", QStringLiteral("訓練作業"), true},
        {"1", "Loc_Main", "Loc_Mast", QStringLiteral("銷售作業"), true},  // after "3": the caption stays shown
        {"5", "Loc_Main", "Loc_Mast", QStringLiteral("銷售作業"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.digit.toStdString());
        dlg.shown.clear();
        // Used in order: the password first, then the mode. The answer confirms the final
        // question.
        dlg.inputAnswers = {"9999", c.digit};
        dlg.conAnswers = {1};
        QTest::keyClick(w->Edit2, Qt::Key_F8);
        EXPECT_EQ(Tab_Main, c.tabMain);
        EXPECT_EQ(Tab_Mast, c.tabMast);
        EXPECT_EQ(w->Label1->text(), c.caption);
        EXPECT_EQ(w->Label1->isVisible(), c.shown);
        // Two lines, each ended by CR LF: the digit, then the caption in code page 950, not UTF-8.
        EXPECT_EQ(readFile("RTN.TXT"), c.digit.toLatin1() + "\r\n" + Text950::encode(c.caption) + "\r\n");
        // Password, mode and confirmation, in that order.
        ASSERT_EQ(dlg.shown.size(), 3);
        EXPECT_EQ(dlg.shown[0].mode, QStringLiteral("銷售/退貨/訓練設定作業..."));
        EXPECT_EQ(dlg.shown[1].text, QStringLiteral("輸入1銷 2退 3訓練:>"));
        EXPECT_EQ(dlg.shown[2].text, QStringLiteral("\r\n是否正確< ") + c.digit + QStringLiteral(" > !!"));
    }
    // The loop builds its expected file with the same encoder, so an encoding error would cancel
    // out there. These fixed bytes check the encoder itself.
    EXPECT_EQ(Text950::encode(QStringLiteral("銷售作業")), QByteArray("\xBE\x50\xB0\xE2\xA7\x40\xB7\x7E"));
}

TEST_F(StartFunctionsTest, SaleModeAndRegisterDialogsChangeNothingWhenRefusedOrCancelled)
{
    // One list serves both dialogs. Each case stops at a different step: the password, the entry
    // or the confirmation.
    struct Case {
        const char* what;
        QStringList inputs;
        QList<int> answers;
    } cases[] = {
        {"wrong password", {"1111", "2"}, {1}},
        {"empty password", {"", "2"}, {1}},
        {"cancelled", {"9999", "2"}, {2}},
        {"empty entry", {"9999", ""}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tab_Main = "Loc_Main";
        dlg.inputAnswers = c.inputs;
        dlg.conAnswers = c.answers;
        w->Btn_Date->click();
        EXPECT_EQ(Tab_Main, "Loc_Main");
        EXPECT_FALSE(QFile::exists(file("RTN.TXT")));
        dlg.inputAnswers = c.inputs;
        // Swaps in the register password only where the case has a correct one. "1111" and the
        // empty text stay, so they are wrong for this dialog too.
        dlg.inputAnswers.replace(0, c.inputs[0] == "9999" ? "5678" : c.inputs[0]);
        dlg.conAnswers = c.answers;
        const QString before = w->Edit6->text();
        w->Btn_MchNo->click();
        EXPECT_EQ(w->Edit6->text(), before);
        // No file may appear: even an empty one would change the number read at the next start
        // from "ZZZZ" to nothing.
        EXPECT_FALSE(QFile::exists(file("MCH_NO.TXT")));
    }
    // The master password does not open the register-number dialog.
    dlg.inputAnswers = {"9999", "AB12"};
    w->Btn_MchNo->click();
    EXPECT_EQ(w->Edit6->text(), "ZZZZ");
}

TEST_F(StartFunctionsTest, RegisterNumberDialogWritesTheFileInCapitals)
{
    dlg.inputAnswers = {"5678", "ab12"};
    dlg.conAnswers = {1};
    w->Btn_MchNo->click();
    EXPECT_EQ(w->Edit6->text(), "AB12");
    EXPECT_EQ(readFile("MCH_NO.TXT"), QByteArray("AB12\r\n"));
    // The question already shows the capitals, so the cashier confirms exactly what is written.
    EXPECT_EQ(dlg.shown.last().text, QStringLiteral("\r\n機號是否正確< ab12 > !!").replace("ab12", "AB12"));
}

TEST_F(StartFunctionsTest, AFileTheDiskRefusesKeepsItsLastContentAndIsTold)
{
    struct Case {
        const char* what;
        QPushButton* button;
        QStringList inputs;
        QString file;
        QByteArray last;
        QString message;
        QString tabMain;  // the sale mode is the dialog's choice, whether or not the file took it
    } cases[] = {
        {"register number", w->Btn_MchNo, {"5678", "AB12"}, "MCH_NO.TXT", "P001\r\n",
         QStringLiteral("機號檔寫入失敗... \r\r請按 [Enter] 鍵繼續."), "Loc_Main"},
        {"sale mode", w->Btn_Date, {"9999", "2"}, "RTN.TXT",
         "1\r\n" + Text950::encode(QStringLiteral("銷售作業")) + "\r\n",
         QStringLiteral("RTN.TXT 寫入失敗... \r\r請按 [Enter] 鍵繼續."), "Loc_Rtn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the file a known content first, so that a failed write which emptied it would be
        // noticed.
        writeFile(c.file, c.last);
        Tab_Main = "Loc_Main";
        dlg.shown.clear();
        dlg.inputAnswers = c.inputs;
        dlg.conAnswers = {1};
        {
            // With no room for a single byte each write fails. The limit ends with this block,
            // before the file is read back.
            FileSizeLimit noRoom(0);
            c.button->click();
        }
        EXPECT_EQ(readFile(c.file), c.last);
        ASSERT_FALSE(dlg.shown.isEmpty());
        EXPECT_EQ(dlg.shown.last().kind, "Msg_Box");
        EXPECT_EQ(dlg.shown.last().text, c.message);
        // The window was opened before the file existed, and a failed write leaves the field at
        // that first value.
        EXPECT_EQ(w->Edit6->text(), "ZZZZ");
        EXPECT_EQ(Tab_Main, c.tabMain);
    }
    // The next start reads the register number the file kept.
    EXPECT_EQ(SignOn::readMchNo(), "P001");
    // The sale-mode case has really switched the tables, and these globals last beyond the test.
    Tab_Main = Sign_Tab_Main = "Loc_Main";  // the sale pair again for what runs next
    Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
}

TEST_F(StartFunctionsTest, ListsPickIntoTheStartScreen)
{
    // Receives each list in place of a modal loop, which would wait for a user. The casts tell
    // which list was opened.
    TFPos_Check::Exec_Modal = [](QDialog* d) {
        if (auto* wrk = qobject_cast<TFWrk_Win*>(d)) {
            // A failing ASSERT leaves only this function; the test itself runs on and then fails
            // on the fields.
            ASSERT_EQ(wrk->wwDBGrid1->rowCount(), 2);
            wrk->Pick_Row(1);  // "12": two characters, more than the field takes by typing
        } else if (auto* emp = qobject_cast<TFEmp_Win*>(d)) {
            ASSERT_EQ(emp->wwDBGrid1->rowCount(), 1);
            // Enter in the grid picks the current row, here the only employee.
            QTest::keyClick(emp->wwDBGrid1, Qt::Key_Return);
        }
    };
    // A question mark in place of a code opens the shift list.
    QTest::keyClicks(w->Edit2, "?");
    QTest::keyClick(w->Edit2, Qt::Key_Return);
    EXPECT_EQ(w->Edit2->text(), "12");
    EXPECT_EQ(w->Edit4->text(), QStringLiteral("大夜班"));
    w->Btn_EmpList->click();
    EXPECT_EQ(w->Edit3->text(), "002");
    EXPECT_EQ(w->Edit5->text(), QStringLiteral("收銀員"));
    // Typing takes one character of shift code.
    w->Edit2->clear();
    // The "a" is turned into a capital and the "b" no longer fits.
    QTest::keyClicks(w->Edit2, "ab");
    EXPECT_EQ(w->Edit2->text(), "A");
    // A list closed without a pick leaves the fields.
    TFPos_Check::Exec_Modal = [](QDialog*) {};
    w->Btn_WrkList->click();
    EXPECT_EQ(w->Edit2->text(), "A");
}

TEST_F(StartFunctionsTest, ShiftListSavesReplacesAndDeletes)
{
    TFWrk_Win list;
    list.show();
    // F10 saves. With the code still empty it is refused before any question is asked.
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F10);
    EXPECT_EQ(dlg.shown.value(0).text, QStringLiteral("請檢查[編號]欄位資料是否正確!!!"));

    // A new shift with its times left empty keeps the empty mask.
    QTest::keyClicks(list.P2Wrk_No, "3");
    list.P2Wrk_Name->setText(QStringLiteral("中班"));
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F10);
    EXPECT_EQ(dlg.shown.last().text, "ok........");
    // An empty time is stored as its mask: two blanks, a colon and two blanks, not as NULL or an
    // empty text.
    EXPECT_EQ(scalar("SELECT \"START\" || '|' || OVE_ FROM LOC_WRK WHERE WRK_NO = '3'").toString(), "  :  |  :  ");
    EXPECT_EQ(list.wwDBGrid1->rowCount(), 3);

    // Replacing an existing code asks first; No keeps the row, Yes replaces it (WRK_ALOW is lost).
    list.Clear_Fields();
    QTest::keyClicks(list.P2Wrk_No, "1");
    // Enter on a known code loads that shift, so the edit below starts from the stored values.
    QTest::keyClick(list.P2Wrk_No, Qt::Key_Return);
    EXPECT_EQ(list.P2Wrk_Name->text(), QStringLiteral("早班"));
    list.P2Wrk_Name->setText(QStringLiteral("早早班"));
    list.P2Start->setText("08:00");
    dlg.conAnswers = {2};
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT WRK_NAME FROM LOC_WRK WHERE WRK_NO = '1'").toString(), QStringLiteral("早班"));
    dlg.conAnswers = {1};
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F10);
    // The question comes just before the closing message, hence the second entry from the end.
    EXPECT_EQ(dlg.shown[dlg.shown.size() - 2].text, QStringLiteral("是否要修改原資料?"));
    QSqlQuery q(db());
    // The window count adds the number of matching rows to the row itself, so one query checks the
    // new values and that the old row is not left beside it.
    ASSERT_TRUE(q.exec("SELECT WRK_NAME, \"START\", WRK_ALOW, COUNT(*) OVER () FROM LOC_WRK WHERE WRK_NO = '1'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("早早班"));
    EXPECT_EQ(q.value(1).toString(), "08:00");
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toInt(), 1);

    // Delete asks; No keeps, Yes deletes and empties the fields.
    dlg.conAnswers = {2};
    // F6 deletes the shift whose code stands in the field, here still the 1 just saved.
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F6);
    EXPECT_EQ(dlg.shown.last().text, QStringLiteral("是否要刪除 [ 1 ] 編號資料?"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_WRK WHERE WRK_NO = '1'").toInt(), 1);
    dlg.conAnswers = {1};
    QTest::keyClick(list.P2Wrk_No, Qt::Key_F6);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_WRK WHERE WRK_NO = '1'").toInt(), 0);
    EXPECT_TRUE(list.P2Wrk_No->text().isEmpty());
    // Two seeded shifts plus the new 3, minus the deleted 1.
    EXPECT_EQ(list.wwDBGrid1->rowCount(), 2);
}

}  // namespace
