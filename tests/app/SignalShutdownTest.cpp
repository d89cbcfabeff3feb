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
#include <QFileInfo>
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

// The lines of the error log after the shutdown line (empty when there is none).
QStringList linesAfterShutdown(const QString& home)
{
    const QStringList lines = errorLog(home).split('\n', Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].contains(QStringLiteral("收到系統結束信號")))
            return lines.mid(i + 1);
    }
    return {};
}

// A first start of the real program on home, the engine's lock folder shared with every other
// process of this test program.
bool startFirst(QProcess& p, const QString& home)
{
    QFile::remove(QDir(home).filePath("DATA/POS_LOC.GDB"));
    QFile::remove(TDM::partialDatabase(QDir(home).filePath("DATA/POS_LOC.GDB")));
    QDir(QDir(home).filePath("tmp")).removeRecursively();
    p.setProcessEnvironment(stationEnv(home));
    p.start(POS_BINARY, {});
    return p.waitForStarted(5000);
}

// How long the database's creation takes on this machine now: a first start until the station
// database is in place (bounded), then ended by SIGTERM. 0 when it could not be measured.
qint64 creationMs(const QString& home)
{
    QProcess p;
    QElapsedTimer t;
    t.start();
    if (!startFirst(p, home))
        return 0;
    const bool made = waitForFile(QDir(home).filePath("DATA/POS_LOC.GDB"), 90000);
    const qint64 ms = t.elapsed();
    ::kill(pid_t(p.processId()), SIGTERM);
    if (!p.waitForFinished(15000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return made ? ms : 0;
}

// The next start after a cut first start reaches the sale screen on a database with every
// table and column of a clean creation, and ends by SIGTERM.
void expectNextStartCompletes(const QString& home, const QStringList& clean)
{
    QDir(QDir(home).filePath("tmp")).removeRecursively();
    QProcess next;
    next.setProcessEnvironment(stationEnv(home));
    next.start(POS_BINARY, {});
    ASSERT_TRUE(next.waitForStarted(5000));
    ASSERT_TRUE(waitForFile(QDir(home).filePath("tmp/POS_TMP.db"), 90000)) << "the next start reached no sale screen";
    QThread::msleep(500);
    ASSERT_EQ(next.state(), QProcess::Running);
    endWith(next, SIGTERM, "SIGTERM");
    const QString gdb = QDir(home).filePath("DATA/POS_LOC.GDB");
    EXPECT_FALSE(QFile::exists(TDM::partialDatabase(gdb)));
    EXPECT_EQ(columns(gdb), clean);
}

QStringList cleanColumns()
{
    QTemporaryDir ref;
    prepareStationFolder(ref.path());
    return columns(ref.filePath("DATA/POS_LOC.GDB"));
}

// The real program on its first start, killed (SIGKILL) at a random moment of the database's
// creation (its duration measured first); the next start must reach the sign-on screen on a
// database with every table and column of a clean creation.
TEST(FirstStartProcess, AFirstStartKilledAtRandomMomentsLeavesAStationTheNextStartCompletes)
{
    const QStringList clean = cleanColumns();
    ASSERT_GT(clean.size(), 100);
    QTemporaryDir home;
    const qint64 creation = creationMs(home.path());
    ASSERT_GT(creation, 0) << "the creation did not end";

    const unsigned seed = unsigned(QDateTime::currentMSecsSinceEpoch());
    std::mt19937 rng(seed);
    std::uniform_int_distribution<qint64> moment(0, creation);
    for (int round = 0; round < 2; ++round) {
        const qint64 ms = moment(rng);
        SCOPED_TRACE(QStringLiteral("seed %1, round %2, killed after %3 of %4 ms").arg(seed).arg(round).arg(ms).arg(creation).toStdString());
        {
            QProcess first;
            ASSERT_TRUE(startFirst(first, home.path()));
            QThread::msleep(ulong(ms));
            first.kill();
            ASSERT_TRUE(first.waitForFinished(5000));
        }
        expectNextStartCompletes(home.path(), clean);
    }
}

// Waits (bounded) until the creation is under way: its partial file is there and, when grown is
// set, has grown twice since first seen (the creation script is writing into it; the first growth
// may still be the empty database being made). False when the time is up or the creation ended
// first.
bool waitForCreation(const QString& gdb, bool grown, int ms)
{
    const QString partial = TDM::partialDatabase(gdb);
    const QDeadlineTimer deadline(ms);
    qint64 size = -1;
    int growths = 0;
    while (!deadline.hasExpired() && !QFile::exists(gdb)) {
        const QFileInfo fi(partial);
        if (fi.exists()) {
            if (!grown)
                return true;
            if (size >= 0 && fi.size() > size && ++growths == 2)
                return true;
            size = qMax(size, fi.size());
        }
        QThread::msleep(5);
    }
    return false;
}

// SIGTERM during the database's creation stops it: the program ends with 0 and the shutdown
// line, the half-made database only under its temporary name, no error after the shutdown line;
// the next start makes the database again.
TEST(FirstStartProcess, SigtermDuringTheCreationEndsTheStartAndTheNextStartMakesTheDatabase)
{
    const QStringList clean = cleanColumns();
    QTemporaryDir home;
    const QString gdb = home.filePath("DATA/POS_LOC.GDB");
    // As soon as the creation has begun, and once its script is writing: the signal must not
    // wait for its end.
    for (const bool grown : {false, true}) {
        SCOPED_TRACE(grown ? "SIGTERM while the creation script runs" : "SIGTERM as the creation begins");
        QFile::remove(home.filePath("ErrMessage.TXT"));
        QProcess first;
        ASSERT_TRUE(startFirst(first, home.path()));
        ASSERT_TRUE(waitForCreation(gdb, grown, 90000)) << "no creation under way";
        endWith(first, SIGTERM, "SIGTERM in the creation");
        EXPECT_FALSE(QFile::exists(gdb)) << "the creation went on after the signal";
        EXPECT_TRUE(errorLog(home.path()).contains(QStringLiteral("收到系統結束信號 SIGTERM")));
        EXPECT_EQ(linesAfterShutdown(home.path()), QStringList());
        expectNextStartCompletes(home.path(), clean);
    }
}

// A box at the start (the scanner's port cannot be opened) while the signal comes: the start
// stops there; nothing it would have done against refused statements reaches the error log.
TEST(SignalShutdownProcess, ASignalWhileAStartBoxShowsWritesNoErrorAfterTheShutdownLine)
{
    QTemporaryDir home;
    prepareStationFolder(home.path());
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "box-setup");
        db.setDatabaseName(home.filePath("DATA/POS_LOC.GDB"));
        db.setUserName("SYSDBA");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('SC2', '3', '', '') "
                           "MATCHING (ID_NO)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("box-setup");
    QFile ini(home.filePath("station.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[Ports]\nCOM3=" + home.filePath("no-such-tty") + "\n").toUtf8());
    ini.close();
    QProcess p;
    p.setProcessEnvironment(stationEnv(home.path()));
    p.start(POS_BINARY, {});
    ASSERT_TRUE(p.waitForStarted(5000));
    // The box comes with the sale screen, after its scratch tables, and waits for the cashier.
    ASSERT_TRUE(waitForFile(home.filePath("tmp/POS_TMP.db"), 60000));
    QThread::msleep(1500);
    ASSERT_EQ(p.state(), QProcess::Running);
    endWith(p, SIGTERM, "SIGTERM");
    EXPECT_TRUE(errorLog(home.path()).contains(QStringLiteral("收到系統結束信號 SIGTERM")));
    EXPECT_EQ(linesAfterShutdown(home.path()), QStringList());
    EXPECT_EQ(validate(home.filePath("DATA/POS_LOC.GDB")), QString());
}

}  // namespace
