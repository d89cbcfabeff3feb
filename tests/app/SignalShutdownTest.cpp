// The station ended by a system signal: the real program on the sign-on screen, and a station
// run by this test program (signed on, a line in the open sale) in a child process; and the
// real program killed during its first start.
#include "app/SignalShutdown.h"
#include "app/StartUp.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/UPos_Shet.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <random>

namespace {

const char* const kChildEnv = "POS_TEST_SIGNAL_CHILD_HOME";

// The environment of a real station process on the folder home. Its temporary folder (where the
// one-instance lock lives) is its own, so tests that start the program at the same time do not
// take each other for a second start.
QProcessEnvironment stationEnv(const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POS_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString tmp = QDir(home).filePath("process-tmp");
    QDir().mkpath(tmp);
    env.insert("TMPDIR", tmp);
    return env;
}

// Waits (bounded) until the file exists.
bool waitForFile(const QString& path, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        if (QFile::exists(path))
            return true;
        QThread::msleep(50);
    }
    return false;
}

// The engine's own full validation of the database file: no output and exit code 0 when sound.
QString validate(const QString& gdb)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("gfix", {"-v", "-full", "-user", "SYSDBA", gdb});
    if (!p.waitForFinished(60000))
        return "gfix did not end";
    const QString out = QString::fromLocal8Bit(p.readAll()).trimmed();
    return p.exitCode() == 0 && out.isEmpty() ? QString() : QStringLiteral("gfix %1: %2").arg(p.exitCode()).arg(out);
}

QString errorLog(const QString& home)
{
    QFile f(QDir(home).filePath("ErrMessage.TXT"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Sends the signal, then expects a normal end with 0. The station ends well inside two seconds
// on an idle machine (the time is printed); the bound here is wider, so a machine loaded by a
// parallel test run does not fail a station that ends, while one that hangs still fails.
void endWith(QProcess& p, int signo, const char* name)
{
    QElapsedTimer t;
    t.start();
    ASSERT_EQ(::kill(pid_t(p.processId()), signo), 0);
    const bool ended = p.waitForFinished(15000);
    const qint64 ms = t.elapsed();
    if (!ended) {
        p.kill();
        p.waitForFinished(5000);
    }
    std::printf("%s ended the station in %lld ms\n", name, static_cast<long long>(ms));
    EXPECT_TRUE(ended) << name << " did not end the station within fifteen seconds";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << name;
    EXPECT_EQ(p.exitCode(), 0) << name << qPrintable(QString::fromLocal8Bit(p.readAllStandardError()));
}

TEST(SignalShutdownProcess, EachSignalEndsTheProgramOnTheSignOnScreenWithASoundDatabase)
{
    for (const auto& [signo, name] : {std::pair{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}}) {
        QTemporaryDir home;
        prepareStationFolder(home.path());
        QProcess p;
        p.setProcessEnvironment(stationEnv(home.path()));
        p.start(POS_BINARY, {});
        ASSERT_TRUE(p.waitForStarted(5000)) << name;
        // The scratch tables come with the sale screen; the sign-on screen opens right after.
        ASSERT_TRUE(waitForFile(home.filePath("tmp/POS_TMP.db"), 60000)) << name;
        QThread::msleep(1500);
        ASSERT_EQ(p.state(), QProcess::Running) << name;
        endWith(p, signo, name);
        EXPECT_TRUE(errorLog(home.path()).contains(QStringLiteral("收到系統結束信號 %1").arg(name))) << name;
        EXPECT_EQ(validate(home.filePath("DATA/POS_LOC.GDB")), QString()) << name;
    }
}

// A signed-on station whose timers run statements: a signal that interrupted a wait inside the
// database engine used to leave the close spinning in the engine, about one run in three.
TEST(SignalShutdownProcess, SigtermOnTheSignedOnSaleScreenKeepsTheOpenSale)
{
    QTemporaryDir home;
    prepareStationFolder(home.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChildEnv, home.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SignalShutdownChild.*"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitForFile(home.filePath("READY"), 60000)) << qPrintable(QString::fromLocal8Bit(p.readAll()));
    endWith(p, SIGTERM, "SIGTERM");
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("[  PASSED  ] 1 test"));
    EXPECT_EQ(validate(home.filePath("DATA/POS_LOC.GDB")), QString());
    {
        QSqlDatabase s = QSqlDatabase::addDatabase("QSQLITE", "signal-check");
        s.setDatabaseName(home.filePath("tmp/POS_TMP.db"));
        ASSERT_TRUE(s.open());
        QSqlQuery q(s);
        ASSERT_TRUE(q.exec("SELECT Pdc_No FROM Pos_Data") && q.next());
        EXPECT_EQ(q.value(0).toString(), "SIG01");
    }
    QSqlDatabase::removeDatabase("signal-check");
}

// The child of the test above: the station's start as the program runs it, a sign-on answered
// by script, one line in the open sale, then the event loop until the signal ends it.
TEST(SignalShutdownChild, RunsTheStationUntilASignal)
{
    const QString home = qEnvironmentVariable(kChildEnv);
    if (home.isEmpty())
        GTEST_SKIP() << "run by SigtermOnTheSignedOnSaleScreenKeepsTheOpenSale";
    ProgramFolder::setHomeOverride(home);
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    ASSERT_TRUE(Install_Signal_Shutdown());
    TFPos_Shet::Shet_ShowModal = [&](QDialog*) {
        Sign_Date = QStringLiteral("115/12/15");
        Sign_Man = QStringLiteral("001");
        Sign_Mch = QStringLiteral("0001");
        Sign_Class = QStringLiteral("1");
        // After the reload of the parameters that follows the sign-on: a line, then ready.
        QTimer::singleShot(0, [home] {
            QSqlQuery q(DM->Tmp_Database());
            if (!q.exec("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('01', 'SIG01')"))
                qFatal("open-sale line not written");
            QFile ready(QDir(home).filePath("READY"));
            if (!ready.open(QIODevice::WriteOnly))
                qFatal("no ready file");
        });
        return 1;
    };
    ASSERT_EQ(Create_StartUp_Windows(), 0);
    QTimer bound;
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    bound.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(Station_Ending, 1);
    EXPECT_FALSE(DM->Database1().isValid());  // nothing ran on the database after the signal
    TFPos_Shet::Shet_ShowModal = nullptr;
    Destroy_StartUp_Windows();
    setDialogs(nullptr);
}

// The catalogue's user tables and columns, "TABLE.COLUMN" in order; empty when it cannot be read.
QStringList columns(const QString& gdb)
{
    QStringList r;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "kill-check");
        db.setDatabaseName(gdb);
        db.setUserName("SYSDBA");
        if (db.open()) {
            QSqlQuery q(db);
            q.exec("SELECT TRIM(RDB$RELATION_NAME) || '.' || TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
            while (q.next())
                r << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase("kill-check");
    return r;
}

// The real program on its first start, killed (SIGKILL) at a random moment of it; the next
// start must reach the sign-on screen on a database with every table and column of a clean
// creation. Each process gets its own engine lock folder: one killed inside the engine may
// leave its lock tables locked.
TEST(FirstStartProcess, AFirstStartKilledAtRandomMomentsLeavesAStationTheNextStartCompletes)
{
    QTemporaryDir ref;
    prepareStationFolder(ref.path());
    const QStringList clean = columns(ref.filePath("DATA/POS_LOC.GDB"));
    ASSERT_GT(clean.size(), 100);

    const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> moment(100, 3000);
    QTemporaryDir home;
    const QString gdb = home.filePath("DATA/POS_LOC.GDB");
    auto start = [&](QProcess& p, QTemporaryDir& lock) {
        QProcessEnvironment env = stationEnv(home.path());
        env.insert("FIREBIRD_LOCK", lock.path());
        p.setProcessEnvironment(env);
        p.start(POS_BINARY, {});
        return p.waitForStarted(5000);
    };
    for (int round = 0; round < 2; ++round) {
        const int ms = moment(rng);
        SCOPED_TRACE(QStringLiteral("seed %1, round %2, killed after %3 ms").arg(seed).arg(round).arg(ms).toStdString());
        QFile::remove(gdb);  // every round is a first start
        QDir(home.filePath("tmp")).removeRecursively();
        {
            QTemporaryDir lock;
            QProcess first;
            ASSERT_TRUE(start(first, lock));
            QThread::msleep(ms);
            first.kill();
            ASSERT_TRUE(first.waitForFinished(5000));
        }
        QDir(home.filePath("tmp")).removeRecursively();
        QTemporaryDir lock;
        QProcess next;
        ASSERT_TRUE(start(next, lock));
        ASSERT_TRUE(waitForFile(home.filePath("tmp/POS_TMP.db"), 90000)) << "the next start reached no sale screen";
        QThread::msleep(500);
        ASSERT_EQ(next.state(), QProcess::Running);
        endWith(next, SIGTERM, "SIGTERM");
        EXPECT_FALSE(QFile::exists(TDM::partialDatabase(gdb)));
        EXPECT_EQ(columns(gdb), clean);
    }
}

}  // namespace
