// The settle and save of a 20-line sale (Save_Pub: guards, sale number, the one transaction,
// the steps after it) on a station database holding 30,000 stored sales, paid by cash and by a
// typed card. The print seams do nothing and the print choice is answered at once, so the
// figure is the station's own work; forced writes stay on, as a new database has them.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_SaveBench
#include "bench/support/GeneratedStation.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/QuietPrint.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>

#include <cstdio>

namespace {

const QDate kToday(2026, 12, 15);

qint64 storedSales()
{
    QSqlQuery q(DM->Database1());
    return q.exec("SELECT COUNT(*) FROM LOC_MAIN") && q.next() ? q.value(0).toLongLong() : -1;
}

SaleSnapshot benchSale(bool card)
{
    SaleSnapshot s = sampleSale(20);  // 20 lines of 150
    s.Edit1 = rocDate(kToday);
    s.La_Sal_Amt = "3000";
    s.La_DisCount = "0";
    s.La_Rel_Sal = "3000";
    s.Ed_AccTOT = "3000";
    s.La_Cash = card ? "0" : "3000";
    s.La_Rel_Rcv = "3000";
    s.La_Change = "0";
    if (card) {
        // A card number typed at the checkout: no terminal, no terminal row.
        s.La_Visa = "3000";
        s.La_Visa_Mode = "1";
        s.La_Visa_No = "4311-9588-1234-5678";
    }
    return s;
}

void saveSale(benchmark::State& state, bool card)
{
    const SaleSnapshot s = benchSale(card);
    const qint64 before = storedSales();
    qint64 saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        putSaleOnScreen(s);
        // The invoice number and the current line's price, as the sale screen shows them.
        FPos_Shet->Edit10->setText(QStringLiteral("AB12345678"));
        FPos_Shet->ED_Price->setText(QStringLiteral("150"));
        state.ResumeTiming();
        FPOS_Rcv->Save_Pub();
        ++saves;
    }
    if (storedSales() != before + saves)
        state.SkipWithError("a settle did not store its sale");
}

void BM_SavePub_Cash(benchmark::State& state) { saveSale(state, false); }
void BM_SavePub_TypedCard(benchmark::State& state) { saveSale(state, true); }
BENCHMARK(BM_SavePub_Cash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SavePub_TypedCard)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    SaleGenOptions o;
    o.lastDay = kToday.addDays(-1);
    o.days = 30;
    o.salesPerDay = 1000;
    TFPos_Shet* w = nullptr;
    GeneratedRunHooks hooks;
    hooks.setUp = [&w] {
        QSqlQuery q(DM->Database1());
        if (q.exec("SELECT MON$FORCED_WRITES FROM MON$DATABASE") && q.next())
            std::printf("stored sales %lld, forced writes %s\n", static_cast<long long>(storedSales()),
                        q.value(0).toInt() == 1 ? "on" : "off");
        Sign_Date = rocDate(kToday);
        Sign_Man = QStringLiteral("001");
        Sign_Mch = QStringLiteral("0001");
        Sign_Class = QStringLiteral("1");
        // The print seams do nothing; the print choice and every modal window answer at once.
        quietPrintSeams();
        w = new TFPos_Shet();
        FPos_Shet = w;
        return true;
    };
    hooks.tearDown = [&w](const ScriptedDialogs& dialogs) {
        for (const auto& s : dialogs.shown)
            std::fprintf(stderr, "%s: %s\n", qPrintable(s.kind), qPrintable(s.text));
        delete w;
        FPos_Shet = nullptr;
        TFPos_Shet::Shet_ShowModal = nullptr;
    };
    return runOnGeneratedSales(argc, argv, o, hooks);
}
