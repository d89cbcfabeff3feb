// The customer pole display at the device: each model's bytes for a mode on a pseudo-terminal,
// written from the event loop, the newest content replacing a waiting one, errors shown in
// Label12 and logged, and the second screen fed whatever the display.
#include "core/Globals.h"
#include "core/StationValues.h"
#include "output/CustDisplay.h"
#include "output/DisplayLink.h"
#include "output/U2Screen.h"
#include "platform/StationSettings.h"
#include "tests/sale/ShetFixture.h"

#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>
#include <QTest>

namespace {

// Leads COM2 and COM4 to one pseudo-terminal, so the bytes arrive at the same end whichever of the
// two a model uses. The display type CO1 is left to each test, which must set it before create().
class ShetDisplay : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        pty = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(pty->ok());
        StationSettings::setValue("Ports/COM2", pty->a());
        StationSettings::setValue("Ports/COM4", pty->a());
        param("CO2", "2");
        param("A86", "N");
        param("B15", "0");
    }
    void TearDown() override
    {
        // These globals outlive the screen and would carry one test's sale into the next. The
        // pseudo-terminal goes last, after the base teardown, so the device still exists while the
        // screen is being taken down.
        Line_No = 0;
        Tot_Qty = 0;
        Line_Count = 0;
        Disp_Hold = 0;
        IC_Avail.clear();
        delete F2Screen;
        F2Screen = nullptr;
        ShetFixture::TearDown();
        pty.reset();
    }
    // Needs a created screen, since it writes into its widgets. The values must match expected()
    // one for one; a change here needs the same change there.
    void fields()
    {
        Line_No = 3;
        Tot_Qty = 5;
        Line_Count = 3;
        IC_Avail = "500";
        w->Edit2->setText("00123");
        w->Ed_Tot->setText("150");
        w->Ed_AccTOT->setText("150");
        w->Ed_Qty->setText("2");
        w->ED_Price->setText("50");
        w->ED_AMT->setText("100");
        w->Ed_Pdc_Name->setText(QStringLiteral("紅茶拿鐵"));
        w->Ed_Rel_Rcv->setText("200");
        w->Ed_Change->setText("50");
    }
    // Built from constants and not read back from the screen, so a field the screen fails to pass
    // on shows up as a difference. A test that edits a widget afterwards has to adjust its copy.
    CustDisplay::Fields expected() const
    {
        CustDisplay::Fields f;
        f.lineNo = 3;
        f.saleQtyTotal = 5;
        f.lineCount = 3;
        f.salNo = "00123";
        f.tot = f.accTot = "150";
        f.qty = "2";
        f.price = "50";
        f.amt = "100";
        f.pdcName = QStringLiteral("紅茶拿鐵");
        f.relRcv = "200";
        f.change = "50";
        f.icAvail = "500";
        return f;
    }
    // Waits until the link has closed the port again.
    bool settled() { return QTest::qWaitFor([&] { return !w->Disp_Com_GE->isOpen() && !w->Disp_Com_FJ->isOpen() && w->displayLink()->idle(); }, 3000); }
    std::unique_ptr<PtyPair> pty;
};

}  // namespace

TEST_F(ShetDisplay, EachModelWritesItsBytesForTheModeWithoutHoldingTheCaller)
{
    struct Case {
        const char* type;
        int mode;
    } cases[] = {{"1", 1}, {"1", 2}, {"2", 1}, {"2", 5}, {"3", 1}, {"3", 2}, {"3", 3}, {"5", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " mode " + std::to_string(c.mode));
        param("CO1", c.type);
        create();
        w->Timer_Open->stop();
        fields();
        w->Disp_Com_Open(c.mode);
        // Nothing is written before the event loop runs: the entry goes on at once.
        EXPECT_FALSE(w->displayLink()->idle());
        // The result is dereferenced, so the table above may hold only pairs of type and mode for
        // which bytesFor has bytes.
        const QByteArray want = *CustDisplay::bytesFor(QString(c.type).toInt(), c.mode, expected());
        ASSERT_TRUE(settled());
        // The pseudo-terminal buffers what was written during the wait, so reading after the port
        // has closed loses nothing.
        EXPECT_EQ(pty->readB(want.size()), want);
        EXPECT_TRUE(w->Label12->text().isEmpty());
        EXPECT_EQ(Disp_Hold, c.mode == 6 ? 6 : 0);
        // Mode 6 leaves its number in this global; cleared by hand, it cannot affect the next
        // case.
        Disp_Hold = 0;
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
    }
}

TEST_F(ShetDisplay, CallsInARowShowTheNewestContentAfterTheOneOnTheWire)
{
    param("CO1", "3");
    create();
    w->Timer_Open->stop();
    fields();
    w->Disp_Com_Open(1);
    // The first content is on the wire (the port stays open for the hold after it); of the two
    // given meanwhile only the newer is written.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Disp_Com_FJ->isOpen(); }, 3000));
    w->Ed_Change->setText("75");
    w->Disp_Com_Open(2);
    w->Ed_Change->setText("80");
    w->Disp_Com_Open(2);
    // Traced: mode 1 goes out with change 50, the mode 2 content with 75 waits, and the one with
    // 80 takes its place. The wire carries the 50 and 80 contents in that order.
    CustDisplay::Fields newest = expected();
    newest.change = "80";
    const QByteArray want = CustDisplay::typeWD(1, expected()) + CustDisplay::typeWD(2, newest);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pty->readB(want.size()), want);
    // A further byte within 100 ms would mean that the replaced content was sent after all.
    EXPECT_TRUE(pty->readB(1, 100).isEmpty());
}

TEST_F(ShetDisplay, ADisplayThatCannotBeOpenedIsShownAndLoggedAndTheSaleGoesOn)
{
    param("CO1", "3");
    StationSettings::setValue("Ports/COM2", home() + "/no-such-tty");
    create();
    w->Timer_Open->stop();
    fields();
    w->Disp_Com_Open(1);
    // The port is opened from the event loop, after Disp_Com_Open has returned, so the failure can
    // be seen only by waiting for the label.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Label12->text().isEmpty(); }, 3000));
    EXPECT_EQ(w->Label12->text(), QStringLiteral("客顯異常....."));
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains("COM2"));
    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.texts().join("|"));
    // A display that works again clears the message.
    StationSettings::setValue("Ports/COM2", pty->a());
    // The screen is not created again, so this call works only if the device name is looked up
    // anew for each opening.
    w->Disp_Com_Open(1);
    ASSERT_TRUE(settled());
    EXPECT_EQ(pty->readB(CustDisplay::typeWD(1, expected()).size()), CustDisplay::typeWD(1, expected()));
    EXPECT_TRUE(w->Label12->text().isEmpty());
}

TEST_F(ShetDisplay, NoPortOrNoDriverSendsNothingYetTheSecondScreenIsFed)
{
    struct Case {
        const char* type;
        const char* port;
    } cases[] = {{"3", "0"}, {"4", "2"}, {"0", "2"}};
    // The first case has a driver but no port; the other two have a port but a type without a
    // driver.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        param("CO1", c.type);
        param("CO2", c.port);
        param("A86", "Y");
        F2Screen = new TF2Screen();
        create();
        w->Timer_Open->stop();
        fields();
        w->Disp_Com_Open(1);
        // Idle straight after the call, before any event has run, means no job was queued at all;
        // with a working display the link is busy at this point.
        EXPECT_TRUE(w->displayLink()->idle());
        EXPECT_TRUE(pty->readB(1, 100).isEmpty());
        // Line_No 3 is padded to two digits and joined to the product name, giving 03=>紅茶拿鐵.
        EXPECT_EQ(F2Screen->Label1->text().trimmed(), QStringLiteral("03=>紅茶拿鐵"));
        // A new second screen per case keeps the text of the previous one from satisfying the
        // check.
        delete F2Screen;
        F2Screen = nullptr;
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
    }
}
