/*
 * Drives the two password windows with key and mouse events, against a LOC_PERS table of two known
 * employees and a master password. The employee number goes into Edit1, where Return looks the
 * name up into Edit2; the password then goes into EdKeyIn, and a match closes the window with the
 * result OK. Messages are caught by the fixture's dlg, except in the last test, which puts real
 * dialogs in its place. The level a login grants is read from the global Man_Level.
 */
#include "core/Globals.h"
#include "core/StationPasswords.h"
#include "core/ui/Chk_Pass.h"
#include "core/ui/Chk_PassG.h"
#include "core/ui/GradBtn.h"
#include "core/ui/QtDialogs.h"
#include "tests/coreui/ModalDriver.h"
#include "tests/support/StationFixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
const QString kMismatch = QStringLiteral("密碼不符... \r\r請按 [Enter] 鍵繼續.");
}

class ChkPassWindow : public StationFixture {
protected:
    // Both employees are needed: Amy's CHK_CODE N passes only the first window, Boss's Y passes
    // the supervisor one too. The table is emptied first so no other row can answer a look-up.
    void SetUp() override
    {
        StationFixture::SetUp();
        exec("DELETE FROM LOC_PERS");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('001', 'Amy', 'ABCD', 'N')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('009', 'Boss', '5678', 'Y')");
        StationPasswords::set("Master_Pass", "4321");
    }
    // Return is sent even for empty text, and nothing is cleared first: typing adds to what the
    // entry already holds.
    static void type(QLineEdit* e, const char* text)
    {
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
    }
};

TEST_F(ChkPassWindow, TableOfEntriesForBothWindows)
{
    const struct {
        bool supervisor;
        const char* lab;
        const char* pass;
        const char* result;
        QString message;
    } cases[] = {
        {false, "001", "abcd", "OK", {}},  // typed in lower case, compared in upper case
        {false, "001", "abce", "", kMismatch},
        {false, "", "4321", "OK", {}},     // master password with an empty employee entry
        {true, "001", "abcd", "", kMismatch},
        {true, "009", "5678", "OK", {}},
        {true, "", "4321", "OK", {}},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh window and an empty message list, so the texts compared below
        // belong to this case alone.
        dlg.shown.clear();
        std::unique_ptr<TChkPassBase> w;
        if (c.supervisor)
            w = std::make_unique<TFChk_PassG>();
        else
            w = std::make_unique<TFChk_Pass>();
        w->show();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("資料輸入"));
        EXPECT_EQ(w->Lb_Tit->text(), c.supervisor ? QStringLiteral("人員密碼作業...") : QStringLiteral("主管密碼作業..."));
        if (*c.lab) {
            type(w->Edit1, c.lab);
            EXPECT_FALSE(w->Edit2->text().isEmpty()) << c.lab;
        }
        type(w->EdKeyIn, c.pass);
        EXPECT_EQ(w->result(), QString(c.result)) << c.supervisor << c.lab << c.pass;
        EXPECT_EQ(w->isVisible(), QString(c.result).isEmpty()) << c.pass;
        EXPECT_EQ(dlg.texts(), c.message.isEmpty() ? QStringList() : QStringList(c.message)) << c.pass;
        // A mismatch empties the entry, so the next attempt does not start behind the wrong
        // password.
        if (!c.message.isEmpty()) {
            EXPECT_EQ(w->EdKeyIn->text(), "");
        }
        EXPECT_EQ(w->EdKeyIn->echoMode(), QLineEdit::Password);
    }
}

TEST_F(ChkPassWindow, EmptyEntryUnknownEmployeeAndF6)
{
    TFChk_Pass w;
    w.show();
    QTest::keyClick(w.Edit1, Qt::Key_Return);  // empty entry: nothing happens
    EXPECT_TRUE(dlg.shown.isEmpty());
    type(w.Edit1, "777");
    EXPECT_EQ(dlg.texts(), QStringList(QStringLiteral("無此收銀員{777}資料... \r\r請按 [Enter] 鍵繼續.")));
    EXPECT_EQ(w.Edit2->text(), "");
    type(w.Edit1, "");  // Edit1 holds 777 still
    w.Edit1->clear();
    type(w.Edit1, "001");
    EXPECT_EQ(w.Edit2->text(), "Amy");
    type(w.EdKeyIn, "zz");
    EXPECT_TRUE(w.isVisible());
    QTest::keyClick(w.EdKeyIn, Qt::Key_F6);  // right after a failed password: closes with no result
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), "");
    EXPECT_EQ(Man_Level, 0);
}

// Keys 00, 00, 09 and 14 enter 009 and confirm it, which moves the focus on to the password; the
// second run enters 5678 the same way.
TEST_F(ChkPassWindow, KeypadTypesIntoTheFocusedEntry)
{
    TFChk_PassG w;
    w.show();
    for (const char* k : {"sPubNum_00", "sPubNum_00", "sPubNum_09", "sPubNum_14"})
        QTest::mouseClick(child<TGradBtn>(&w, k), Qt::LeftButton);
    EXPECT_EQ(w.Edit2->text(), "Boss");
    EXPECT_EQ(w.focusWidget(), w.EdKeyIn);
    for (const char* k : {"sPubNum_05", "sPubNum_06", "sPubNum_07", "sPubNum_08", "sPubNum_14"})
        QTest::mouseClick(child<TGradBtn>(&w, k), Qt::LeftButton);
    EXPECT_EQ(w.result(), "OK");
    EXPECT_EQ(Man_Level, 9);
}

TEST_F(ChkPassWindow, RoutinesThroughTheRealDialogs)
{
    QtDialogs real;
    setDialogs(&real);
    // The answers are arranged before the call, because the routine returns only once its window
    // has closed.
    whenModal([](QWidget* w) {
        QTest::keyClicks(child<QLineEdit>(w, "Edit1"), "001");
        QTest::keyClick(child<QLineEdit>(w, "Edit1"), Qt::Key_Return);
        QTest::keyClicks(child<QLineEdit>(w, "EdKeyIn"), "ABCD");
        QTest::keyClick(child<QLineEdit>(w, "EdKeyIn"), Qt::Key_Return);
    });
    EXPECT_EQ(Chk_Cashier(), "OK");
    EXPECT_EQ(Man_Level, 1);
    whenModal([](QWidget* w) { QTest::mouseClick(child<TGradBtn>(w, "GradBtn49"), Qt::LeftButton); });
    EXPECT_EQ(Chk_Manager(), "");
    EXPECT_EQ(Man_Level, 0);
    // The local real dialogs end with this test, so dlg must be back in place before then.
    setDialogs(&dlg);
}
