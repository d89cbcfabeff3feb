// The sale screen's key map, dispatcher, function buttons and keypad on the real window.
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "sale/FunCodes.h"
#include "sale/KeyMap.h"

#include <QApplication>
#include <QComboBox>
#include <QRegularExpression>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Records whether key presses reach a control (object filters run after the window's own).
class ReachSpy : public QObject {
public:
    QList<int> keys;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress)
            keys << static_cast<QKeyEvent*>(e)->key();
        return false;
    }
};

}  // namespace

class ShetKeys : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        param("B15", "0");  // no label printer port to open
    }
    void TearDown() override
    {
        TFPos_Shet::Key_Fun_Record = nullptr;
        Chg_Mode = 0;
        Prn_Mode = 0;
        IC_Card_No.clear();
        ShetFixture::TearDown();
    }
    // The window shown and active with the focus in Ed_ID; codes recorded, not run.
    void showWindow()
    {
        create();
        w->Timer_Open->stop();
        w->show();
        QApplication::setActiveWindow(w);
        w->Ed_ID->setFocus();
        QApplication::processEvents();
    }
    void showRecording()
    {
        showWindow();
        TFPos_Shet::Key_Fun_Record = [this](int code) { codes << code; };
    }
    // One open-sale line in the scratch table, current on the screen.
    void addLine(const QString& ordNo, const QString& prnCode = "N", const QString& send = {},
                 const QString& salCode = "銷")
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare("INSERT INTO Pos_Data (Ord_No, PRN_Code, Send_Ord_No, Sal_Code) VALUES (?, ?, ?, ?)");
        q.addBindValue(ordNo);
        q.addBindValue(prnCode);
        q.addBindValue(send);
        q.addBindValue(salCode);
        ASSERT_TRUE(q.exec());
        w->ED_OR->setText(ordNo);
        w->Pos_Locate(ordNo);
    }
    QList<int> codes;
};

TEST_F(ShetKeys, KeyMapOnTheWindow)
{
    showRecording();
    ReachSpy spy;
    w->Ed_ID->installEventFilter(&spy);
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers mods;
        int chgMode;
        const char* entry;
        int code;  // 0: none
        bool reaches;
        const char* entryAfter;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Case cases[] = {
        {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier, 0, "", 1003, true, ""},
        {"Shift+F10", Qt::Key_F10, Qt::ShiftModifier, 0, "", 0, true, ""},
        {"Shift+F12", Qt::Key_F12, Qt::ShiftModifier, 0, "", 1012, true, ""},
        {"Ctrl+F4", Qt::Key_F4, Qt::ControlModifier, 0, "", 2004, true, ""},
        {"Ctrl+F4 in exchange mode", Qt::Key_F4, Qt::ControlModifier, 1, "", 0, false, ""},
        {"Ctrl+A in exchange mode", Qt::Key_A, Qt::ControlModifier, 1, "", 0, false, ""},
        {"Alt+F4", Qt::Key_F4, Qt::AltModifier, 0, "", 3004, false, ""},
        {"Alt+F6", Qt::Key_F6, Qt::AltModifier, 0, "", 3006, false, ""},
        {"F9", Qt::Key_F9, none, 0, "", 4009, false, ""},
        {"F9 after 01", Qt::Key_F9, none, 0, "01", 400901, false, ""},
        {"F9 after 011", Qt::Key_F9, none, 0, "011", 4009, false, "011"},
        {"Shift+Ctrl+F1", Qt::Key_F1, Qt::ShiftModifier | Qt::ControlModifier, 0, "", 4001, false, ""},
        {"F10", Qt::Key_F10, none, 0, "", 4010, false, ""},
        {"keypad Insert", Qt::Key_Insert, Qt::KeypadModifier, 0, "", 4021, false, ""},
        {"End", Qt::Key_End, none, 0, "", 4026, false, ""},
        {"Home", Qt::Key_Home, none, 0, "", 4027, false, ""},
        {"Up", Qt::Key_Up, none, 0, "", 4024, false, ""},
        {"Down", Qt::Key_Down, none, 0, "", 4025, false, ""},
        {"Right", Qt::Key_Right, none, 0, "", 4022, false, ""},
        {"Escape", Qt::Key_Escape, none, 0, "", 0, false, ""},
        {"Delete", Qt::Key_Delete, none, 0, "12", 0, false, "12"},
        {"digit", Qt::Key_5, none, 0, "12", 0, true, "125"},
        {"Alt+digit", Qt::Key_5, Qt::AltModifier, 0, "12", 0, true, "125"},
        {"Backspace", Qt::Key_Backspace, none, 0, "12", 0, true, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        codes.clear();
        spy.keys.clear();
        Chg_Mode = c.chgMode;
        w->Ed_ID->setText(QString::fromUtf8(c.entry));
        w->Ed_ID->setFocus();
        QTest::keyClick(w->Ed_ID, Qt::Key(c.key), c.mods);
        EXPECT_EQ(codes, c.code ? QList<int>{c.code} : QList<int>{});
        EXPECT_EQ(w->FunNum, c.code);
        EXPECT_EQ(spy.keys.contains(c.key), c.reaches);
        EXPECT_EQ(w->Ed_ID->text(), QString::fromUtf8(c.entryAfter));
    }
}

TEST_F(ShetKeys, LeftInTheEntryFieldRunsItsCodeAndLeavesTheCaret)
{
    showRecording();
    w->Ed_ID->setText("4711");
    w->Ed_ID->setCursorPosition(2);
    QTest::keyClick(w->Ed_ID, Qt::Key_Left);
    EXPECT_EQ(codes, QList<int>{4023});
    EXPECT_EQ(w->Ed_ID->cursorPosition(), 2);
    // A press no control takes is mapped once, however far it propagates.
    codes.clear();
    QTest::keyClick(w->Edit13, Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(codes, QList<int>{1003});
}

TEST_F(ShetKeys, HeldMouseButtonIsPartOfTheModifierSet)
{
    showRecording();
    QWindow* win = w->windowHandle();
    ASSERT_NE(win, nullptr);
    const QPoint spot = w->Label71->mapTo(w, QPoint(2, 2));
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, spot);
    const bool held = QGuiApplication::mouseButtons() != Qt::NoButton;
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, spot);
    if (!held)
        GTEST_SKIP() << "the platform does not report held buttons";
    // Shift with a button held is not exactly Shift: the plain F1.
    EXPECT_EQ(codes, QList<int>{4001});
    // The rule itself, for every set.
    EXPECT_EQ(KeyMap::modSet(Qt::ShiftModifier, Qt::NoButton), KeyMap::ModSet::Shift);
    EXPECT_EQ(KeyMap::modSet(Qt::ControlModifier | Qt::KeypadModifier, Qt::NoButton), KeyMap::ModSet::Ctrl);
    EXPECT_EQ(KeyMap::modSet(Qt::AltModifier, Qt::RightButton), KeyMap::ModSet::Other);
}

TEST_F(ShetKeys, ShiftOrCtrlArrowsStillMoveTheFocus)
{
    showRecording();
    w->Edit1->setFocus();
    QApplication::processEvents();
    QTest::keyClick(w->Edit1, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), w->Edit1);
    EXPECT_TRUE(codes.isEmpty());
    // The plain arrow is a function code and leaves the focus to it.
    w->Edit1->setFocus();
    QTest::keyClick(w->Edit1, Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    EXPECT_EQ(codes, QList<int>{4024});
}

TEST_F(ShetKeys, EnterMovesTheFocusToTheEntryFieldAndStillReachesItsTarget)
{
    showRecording();
    ReachSpy spy;
    w->Edit13->installEventFilter(&spy);
    w->Edit13->setFocus();
    QTest::keyClick(w->Edit13, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->Ed_ID);
    EXPECT_EQ(spy.keys, QList<int>{Qt::Key_Enter});
    // The promotion memo never keeps the focus.
    w->Memo2->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), w->Ed_ID);
}

TEST_F(ShetKeys, ModalDialogKeepsItsKeys)
{
    showRecording();
    QDialog d(w);
    auto* field = new QLineEdit(&d);
    d.show();
    QTest::keyClick(field, Qt::Key_F3);
    EXPECT_TRUE(codes.isEmpty());
}

TEST_F(ShetKeys, RefusalsFollowTheTable)
{
    struct Case {
        int code;
        bool saleOpen, lines;
        int chgMode;
        const char* k;  // the enable parameter the code needs, set to "Y"
        bool allowed;
    };
    const Case cases[] = {
        {1001, true, false, 0, nullptr, false}, {1001, true, true, 0, nullptr, true},
        {1003, true, true, 1, nullptr, false},  {1003, false, true, 0, nullptr, false},
        {1009, true, true, 0, nullptr, false},  {1009, true, true, 0, "K11", true},
        {2004, false, false, 1, nullptr, true}, {2003, false, true, 0, "K02", true},
        {4003, true, true, 0, "K25", true},     {4003, false, true, 0, "K25", false},
        {4009, true, true, 0, nullptr, false},  {3006, false, false, 0, nullptr, true},
        {4021, true, false, 0, "K21", true},    {2012, true, true, 0, "K08", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        FunCodes::State s;
        s.saleOpen = c.saleOpen;
        s.lines = c.lines;
        s.chgMode = c.chgMode;
        const QString k = c.k ? QString::fromLatin1(c.k) : QString();
        s.param = [k](const QString& code) { return code == k ? QStringLiteral("Y") : QStringLiteral("N"); };
        ASSERT_NE(FunCodes::find(c.code), nullptr);
        EXPECT_EQ(FunCodes::allowed(*FunCodes::find(c.code), s), c.allowed);
    }
    // Points pay when points / PO2 reach PO5; a PO2 that is no positive number counts as 100.
    EXPECT_TRUE(FunCodes::pointsEnough("500", "100", "5"));
    EXPECT_FALSE(FunCodes::pointsEnough("499", "100", "5"));
    EXPECT_TRUE(FunCodes::pointsEnough("500", "0", "5"));
    EXPECT_FALSE(FunCodes::pointsEnough("0", "1", "0"));
    EXPECT_EQ(FunCodes::find(1010), nullptr);
}

TEST_F(ShetKeys, RefusedCodeEndsTheEventWhereItStands)
{
    showWindow();
    w->Edit13->setFocus();
    QApplication::processEvents();
    // Quantity with no sale open: refused, the focus stays, nothing is asked or shown.
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4021); }));
    EXPECT_EQ(QApplication::focusWidget(), w->Edit13);
    // F9 alone is always refused; Alt+F6 has no action but brings the focus back to Ed_ID.
    QTest::keyClick(w->Edit13, Qt::Key_F9);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit13);
    QTest::keyClick(w->Edit13, Qt::Key_F6, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->Ed_ID);
    // A refused button: its code never runs, so no step after it either.
    w->Edit13->setFocus();
    w->sFunNum_4021->setEnabled(true);
    w->sFunNum_4021->show();
    QTest::mouseClick(w->sFunNum_4021, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit13);
    EXPECT_TRUE(dlg.shown.isEmpty());
    // The line guards read the current line of the open sale: a printed line is not deleted.
    param("K25", "Y");
    w->Ini_Data();
    Sal_New = 0;
    addLine("01", "Y");
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4003); }));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY").toInt(), 0);
}

TEST_F(ShetKeys, OwnCodes)
{
    param("K09", "Y");
    param("TMP", "N");
    create();
    int scanDuring = -1;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        scanDuring = Scan_Target;
        return 0;
    };
    // F1: the product test window while the scanner feeds it.
    w->Key_Fun(4001);
    EXPECT_EQ(modals, QStringList{"TFPdc_Test|商品/條碼試刷"});
    EXPECT_EQ(scanDuring, 1);
    EXPECT_EQ(Scan_Target, 0);
    // F5 empties the entry field.
    w->Ed_ID->setText("123");
    w->Key_Fun(4005);
    EXPECT_EQ(w->Ed_ID->text(), "");
    // Ctrl+F11: a new sale, then the order inquiry, freed afterwards.
    modals.clear();
    w->Ed_Mess->setText("old");
    w->Key_Fun(2011);
    EXPECT_EQ(modals, QStringList{"TFChk_MchIP|查詢作業..."});
    EXPECT_EQ(w->Ed_Mess->text(), "");
    // Not while a line-by-line invoice is open: its printed lines would go unrecorded.
    modals.clear();
    Sal_New = 0;  // the line belongs to an open sale
    addLine("01");
    w->Edit3->setText("Y");
    Prn_Mode = 1;
    w->Key_Fun(2011);
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(dlg.texts(), QStringList{"當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(w->ED_OR->text(), "01");
    Prn_Mode = 0;
    dlg.shown.clear();
    w->Key_Fun(2011);
    EXPECT_EQ(modals, QStringList{"TFChk_MchIP|查詢作業..."});
    // The temporary item while its key is off: the message and nothing else.
    w->Key_Fun(2999);
    EXPECT_EQ(dlg.texts(), QStringList{"<暫用鍵_禁用>..\r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(w->Ed_ID->text(), "");
}

TEST_F(ShetKeys, FunctionButtonsRunTheCodeInTheirName)
{
    create();
    QList<int> got;
    TFPos_Shet::Key_Fun_Record = [&](int code) { got << code; };
    const QList<QPushButton*> buttons = w->findChildren<QPushButton*>(QRegularExpression("^sFunNum_\\d{4}$"));
    // The shared handler serves the 25 buttons; the others have handlers of their own.
    const QStringList own = {"sFunNum_1001", "sFunNum_4010", "sFunNum_2009", "sFunNum_4012", "sFunNum_1009"};
    int served = 0;
    for (QPushButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        got.clear();
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
        if (own.contains(b->objectName())) {
            // The settle button's own handler closes an open allowance entry, then settles; the
            // hold button's passes the code in its name.
            EXPECT_EQ(got, b == w->sFunNum_4010   ? QList<int>{4010}
                           : b == w->sFunNum_1001 ? QList<int>{1001}
                                                  : QList<int>{});
            continue;
        }
        ++served;
        EXPECT_EQ(got, QList<int>{b->objectName().mid(8).toInt()});
    }
    EXPECT_EQ(served, 25);
    // With lines in the sale, "改單" and "交班表" refuse with the message.
    addLine("01");
    got.clear();
    for (QPushButton* b : {w->sFunNum_2011, w->sFunNum_4006})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_TRUE(got.isEmpty());
    EXPECT_EQ(dlg.texts(), QStringList(2, "當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續."));
    // The keys still act.
    w->Key_Fun(2011);
    EXPECT_EQ(got, QList<int>{2011});
}

TEST_F(ShetKeys, KeypadTypesIntoTheEntryField)
{
    create();
    w->Ed_ID->clear();
    QTest::mouseClick(w->sPubNum[12], Qt::LeftButton);  // backspace on empty
    EXPECT_EQ(w->Ed_ID->text(), "");
    for (int n : {1, 0, 10, 9})
        QTest::mouseClick(w->sPubNum[n], Qt::LeftButton);
    EXPECT_EQ(w->Ed_ID->text(), "10009");
    QTest::mouseClick(w->sPubNum[12], Qt::LeftButton);
    EXPECT_EQ(w->Ed_ID->text(), "1000");
    // While the keypad types the allowance, its field mirrors the entry.
    DisTTT_Keypad = 1;
    w->Ed_ID->clear();
    QTest::mouseClick(w->sPubNum[5], Qt::LeftButton);
    QTest::mouseClick(w->sPubNum[0], Qt::LeftButton);
    EXPECT_EQ(w->Ed_DisTTT_B->text(), "50");
    DisTTT_Keypad = 0;
}

// The guards of the dispatcher as the window reads them: the line moves in line-by-line
// invoicing, the line codes on a gift that belongs to another line or on a line already on the
// line-by-line paper, the content mode outside invoice kind 8, the amount of a just-saved "29"
// line, and the invoice kind with its printer.
TEST_F(ShetKeys, DispatcherGuardsReadTheWindow)
{
    for (const char* k : {"K08", "K21", "K22", "K23"})
        param(k, "Y");
    showWindow();
    w->Ini_Data();
    struct Case {
        const char* name;
        int code;
        std::function<void()> set;
        bool runs;
    };
    // Line 02 (current) made a gift, of line 01 or of its own.
    const auto gift = [this](const QString& of) {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare("UPDATE Pos_Data SET Send_Ord_No = ?, Sal_Code = ? WHERE Ord_No = '02'");
        q.addBindValue(of);
        q.addBindValue(QStringLiteral("贈"));
        q.exec();
    };
    const auto giftLine = [gift] { gift("01"); };
    // Line 02 (current) on the line-by-line paper already: what it was printed with stays.
    const auto printedLine = [] {
        Prn_Mode = 1;
        QSqlQuery(DM->Tmp_Database()).exec("UPDATE Pos_Data SET PRN_Code = 'Y' WHERE Ord_No = '02'");
    };
    const Case cases[] = {
        {"up, line by line", 4024, [] { Prn_Mode = 1; }, false},
        {"down, line by line", 4025, [] { Prn_Mode = 1; }, false},
        {"home, line by line", 4027, [] { Prn_Mode = 1; }, false},
        {"up", 4024, [] {}, true},
        {"home", 4027, [] {}, true},
        {"sale/return on a linked gift", 1011, giftLine, false},
        {"quantity on a linked gift", 4021, giftLine, false},
        {"plus one on a linked gift", 4022, giftLine, false},
        {"minus one on a linked gift", 4023, giftLine, false},
        {"sale/return on a gift of its own", 1011, [gift] { gift(""); }, true},
        {"quantity of a printed line", 4021, printedLine, false},
        {"plus one on a printed line", 4022, printedLine, false},
        {"minus one on a printed line", 4023, printedLine, false},
        {"amount of a printed line", 4012, printedLine, false},
        {"gift of a printed line", 1009, printedLine, false},
        {"sale/return of a printed line", 1011, printedLine, false},
        {"stamp price of a printed line", 2008, printedLine, false},
        {"content mode, kind 7", 2001, [this] { w->Ed_Inv3_SW->setCurrentText("7"); }, false},
        {"content mode, kind 8", 2001, [this] { w->Ed_Inv3_SW->setCurrentText("8"); }, true},
        {"amount of a saved 29 line", 4012, [this] { Sal_New = 1; w->Ed_Pdc_No->setText("2901"); }, false},
        {"amount of a saved line", 4012, [this] { Sal_New = 1; w->Ed_Pdc_No->setText("4710"); }, true},
        {"invoice kind with its printer", 2012, [] { Inv3_Port = 1; }, true},
        {"invoice kind without a printer", 2012, [] { Inv3_Port = 0; }, false},
    };
    for (const Case& c : cases) {
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        Sal_New = 0;
        Prn_Mode = 0;
        Inv3_Port = 0;
        w->Ed_Pdc_No->clear();
        addLine("01");
        addLine("02");
        c.set();
        dlg.shown.clear();
        dlg.inputAnswers = {""};
        EXPECT_EQ(runEvent([&] { w->Key_Fun(c.code); }), c.runs) << c.name;
        if (!c.runs) {
            EXPECT_TRUE(dlg.shown.isEmpty()) << c.name << qPrintable(dlg.texts().join('|'));
        }
    }
    Sal_New = 1;
    Inv3_Port = 0;
}
