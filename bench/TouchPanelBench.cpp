// A class press's reads on a large station database: the product panel of one class (with its
// promotion and mix-and-match look-ups) and the drink options of its default product.
// 100,000 products, 500 promotions, 500 mix-and-match rows. Run: build/bench/bench_TouchPanelBench
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/TouchLoaders.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Set by main once Load has succeeded and before the benchmarks run. It points at main's local TDM
// and does not own it.
TDM* g_dm = nullptr;

// Inserts the station's rows in one transaction. It gives false at the first refused product or
// when the commit fails, and main then ends with 1 before anything is timed.
bool fill(QSqlDatabase db)
{
    // Without this, each of the 100,000 inserts would be a transaction of its own and the fill
    // would take far longer.
    db.transaction();
    QSqlQuery p(db);
    p.prepare("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PDC_NAME, PDC_TYPE, PD_CLASSID, GEN_PRICE, STD_PRICE, STOP_CODE) "
              "VALUES (?, ?, ?, ?, ?, ?, ?, '0')");
    for (int i = 0; i < 100000; ++i) {
        const QString no = QStringLiteral("P%1").arg(i, 6, 10, QChar('0'));
        // 100 types of 50 classes of 20 products.
        p.bindValue(0, no);
        p.bindValue(1, no);
        p.bindValue(2, (i % 3 == 2 ? QStringLiteral("飲品大") : QStringLiteral("飲品")) + QString::number(i));
        // Integer division forms the groups: product 1234 gets type T001 (1234 / 1000) and class
        // C00061 (1234 / 20). Class C00000 of type T000 is therefore products 0 to 19, the ones
        // the benchmark asks for.
        p.bindValue(3, QStringLiteral("T%1").arg(i / 1000, 3, 10, QChar('0')));
        p.bindValue(4, QStringLiteral("C%1").arg(i / 20, 5, 10, QChar('0')));
        p.bindValue(5, 30 + i % 20);
        p.bindValue(6, 30 + i % 20);
        if (!p.exec()) {
            std::fprintf(stderr, "%s\n", qPrintable(p.lastError().text()));
            return false;
        }
    }
    QSqlQuery q(db);
    for (int i = 0; i < 500; ++i) {
        // Every 200th product, P000000 to P099800, so one class in ten has a promotion. The date
        // and time range has to contain the 2026/12/15 09:00 that the benchmark passes.
        const QString no = QStringLiteral("P%1").arg(i * 200, 6, 10, QChar('0'));
        q.prepare("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, PSALE_FLAG, INI_DATE, INI_TIME, END_DATE, "
                  "END_TIME, PSALE_PRICE) VALUES (?, ?, 'B1', '2026/01/01', '00:00', '2026/12/31', '23:59', 20)");
        q.addBindValue(QStringLiteral("M%1").arg(i));
        q.addBindValue(no);
        q.exec();
        q.prepare("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE) VALUES (?, ?, '2026/01/01', "
                  "'2026/12/31')");
        q.addBindValue(QStringLiteral("S%1").arg(i));
        // The product after the promoted one, in the same class (200 / 20 and 201 / 20 are both
        // 10). Class C00000 thus has one row of each kind, on P000000 and P000001.
        q.addBindValue(QStringLiteral("P%1").arg(i * 200 + 1, 6, 10, QChar('0')));
        q.exec();
    }
    // The options of the benchmarked class's products.
    for (int i = 0; i < 20; ++i) {
        const QString no = QStringLiteral("P%1").arg(i, 6, 10, QChar('0'));
        for (int k = 1; k <= 5; ++k) {
            q.prepare("INSERT INTO PROD_SUGAR (PROD_ID, SUGAR_ID, SUGAR_NAME, CALORIE) VALUES (?, ?, ?, 10)");
            q.addBindValue(no);
            q.addBindValue(QString::number(k));
            q.addBindValue(QStringLiteral("糖%1").arg(k));
            q.exec();
            q.prepare("INSERT INTO PROD_ICE (PROD_ID, ICE_ID, ICE_NAME, CALORIE) VALUES (?, ?, ?, 0)");
            q.addBindValue(no);
            q.addBindValue(QString::number(k));
            q.addBindValue(QStringLiteral("冰%1").arg(k));
            q.exec();
        }
        for (int k = 1; k <= 12; ++k) {
            q.prepare("INSERT INTO PROD_FEED (PROD_ID, FEED_ID, FEED_NAME, FEED_PRICE, CALORIE) VALUES (?, ?, ?, ?, 5)");
            q.addBindValue(no);
            q.addBindValue(QString::number(k));
            q.addBindValue(QStringLiteral("料%1").arg(k));
            q.addBindValue(k);
            q.exec();
        }
    }
    return db.commit();
}

// The second read depends on the first: the options are those of the default code the panel
// returned. Both are timed together as one press.
void BM_ClassPanelWithOptions(benchmark::State& state)
{
    QSqlDatabase db = g_dm->Database1();
    for (auto _ : state) {
        // The class and type must match what fill() wrote for products 0 to 19.
        const auto panel = TouchLoad::products(db, "C00000", "T000", "1", "1", "2026/12/15", "09:00");
        const auto options = TouchLoad::options(db, panel.defaultCode);
        benchmark::DoNotOptimize(panel.entries.size());
        benchmark::DoNotOptimize(options[1].code);
    }
}
BENCHMARK(BM_ClassPanelWithOptions)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // Set before Load, so that the module works in the temporary folder. That folder is declared
    // before dm and so outlives it.
    ProgramFolder::setHomeOverride(dir.path());
    TDM dm;
    int code = 0;
    if (!dm.Load(&code)) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(dm.lastError()));
        return 1;
    }
    g_dm = &dm;
    if (!fill(dm.Database1()))
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    dm.DataModuleDestroy();
    return 0;
}
