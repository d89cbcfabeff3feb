// The line-by-line invoice station through the sale screen's own keys, with its printer really
// fed: a code typed into Ed_ID with Enter for an item (which puts the line before it on the
// paper and writes the first print queue), cash typed and F10 for the settle and save of a
// 20-line sale whose first 19 lines are already on the paper, and the drain of such a sale's
// whole paper to the port file. The printer writes to its port
// file; only the print choice and the other modal windows answer at once. Between the timed
// parts the queue is drained to that file and the file removed, so neither grows from one
// iteration to the next. The station database holds 3,000 stored sales.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_LinePaperBench --benchmark_repetitions=5
#include "bench/support/GeneratedStation.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "output/PrintDrain.h"
#include "output/PrintQueue.h"
#include "sale/UPos_Shet.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

#include <cstdio>

namespace {

const QDate kToday(2026, 12, 15);
constexpr int kSaleLines = 20;
constexpr int kPrice = 35;
const QString kCash = QStringLiteral("1000");

TFPos_Shet* w = nullptr;

QString itemCode(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }

qint64 count(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    return q.exec(sql) && q.next() ? q.value(0).toLongLong() : -1;
}

qint64 storedSales() { return count(DM->Database1(), QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN")); }
qint64 queued()
{
    return count(DM->Tmp_Database(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(PrintQueue::First)));
}
qint64 openLines() { return count(DM->Tmp_Database(), QStringLiteral("SELECT COUNT(*) FROM Pos_Data")); }

// A key pressed and let go on Ed_ID, as the keyboard sends it.
void press(Qt::Key key, const QString& text = {})
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w->Ed_ID, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(w->Ed_ID, &up);
}

void typeItem(int i)
{
    w->Ed_ID->setFocus();
    w->Ed_ID->setText(itemCode(i));
    press(Qt::Key_Return, QStringLiteral("\r"));
}

void settleCash()
{
    w->Ed_ID->setFocus();
    w->Ed_ID->setText(kCash);
    press(Qt::Key_F10);
}

// Sends the queue to the printer's port file as the print timer does (bounded), then removes
// the file; false when rows stay queued.
bool drain()
{
    for (int tick = 0; tick < 200 && queued() > 0; ++tick)
        w->Timer_PrinTimer();
    QFile::remove(docFilePath(1));
    return queued() == 0;
}

// Settles the open sale outside the timed part; false when it was not stored.
bool settleUntimed()
{
    settleCash();
    return Sal_New == 1 && drain();
}

// One item keyed on an open sale that has one to 19 lines: the line before it goes on the
// paper (one sale in 20 lines also crosses a page of 14 and takes the next number).
void BM_LineByLine_ItemEntry(benchmark::State& state)
{
    int next = 1;
    qint64 keyed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (next > kSaleLines) {
            if (!settleUntimed()) {
                state.SkipWithError("a settle did not store its sale");
                break;
            }
            next = 1;
        }
        if (next == 1) {
            typeItem(next++);
            if (openLines() != 1) {
                state.SkipWithError("the first item was not entered");
                break;
            }
        }
        if (!drain()) {
            state.SkipWithError("the print queue did not drain");
            break;
        }
        const qint64 before = openLines();
        state.ResumeTiming();
        typeItem(next++);
        state.PauseTiming();
        // The line was entered and the one before it queued for the paper.
        if (openLines() != before + 1 || queued() <= 0) {
            state.SkipWithError("an item was not entered or put nothing in the print queue");
            break;
        }
        ++keyed;
        state.ResumeTiming();
    }
    // After the loop, nothing is timed.
    if (Sal_New != 1 && !settleUntimed())
        state.SkipWithError("the last sale did not store");
    state.counters["items"] = double(keyed);
}

// The settle and save of a 20-line sale keyed line by line, its first 19 lines on the paper.
void BM_LineByLine_Settle20(benchmark::State& state)
{
    const qint64 before = storedSales();
    qint64 saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= kSaleLines; ++i)
            typeItem(i);
        if (openLines() != kSaleLines || !drain()) {
            state.SkipWithError("the sale's lines were not entered and printed");
            break;
        }
        state.ResumeTiming();
        settleCash();
        state.PauseTiming();
        // Stored, with its last line and its end queued for the paper.
        if (Sal_New != 1 || queued() <= 0) {
            state.SkipWithError("a settle did not store its sale or queued nothing");
            break;
        }
        ++saves;
        state.ResumeTiming();
    }
    drain();
    if (storedSales() != before + saves)
        state.SkipWithError("a settle did not store its sale");
}

// The drain of a settled 20-line sale's whole paper (head, items, end block) from the print
// queue to the printer's port file, as the print timer sends it: one removal from the queue per
// line sent.
void BM_LineByLine_Drain20(benchmark::State& state)
{
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 1; i <= kSaleLines; ++i)
            typeItem(i);
        settleCash();
        const qint64 before = queued();
        if (Sal_New != 1 || before <= 0) {
            state.SkipWithError("a settle did not store its sale or queued nothing");
            break;
        }
        state.ResumeTiming();
        for (int tick = 0; tick < 200 && queued() > 0; ++tick)
            w->Timer_PrinTimer();
        state.PauseTiming();
        if (queued() != 0) {
            state.SkipWithError("the print queue did not drain");
            break;
        }
        rows += before;
        QFile::remove(docFilePath(1));
        state.ResumeTiming();
    }
    state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_LineByLine_ItemEntry)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);
BENCHMARK(BM_LineByLine_Settle20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_LineByLine_Drain20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

bool exec(const QString& sql, const QVariantList& binds = {})
{
    QSqlQuery q(DM->Database1());
    if (!q.prepare(sql)) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

// A line-by-line station: the first printer prints each line as it is entered (PRN 1) to its
// port file (A08 7), 14 lines to a page, the invoice switch on, one long roll, the items.
bool setUpStation()
{
    for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "1"},
                                      {"A07", "14"}, {"INV", "0"}, {"K26", "Y"}})
        if (!exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                                 "MATCHING (ID_NO)"),
                  {QString::fromLatin1(code), QString::fromLatin1(value)}))
            return false;
    if (!exec(QStringLiteral("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, INV_NO_INI, USE_KEY) "
                             "VALUES ('115', '12', 'AB', 'AB00000100', 'AB99999999', '00000100', 'NN')")))
        return false;
    for (int i = 1; i <= kSaleLines; ++i) {
        const QString no = QStringLiteral("P%1").arg(i);
        const QString name = QStringLiteral("品%1").arg(i);
        if (!exec(QStringLiteral("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, "
                                 "STD_PRICE, VIP_PRICE, N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, "
                                 "P_PU, P_PU2, MEM_DISCOUNT, POINT_YN) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '應稅', '0', '1', '1', 'Y', 'Y')"),
                  {no, itemCode(i), no, name, name, kPrice, kPrice, kPrice, kPrice, kPrice, kPrice, kPrice}))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    SaleGenOptions o;
    o.lastDay = kToday.addDays(-1);
    o.days = 3;
    o.salesPerDay = 1000;
    GeneratedRunHooks hooks;
    hooks.setUp = [] {
        if (!setUpStation())
            return false;
        std::printf("stored sales %lld\n", static_cast<long long>(storedSales()));
        Sign_Date = rocDate(kToday);
        Sign_Man = QStringLiteral("001");
        Sign_ManName = QStringLiteral("王小明");
        Sign_Mch = QStringLiteral("0001");
        Sign_Class = QStringLiteral("1");
        Sign_ClassName = QStringLiteral("早班");
        Sign_Time = QStringLiteral("08:00");
        Sal_New = 1;
        Con_Result = 1;
        // Every modal window, the print choice among them, answers at once; the print seams
        // stay the station's own.
        TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
        w = new TFPos_Shet();
        FPos_Shet = w;
        // The sign-on timer would start a new sale inside the runs.
        w->Timer_Open->stop();
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
        return true;
    };
    hooks.tearDown = [](const ScriptedDialogs& dialogs) {
        for (const auto& s : dialogs.shown)
            std::fprintf(stderr, "%s: %s\n", qPrintable(s.kind), qPrintable(s.text));
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        TFPos_Shet::Shet_ShowModal = nullptr;
    };
    return runOnGeneratedSales(argc, argv, o, hooks);
}
