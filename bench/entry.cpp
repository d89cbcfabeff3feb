// One scanned code on a large station database: from the carriage return that ends it to the
// priced line in the open sale, with the promotion run, into a sale of 10 lines. 100,000
// products; the sale screen is not shown, so nothing is repainted.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_entry
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/PdcLookup.h"
#include "sale/ScanFraming.h"
#include "sale/UPos_Shet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

TFPos_Shet* g_shet = nullptr;

QString code(int i) { return QStringLiteral("471%1").arg(i, 10, 10, QChar('0')); }

bool fill(QSqlDatabase db)
{
    db.transaction();
    QSqlQuery p(db);
    p.prepare("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, PD_CLASSID, GEN_PRICE, STD_PRICE, "
              "VIP_PRICE, N_PRICE, P_PRICE, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2, MEM_DISCOUNT, POINT_YN) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '應稅', '0', '1', '1', 'Y', 'Y')");
    for (int i = 0; i < 100000; ++i) {
        const QString no = QStringLiteral("P%1").arg(i, 6, 10, QChar('0'));
        const int price = 20 + i % 50;
        const QVariantList v = {no, code(i), no, QStringLiteral("商品%1").arg(i), QStringLiteral("商品%1").arg(i),
                                QStringLiteral("C%1").arg(i / 20, 5, 10, QChar('0')), price, price, price, price,
                                price, price};
        for (int k = 0; k < v.size(); ++k)
            p.bindValue(k, v[k]);
        if (!p.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastError().text()));
            return false;
        }
    }
    return db.commit();
}

// promotionRun false: the run is held back as while one is busy (Tmp_App skips it).
void scanRounds(benchmark::State& state, bool promotionRun)
{
    TFPos_Shet& w = *g_shet;
    const QByteArray scanned = code(54321).toLatin1() + "\r";
    for (auto _ : state) {
        Tot_Busy = promotionRun ? 0 : 1;
        for (const QString& c : ScanFraming::feed(Scan_Buf, scanned))
            w.Scan_Deliver(c);
        state.PauseTiming();
        // Back to ten lines for the next round.
        QSqlQuery(DM->Tmp_Database()).exec(QStringLiteral("DELETE FROM Pos_Data WHERE Ord_No = '11'"));
        Line_No = 10;
        state.ResumeTiming();
    }
    Tot_Busy = 0;
}

void BM_ScanToPricedLine(benchmark::State& state) { scanRounds(state, true); }
BENCHMARK(BM_ScanToPricedLine)->Unit(benchmark::kMillisecond);

// The entry's own part of a scan: the code's framing, the lookups, the line's fields and its
// row in Pos_Data, without the promotion run.
void BM_ScanWithoutPromotionRun(benchmark::State& state) { scanRounds(state, false); }
BENCHMARK(BM_ScanWithoutPromotionRun)->Unit(benchmark::kMillisecond);

// The product lookup alone, for comparison.
void BM_ProductLookup(benchmark::State& state)
{
    PdcLookup lookup(DM->Database1());
    const QString c = code(54321);
    for (auto _ : state) {
        std::optional<ProductRow> row;
        QString error;
        lookup.findProduct({c, c, false}, &row, &error);
        benchmark::DoNotOptimize(row);
    }
}
BENCHMARK(BM_ProductLookup)->Unit(benchmark::kMillisecond);
// The sale grid's reload and the promotion run on the ten-line sale, the other parts of a scan.
void BM_Grid(benchmark::State& state)
{
    for (auto _ : state)
        g_shet->refreshPosGrid();
}
BENCHMARK(BM_Grid)->Unit(benchmark::kMillisecond);
void BM_PromotionRun(benchmark::State& state)
{
    for (auto _ : state)
        g_shet->Show_TOT();
}
BENCHMARK(BM_PromotionRun)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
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
    DM = &dm;
    if (!fill(dm.Database1()))
        return 1;
    Sign_Date = QStringLiteral("115/12/15");
    Sign_Man = QStringLiteral("001");
    Sign_Mch = QStringLiteral("0001");
    Sign_Class = QStringLiteral("1");
    {
        TFPos_Shet shet;
        shet.Timer_Open->stop();  // no sign-on screen in the measurement
        FPos_Shet = g_shet = &shet;
        // The open sale: ten lines entered the way the cashier enters them.
        for (int i = 0; i < 10; ++i) {
            shet.Ed_ID->setText(code(i * 7));
            shet.KeyIN_PUB();
        }
        if (Line_No != 10) {
            std::fprintf(stderr, "the sale did not get its ten lines:\n");
            for (const QString& t : dialogs.texts())
                std::fprintf(stderr, "  %s\n", qPrintable(t));
            return 1;
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        FPos_Shet = g_shet = nullptr;
    }
    DM = nullptr;
    dm.DataModuleDestroy();
    setDialogs(nullptr);
    return 0;
}
