/*
 * Checks the ways a wait for a companion program ends: its window class goes, the flag file
 * END.TXT appears, or the sixteenth tick comes. The tests call tick() themselves and need no
 * clock, except for the window test, which shortens the tick.
 */
#include "core/CompanionWait.h"
#include "core/ui/Show_Wait.h"
#include "platform/Companions.h"
#include "tests/support/StationFixture.h"

#include <QDir>
#include <QLocalServer>

namespace {

class CompanionWaitTest : public StationFixture {
protected:
    // A fake companion: its window class "exists" while this server listens.
    bool listen(QLocalServer& s, const QString& cls)
    {
        // The socket lies in this folder, so it must exist before listening.
        QDir(home()).mkpath("run");
        // A socket file left by an aborted run would make listen fail.
        QLocalServer::removeServer(companionSocketPath(cls));
        return s.listen(companionSocketPath(cls));
    }
};

TEST_F(CompanionWaitTest, EndsWhenTheCompanionGoes)
{
    QLocalServer server;
    ASSERT_TRUE(listen(server, "TFrmTopUp"));
    CompanionWait w("TFrmTopUp");
    EXPECT_EQ(w.tick(), CompanionWait::Waiting);
    EXPECT_EQ(w.tick(), CompanionWait::Waiting);
    server.close();
    EXPECT_EQ(w.tick(), CompanionWait::Gone);
}

TEST_F(CompanionWaitTest, EndsOnTheFlagFileEvenWithoutAWindowClass)
{
    // With no class to look for, the wait must not take the companion as gone.
    CompanionWait w("");
    EXPECT_EQ(w.tick(), CompanionWait::Waiting);
    writeFile("END.TXT", "");
    EXPECT_EQ(w.tick(), CompanionWait::FlagFile);
}

TEST_F(CompanionWaitTest, TimesOutAtTheSixteenthTick)
{
    QLocalServer server;
    ASSERT_TRUE(listen(server, "TFrmBusy"));
    CompanionWait w("TFrmBusy");
    // Fifteen ticks still wait; the next one gives up although the server listens.
    for (int i = 1; i <= 15; ++i)
        ASSERT_EQ(w.tick(), CompanionWait::Waiting) << i;
    EXPECT_EQ(w.tick(), CompanionWait::TimedOut);
}

TEST_F(CompanionWaitTest, WindowShowsTheTimeOutMessageAndCloses)
{
    QLocalServer server;
    ASSERT_TRUE(listen(server, "TFrmBusy"));
    TFShow_Wait::tickMs = 5;
    EXPECT_EQ(Show_WaitFor(10000, QStringLiteral("晶片卡存值中....."), "TFrmBusy"), CompanionWait::TimedOut);
    // tickMs is static, so it is put back for later tests.
    TFShow_Wait::tickMs = 1000;
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("逾時處理(異常)..\r\r請按 [Enter] 鍵繼續."));
}

TEST_F(CompanionWaitTest, StartRemovesStaleFlagAndAnswerFiles)
{
    writeFile("END.TXT", "");
    writeFile("UseCard.ini", "[old]");
    // The companion is missing: nothing starts, but the stale files are gone.
    EXPECT_FALSE(Start_And_WaitFor("NoSuchCompanion.sh", "UseCard.ini", 10, "", ""));
    EXPECT_FALSE(QFile::exists(file("END.TXT")));
    EXPECT_FALSE(QFile::exists(file("UseCard.ini")));
}

}  // namespace
