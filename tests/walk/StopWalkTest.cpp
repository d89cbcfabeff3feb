// The day at the till stopped for real: the station runs the sale walk's roads in a child
// process that reports each road before its key; it is stopped by SIGKILL or by SIGTERM (the
// station ending itself as on a system shutdown) during its start, during an item, during the
// settle and its commit, while the print choice waits, or after a road picked at random, and
// sometimes started once more and stopped again inside that start. On the cut walk the
// station's folder is on a disk that keeps only what was flushed, cut after every stop. After
// each start again, before the next sale: every stored sale with a number has it on a complete
// paper of its own whose items, sums and payments are what was stored and what the walk's model
// says was due (one the start finished is logged once and told), every number the roll gave is
// on exactly one paper, no paper lists items of two sales, no sale is stored twice, no due record
// is left, and the drain's one row sent again at the stop is the only repeat. Then a plain sale
// is keyed and checked as well.
// POS_WALK_SEED replays the rounds (the seed is printed first), POS_STOP_KILLS sets the rounds
// of the stop walk per station kind, POS_STOP_CUTS those of the cut walk, POS_STOP_SIGNAL=kill
// or term stops by that signal alone.
#include "tests/walk/StopWalk.h"

#include "app/SignalShutdown.h"

#include <gtest/gtest.h>

namespace {

class StopWalkTest : public StopWalk, public ::testing::WithParamInterface<SaleWalk::Station> {
protected:
    void run(const char* test, const char* roundsVariable, int fallback, bool cuts)
    {
        const Station station = GetParam();
        bool ok = false;
        int rounds = env(roundsVariable).toInt(&ok);
        if (!ok || rounds < 1)
            rounds = fallback;  // the suite's run
        const quint64 base = walkSeed();
        const quint64 seed = base + quint64(station) * 1000003;
        std::printf("%s on the %s station: seed %llu, %d rounds; replay: POS_WALK_SEED=%llu %s=%d "
                    "test_walk --gtest_filter='*%s*%s'\n",
                    test, stationName(station), static_cast<unsigned long long>(seed), rounds,
                    static_cast<unsigned long long>(base), roundsVariable, rounds, test, stationName(station));
        std::fflush(stdout);
        stopWalk(station, seed, rounds, cuts);
    }
};
class StopWalkCutTest : public StopWalkTest {};

class StopWalkChild : public StopWalk {
protected:
    void SetUp() override
    {
        // The shutdown signals are taken as the program takes them, before the first database call.
        if (!env("POS_STOP_HOME").isEmpty()) {
            ASSERT_TRUE(Install_Signal_Shutdown());
        }
        StopWalk::SetUp();
    }
};

const auto kStations = ::testing::Values(SaleWalk::Station::LineByLine, SaleWalk::Station::Plain);
std::string stationParamName(const ::testing::TestParamInfo<SaleWalk::Station>& i)
{
    return SaleWalk::stationName(i.param);
}

}  // namespace

TEST_P(StopWalkTest, EveryStopLeavesEveryNumberOnAPaperOfItsOwn)
{
    run("StopWalkTest", "POS_STOP_KILLS", 4, false);
}

TEST_P(StopWalkCutTest, EveryCutLeavesEveryNumberOnAPaperOfItsOwn)
{
    QString why;
    if (!cutsAvailable(&why)) {
        std::printf("the cut walk does not run here: %s\n", qPrintable(why));
        GTEST_SKIP() << "no disk that keeps only what was flushed: " << qPrintable(why);
    }
    run("StopWalkCutTest", "POS_STOP_CUTS", 3, true);
}

INSTANTIATE_TEST_SUITE_P(Stations, StopWalkTest, kStations, stationParamName);
INSTANTIATE_TEST_SUITE_P(Stations, StopWalkCutTest, kStations, stationParamName);

// The station child of the tests above.
TEST_F(StopWalkChild, KeysTheRoadsUntilKilled)
{
    if (env("POS_STOP_HOME").isEmpty())
        GTEST_SKIP() << "run by StopWalkTest";
    childWalk();
}
