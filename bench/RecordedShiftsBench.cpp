// The report window's grid of recorded shifts (one row per date, cashier, shift and register
// of Loc_Main, with its number of sales, fetched to its last row) over 60,000 stored sales:
// 60 days of 1,000 sales, one line each.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_RecordedShiftsBench
#include "bench/support/GeneratedStation.h"
#include "core/dm_POS.h"
#include "reports/RecordedShifts.h"

#include <benchmark/benchmark.h>

#include "sale/ListRows.h"

namespace {

void BM_RecordedShiftsGrid(benchmark::State& state)
{
    ListRows model;
    QString error;
    for (auto _ : state) {
        if (!RecordedShifts::load(DM->Database1(), &model, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        benchmark::DoNotOptimize(RecordedShifts::rowAt(&model, model.rowCount() - 1));
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_RecordedShiftsGrid)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    SaleGenOptions o;
    o.lastDay = QDate(2026, 12, 15);
    o.days = 60;
    o.salesPerDay = 1000;
    o.linesPerSale = 1;
    o.cardEvery = 0;
    return runOnGeneratedSales(argc, argv, o);
}
