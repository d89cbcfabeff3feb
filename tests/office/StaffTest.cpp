// The staff window: employees, their passwords and their six program rights.
#include "office/StaffStore.h"
#include "office/UPOS_CHEK.h"
#include "office/UWin_EmpA.h"
#include "tests/office/SignOnSupport.h"
#include "tests/support/StationFixture.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include <memory>

namespace {

// Works the staff window by mouse and keyboard and compares its fields and grids with the LOC_PERS
// and PERS_USE tables. SetUp seeds two employees before it shows the window, so the first listing
// already has them. A test then changes rows directly, types or picks an employee, and saves,
// deletes or toggles a right. Rows added behind the window's back appear after FormShow() or the
// next action that reloads. Questions take their answers from dlg, which agrees when no answer is
// queued.
class StaffTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        // CHK_CODE and CARD_ID are set only for 001, and the saves below do not enter them, so a
        // lost value can be noticed.
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE, CARD_ID) VALUES ('001', '店長', '1111', 'Y', '9001')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('002', '收銀員', '2222')");
        w = std::make_unique<TFWin_EmpA>();
        w->show();
    }
    void TearDown() override
    {
        w.reset();
        StationFixture::TearDown();
    }
    // LAB_NO/PG_NO/PG_NAME/APP_C/DEL_C.../VIEW_C of every right row, in key order.
    QStringList rightsRows()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec("SELECT LAB_NO, PG_NO, PG_NAME, APP_C, DEL_C, INQ_C, PRN_C, MOD_C, VIEW_C FROM PERS_USE "
               "ORDER BY LAB_NO, PG_NO");
        while (q.next()) {
            QStringList cells;
            for (int c = 0; c < 9; ++c)
                cells << q.value(c).toString().trimmed();
            r << cells.join('/');
        }
        return r;
    }
    // Saves through the button, so the questions and messages of the window take part. Queue an
    // answer before the call if the save of an existing number is to be refused.
    void save(const QString& no, const QString& name, const QString& pass)
    {
        w->Lab_No->setText(no);
        w->CName->setText(name);
        w->PASSW->setText(pass);
        QTest::mouseClick(w->fcImageBtn1, Qt::LeftButton);
    }
    void clickEmployee(int row)
    {
        // A table receives the mouse on its viewport, so the cell's centre is taken in viewport
        // coordinates and the click is sent there. The row has to exist.
        const QRect r = w->DBGrid2->visualItemRect(w->DBGrid2->item(row, 0));
        QTest::mouseClick(w->DBGrid2->viewport(), Qt::LeftButton, {}, r.center());
    }
    std::unique_ptr<TFWin_EmpA> w;
};

TEST_F(StaffTest, ShowListsEmployeesAndTheFirstOnesRightsWithEmptyFields)
{
    // Only 001 gets rights, so picking 002 below must change the rights grid from six rows to
    // none.
    Staff::completeRights("001");
    // The rights were written after the window was shown; this loads them.
    w->FormShow();
    ASSERT_EQ(w->DBGrid2->rowCount(), 2);
    EXPECT_EQ(w->DBGrid2->item(0, 0)->text(), "001");
    EXPECT_EQ(w->DBGrid2->item(1, 1)->text(), QStringLiteral("收銀員"));
    EXPECT_EQ(w->DBGrid2->columnCount(), 2);  // no password column
    EXPECT_EQ(w->wwDBGridEx1->rowCount(), 6);
    EXPECT_EQ(w->wwDBGridEx1->item(5, 1)->text(), QStringLiteral("人事"));
    EXPECT_TRUE(w->Lab_No->text().isEmpty());
    EXPECT_EQ(w->Lab_No->maxLength(), 5);
    EXPECT_EQ(w->PASSW->echoMode(), QLineEdit::Password);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("【員工資料視窗】"));

    clickEmployee(1);
    EXPECT_EQ(w->Lab_No->text(), "002");
    EXPECT_EQ(w->PASSW->text(), "2222");  // held by the masked field only
    // rightsOf() names the employee whose rights the grid shows, even when that grid is empty.
    EXPECT_EQ(w->rightsOf(), "002");
    EXPECT_EQ(w->wwDBGridEx1->rowCount(), 0);
}

TEST_F(StaffTest, NewEmployeeGetsSixGrantedRightsAndTheFieldsShowTheFirstEmployee)
{
    save("005", QStringLiteral("新人"), "5555");
    EXPECT_EQ(scalar("SELECT CNAME || '/' || PASSW FROM LOC_PERS WHERE LAB_NO = '005'").toString(),
              QStringLiteral("新人/5555"));
    // One row for each program, numbered 001 to 006, with all six flags granted. This is the full
    // set that completing the rights of a new number creates.
    const QStringList expected = {QStringLiteral("005/001/改單/Y/Y/Y/Y/Y/Y"), QStringLiteral("005/002/收銀/Y/Y/Y/Y/Y/Y"),
                                  QStringLiteral("005/003/作廢/Y/Y/Y/Y/Y/Y"), QStringLiteral("005/004/報表/Y/Y/Y/Y/Y/Y"),
                                  QStringLiteral("005/005/收支/Y/Y/Y/Y/Y/Y"), QStringLiteral("005/006/人事/Y/Y/Y/Y/Y/Y")};
    EXPECT_EQ(rightsRows(), expected);
    ASSERT_EQ(dlg.texts(), QStringList{"ok........"});
    EXPECT_TRUE(dlg.shown[0].kind == "Sys");
    // After a save the fields show the first employee of the list, not the one saved.
    EXPECT_EQ(w->Lab_No->text(), "001");
    // The message above tells that the save worked; the fields then hold another employee, so
    // pressing save again would not repeat 005.
    EXPECT_EQ(w->CName->text(), QStringLiteral("店長"));
    EXPECT_EQ(w->DBGrid2->rowCount(), 3);
}

TEST_F(StaffTest, ChangingAnEmployeeKeepsSupervisorCardAndFlagsAndDropsRightsNamedEmpty)
{
    // Starts from a full set, so that the changes below are the only differences from the default.
    Staff::completeRights("001");
    // A refused right without a name (NULL) and one with another name: both keep their flags.
    exec("UPDATE PERS_USE SET APP_C = 'N', DEL_C = 'N', PG_NAME = NULL WHERE LAB_NO = '001' AND PG_NO = '003'");
    // Names a right wrongly and refuses one flag. Saving corrects the name from the program list
    // and leaves the N.
    exec("UPDATE PERS_USE SET APP_C = 'N', PG_NAME = 'x' WHERE LAB_NO = '001' AND PG_NO = '005'");
    // Rows with an empty or blank name belong to employees who are not being saved, which shows
    // that the clean-up is not limited to one number.
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C) VALUES ('002', '009', '', 'Y')");
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C) VALUES ('003', '009', '  ', 'Y')");
    // A NULL name is not an empty one, so this row has to survive the clean-up.
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C) VALUES ('777', '001', NULL, 'N')");
    save("001", QStringLiteral("老闆"), "abcd");
    // The question before the change and the message after it.
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[0].kind, "YesNo");
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("是否要修改原資料?"));
    // Name and password come from the fields, while the supervisor flag and the card stay as they
    // were: the row is updated, not replaced.
    EXPECT_EQ(scalar("SELECT CNAME || '/' || PASSW || '/' || CHK_CODE || '/' || CARD_ID FROM LOC_PERS "
                     "WHERE LAB_NO = '001'")
                  .toString(),
              QStringLiteral("老闆/abcd/Y/9001"));
    // The rows named with the empty text are gone, of every employee; another employee's
    // right without a name stays as it was.
    const QStringList rows = rightsRows();
    // Six rights of 001 and the NULL-named one of 777; the rows of 002 and 003 are gone.
    ASSERT_EQ(rows.size(), 7);
    EXPECT_EQ(rows[2], QStringLiteral("001/003/作廢/N/N/Y/Y/Y/Y"));  // renamed, flags kept
    EXPECT_EQ(rows[4], QStringLiteral("001/005/收支/N/Y/Y/Y/Y/Y"));
    EXPECT_EQ(rows[6], QStringLiteral("777/001//N/////"));

    // No: nothing changes.
    dlg.shown.clear();
    // One answer for one question. The save stops there, so no second message follows.
    dlg.yesNoAnswers = {false};
    save("001", QStringLiteral("別人"), "zzzz");
    EXPECT_EQ(scalar("SELECT CNAME FROM LOC_PERS WHERE LAB_NO = '001'").toString(), QStringLiteral("老闆"));
    EXPECT_EQ(dlg.shown.size(), 1);
}

TEST_F(StaffTest, APickedNumberLongerThanTheFieldIsSavedAsThatEmployee)
{
    // Head office fills numbers up to the column's width; the field types five characters.
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('123456', '長號', '6666')");
    w->FormShow();
    // Row 2, because 123456 sorts after 001 and 002.
    clickEmployee(2);
    EXPECT_EQ(w->Lab_No->text(), "123456");
    // Picking has widened the field to the six characters of the number, and no further than that.
    QTest::keyClicks(w->Lab_No, "7");  // typing does not go past the stored number
    EXPECT_EQ(w->Lab_No->text(), "123456");
    w->CName->setText(QStringLiteral("長號改"));
    // Clicks save directly, because the helper would refill all three fields and the picked number
    // is what is tested.
    QTest::mouseClick(w->fcImageBtn1, Qt::LeftButton);
    EXPECT_EQ(dlg.shown.first().text, QStringLiteral("是否要修改原資料?"));
    // Still three employees. Cut to five characters, the number would have been saved as a new
    // employee 12345.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_PERS").toInt(), 3);
    EXPECT_EQ(scalar("SELECT CNAME || '/' || PASSW FROM LOC_PERS WHERE LAB_NO = '123456'").toString(),
              QStringLiteral("長號改/6666"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '12345'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '123456'").toInt(), 6);

    // A cleared field takes five typed characters again.
    QTest::mouseClick(w->fcImageBtn4, Qt::LeftButton);
    QTest::keyClicks(w->Lab_No, "1234567");
    EXPECT_EQ(w->Lab_No->text(), "12345");
}

TEST_F(StaffTest, RefusedAndFailingSavesWriteNothingAndSayNoOk)
{
    // An empty number is refused before anything is written.
    save("", QStringLiteral("無號"), "1");
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("請檢查[編號]欄位資料是否正確!!!")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_PERS").toInt(), 2);

    // The fourth right cannot be written: the employee row and the first rights roll back.
    exec("CREATE EXCEPTION M26_FAIL 'rights table refuses'");
    // Rights are inserted in order, so 001 to 003 succeed before 004 raises the exception. That
    // leaves partial work which has to be undone.
    exec("CREATE TRIGGER M26_T FOR PERS_USE BEFORE INSERT AS BEGIN IF (NEW.PG_NO = '004') THEN "
         "EXCEPTION M26_FAIL; END");
    // A successful save would remove this row. That it stays shows the clean-up is undone together
    // with the inserts.
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C) VALUES ('002', '009', '', 'Y')");
    dlg.shown.clear();
    save("009", QStringLiteral("失敗"), "9");
    EXPECT_FALSE(scalar("SELECT LAB_NO FROM LOC_PERS WHERE LAB_NO = '009'").isValid());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE").toInt(), 1);  // the nameless row stays too
    // One message only: the error itself, with no "ok" before or after it.
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Sys");
    EXPECT_TRUE(dlg.shown[0].text.contains("rights table refuses")) << dlg.shown[0].text.toStdString();
}

TEST_F(StaffTest, DoubleClickTogglesTheShownEmployeesRightNotTheTypedNumber)
{
    Staff::completeRights("001");
    Staff::completeRights("002");
    // A blank and an unknown letter are stored as flags, to show what a toggle makes of values
    // other than Y and N.
    exec("UPDATE PERS_USE SET APP_C = ' ' WHERE LAB_NO = '001' AND PG_NO = '002'");
    exec("UPDATE PERS_USE SET APP_C = 'Q' WHERE LAB_NO = '001' AND PG_NO = '003'");
    w->FormShow();
    clickEmployee(0);
    w->Lab_No->setText("002");  // typed, not picked
    // Only Y turns into N; everything else turns into Y. Row 0 goes from Y to N and back to Y, the
    // blank becomes Y, and so does Q.
    struct Case {
        int row;
        const char* pg;
        const char* after;
    } cases[] = {{0, "001", "N"}, {0, "001", "Y"}, {1, "002", "Y"}, {2, "003", "Y"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pg);
        // Sends the grid's signal directly, which avoids the timing of two real clicks.
        emit w->wwDBGridEx1->cellDoubleClicked(c.row, 1);
        EXPECT_EQ(scalar("SELECT TRIM(APP_C) FROM PERS_USE WHERE LAB_NO = '001' AND PG_NO = ?", {c.pg}).toString(),
                  c.after);
        // The typed 002 is replaced by the employee whose right was changed, so field and grid
        // agree again.
        EXPECT_EQ(w->Lab_No->text(), "001");
        EXPECT_EQ(w->wwDBGridEx1->item(c.row, 2)->text(), c.after);
    }
    // Employee 002 keeps all six grants, although that number stood in the field.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '002' AND APP_C = 'Y'").toInt(), 6);
}

TEST_F(StaffTest, DeleteKeepsRightsThatApplyWhenTheNumberReturns)
{
    Staff::completeRights("002");
    exec("UPDATE PERS_USE SET APP_C = 'N' WHERE LAB_NO = '002' AND PG_NO = '006'");
    w->Lab_No->setText("002");
    // Answers the first delete only. The second click finds no queued answer and goes through.
    dlg.yesNoAnswers = {false};
    QTest::mouseClick(w->fcImageBtn6, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_PERS").toInt(), 2);
    QTest::mouseClick(w->fcImageBtn6, Qt::LeftButton);
    EXPECT_EQ(dlg.shown.last().text, QStringLiteral("是否要刪除 [ 002 ] 編號資料?"));
    EXPECT_FALSE(scalar("SELECT LAB_NO FROM LOC_PERS WHERE LAB_NO = '002'").isValid());
    EXPECT_TRUE(w->Lab_No->text().isEmpty());
    EXPECT_EQ(w->DBGrid2->rowCount(), 1);
    // Deleting removes the employee but not the rights, so a refused right cannot be regained by
    // deleting and entering the number again.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '002'").toInt(), 6);

    save("002", QStringLiteral("回來"), "2");
    // Saving adds missing rights and leaves existing ones, so the N from before the deletion still
    // applies.
    EXPECT_EQ(scalar("SELECT APP_C FROM PERS_USE WHERE LAB_NO = '002' AND PG_NO = '006'").toString(), "N");

    // Button1 completes a number's rights; "清除" empties the fields.
    w->Lab_No->setText("003");
    // Completing rights needs no employee row: 003 has none, and still gets six.
    QTest::mouseClick(w->Button1, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '003'").toInt(), 6);
    EXPECT_EQ(w->rightsOf(), "003");
    QTest::mouseClick(w->fcImageBtn4, Qt::LeftButton);
    EXPECT_TRUE(w->Lab_No->text().isEmpty() && w->CName->text().isEmpty() && w->PASSW->text().isEmpty());
}

TEST_F(StaffTest, AnEmployeeSavedHereSignsOnAtTheStartScreen)
{
    save("007", QStringLiteral("新進"), "7777");
    // The staff window is closed first; the start screen has to find the employee in the database
    // alone.
    w.reset();
    exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
    RecordingCompanions comps;
    // comps is local to this test, so the program must let go of it before the function returns.
    setCompanions(&comps);
    TFPos_Check::End_Program = [] {};
    auto start = std::make_unique<TFPos_Check>();
    start->show();
    dlg.shown.clear();
    // Shift, employee and password in screen order; Enter in the last field confirms the sign-on.
    for (const auto& [field, text] : {std::pair{start->Edit2, "1"}, {start->Edit3, "007"}, {start->Edit7, "7777"}}) {
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
    EXPECT_EQ(start->result(), QDialog::Accepted);
    EXPECT_EQ(scalar("SELECT MAN_CODE FROM LOC_LOGIN").toString(), "007");
    // The start screen is destroyed before its hook and its companions are taken away.
    start.reset();
    TFPos_Check::End_Program = nullptr;
    setCompanions(nullptr);
}

}  // namespace
