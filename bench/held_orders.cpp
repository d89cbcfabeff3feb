// Held orders and the order inquiry: holding and recalling a 100-line sale in the scratch
// tables (one SQLite transaction each, the data module's journal settings), and listing the
// 2,000 orders of one day on the inquiry's own list connection into its grid model.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_held_orders
#include "bench/support/GeneratedStation.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "sale/HeldOrders.h"
#include "sale/ListConnection.h"
#include "sale/OrderInquiry.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>

#include <cstdio>

namespace {

// Both the last generated day and the day listed. It is the same day as the 115/12/15 of the held
// sales, since 2026 - 1911 = 115.
const QDate kToday(2026, 12, 15);
const HeldOrders::SaleLevel kLevel{"AB12345678", "1", "M001", "N", "C1"};

// Replaces whatever is in Pos_Data with the given number of lines, which differ only in Ord_No and
// Pdc_No. A refused insert is printed and the loop goes on.
void fillOpenSale(int lines)
{
    QSqlDatabase tmp = DM->Tmp_Database();
    QSqlQuery q(tmp);
    q.exec("DELETE FROM Pos_Data");
    tmp.transaction();
    q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No, Pdc_Name, Sal_Qty, U_Price, Amt, Taste, "
              "Temp_No, sTaste_No) VALUES (?, '115/12/15', '00001', ?, '珍珠奶茶', '1', '50', '50', '珍珠', '少冰', "
              "'10')");
    for (int i = 1; i <= lines; ++i) {
        // Two digits at least: 1 gives "01", while 100 gives "100", which as text sorts between
        // "10" and "11".
        q.bindValue(0, QStringLiteral("%1").arg(i, 2, 10, QChar('0')));
        q.bindValue(1, QStringLiteral("P%1").arg(i, 3, 10, QChar('0')));
        if (!q.exec())
            std::fprintf(stderr, "open sale: %s\n", qPrintable(q.lastError().text()));
    }
    tmp.commit();
}

// The sale is filled once, and every round holds it under the same date and number.
void BM_Hold100Lines(benchmark::State& state)
{
    fillOpenSale(100);
    QString error;
    for (auto _ : state)
        if (!HeldOrders::hold(DM->Tmp_Database(), "115/12/15", "00001", kLevel, &error))
            state.SkipWithError(qPrintable(error));
}

// The order is held once as 00002 and recalled in every round, so the held rows must survive a
// recall. The check for 100 lines would show it if they did not.
void BM_Recall100Lines(benchmark::State& state)
{
    fillOpenSale(100);
    QString error;
    HeldOrders::hold(DM->Tmp_Database(), "115/12/15", "00002", kLevel, &error);
    QSqlQuery q(DM->Tmp_Database());
    for (auto _ : state) {
        // Emptying the open sale is left out of the time.
        state.PauseTiming();
        q.exec("DELETE FROM Pos_Data");
        state.ResumeTiming();
        HeldOrders::SaleLevel level;
        int lines = 0, last = 0;
        if (!HeldOrders::recall(DM->Tmp_Database(), "115/12/15", "00002", "115/12/15", "00003", false, &level, &lines,
                                &last, &error)
            || lines != 100)
            state.SkipWithError("the recall did not bring back 100 lines");
    }
}

void BM_ListOrdersOfADay(benchmark::State& state)
{
    QSqlDatabase db = ListConnection::open(QStringLiteral("SQLCon_Loc_bench"));
    QSqlQueryModel model;
    for (auto _ : state) {
        ListConnection::fill(&model, db, OrderInquiry::ordersSql(false), {rocDate(kToday)});
        // 2000 is days times salesPerDay from main; change them together. A query model counts
        // only fetched rows when the driver cannot report a size, so this also proves the whole
        // list was read.
        if (model.rowCount() != 2000)
            state.SkipWithError("not every order of the day was listed");
    }
    // Releases the query, because Qt wants no query left on a connection when it is removed.
    model.clear();
}

// Wall time is used because CPU time would leave out waiting for the disk.
BENCHMARK(BM_Hold100Lines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Recall100Lines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ListOrdersOfADay)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    SaleGenOptions o;
    o.lastDay = kToday;
    o.days = 1;
    o.salesPerDay = 2000;
    GeneratedRunHooks hooks;
    // The library may call a benchmark function several times, so the named connection is removed
    // once at the end and not in the benchmark.
    hooks.tearDown = [](const ScriptedDialogs&) { ListConnection::remove(QStringLiteral("SQLCon_Loc_bench")); };
    return runOnGeneratedSales(argc, argv, o, hooks);
}
