// A day at the till keyed at random: a seeded walk over the sale screen's own keys (items typed,
// scanned and touched, sizes, the priced topping also on a cup already on the paper, a size of the
// other tax kind on a cup already on the paper (the medium tea is tax-free), the group of large
// teas, a tax-free item at its threshold price, the touch panel pressed as it shows after whatever
// came before (types, their second page, classes, the voucher entry's items, product entries),
// lines touched on the grid, quantities, line deletes, members by code, by the pad, by a
// stored-value card read on the reader and by the pick-up button, a card read and then a held
// order recalled over the sale, the card cancel, invoice kinds, the whole-sale and the single-line
// allowance, the half price, the card prices, hold, recall (its money known as it was held), void,
// the order inquiry, the voucher entry with its items, cash settle and refusals, back to the order page,
// the settle on cash, card and stored-value card, a restart, a sign-off and sign-on from sale and
// voucher mode), and after every key and every sale that ends the papers of both printers and
// the stored rows checked against what the walk's own model of those keys expects:
//   the model: the open sale's lines, their amounts, their tax kinds (open and stored), its due
//      and its member are the model's; a half price, card prices or single-line allowance refused
//      because a line is on the paper says so on the message line, and so does a type or class
//      pressed over a voucher's lines; the panel lists the voucher's items only in the voucher
//      entry;
//   1. a settled sale whose switch and kind (as the model has them) print an invoice on the roll
//      is handed a paper of his own: his lines alone, each line's items and differences adding up
//      to its goods' total, which is his, his total, his health surcharge and tax sums, his
//      numbers, no interrupted end, stored with those numbers; one that prints on the second
//      printer is handed one form of his own (his lines at his stored amounts, its total his
//      goods less the stored-value card's share, numbered only as his lines are stored) and no
//      roll paper; one that prints none, a voucher too, is handed neither and is stored with no
//      number (a voucher in the voucher pair only);
//   2. every number taken from the roll is on exactly one paper and on at most one sale, but
//      those the open sale's lines carry and the one of a head open with no line, and the roll
//      stands at the count of numbers taken (checked once more after the last sale);
//   3. a paper ended as interrupted lists only lines (codes and quantities) of the sale that
//      ended it, and the sale's own paper every line the model put on it;
//   4. what the customer paid is the model's due, stored once with the sale, with the stored-value
//      card read for it (none read for a sale a recall replaced); each charge of a
//      device is stored with one sale, and no payment is taken for a sale that is not stored
//      unless the settle that took it told the cashier, the payment then held for the sale and
//      stored with it by the settle that stores it;
//   5. at each sign-off the shift handover report's sales, amount and invoices equal the stored
//      rows, and each stored number is in a range it prints.
// POS_WALK_SEED replays a walk (the seed is printed at its start), POS_WALK_SALES sets the
// sales per station kind, POS_WALK_ALL=1 goes on past a broken rule, POS_WALK_TRACE=1 prints
// every road and paper.
#include "tests/walk/SaleWalk.h"

#include <gtest/gtest.h>

namespace {

class SaleWalkTest : public SaleWalk, public ::testing::WithParamInterface<SaleWalk::Station> {};

}  // namespace

TEST_P(SaleWalkTest, EverySaleKeepsTheRules)
{
    const Station station = GetParam();
    // The suite's run: 300 sales on each kind of station.
    const int sales = walkSales(300);
    const quint64 base = walkSeed();
    const quint64 seed = base + quint64(station);
    const std::string replay = "POS_WALK_SEED=" + std::to_string(base) + " POS_WALK_SALES=" +
                               std::to_string(sales) + " test_walk --gtest_filter='*" +
                               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "'";
    std::printf("sale walk on the %s station: seed %llu, %d sales; replay: %s\n", stationName(station),
                static_cast<unsigned long long>(seed), sales, replay.c_str());
    std::fflush(stdout);
    setUpWalkStation(station);
    walk(seed, sales, replay);
}

INSTANTIATE_TEST_SUITE_P(Stations, SaleWalkTest,
                         ::testing::Values(SaleWalk::Station::LineByLine, SaleWalk::Station::LineByLineTaxSums,
                                           SaleWalk::Station::Plain),
                         [](const ::testing::TestParamInfo<SaleWalk::Station>& i) {
                             return std::string(SaleWalk::stationName(i.param));
                         });
