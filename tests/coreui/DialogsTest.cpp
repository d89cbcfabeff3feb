/*
 * Checks the question, message and input windows, both built directly and through the routines
 * that the rest of the program calls. Tests on RealDialogs install QtDialogs, hand whenModal the
 * keystrokes or clicks, and then call the blocking routine, which returns what the user chose.
 * Tests without the fixture build a window themselves, so they can look at it before, between and
 * after keys. Answers come back as return values and, for some routines, also in the globals
 * Con_Result and Input_Name.
 */
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/ui/Conform.h"
#include "core/ui/GradBtn.h"
#include "core/ui/InPut.h"
#include "core/ui/InPutNO.h"
#include "core/ui/QtDialogs.h"
#include "tests/coreui/ModalDriver.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// The installed pointer refers to a member of the fixture, so TearDown takes it out before that
// member is destroyed.
struct RealDialogs : ::testing::Test {
    QtDialogs real;
    void SetUp() override { setDialogs(&real); }
    void TearDown() override { setDialogs(nullptr); }
};

// Asks for visibility relative to the window, so it also works on a window that was never shown.
// The list follows the captions' numbers, not the members' names: GradBtn49 is button 2 and
// GradBtn2 is button 3.
QStringList shownButtons(TFConForm& w)
{
    QStringList r;
    for (TGradBtn* b : {w.GradBtn1, w.GradBtn49, w.GradBtn2, w.GradBtn3})
        if (b->isVisibleTo(&w))
            r << b->text();
    return r;
}

}  // namespace

// An unknown mode such as XYZ falls back to the plain yes and no pair. Each \r of the message must
// reach the label as \n.
TEST(ConForm, ButtonSetsAndCaptionsOfEachMode)
{
    const QString yes = QStringLiteral("確定(&1)"), no = QStringLiteral("取消(&2)");
    const struct {
        const char* mode;
        QStringList buttons;
    } cases[] = {
        {"", {yes, no}},
        {"XYZ", {yes, no}},
        {"OVER", {yes, no, QStringLiteral("關機(&3)")}},
        {"PRIN", {yes, no, QStringLiteral("只印含稅(&3)")}},
        {"PRIN1", {yes, no, QStringLiteral("只印含稅(&3)"), QStringLiteral("印賒帳(&4)")}},
    };
    for (const auto& c : cases) {
        TFConForm w(QStringLiteral("確定?\r\r請按 [Enter] 鍵繼續."), c.mode);
        EXPECT_EQ(shownButtons(w), c.buttons) << c.mode;
        EXPECT_EQ(w.windowTitle(), QStringLiteral("資料檢查"));
        EXPECT_EQ(w.LblMsgBox->text(), QStringLiteral("確定?\n\n請按 [Enter] 鍵繼續."));
    }
}

// A digit counts only while its button is shown: 3 leaves the plain window open but answers 3
// under OVER.
TEST(ConForm, KeysAnswerOnlyForShownButtonsAndOtherClosesAnswerNo)
{
    const struct {
        const char* mode;
        Qt::Key key;
        int answer;  // 0: the window stays open
    } cases[] = {
        {"", Qt::Key_1, 1},      {"", Qt::Key_2, 2},      {"", Qt::Key_3, 0},     {"", Qt::Key_4, 0},
        {"OVER", Qt::Key_3, 3},  {"OVER", Qt::Key_4, 0},  {"PRIN1", Qt::Key_4, 4}, {"PRIN", Qt::Key_3, 3},
        {"", Qt::Key_Escape, 2}, {"", Qt::Key_Return, 1}, {"", Qt::Key_A, 0},
    };
    for (const auto& c : cases) {
        TFConForm w("?", c.mode);
        w.show();
        // Keys go to the focused child, as a real keyboard's would, and to the window itself when
        // nothing has the focus.
        QTest::keyClick(w.focusWidget() ? w.focusWidget() : &w, c.key);
        EXPECT_EQ(w.isVisible(), c.answer == 0) << c.mode << " " << c.key;
        if (c.answer) {
            EXPECT_EQ(w.answer(), c.answer) << c.mode << " " << c.key;
        }
    }
    TFConForm w("?", "PRIN1");
    w.show();
    w.close();  // Alt+F4 or the window frame
    EXPECT_EQ(w.answer(), 2);
    EXPECT_FALSE(w.isVisible());
}

// GradBtn2 carries the third caption, so clicking it under OVER gives 3, both as the return value
// and in Con_Result.
TEST_F(RealDialogs, ConFormRoutineLeavesTheAnswerInConResult)
{
    whenModal([](QWidget* w) { QTest::mouseClick(child<TGradBtn>(w, "GradBtn2"), Qt::LeftButton); });
    EXPECT_EQ(Con_Form("?", "OVER"), 3);
    EXPECT_EQ(Con_Result, 3);
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(Con_Form("?", "PRIN1"), 2);
    EXPECT_EQ(Con_Result, 2);
}

TEST_F(RealDialogs, MsgBoxClosesOnEnterAndTheSupervisorBoxOnlyOnF6)
{
    whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); });
    Msg_Box(QStringLiteral("訊息\r\r請按 [Enter] 鍵繼續."));

    bool stayedOpen = false;
    whenModal([&](QWidget* w) {
        auto* edit = child<QLineEdit>(w, "Edit1");
        EXPECT_TRUE(edit->hasFocus() || w->focusWidget() == edit);
        // Every key is tried on the entry and on the window, since either could handle it. None
        // may close the box.
        for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_A, Qt::Key_F5, Qt::Key_Space}) {
            QTest::keyClick(edit, k);
            QTest::keyClick(w, k);
        }
        w->close();
        // Read before F6 is sent, because that key closes the box and ends the chance to look.
        stayedOpen = w->isVisible();
        QTest::keyClick(edit, Qt::Key_F6);
    });
    Msg_BoxF6(QStringLiteral("無此商品"));
    EXPECT_TRUE(stayedOpen);

    whenModal([](QWidget* w) { QTest::mouseClick(child<TGradBtn>(w, "GradBtn1"), Qt::LeftButton); });
    Msg_BoxF6("x");  // the MGR button closes it too
}

// With a limit of 4 and 12 already there, the 3 makes three characters and the window stays; the A
// makes four and accepts without Return. The remark is therefore set before that last key. In the
// second call two characters stay below the limit of 8, so Return is needed.
TEST_F(RealDialogs, InputDataAcceptsAtMaximumLengthAndReturnsTheRemark)
{
    bool openAfterOne = false;
    whenModal([&](QWidget* w) {
        auto* e = child<QLineEdit>(w, "EdKeyIn");
        EXPECT_EQ(e->text(), "12");
        QTest::keyClick(e, Qt::Key_3);
        openAfterOne = w->isVisible();
        child<QLineEdit>(w, "EdKeyIn_Name")->setText(QStringLiteral("少冰"));
        QTest::keyClick(e, Qt::Key_A);  // letters arrive in upper case; the fourth accepts
    });
    EXPECT_EQ(Input_Data("n", "t", "p", "12", 4), "123A");
    EXPECT_TRUE(openAfterOne);
    EXPECT_EQ(Input_Name, QStringLiteral("少冰"));

    whenModal([](QWidget* w) {
        auto* e = child<QLineEdit>(w, "EdKeyIn");
        QTest::keyClicks(e, "ab");
        QTest::keyClick(e, Qt::Key_Return);
    });
    EXPECT_EQ(Input_Data("", "t", "p", "", 8), "AB");
}

TEST(InputWindow, KeypadSignMaskAndCreditCardTitle)
{
    {   // the keypad replaces typed text with its own buffer and never accepts at the maximum length
        TFInput w("", "t", "p", "", 2);
        w.show();
        QTest::keyClicks(w.EdKeyIn, "1");
        // The typed 1 is dropped when the keypad's 3 starts its own buffer; 4 fills the limit of 2
        // and 5 is ignored, leaving 34. Key 13 clears the entry and key 14 accepts it.
        for (const char* k : {"sPubNum_03", "sPubNum_04", "sPubNum_05"})
            QTest::mouseClick(child<TGradBtn>(&w, k), Qt::LeftButton);
        EXPECT_EQ(w.EdKeyIn->text(), "34");
        EXPECT_TRUE(w.isVisible());
        QTest::mouseClick(child<TGradBtn>(&w, "sPubNum_13"), Qt::LeftButton);
        EXPECT_EQ(w.EdKeyIn->text(), "");
        QTest::mouseClick(child<TGradBtn>(&w, "sPubNum_07"), Qt::LeftButton);
        QTest::mouseClick(child<TGradBtn>(&w, "sPubNum_14"), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), "7");
    }
    {   // Escape and the frame's close leave no way out
        TFInput w("", "t", "p", "5", 8);
        w.show();
        QTest::keyClick(w.EdKeyIn, Qt::Key_Escape);
        w.close();
        EXPECT_TRUE(w.isVisible());
    }
    const struct {
        const char* before;
        const char* after;
    } signs[] = {{"-15", "15"}, {"15", "-15"}, {"", "-"}};
    // F6 puts a minus in front or takes it away, so an empty entry becomes a lone minus ready for
    // digits.
    for (const auto& s : signs) {
        TFInput w("", "t", "p", s.before, 8);
        w.show();
        QTest::keyClick(w.GradBtn1, Qt::Key_F6);  // anywhere in the window
        EXPECT_EQ(w.EdKeyIn->text(), QString(s.after)) << s.before;
    }
    {
        // A default of Y is not shown as text: it asks for a masked entry that starts empty.
        TFInput w("", "t", "p", "Y", 8);
        EXPECT_EQ(w.EdKeyIn->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.EdKeyIn->text(), "");
        EXPECT_FALSE(w.Lb_Amt->isVisibleTo(&w));
    }
    {
        // Under this title the default is the amount due: 350 goes to the label, and the card
        // number's entry starts empty and masked.
        TFInput w("", QStringLiteral("輸入(信用卡號)_作業"), "p", "350", 16);
        EXPECT_TRUE(w.Lb_Amt->isVisibleTo(&w));
        EXPECT_EQ(w.Lb_Amt->text(), QStringLiteral("應收額:  350"));
        EXPECT_EQ(w.EdKeyIn->echoMode(), QLineEdit::Password);
        EXPECT_EQ(w.EdKeyIn->text(), "");
    }
}

// A quantity button answers at once, without Enter. The unit word decides the last button's
// caption, 10 for the first unit and 0 for the second, yet that button still returns 10.
TEST_F(RealDialogs, InputNoQuantityButtonsAndUnitWord)
{
    whenModal([](QWidget* w) {
        EXPECT_EQ(child<QLabel>(w, "Edit1")->text(), QStringLiteral("杯"));
        EXPECT_EQ(child<QLabel>(w, "Btn_Price10")->text(), QStringLiteral("杯"));
        EXPECT_EQ(child<TGradBtn>(w, "Cup_NO_10")->text(), "10");
        QTest::mouseClick(child<TGradBtn>(w, "Cup_NO_07"), Qt::LeftButton);
    });
    EXPECT_EQ(Input_No(QStringLiteral("數量"), QStringLiteral("杯"), "p", "", 3), "7");

    whenModal([](QWidget* w) {
        auto* ten = child<TGradBtn>(w, "Cup_NO_10");
        EXPECT_EQ(ten->text(), "0");
        QTest::mouseClick(ten, Qt::LeftButton);
    });
    EXPECT_EQ(Input_No("t", QStringLiteral("張"), "p", "", 3), "10");
}
