// The sale screen's print queues at the device: lines appended through Inv_Prin_App /
// Inv_Prin_App3 and sent by the drain timers to a port-7 file, a parallel-port file and COM
// pseudo-terminals.
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/PrintDrain.h"
#include "output/PrintQueue.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/sale/ShetFixture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/PtyPair.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class ShetPrintQueueTest : public ShetFixture {
protected:
    // These globals outlive the form. Left set, a port would let the next test's timer send to it,
    // so they go back to 0, where the first queue is held.
    void TearDown() override
    {
        Inv_Kind = 0;
        Inv_Port = 0;
        Inv3_Port = 0;
        Prn3_Writing = 0;
        IC_Use_Amt = 0;
        ShetFixture::TearDown();
    }
    // Counts the lines still waiting in the given queue table of the scratch database. A line that
    // was sent is gone from it.
    int queued(const char* table) { return int(PrintQueue::rows(DM->Tmp_Database(), QString::fromLatin1(table)).size()); }
};

}  // namespace

TEST_F(ShetPrintQueueTest, FirstQueueGoesToTheFileOfPortSevenAndToAParallelPort)
{
    param("B15", "0");
    create();
    const QByteArray kick("\x1b\x70\x30\x32\xfa", 5);
    // Port 7 writes to LPT1_DOC.TXT, while 8 and 9 take their paths from the LPT1 and LPT2
    // settings. Port 10 goes on with LPT3 in a later test.
    struct Case {
        int port;
        QString file;
    } cases[] = {{7, file("LPT1_DOC.TXT")}, {8, file("lpt1.out")}, {9, file("lpt2.out")}};
    StationSettings::setValue("Ports/LPT1", file("lpt1.out"));
    StationSettings::setValue("Ports/LPT2", file("lpt2.out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        Inv_Kind = 0;
        Inv_Port = c.port;
        w->Inv_Prin_App(kick, QString(), QByteArray());
        // The text in the second argument does not reach the device: the file gets the bytes of
        // the first and the third, "abc" and the line end.
        w->Inv_Prin_App("abc", QStringLiteral("x"), "\n");
        // The timer's handler is called directly, so the test does not depend on real time
        // passing.
        w->Timer_PrinTimer();
        EXPECT_EQ(readFile(QFileInfo(c.file).fileName()), kick + "abc\n");
        EXPECT_EQ(queued(PrintQueue::First), 0);
        // An empty tick leaves the file as it is; the next lines are added behind.
        w->Timer_PrinTimer();
        w->Inv_Prin_App("def", QString(), "\n");
        w->Timer_PrinTimer();
        EXPECT_EQ(readFile(QFileInfo(c.file).fileName()), kick + "abc\ndef\n");
        // This timer goes on running with an empty queue because it also does side jobs such as
        // the clock label. The third printer's timer stops instead.
        EXPECT_TRUE(w->Timer_Prin->isActive());
    }
    EXPECT_TRUE(dlg.texts().filter(QStringLiteral("發票機")).isEmpty()) << dlg.texts().join('|').toStdString();
}

TEST_F(ShetPrintQueueTest, NothingIsSentForDotMatrixInvoicesOrWithoutAPort)
{
    create();
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 8, 7)));
    // Each pair has one reason to hold the line: kind 3 despite a usable port, then no port
    // despite a usable kind.
    for (auto [kind, port] : {std::pair{3, 7}, std::pair{0, 0}}) {
        Inv_Kind = kind;
        Inv_Port = port;
        w->Inv_Prin_App("abc", QString(), "\n");
        w->Timer_PrinTimer();
        EXPECT_FALSE(QFileInfo::exists(file("LPT1_DOC.TXT")));
        // The side jobs run all the same.
        EXPECT_EQ(w->Label71->text(), QStringLiteral("09:08:07"));
    }
    // Held lines are kept and not thrown away: one from each round.
    EXPECT_EQ(queued(PrintQueue::First), 2);
}

TEST_F(ShetPrintQueueTest, IndicatorsBlinkWhileAmountIsDueAndCardPays)
{
    create();
    // Without a port nothing is sent, so only the side jobs of the tick are at work.
    Inv_Port = 0;
    Sal_New = 0;
    w->Ed_AccTOT->setText("120");
    IC_Use_Amt = 50;
    QStringList due, ic;
    // The colour changes once per tick, so three ticks show one full change and back.
    for (int i = 0; i < 3; ++i) {
        w->Timer_PrinTimer();
        due << w->fcImageBtn24->property("colour").toString();
        ic << w->fcImageBtn36->property("colour").toString();
    }
    EXPECT_EQ(due, (QStringList{"lime", "green", "lime"}));
    EXPECT_EQ(ic, (QStringList{"#4080FF", "green", "#4080FF"}));
    // The third tick left the button lime. A blinking button would go green and then lime again,
    // so two greens in a row prove that it rests. Text that is not a number counts as nothing due.
    for (const char* text : {"0", "abc"}) {
        w->Ed_AccTOT->setText(QString::fromLatin1(text));
        w->Timer_PrinTimer();
        EXPECT_EQ(w->fcImageBtn24->property("colour").toString(), "green");
    }
    // TearDown does not reset this global, so it is done here.
    Sal_New = 1;
}

TEST_F(ShetPrintQueueTest, FailingPortIsToldOnceKeepsTheLinesAndIsRetried)
{
    create();
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)));
    Inv_Kind = 0;
    Inv_Port = 8;
    // The folder does not exist, so the port file cannot be opened.
    StationSettings::setValue("Ports/LPT1", file("no-such-folder/lpt1"));
    w->Inv_Prin_App("abc", QString(), "\n");
    w->Timer_PrinTimer();
    w->Timer_PrinTimer();
    // The clock is moved on by five seconds so that another try is due. Three ticks with the port
    // failing still give one message, and the line stays queued.
    clock.set(clock.now().addSecs(5));
    w->Timer_PrinTimer();
    EXPECT_EQ(dlg.texts().filter(QStringLiteral("發票機列印失敗")).size(), 1);
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains("lpt1"));
    EXPECT_EQ(queued(PrintQueue::First), 1);
    EXPECT_TRUE(w->Timer_Prin->isActive());
    // The printer is back: the kept line goes at the next try.
    QDir(home()).mkpath("no-such-folder");
    clock.set(clock.now().addSecs(5));
    w->Timer_PrinTimer();
    EXPECT_EQ(readFile("no-such-folder/lpt1"), QByteArray("abc\n"));
    EXPECT_EQ(queued(PrintQueue::First), 0);
}

TEST_F(ShetPrintQueueTest, ALineTheDiskRefusesLeavesNothingInTheFileAndGoesWholeAtTheRetry)
{
    create();
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)));
    Inv_Kind = 0;
    Inv_Port = 7;
    const QByteArray head("CO:AB00000100\r\n");
    const QByteArray item = "4710000000011 " + Text950::encode(QStringLiteral("紅茶")) + "     1     30\r\n";
    // The line end is cut off the text and handed over as the tail, so the file receives exactly
    // head.
    w->Inv_Prin_App(head.chopped(2), QString(), "\r\n");
    w->Timer_PrinTimer();
    ASSERT_EQ(readFile("LPT1_DOC.TXT"), head);
    w->Inv_Prin_App(item.chopped(2), QString(), "\r\n");
    {
        // Room for ten more bytes: the item line does not fit.
        FileSizeLimit tenBytes(rlim_t(head.size() + 10));
        // head has 15 bytes, so the limit is 25, while the item line needs 33 more and would end
        // at 48. The write therefore breaks off inside the line.
        w->Timer_PrinTimer();
    }
    // The part already written must be taken back. Otherwise the retry, which sends the whole
    // line, would leave its beginning in the file twice.
    EXPECT_EQ(readFile("LPT1_DOC.TXT"), head);
    EXPECT_EQ(dlg.texts().filter(QStringLiteral("發票機列印失敗")).size(), 1);
    EXPECT_EQ(queued(PrintQueue::First), 1);
    // With room again the kept line goes once, whole.
    clock.set(clock.now().addSecs(5));
    w->Timer_PrinTimer();
    EXPECT_EQ(readFile("LPT1_DOC.TXT"), head + item);
    EXPECT_EQ(queued(PrintQueue::First), 0);

    // A parallel port set to a device takes the lines as they come.
    PtyPair lpt(home());
    ASSERT_TRUE(lpt.ok());
    StationSettings::setValue("Ports/LPT3", lpt.a());
    Inv_Port = 10;
    w->Inv_Prin_App("abc", QString(), "\n");
    w->Timer_PrinTimer();
    EXPECT_EQ(lpt.readB(4), QByteArray("abc\n"));
    EXPECT_EQ(queued(PrintQueue::First), 0);
}

TEST_F(ShetPrintQueueTest, SerialPrintersOnTwoPortsEachGetTheirOwn)
{
    PtyPair com2(home());
    // The second pair gets a folder of its own, which has to exist before the pair is made.
    QDir(home()).mkpath("p3");
    PtyPair com3(home() + "/p3");
    ASSERT_TRUE(com2.ok() && com3.ok());
    StationSettings::setValue("Ports/COM2", com2.a());
    StationSettings::setValue("Ports/COM3", com3.a());
    param("B15", "0");
    create();
    Inv_Kind = 0;
    // The port numbers match the COM settings above: 2 is COM2 for the first queue and 3 is COM3
    // for the third printer.
    Inv_Port = 2;
    Inv3_Port = 3;
    w->Inv_Prin_App("first", QString(), "\n");
    w->Inv_Prin_App3("three", QString(), "\r\n");
    w->Timer_PrinTimer();
    EXPECT_EQ(com2.readB(6), QByteArray("first\n"));
    EXPECT_EQ(Inv_Com_Open, 1);
    // Marks that no text for the third printer is being composed. Together with the emptied queue
    // this lets its timer stop.
    Prn3_Writing = 0;
    w->Timer_Prin3Timer();
    EXPECT_EQ(com3.readB(7), QByteArray("three\r\n"));
    // Asks COM2 for one more byte and expects none, so the third printer's line did not stray to
    // the first printer.
    EXPECT_EQ(com2.readB(1, 200), QByteArray());
    EXPECT_FALSE(w->Timer_Prin3->isActive());  // emptied and nothing being composed

    // Both on COM2: one port for both printers.
    Inv3_Port = 2;
    // COM2 is already open for the first queue. The third printer's line has to go out through it
    // without an error message.
    w->Inv_Prin_App3("shared", QString(), "\n");
    w->Timer_Prin3Timer();
    EXPECT_EQ(com2.readB(7), QByteArray("shared\n"));
    EXPECT_TRUE(dlg.texts().isEmpty());
}
