// The serial scanner of the sale screen: codes from the port reach the sale entry or the
// window waiting for a code; a scan that would join a sale inside another window is dropped.
#include "tests/sale/EntryFixture.h"

#include "core/ui/InPut.h"
#include "core/ui/QtDialogs.h"
#include "platform/StationSettings.h"
#include "sale/IScanReceiver.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>

namespace {

class ShetScanner : public EntryFixture {
protected:
    void TearDown() override
    {
        ScanReceivers::set(1, nullptr);
        ScanReceivers::set(2, nullptr);
        EntryFixture::TearDown();
    }
    // Runs the event loop until the open sale holds n lines or the time is up.
    void waitForLines(int n, int ms = 5000)
    {
        const QDeadlineTimer deadline(ms);
        while (lines().size() < n && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
};

// A waiting window: what it got, and a member code it puts into the sale screen.
struct FakeReceiver : IScanReceiver {
    QStringList raw, codes;
    std::function<void(const QString&)> onCode;
    void scanRaw(const QString& c) override { raw << c; }
    void scanCode(const QString& c) override
    {
        codes << c;
        if (onCode)
            onCode(c);
    }
};

}  // namespace

TEST_F(ShetScanner, CodesFromTheScannerPortBecomeLines)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM3", pty.a());
    param("SC2", "3");
    param("PP1", "1");
    product("P1", "4710000000011", 20);
    product("P2", "4710000000028", 30);
    create();
    ASSERT_TRUE(w->ScanCom->isOpen());

    // One code in two pieces, one ended by CR LF, one unknown. The first code opens the
    // sale while the next one is already arriving.
    ASSERT_TRUE(pty.writeB("4710000000011\r471000"));
    QTest::qWait(50);
    ASSERT_TRUE(pty.writeB("0000028\r\n"));
    waitForLines(2);
    ASSERT_TRUE(pty.writeB("X1\r"));
    const QDeadlineTimer deadline(3000);
    while (boxes().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(lines(), QStringList({"4710000000011 1x20=20", "4710000000028 1x30=30"}));
    EXPECT_EQ(w->Ed_AccTOT->text(), "50");
    EXPECT_EQ(boxes().last(), QStringLiteral("<無此商品代號....>..(X1)"));
    EXPECT_EQ(Scan_Buf, "");
}

TEST_F(ShetScanner, ProductTestAndMemberRoutesReachTheirWindowWithTheirOwnCleanUp)
{
    create();
    FakeReceiver test, member;
    // Nothing waits: the codes are dropped.
    Scan_Target = 1;
    w->Scan_Deliver("012345678901");
    Scan_Target = 2;
    w->Scan_Deliver("#12345");

    ScanReceivers::set(1, &test);
    ScanReceivers::set(2, &member);
    member.onCode = [&](const QString& c) { w->Edit13->setText(c); };
    StationSettings::setValue("Scanner/MemberIssuer1", "12345678");
    StationSettings::setValue("Scanner/MemberIssuer2", "");

    Scan_Target = 1;
    w->Scan_Deliver("012345678901");
    w->Scan_Deliver("Z12345678");
    EXPECT_EQ(test.raw, QStringList({"012345678901", "Z12345678"}));
    EXPECT_EQ(test.codes, QStringList({"0012345678901", "Z12345678"}));

    Scan_Target = 2;
    Sal_New = 1;
    w->Scan_Deliver("#AB1234567890123456XY");
    EXPECT_EQ(member.codes, QStringList({"1234567890123456"}));
    EXPECT_EQ(Vip_Keep, "Y");
    Sal_New = 0;
    w->Scan_Deliver("AB9999999900");  // no issuer code: unchanged
    EXPECT_EQ(member.codes.last(), "AB9999999900");
    EXPECT_EQ(Vip_Keep, "");
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ShetScanner, ScanIntoTheOpenInputWindowAnswersIt)
{
    // The temporary item asks the real code in the real input window; the scan answers it.
    product("2999", "2999", 0, QStringLiteral("暫用"), {{"P_PU", "0"}});
    create();
    QtDialogs real;
    setDialogs(&real);
    int targetDuring = -1;
    QTimer::singleShot(0, [&] {
        targetDuring = Scan_Target;
        w->Scan_Deliver("WL7654321");
    });
    // Bounded: should the scan not close the window, it is closed after three seconds.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            d->done(0);
    });
    guard.start(3000);
    type("35!2999");
    setDialogs(&dlg);
    EXPECT_EQ(targetDuring, 3);
    EXPECT_EQ(Scan_Target, 0);
    EXPECT_EQ(col("TBAR_Code"), QStringList({"7654321"}));
    EXPECT_EQ(lines(), QStringList({"2999 1x35=35"}));
}

TEST_F(ShetScanner, NoScanJoinsTheSaleUnderAModalWindowOrDuringTheSettle)
{
    product("P1", "4710000000011", 20);
    create();
    w->show();
    QDialog checkout(w);
    checkout.setModal(true);
    checkout.show();
    ASSERT_EQ(QApplication::activeModalWidget(), &checkout);
    w->Scan_Deliver("4710000000011");
    EXPECT_EQ(snd.beeps, 1);
    EXPECT_TRUE(lines().isEmpty());

    // The keep-in-front timer raises the modal window, not the sale screen.
    w->Timer_FouTimer();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&checkout, 2000));
    checkout.hide();

    // While the settle runs, neither the scanner nor the entry adds a line.
    Save_Busy = 1;
    w->Scan_Deliver("4710000000011");
    type("4710000000011");
    Save_Busy = 0;
    EXPECT_EQ(snd.beeps, 3);
    EXPECT_TRUE(lines().isEmpty());
    w->Scan_Deliver("4710000000011");
    EXPECT_EQ(lines().size(), 1);
}
