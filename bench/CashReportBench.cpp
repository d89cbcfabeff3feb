// The shift handover and the day total report composed over a month of stored sales: 30 days
// of 2,000 sales of 5 lines each (60,000 sales) on the embedded database; both report the last
// day's shift (its 2,000 sales, one cashier), reading every part of the report and keeping the
// invoice ranges in the scratch table as at the register.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_CashReportBench
#include "bench/support/GeneratedStation.h"
#include "core/dm_POS.h"
#include "reports/CashReport.h"
#include "reports/DayTotal.h"
#include "reports/ShiftHandover.h"

#include <benchmark/benchmark.h>

namespace {

const QDate kLastDay(2026, 12, 15);

CashReport::Input shift()
{
    CashReport::Input in;
    in.salDate = rocDate(kLastDay);
    in.mchNo = QStringLiteral("0001");
    in.classNo = QStringLiteral("1");
    in.manCode = QStringLiteral("001");
    in.keyDetail = QStringLiteral("Y");
    in.printer = {QStringLiteral("1"), QByteArray(), QByteArray("\x1d\x56\x31"), QDateTime(kLastDay, QTime(21, 0))};
    return in;
}

void report(benchmark::State& state, const CashReport::Kind& kind)
{
    const CashReport::Input in = shift();
    qsizetype lines = 0;
    for (auto _ : state) {
        const ReportLines r = CashReport::build(DM->Database1(), DM->Tmp_Database(), kind, in);
        if (!r.error.isEmpty()) {
            state.SkipWithError(qPrintable(r.error));
            return;
        }
        lines = r.lines().size();
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = double(lines);
}

void BM_ShiftHandover(benchmark::State& state) { report(state, ShiftHandover::kind()); }
BENCHMARK(BM_ShiftHandover)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_DayTotal(benchmark::State& state) { report(state, DayTotal::kind()); }
BENCHMARK(BM_DayTotal)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    SaleGenOptions o;
    o.lastDay = kLastDay;
    o.days = 30;
    o.salesPerDay = 2000;
    o.linesPerSale = 5;
    return runOnGeneratedSales(argc, argv, o);
}
