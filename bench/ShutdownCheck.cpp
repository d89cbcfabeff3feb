// The shutdown check: a station with its serial scanner and four-line customer display on
// pseudo-terminals (socat), ended by SIGTERM while signed on with a line in the open sale, or by
// 結束 on the sign-on screen (confirmed). Each run starts the station in a child process (this
// program again), waits until it is ready, sends the signal or the key press (a line on the
// child's input) and times the end of the process (manual time, in milliseconds):
//   QT_QPA_PLATFORM=offscreen build/bench/bench_ShutdownCheck
// The station folder is made once, by a first start, with the devices set in its parameters.
#include "app/SignalShutdown.h"
#include "app/StartUp.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "office/UPOS_CHEK.h"
#include "platform/ProgramFolder.h"
#include "platform/ShutdownSignals.h"
#include "platform/StationSettings.h"
#include "sale/UPos_Shet.h"
#include "tests/support/PtyPair.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSocketNotifier>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>

namespace {

const char* const kChildEnv = "POS_SHUTDOWN_CHILD_HOME";
const char* const kEndEnv = "POS_SHUTDOWN_CHILD_BY_END";  // set: the child waits on the sign-on screen

bool waitForFile(const QString& path, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(path))
            return true;
        QThread::msleep(10);
    }
    return false;
}

// The station folder: the database made by a first start, the scanner on COM3 and a four-line
// display on COM2, each port a pseudo-terminal.
bool makeStation(const QString& home, std::unique_ptr<PtyPair>& scanner, std::unique_ptr<PtyPair>& display)
{
    for (auto [pty, name] : {std::pair{&scanner, "scan"}, {&display, "disp"}}) {
        const QString folder = QDir(home).filePath(QLatin1String(name));
        QDir().mkpath(folder);
        *pty = std::make_unique<PtyPair>(folder);
        if (!(*pty)->ok())
            return false;
    }
    ProgramFolder::setHomeOverride(home);
    StationSettings::setValue("Ports/COM2", display->a());
    StationSettings::setValue("Ports/COM3", scanner->a());
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    auto dm = std::make_unique<TDM>();
    int code = 0;
    bool ok = dm->Load(&code);
    for (const auto& [id, value] : {std::pair{"SC2", "3"}, {"CO1", "3"}, {"CO2", "2"}}) {
        QSqlQuery q(dm->Database1());
        q.prepare("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') MATCHING (ID_NO)");
        q.addBindValue(QString::fromLatin1(id));
        q.addBindValue(QString::fromLatin1(value));
        ok = ok && q.exec();
    }
    dm.reset();
    setDialogs(nullptr);
    ProgramFolder::setHomeOverride(QString());
    return ok;
}

// The child: the station's start as the program runs it, a sign-on answered by script, a line in
// the open sale and the display written, then the event loop until the signal ends it.
int runChild(const QString& home)
{
    ProgramFolder::setHomeOverride(home);
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    if (!Install_Signal_Shutdown())
        return 2;
    if (qEnvironmentVariableIsSet(kEndEnv)) {
        // The sign-on screen shown; a line on the input presses 結束 (the confirmation answers yes).
        TFPos_Shet::Shet_ShowModal = [home](QDialog* d) {
            auto* signOn = qobject_cast<TFPos_Check*>(d);
            if (!signOn)
                return 0;
            QSocketNotifier input(0, QSocketNotifier::Read);
            QObject::connect(&input, &QSocketNotifier::activated, signOn, [signOn, &input] {
                input.setEnabled(false);
                signOn->Exit_Ask();
            });
            QTimer::singleShot(0, [home] {
                QFile ready(QDir(home).filePath("READY"));
                if (!ready.open(QIODevice::WriteOnly))
                    qFatal("no ready file");
            });
            return d->exec();
        };
    } else {
        TFPos_Shet::Shet_ShowModal = [&](QDialog*) {
            Sign_Date = QStringLiteral("115/12/15");
            Sign_Man = QStringLiteral("001");
            Sign_Mch = QStringLiteral("0001");
            Sign_Class = QStringLiteral("1");
            QTimer::singleShot(0, [home] {
                QSqlQuery q(DM->Tmp_Database());
                if (!q.exec("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('01', 'BENCH1')"))
                    qFatal("open-sale line not written");
                FPos_Shet->Disp_Com_Open(1);
                QFile ready(QDir(home).filePath("READY"));
                if (!ready.open(QIODevice::WriteOnly))
                    qFatal("no ready file");
            });
            return 1;
        };
    }
    if (Create_StartUp_Windows() != 0)
        return 2;
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
    const int rc = QCoreApplication::exec();
    TFPos_Shet::Shet_ShowModal = nullptr;
    Destroy_StartUp_Windows();
    setDialogs(nullptr);
    return rc;
}

QString g_home;

// Starts the station child and waits until it is ready; false (the run skipped) when it is not.
bool startChild(benchmark::State& state, QProcess& p, bool byEnd)
{
    QFile::remove(QDir(g_home).filePath("READY"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, g_home);
    if (byEnd)
        env.insert(kEndEnv, "1");
    if (!env.contains("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {});
    if (p.waitForStarted(5000) && waitForFile(QDir(g_home).filePath("READY"), 60000))
        return true;
    p.kill();
    p.waitForFinished(5000);
    state.SkipWithError("the station did not get ready");
    return false;
}

// Times the child's end from now; false (the run skipped) when it does not end well.
bool timeEnd(benchmark::State& state, QProcess& p, const QElapsedTimer& t)
{
    const bool ended = p.waitForFinished(15000);
    state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
        state.SkipWithError("the station did not end within 15 s");
        return false;
    }
    if (p.exitCode() != 0) {
        state.SkipWithError("the station ended with an error");
        return false;
    }
    return true;
}
PtyPair* g_scanner = nullptr;

void BM_SigtermWithDevices(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess p;
        if (!startChild(state, p, false))
            return;
        g_scanner->writeB("X1\r");  // a code from the scanner: refused, as no product has it
        QThread::msleep(300);  // the display's job under way or done, as at a station
        QElapsedTimer t;
        t.start();
        ::kill(pid_t(p.processId()), SIGTERM);
        if (!timeEnd(state, p, t))
            return;
    }
}
BENCHMARK(BM_SigtermWithDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EndKeyWithDevices(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess p;
        if (!startChild(state, p, true))
            return;
        QThread::msleep(300);
        QElapsedTimer t;
        t.start();
        p.write("\n");
        if (!timeEnd(state, p, t))
            return;
    }
}
BENCHMARK(BM_EndKeyWithDevices)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv)
{
    const QString childHome = qEnvironmentVariable(kChildEnv);
    if (!childHome.isEmpty()) {
        ShutdownSignals::blockForProcess();
        QApplication app(argc, argv);
        return runChild(childHome);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    std::unique_ptr<PtyPair> scanner, display;
    if (!makeStation(dir.path(), scanner, display)) {
        std::fprintf(stderr, "the station folder could not be made\n");
        return 1;
    }
    g_home = dir.path();
    g_scanner = scanner.get();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
