// The opening of the member inquiry over 100,000 members and of the reprint dialog over a year of
// stored sales (365 days of 274 sales, 100,010 in all), until their first rows are shown, and the
// save of one member's change in the inquiry; on the embedded database (argument 0) and on the
// loopback Firebird server (argument 1, skipped when no server listens). Counters: the rows the
// list holds once shown, the peak resident MiB above the memory before the open, and the
// resident MiB the open window keeps.
// Needs for argument 1 the server of scripts/test-services.d/firebird-server.sh.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_ListOpenBench
#include "bench/support/MemoryUse.h"
#include "bench/support/SaleGenerator.h"
#include "core/ScriptedDialogs.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "office/UVip_Inqu.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "reports/Prn_Shet.h"
#include "core/ui/wwDBGridEx.h"
#include "tests/support/ServerStation.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kMembers = 100000;

// Where the data module's station connection points for one argument of the benchmarks.
struct Target {
    QString path, user, password;
    bool ready = false;
};
Target g_targets[2];

// Members as head office fills them: every column the inquiry lists holds a value.
bool fillMembers(QSqlDatabase db, QString* error)
{
    QSqlQuery q(db);
    const QString sql =
        QStringLiteral(
            "EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE n VARCHAR(10); BEGIN WHILE (i <= %1) DO BEGIN "
            "n = LPAD(i, 10, '0'); "
            "INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, SERVICE_ID, MOBILE_PHONE, MEMBER_ADD, "
            "NOTE, MEMBER_BIRTHDAY, SERVICE_NAME, JOB_TITLE, INI_DATE, END_DATE, E_MAIL, DISABLE_FLAG, MEMBER_CLASSID, "
            "DISCOUNT, ID_NO, IDIS) VALUES (:n, 'C' || :n, '會員' || :n, '02' || RIGHT(:n, 8), '123', "
            "'09' || RIGHT(:n, 8), '台北市中山區南京東路二段' || :n || '號', '備註 ' || :n, '1980/01/01', '服務處', "
            "'經理', '2020/01/01', '2030/12/31', 'm' || :n || '@example.com', 'N', 'A', '95', 'A1' || RIGHT(:n, 8), "
            "'90'); i = i + 1; END END")
            .arg(kMembers);
    if (!q.exec(sql)) {
        *error = q.lastError().text();
        return false;
    }
    return true;
}

bool fill(QSqlDatabase db, QString* error)
{
    SaleGenOptions o;
    o.lastDay = QDate(2026, 12, 15);
    o.days = 365;
    o.salesPerDay = 274;
    o.linesPerSale = 1;
    o.cardEvery = 0;
    return fillMembers(db, error) && generateSales(db, o, error);
}

// Points the data module's station connection at the target, as a station set up for it starts.
bool use(int which, benchmark::State& state)
{
    const Target& t = g_targets[which];
    if (!t.ready) {
        state.SkipWithError(which == 1 ? "no Firebird server on 127.0.0.1:3050" : "no station database");
        return false;
    }
    StationSettings::setValue(QStringLiteral("Database/Path"), t.path);
    StationSettings::setValue(QStringLiteral("Database/User"), t.user);
    StationSettings::setValue(QStringLiteral("Database/Password"), t.password);
    QSqlDatabase db = QSqlDatabase::database(QString::fromLatin1(TDM::LOC), false);
    if (db.databaseName() != t.path || !db.isOpen()) {
        db.close();
        db.setDatabaseName(t.path);
        db.setUserName(t.user);
        db.setPassword(t.password);
        if (!db.open()) {
            state.SkipWithError(qPrintable(db.lastError().text()));
            return false;
        }
        StationLink::nextGeneration(QString::fromLatin1(TDM::LOC));
    }
    return true;
}

// Opens the window as the station does (its show reads the list) and lets it paint its first
// rows; the figures of the open.
template <typename Window, typename Grid>
void measureOpen(benchmark::State& state, Grid grid)
{
    if (!use(int(state.range(0)), state))
        return;
    double peak = 0, kept = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = settle();
        state.ResumeTiming();
        auto w = std::make_unique<Window>();
        w->show();
        QApplication::processEvents();
        rows = grid(*w)->model()->rowCount();
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        peak = std::max(peak, peakMiB(before));
        kept = std::max(kept, keptMiB(before));
        w.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["peak_MiB"] = peak;
    state.counters["kept_MiB"] = kept;
}

void BM_MemberInquiryOpen(benchmark::State& state)
{
    measureOpen<TFVip_Inqu>(state, [](TFVip_Inqu& w) { return w.wwDBGridEx2; });
}
BENCHMARK(BM_MemberInquiryOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ReprintDialogOpen(benchmark::State& state)
{
    measureOpen<TFPrn_Shet>(state, [](TFPrn_Shet& w) { return w.wwDBGridEx3; });
}
BENCHMARK(BM_ReprintDialogOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// 修改後存檔 of the first member's phone, the inquiry open.
void BM_MemberSave(benchmark::State& state)
{
    if (!use(int(state.range(0)), state))
        return;
    TFVip_Inqu w;
    w.show();
    QApplication::processEvents();
    double peak = 0;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        w.pickMember(0);
        w.Edit6->setText(QStringLiteral("02%1").arg(++n % 100000000, 8, 10, QChar('0')));
        const double before = settle();
        state.ResumeTiming();
        if (!runEvent([&] { w.GradBtn7Click(); })) {
            state.SkipWithError("the save failed");
            return;
        }
        QApplication::processEvents();
        state.PauseTiming();
        peak = std::max(peak, peakMiB(before));
        state.ResumeTiming();
    }
    state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_MemberSave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

// Fills the server database through a connection of its own.
bool fillServer(const Target& t, QString* error)
{
    bool ok = false;
    {
        QSqlDatabase s = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("BENCH_FILL"));
        s.setDatabaseName(t.path);
        s.setUserName(t.user);
        s.setPassword(t.password);
        s.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ok = s.open() ? fill(s, error) : (*error = s.lastError().text(), false);
        s.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("BENCH_FILL"));
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QString error;
    // The server database is made first: its making runs a data module of its own.
    QString serverPath;
    if (ServerStation::serverReachable()) {
        serverPath = ServerStation::newPath("listbench");
        if (ServerStation::create(serverPath, &error))
            g_targets[1] = {QStringLiteral("127.0.0.1:") + serverPath, ServerStation::user(), ServerStation::password()};
        else
            std::fprintf(stderr, "server database: %s\n", qPrintable(error));
    }
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DM = new TDM();
    int code = 0;
    int rc = 0;
    if (!DM->Load(&code) || !DM->NewTable_StartUp()) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(DM->lastError()));
        rc = 1;
    } else if (!fill(DM->Database1(), &error)) {
        std::fprintf(stderr, "embedded database: %s\n", qPrintable(error));
        rc = 1;
    } else {
        const QSqlDatabase local = DM->Database1();
        g_targets[0] = {local.databaseName(), local.userName(), local.password(), true};
        if (!g_targets[1].path.isEmpty()) {
            g_targets[1].ready = fillServer(g_targets[1], &error);
            if (!g_targets[1].ready)
                std::fprintf(stderr, "server database: %s\n", qPrintable(error));
        }
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        for (const auto& s : dialogs.shown)
            std::fprintf(stderr, "%s: %s\n", qPrintable(s.kind), qPrintable(s.text));
    }
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    if (!serverPath.isEmpty())
        ServerStation::drop(serverPath);
    return rc;
}
