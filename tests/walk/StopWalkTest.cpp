// The day at the till stopped for real: the station runs the sale walk's roads in a child
// process that reports each road before its key; it is killed with SIGKILL during its start,
// during an item, during the settle and its commit, while the print choice waits, or after a
// road picked at random. After each start again, before the next sale: every stored sale with
// a number has it on a complete paper of its own (one the start finished is told to the
// cashier), every number the roll gave is on exactly one paper, no paper lists items of two
// sales, no sale is stored twice, and the drain's one row sent again at the stop is the only
// repeat. Then a plain sale is keyed and checked as well.
// POS_WALK_SEED replays the rounds (the seed is printed first), POS_STOP_KILLS sets the kills
// per station kind.
#include "tests/walk/StopWalk.h"

#include <gtest/gtest.h>

namespace {

class StopWalkTest : public StopWalk, public ::testing::WithParamInterface<SaleWalk::Station> {};
class StopWalkChild : public StopWalk {};

}  // namespace

TEST_P(StopWalkTest, EveryStopLeavesEveryNumberOnAPaperOfItsOwn)
{
    const Station station = GetParam();
    bool ok = false;
    int kills = env("POS_STOP_KILLS").toInt(&ok);
    if (!ok || kills < 1)
        kills = 4;  // the suite's run
    const quint64 base = walkSeed();
    const quint64 seed = base + quint64(station) * 1000003;
    std::printf("stop walk on the %s station: seed %llu, %d kills; replay: POS_WALK_SEED=%llu POS_STOP_KILLS=%d "
                "test_walk --gtest_filter='*StopWalkTest*%s'\n",
                stationName(station), static_cast<unsigned long long>(seed), kills,
                static_cast<unsigned long long>(base), kills, stationName(station));
    std::fflush(stdout);
    stopWalk(station, seed, kills);
}

INSTANTIATE_TEST_SUITE_P(Stations, StopWalkTest,
                         ::testing::Values(SaleWalk::Station::LineByLine, SaleWalk::Station::Plain),
                         [](const ::testing::TestParamInfo<SaleWalk::Station>& i) {
                             return std::string(SaleWalk::stationName(i.param));
                         });

// The station child of the test above.
TEST_F(StopWalkChild, KeysTheRoadsUntilKilled)
{
    if (env("POS_STOP_HOME").isEmpty())
        GTEST_SKIP() << "run by StopWalkTest";
    childWalk();
}
