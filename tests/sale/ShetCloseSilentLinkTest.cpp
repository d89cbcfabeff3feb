// The sale screen's close confirmed while the link to the station database on the server is
// silent: refused with the lost-link words and nothing stopped, so once the link answers again
// the invoices still print, the customer display still shows the sale and every timer that ran
// still runs.
#include "tests/sale/ServerShetFixture.h"

#include "core/Globals.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "output/DisplayLink.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QSerialPort>

namespace {

class ShetCloseSilentLink : public ServerShetFixture, public testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        ServerShetFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        display = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(display->ok());
        stationData();
        // The four-line customer display on COM2, no second screen, no label printer, and the
        // drawer kick of the label timer into a file.
        param(QStringLiteral("CO1"), QStringLiteral("3"));
        param(QStringLiteral("CO2"), QStringLiteral("2"));
        param(QStringLiteral("A86"), QStringLiteral("N"));
        param(QStringLiteral("B15"), QStringLiteral("0"));
        param(QStringLiteral("P05"), QStringLiteral("KICK"));
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Printers/KICK"), QStringLiteral("file:kick.bin")));
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Ports/COM2"), display->a()));
        openScreen();
        // The invoices go through the print queue and its drain to the port-7 file.
        ASSERT_EQ(Inv_Port, 7);
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Database/LinkCheckSeconds"), QStringLiteral("1")));
    }
    void TearDown() override
    {
        ServerShetFixture::TearDown();
        display.reset();
    }
    static bool saleOpen() { return GetParam(); }

    // A tea (S 25, M 30) paid by card and settled: stored, its invoice queued.
    void cardSale(const QString& code = QStringLiteral("S"))
    {
        type(code);
        payByCard();
        settle();
        ASSERT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    }
    // Waits (bounded) until the port file holds the invoice numbered no.
    bool printed(const QString& no)
    {
        const QString line = QStringLiteral("CO:%1\n").arg(no);
        return QTest::qWaitFor([&] { return Text950::decode(readFile("LPT1_DOC.TXT")).contains(line); }, 10000);
    }
    // What the customer display was given since the last call, once its jobs have ended.
    QString shown()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return w->displayLink()->idle() && !w->Disp_Com_FJ->isOpen(); }, 5000));
        return Text950::decode(display->readB(1 << 16, 300));
    }
    QString runningTimers() const
    {
        QStringList r;
#define RUNNING(name, ms) \
    if (w->name->isActive()) \
        r << QStringLiteral(#name);
        POS_SHET_TIMERS(RUNNING)
#undef RUNNING
        return r.join(QLatin1Char(' '));
    }
    std::unique_ptr<PtyPair> display;
};

}  // namespace

// A sale printed, then the close confirmed while the link is silent: right after a settle (the
// label timer running), or with a sale open. The close is refused with the lost-link words, the
// window stays and every timer runs as before; once the link answers, the settled sale's invoice
// and the next card sale's invoice print, the display shows that sale's amount and change, and
// the timers that ran before the close run.
TEST_P(ShetCloseSilentLink, ARefusedCloseLeavesThePrintingTheDisplayAndTheTimersRunning)
{
    cardSale();
    ASSERT_TRUE(printed(QStringLiteral("AB00000100"))) << "the first sale prints";
    if (saleOpen()) {
        shown();
        type(QStringLiteral("M"));
    } else {
        cardSale();
    }
    // No event runs from here to the close: the timers are as the sale left them.
    display->readB(1 << 16, 0);
    const QString running = runningTimers();
    ASSERT_TRUE(running.split(QLatin1Char(' ')).contains(QStringLiteral("Timer_Prin"))) << qPrintable(running);
    if (!saleOpen()) {
        ASSERT_TRUE(running.split(QLatin1Char(' ')).contains(QStringLiteral("Timer_Cash"))) << qPrintable(running);
    }

    dlg.shown.clear();
    relay->silence();
    QCloseEvent close;
    EXPECT_FALSE(relay->waitedOnTheLink([&] { QApplication::sendEvent(w, &close); }))
        << "the close waited on the silent link";
    relay->restore();
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(dlg.texts(), (QStringList{QStringLiteral("\r\n是否結束<>收銀作業0<> !!"), StationLink::lostMessage()}));
    EXPECT_EQ(FPos_Shet, w);
    EXPECT_EQ(runningTimers().toStdString(), running.toStdString());
    EXPECT_FALSE(w->closePending());

    // The link answers again.
    ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(DM->lastError());
    dlg.shown.clear();
    QString next = QStringLiteral("AB00000101");
    if (saleOpen()) {
        payByCard();
        settle();
        ASSERT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    } else {
        EXPECT_TRUE(printed(next)) << "the sale settled before the close prints";
        next = QStringLiteral("AB00000102");
        cardSale(QStringLiteral("M"));
    }
    // Taken before the event loop runs again: the label timer the settle started is still on.
    const QStringList afterSale = runningTimers().split(QLatin1Char(' '));
    for (const QString& timer : running.split(QLatin1Char(' ')))
        EXPECT_TRUE(afterSale.contains(timer)) << qPrintable(timer) << " no longer runs";
    EXPECT_TRUE(printed(next)) << "the next sale prints";
    EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN")), 3 - int(saleOpen()));
    const QString customer = shown();
    EXPECT_TRUE(customer.contains(QStringLiteral("實收:    30"))) << qPrintable(customer);
    EXPECT_TRUE(customer.contains(QStringLiteral("找錢:     0"))) << qPrintable(customer);
    EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
}

INSTANTIATE_TEST_SUITE_P(SaleOpenOrNot, ShetCloseSilentLink, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "SaleOpen" : "NoSaleOpen"; });
