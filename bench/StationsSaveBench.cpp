// The settle and save of a 3-line sale (Save_Pub: guards, the day number, the one transaction
// with its invoice number from the roll, the steps after it) by one station whose database is
// on the loopback Firebird server, alone and with two more stations (processes of this program)
// saving on the same database without pause: the median and the 95th percentile of one settle.
// The print seams do nothing and the print choice answers at once.
// Needs the server of scripts/test-services.d/firebird-server.sh (user POS_TEST_FB_USER).
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_StationsSaveBench
#include "checkout/SaleWriter.h"
#include "checkout/UPos_RCV.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/ServerStation.h"
#include "tests/support/QuietPrint.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

const char* const kPeerStop = "POS_BENCH_PEER_STOP";
const char* const kPeerFirst = "POS_STATION_FIRST";
const QString kDate = QStringLiteral("115/12/15");

QString g_path;
QString g_stopFile;

// Another station: saves 3-line sales with an invoice number each, without pause, until the stop
// file is there (at most ten minutes).
int runPeer()
{
    ServerStation::StationProcess station;
    if (!station.ok())
        return 1;
    SaleNumberArgs a;
    a.mchNo = station.mchNo();
    SaleWriteHooks hooks;
    hooks.takeInvoice = [](SaleSnapshot& s) {
        try {
            const InvTaken t = Inv_Take_Core();
            for (SaleRecord& l : s.lines)
                l.set("Co_Name", t.number);
            return QString();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    };
    const QString stop = qEnvironmentVariable(kPeerStop);
    for (QDeadlineTimer limit(600000); !QFile::exists(stop) && !limit.hasExpired();) {
        QString seq;
        if (!DM->Card_Show(kDate, 1, &seq, a))
            continue;
        SaleSnapshot s = sampleSale(3);
        s.Edit6 = a.mchNo;
        s.Edit2 = seq;
        writeSale(DM->Database1(), s, hooks);
    }
    return 0;
}

qint64 othersStored()
{
    QSqlQuery q(DM->Database1());
    return q.exec("SELECT COUNT(*) FROM LOC_MAIN WHERE MCH_NO <> '0001'") && q.next() ? q.value(0).toLongLong() : -1;
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// state.range(0): the other stations saving at the same time (registers 0002 and up).
void BM_SettleOnServer(benchmark::State& state)
{
    QFile::remove(g_stopFile);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kPeerStop, g_stopFile);
    env.insert(kPeerFirst, "2");
    ServerStation::StationProcesses peers(int(state.range(0)), g_path, {}, env);
    const qint64 othersBefore = othersStored();
    peers.go();
    SaleSnapshot s = sampleSale(3);
    s.Ed_AccTOT = s.La_Rel_Sal;
    std::vector<double> ms;
    int refused = 0;
    for (auto _ : state) {
        putSaleOnScreen(s);
        FPos_Shet->Edit10->setText(QStringLiteral("AB12345678"));
        FPos_Shet->ED_Price->setText(QStringLiteral("150"));
        Sal_New = 0;
        QElapsedTimer t;
        t.start();
        FPOS_Rcv->Save_Pub();
        const double elapsed = double(t.nsecsElapsed()) / 1e6;
        state.SetIterationTime(elapsed / 1000.0);
        ms.push_back(elapsed);
        if (Sal_New != 1)
            ++refused;
    }
    QFile(g_stopFile).open(QIODevice::WriteOnly);
    QStringList outputs;
    peers.finish(&outputs, 30000);
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    state.counters["refused"] = refused;
    // What the other stations stored meanwhile (it counts to their stop).
    state.counters["others_saved"] = double(othersStored() - othersBefore);
}
BENCHMARK(BM_SettleOnServer)->Arg(0)->Arg(2)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (ServerStation::StationProcess::isChild()) {
        QCoreApplication app(argc, argv);
        return runPeer();
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!ServerStation::serverReachable()) {
        std::fprintf(stderr, "no Firebird server on 127.0.0.1:3050\n");
        return 1;
    }
    QTemporaryDir dir;
    g_stopFile = dir.filePath("stop");
    g_path = ServerStation::newPath("bench");
    QString error;
    if (!ServerStation::create(g_path, &error, true)) {
        std::fprintf(stderr, "server database: %s\n", qPrintable(error));
        return 1;
    }
    ProgramFolder::setHomeOverride(dir.path());
    ServerStation::useInSettings(g_path);
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DM = new TDM();
    int code = 0;
    int rc = 0;
    if (!DM->Load(&code) || !DM->NewTable_StartUp()) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(DM->lastError()));
        rc = 1;
    } else {
        QSqlQuery q(DM->Database1());
        q.exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
               "('115', '12', 'AB', 'AB00000100', 'AB09999999', 'NN')");
        // An invoice printer on the roll: every settle takes its number from the shared roll.
        for (const auto& [code, value] : {std::pair{"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"},
                                          {"A07", "14"}, {"INV", "0"}, {"A41", "N"}}) {
            q.prepare("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '')");
            q.addBindValue(QString::fromLatin1(code));
            q.addBindValue(QString::fromLatin1(value));
            q.exec();
        }
        Sign_Date = kDate;
        Sign_Man = QStringLiteral("001");
        Sign_Mch = QStringLiteral("0001");
        Sign_Class = QStringLiteral("1");
        quietPrintSeams();
        auto* w = new TFPos_Shet();
        FPos_Shet = w;
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        for (const auto& s : dialogs.shown)
            std::fprintf(stderr, "%s: %s\n", qPrintable(s.kind), qPrintable(s.text));
        delete w;
        FPos_Shet = nullptr;
        TFPos_Shet::Shet_ShowModal = nullptr;
    }
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    ServerStation::drop(g_path);
    return rc;
}
