// The member search of the sale screen on a station with 100,000 members: an exact code (card,
// member number, telephone, identity number or mobile) and a part of a code.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_member_lookup
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/MemberLookup.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Stores 100,000 members in one transaction. A refused insert or a failed commit gives false, and
// main stops before timing.
bool fill(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery p(db);
    p.prepare("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, MOBILE_PHONE, ID_NO) "
              "VALUES (?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < 100000; ++i) {
        // The order must follow the column list above, as values are bound by position. Member
        // 54321 gets number 0000154321, card C000054321, telephone 0200054321, mobile 0900380247
        // (54321 * 7 = 380247) and identity number A100054321.
        const QVariantList v = {QStringLiteral("00001%1").arg(i, 5, 10, QChar('0')),
                                QStringLiteral("C%1").arg(i, 9, 10, QChar('0')), QStringLiteral("會員%1").arg(i),
                                QStringLiteral("02%1").arg(i, 8, 10, QChar('0')),
                                QStringLiteral("09%1").arg(i * 7, 8, 10, QChar('0')),
                                QStringLiteral("A%1").arg(100000000 + i, 9, 10, QChar('0'))};
        for (int k = 0; k < v.size(); ++k)
            p.bindValue(k, v[k]);
        if (!p.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastError().text()));
            return false;
        }
    }
    return db.commit();
}

void BM_ExactMatch(benchmark::State& state)
{
    // Differs from the keys of the contains search only in the second value, which is false here.
    const MemberLookup::Keys keys{0, false, false};
    for (auto _ : state) {
        auto rows = MemberLookup::find(DM->Database1(), QStringLiteral("0200054321"), keys);
        // The code is the telephone of member 54321. No other generated value equals it, so any
        // count but one means the search or the fill has changed.
        if (rows.size() != 1)
            state.SkipWithError("exact match did not find one member");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ExactMatch)->Unit(benchmark::kMillisecond);

void BM_ContainsMatch(benchmark::State& state)
{
    const MemberLookup::Keys keys{0, true, false};
    for (auto _ : state) {
        auto rows = MemberLookup::find(DM->Database1(), QStringLiteral("54321"), keys);
        // Only an empty result is an error, because the digits can also turn up in another
        // member's mobile: 64903 * 7 = 454321 gives 0900454321.
        if (rows.empty())
            state.SkipWithError("contains match found nobody");
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_ContainsMatch)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    TDM dm;
    int exitCode = 0;
    if (!dm.Load(&exitCode)) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    // The benchmarks reach the database through this global, so it must be set before they run.
    DM = &dm;
    if (!fill(dm.Database1()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Cleared before the module is closed, so the global no longer points at it.
    DM = nullptr;
    dm.DataModuleDestroy();
    return 0;
}
