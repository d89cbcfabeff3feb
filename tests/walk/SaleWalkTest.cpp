// A day at the till keyed at random: a seeded walk over the sale screen's own keys (items typed,
// scanned and touched, quantities, line deletes, members, invoice kinds, allowances, hold,
// recall, void, the settle on cash, card and stored-value card, a restart, a sign-off and
// sign-on), and after every sale that ends the papers and the stored rows checked against the
// rules that must always hold:
//   1. a settled sale whose switch and kind print an invoice is handed a paper of its own: his
//      lines alone, his total, his numbers, no interrupted end, stored with those numbers; one
//      that prints on the second printer has no receipt paper of its own; one that prints none
//      is stored with no number;
//   2. every number taken from the roll is on exactly one paper and on at most one sale, and the
//      roll stands at the count of numbers taken;
//   3. a paper ended as interrupted lists only items of the sale that ended it;
//   4. what the customer paid is stored once with the sale, and no payment is taken for a sale
//      that is not stored unless the cashier is told;
//   5. at each sign-off the shift handover report's sales, amount and invoice count equal the
//      sales the walk settled.
// POS_WALK_SEED replays a walk (the seed is printed at its start), POS_WALK_SALES sets the
// sales per station kind.
#include "tests/walk/SaleWalk.h"

#include <gtest/gtest.h>

namespace {

class SaleWalkTest : public SaleWalk, public ::testing::WithParamInterface<SaleWalk::Station> {};

}  // namespace

TEST_P(SaleWalkTest, EverySaleKeepsTheRules)
{
    const Station station = GetParam();
    // The suite's run: 150 sales on each kind of station.
    const int sales = walkSales(150);
    const quint64 base = walkSeed();
    const quint64 seed = base + (station == Station::Plain ? 1 : 0);
    const std::string replay = "POS_WALK_SEED=" + std::to_string(base) + " POS_WALK_SALES=" +
                               std::to_string(sales) + " test_walk --gtest_filter='*" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "'";
    std::printf("sale walk on the %s station: seed %llu, %d sales; replay: %s\n",
                station == Station::LineByLine ? "line-by-line invoice" : "plain invoice",
                static_cast<unsigned long long>(seed), sales, replay.c_str());
    std::fflush(stdout);
    setUpStation(station);
    walk(seed, sales, replay);
}

INSTANTIATE_TEST_SUITE_P(Stations, SaleWalkTest, ::testing::Values(SaleWalk::Station::LineByLine, SaleWalk::Station::Plain),
                         [](const ::testing::TestParamInfo<SaleWalk::Station>& i) {
                             return std::string(i.param == SaleWalk::Station::LineByLine ? "LineByLine" : "Plain");
                         });
