// The report window's grid of recorded shifts (one row per date, cashier, shift and register
// of Loc_Main, with its number of sales, fetched to its last row) over 60,000 stored sales:
// 60 days of 1,000 sales, one line each.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_RecordedShiftsBench
#include "bench/support/SaleGenerator.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "reports/RecordedShifts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QSqlQueryModel>
#include <QTemporaryDir>

#include <cstdio>

namespace {

void BM_RecordedShiftsGrid(benchmark::State& state)
{
    QSqlQueryModel model;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DM = new TDM();
    int code = 0;
    if (!DM->Load(&code)) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(DM->lastError()));
        return 1;
    }
    SaleGenOptions o;
    o.lastDay = QDate(2026, 12, 15);
    o.days = 60;
    o.salesPerDay = 1000;
    o.linesPerSale = 1;
    o.cardEvery = 0;
    QString error;
    if (!generateSales(DM->Database1(), o, &error)) {
        std::fprintf(stderr, "sales generator: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    return 0;
}
