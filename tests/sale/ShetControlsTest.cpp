/*
 * Drives the sale screen through its function codes, its timer handler and Qt events, then checks
 * the outcome in widgets, database rows, recorded dialogs and bytes read from a pseudo-terminal.
 * Station parameters are mostly stored before create(), because the screen loads them while it is
 * built; a test that needs other values deletes the screen, clears w and creates a new one. Dialog
 * answers are queued ahead of the call that asks for them.
 */
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "tests/support/PrintedQueue.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QSerialPort>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

using ShetControls = ShetFixture;

TEST_F(ShetControls, SignOnTimerOpensTheStartScreenOnceAndReloads)
{
    create();
    ASSERT_TRUE(w->Timer_Open->isActive());
    // Both values are set after create(), so the running screen can pick up A89 only by loading
    // the parameters again, and the flag has to be turned from "Y" to "N" by the handler itself.
    Scr2_Shown = "Y";
    param("A89", "2");
    w->Take_Type->setText("內用");
    // Called directly instead of waiting for the tick. The handler has to stop its own timer, or a
    // later tick could open the start screen a second time.
    w->Timer_OpenTimer();
    EXPECT_FALSE(w->Timer_Open->isActive());
    EXPECT_EQ(Scr2_Shown, "N");
    ASSERT_EQ(modals.size(), 1);
    EXPECT_TRUE(modals[0].startsWith("TFPos_Check|")) << qPrintable(modals[0]);
    EXPECT_EQ(w->Take_Type->text(), "外送");  // the parameters were loaded again, with a new sale
}

TEST_F(ShetControls, DrawerOnComPortWithItsLog)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM3", pty.a());
    param("CRS", "3");
    param("A12", "2");
    param("B15", "0");  // the label printer's built-in port is COM3 too
    create();
    // The clock stands still for the whole test, so both openings fall in minute 10:30. The stored
    // date counts years from 1911: 2026 - 1911 gives 115, hence 115/12/15 in the row inserted
    // below.
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 30, 5)));
    w->Key_Fun(1012);
    EXPECT_EQ(pty.readB(2), QByteArray("\x1b\x47"));
    // The port is held just for the kick and is closed again when Key_Fun returns.
    EXPECT_FALSE(w->CASH_Com->isOpen());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_TYPE = '00001'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT KEY_NAME FROM LOC_KEY WHERE KEY_TYPE = '00001'").toString(), "開錢櫃");
    // A second opening in the same minute leaves one row; sign-on rows stay.
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '10:30', '001', '1')");
    // Drawer rows carry CLASS_NO '*'. The sign-on row above has the same date and minute but class
    // '1', so a duplicate check on date and time alone would hit it too.
    w->Key_Fun(1012);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_LOGIN WHERE CLASS_NO = '*'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT ETIME FROM LOC_LOGIN WHERE CLASS_NO = '*'").toString(), "10:30");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_LOGIN WHERE CLASS_NO = '1'").toInt(), 1);
}

// Runs code 1012 once per case on a fresh screen. Each attempt leaves a drawer row whatever its
// outcome: ETIME holds the time when the kick was queued and 失敗 when it was refused or could not
// be sent.
TEST_F(ShetControls, DrawerRefusedOrUnreachableLogsFailure)
{
    struct Case {
        const char* cpa;
        const char* crs;
        const char* invPort;
        QStringList passwords;
        int queued;
        bool queueFails;
        const char* told;  // start of the error box, empty: none
    };
    // CPA with a wrong password; a drawer port that does not exist; CRS 0 queues the kick on the
    // invoice printer; CRS 0 on a station without one; a kick that cannot be queued.
    const Case cases[] = {{"Y", "0", "1", {""}, 0, false, ""},
                          {"N", "4", "0", {}, 0, false, "Can't open specified port (COM4)"},
                          {"Y", "0", "1", {"OK"}, 1, false, ""},
                          {"N", "0", "0", {}, 0, false, "錢櫃指令傳送失敗 (無發票機)."},
                          {"N", "0", "1", {}, 0, true, "列印資料存檔失敗: "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cpa) + c.crs + c.invPort + (c.queueFails ? " queue fails" : ""));
        exec("DELETE FROM LOC_LOGIN");
        StationSettings::setValue("Ports/COM4", home() + "/missing-tty");
        param("CPA", c.cpa);
        param("CRS", c.crs);
        param("A08", c.invPort);
        create();
        // Dropped once the screen exists, so its creation succeeds and just the kick meets the
        // missing table.
        if (c.queueFails) {
            QSqlQuery drop(DM->Tmp_Database());
            ASSERT_TRUE(drop.exec("DROP TABLE Prn_Data"));
        }
        dlg.passwordAnswers = c.passwords;
        // Creation can warn about serial ports this machine lacks; clearing here leaves the boxes
        // of the kick alone to be judged.
        dlg.shown.clear();
        w->Key_Fun(1012);
        if (!c.queueFails) {
            EXPECT_EQ(PrintedQueue::takeLines(DM->Tmp_Database()).size(), c.queued);
        }
        // The third case is the one that succeeds: password "OK", CRS 0 and invoice port 1 queue
        // one line, and ETIME gets the fixture's 09:00.
        const QString end = scalar("SELECT ETIME FROM LOC_LOGIN WHERE CLASS_NO = '*'").toString();
        EXPECT_EQ(end, c.queued ? "09:00" : "失敗");
        QStringList boxes;
        for (const auto& s : dlg.shown)
            if (s.kind == "Sys")
                boxes << s.text;
        // An empty told means no error box may appear. Otherwise the last box is compared by its
        // start, since the queue failure adds a reason after the colon.
        if (*c.told)
            EXPECT_TRUE(!boxes.isEmpty() && boxes.last().startsWith(QString::fromUtf8(c.told))) << qPrintable(boxes.join('|'));
        else
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join('|'));
        delete w;
        w = nullptr;
    }
}

// Code 2012 steps the kind in a ring, 7 to 8, 0, 2, 3 and back to 7, and sets the switch in Edit3
// along with it. Five steps therefore end on the starting kind, which the checks after the loop
// rely on.
TEST_F(ShetControls, InvoiceKindCodesAndLists)
{
    param("K08", "Y");
    param("A45", "1");
    create();
    ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "7");
    QStringList kinds, switches;
    for (int i = 0; i < 5; ++i) {
        w->Key_Fun(2012);
        kinds << w->Ed_Inv3_SW->currentText();
        switches << w->Edit3->text();
        // isHidden() reports an explicit hide even while the window itself is not shown, where
        // isVisible() would be false for every kind.
        EXPECT_EQ(w->fcImageBtn34->isHidden(), kinds.last() != "8");
    }
    EXPECT_EQ(kinds, QStringList({"8", "0", "2", "3", "7"}));
    EXPECT_EQ(switches, QStringList({"Y", "N", "U", "U", "Y"}));
    EXPECT_EQ(w->ED_Inv3_sw_Name->text(), "簡二聯發票");

    // Content mode steps only for kind 8.
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(2001); }));  // refused silently
    EXPECT_EQ(w->ED_Inv3_Mode->currentText(), "1");
    // One step from 7 to 8, the kind for which code 2001 is accepted, so the content mode can move
    // from 1 to 2.
    w->Key_Fun(2012);
    w->Key_Fun(2001);
    EXPECT_EQ(w->ED_Inv3_Mode->currentText(), "2");
    EXPECT_EQ(w->ED_Inv3_Mode_Name->text(), "文具一批");

    // The cashier's list: "2" sets the switch to "Y", "0" to "N".
    w->Ed_Inv3_SW->setCurrentText("2");
    w->Ed_Inv3_SWChange();
    EXPECT_EQ(w->Edit3->text(), "Y");
    EXPECT_EQ(w->ED_Inv3_sw_Name->text(), "手開二聯");
    w->Ed_Inv3_SW->setCurrentText("0");
    w->Ed_Inv3_SWChange();
    EXPECT_EQ(w->Edit3->text(), "N");
    delete w;
    w = nullptr;

    // Without the second printer Ctrl+F12 is refused.
    param("A45", "0");
    create();
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(2012); }));
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "7");
}

// The queued answers are 2, which declines the close, then 1, which confirms it. After the first
// nothing may be released; after the second the timers, the ports and the database are down and
// FPos_Shet is null.
TEST_F(ShetControls, ClosingAsksThenReleases)
{
    create();
    dlg.conAnswers = {2, 1};
    QCloseEvent refused;
    QApplication::sendEvent(w, &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(dlg.texts().last(), "\r\n是否結束<>收銀作業0<> !!");
    EXPECT_TRUE(db().isOpen());
    EXPECT_EQ(FPos_Shet, w);

    QCloseEvent accepted;
    // Sending the event directly skips QWidget::close(), which is what acts on WA_DeleteOnClose.
    // The screen thus survives an accepted close and its members can still be read below.
    QApplication::sendEvent(w, &accepted);
    EXPECT_TRUE(accepted.isAccepted());
    EXPECT_FALSE(w->Timer_Prin->isActive());
    EXPECT_FALSE(w->Timer_Open->isActive());
    EXPECT_FALSE(w->TSC_225Com->isOpen());
    EXPECT_FALSE(DM->Database1().isOpen());
    EXPECT_EQ(FPos_Shet, nullptr);
    EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(ShetControls, NamedFieldsAndScreenshot)
{
    param("A93", "中山店");
    create();
    // findChild() goes by object name, so a widget that exists as a member but was given no name
    // fails here.
    for (const char* name : {"Edit1", "Edit10", "Ed_ID", "Ed_Pub_Sal_No", "Label63", "NccLED1", "StatusBar1",
                             "sFunNum_4010", "sPubNum_14", "TypeInq_14", "Btn_Pdc22", "Btn_Price22", "Btn_BodA5",
                             "Btn_Bord54", "OrderInq_07", "GradBtn45", "led4", "ED_PPP1", "ed_PPP2", "Timer_Open",
                             "Timer_Fou", "TSC_225Com", "ScanCom", "bsSkinTabSheet4", "DBGridEh1"})
        EXPECT_NE(w->findChild<QObject*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    w->setWindowState(Qt::WindowNoState);  // the picture shows the smallest supported screen
    w->resize(1024, 768);
    w->show();
    QApplication::processEvents();
    w->Timer_Open->stop();  // no sign-on screen in this test
    const QPixmap shot = w->grab();
    // Lower bounds, because a pixmap from grab() is measured in device pixels and grows with the
    // screen's scale factor.
    EXPECT_GE(shot.width(), 1024);
    EXPECT_GE(shot.height(), 768);
    // Written where the build asks for it (the committed picture of the layout).
    const QByteArray out = qgetenv("POS_SHET_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(out)));
    }
}

// The plain arrows are function codes; the fields see them with Shift or Ctrl.
TEST_F(ShetControls, ArrowKeysMoveTheFocusInFieldsWithTagZero)
{
    create();
    // The sign-on screen would otherwise open while events are processed and disturb the focus.
    w->Timer_Open->stop();
    w->show();
    // Qt reports a focus widget just for the active window; without this focusWidget() could be
    // null.
    QApplication::setActiveWindow(w);
    w->Edit1->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), w->Edit1);
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    QApplication::sendEvent(w->Edit1, &up);
    // Which field comes next is left open. The test asks that Up leaves Edit1 and that Down from
    // there leads back to it.
    QWidget* next = QApplication::focusWidget();
    ASSERT_NE(next, w->Edit1);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::ControlModifier);
    QApplication::sendEvent(next, &down);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
    // A field whose Tag is set keeps the focus.
    w->Edit1->setProperty("Tag", 1);
    QKeyEvent up2(QEvent::KeyPress, Qt::Key_Up, Qt::ShiftModifier);
    QApplication::sendEvent(w->Edit1, &up2);
    EXPECT_EQ(QApplication::focusWidget(), w->Edit1);
}

// Opening must succeed although the device cannot set its control lines; the three bytes read at
// the far end show that the port also carries data.
TEST_F(ShetControls, PseudoTerminalWithoutModemLinesOpens)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM6", pty.a());
    param("B15", "0");
    create();
    // The invoice printer's port runs with DTR/RTS on; a pty has no such lines.
    ASSERT_TRUE(w->openPortWarn(w->MCH_Com, 6));
    EXPECT_TRUE(w->MCH_Com->isOpen());
    w->MCH_Com->write("INV");
    // No event loop runs here, so the write has to be pushed out by waiting for it.
    ASSERT_TRUE(w->MCH_Com->waitForBytesWritten(1000));
    EXPECT_EQ(pty.readB(3), QByteArray("INV"));
    EXPECT_TRUE(dlg.texts().filter("Can't open").isEmpty());
}
