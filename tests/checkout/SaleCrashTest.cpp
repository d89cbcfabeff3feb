// A sale is in the tables whole or not at all, whatever happens to the program: a child process
// (this test program run again) saves 20-line sales with a card row, some of them changed
// sales, on its own embedded database; the parent kills it with SIGKILL at the points the
// save's pause hook offers and at random moments, then checks what the database holds.
#include "checkout/SaleWriter.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/StationFixture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {

constexpr int kLines = 20;
const char* const kHomeVar = "POS_SALE_CRASH_HOME";
const char* const kPauseVar = "POS_SALE_CRASH_PAUSE";
const char* const kSeedVar = "POS_SALE_CRASH_SEED";
const char* const kModeVar = "POS_SALE_CRASH_MODE";

QString dbPath(const QString& home) { return QDir(home).filePath("DATA/POS_LOC.GDB"); }

QSqlDatabase openDb(const QString& home, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", name);
    db.setDatabaseName(dbPath(home));
    db.setUserName("SYSDBA");
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    db.open();
    return db;
}

// Version v of the sale with sequence seq: the version is in the header's SAL_AMT, in every
// line's TASTE and in the card row's TRANS_AMOUNT.
SaleSnapshot crashSale(int seq, int version)
{
    SaleSnapshot s = sampleSale(0);
    s.Edit2 = QString::number(seq).rightJustified(5, '0');
    s.La_Sal_Amt = QString::number(version);
    for (int k = 1; k <= kLines; ++k) {
        SaleRecord l = sampleLine(k, QStringLiteral("P%1").arg(k, 3, 10, QChar('0')), "1", "10", "10");
        l.set("Taste", "v" + QString::number(version));
        s.lines << l;
    }
    addCardPayment(s);
    s.card.Trans_Amount = QString::number(version);
    if (version > 1)
        s.Chg_Sal_No = s.Edit2;
    return s;
}

// sequence -> version of the stored headers.
QMap<QString, int> storedVersions(QSqlDatabase db)
{
    QMap<QString, int> out;
    QSqlQuery q(db);
    q.exec("SELECT SAL_NO, SAL_AMT FROM LOC_MAIN WHERE SAL_DATE = '115/12/15'");
    while (q.next())
        out[q.value(0).toString()] = q.value(1).toInt();
    return out;
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What the parent finds wrong with the database; empty when every sale is whole.
QStringList checkWhole(QSqlDatabase db, int* sales)
{
    QStringList bad;
    QSqlQuery q(db);
    QMap<QString, int> version;
    q.exec("SELECT SAL_NO, SAL_AMT FROM LOC_MAIN");
    while (q.next()) {
        if (version.contains(q.value(0).toString()))
            bad << "two headers of " + q.value(0).toString();
        version[q.value(0).toString()] = q.value(1).toInt();
    }
    *sales = int(version.size());
    QMap<QString, int> lines;
    q.exec("SELECT SAL_NO, TASTE FROM LOC_MAST");
    while (q.next()) {
        const QString no = q.value(0).toString();
        if (!version.contains(no))
            bad << "a line without its header: " + no;
        else if (q.value(1).toString() != "v" + QString::number(version[no]))
            bad << "a line of another version in " + no;
        ++lines[no];
    }
    QMap<QString, QSet<int>> cards;
    q.exec("SELECT SAL_NO, TRANS_AMOUNT FROM CREDIT_CARD");
    while (q.next()) {
        const QString no = q.value(0).toString();
        if (!version.contains(no))
            bad << "a card row without its header: " + no;
        cards[no].insert(q.value(1).toInt());
    }
    for (auto it = version.cbegin(); it != version.cend(); ++it) {
        if (lines.value(it.key()) != kLines)
            bad << QStringLiteral("%1 has %2 lines").arg(it.key()).arg(lines.value(it.key()));
        QSet<int> want;
        for (int v = 1; v <= it.value(); ++v)
            want.insert(v);
        if (cards.value(it.key()) != want)
            bad << "card rows of " + it.key() + " do not match its versions";
    }
    return bad;
}

// The child: saves sales until it is killed (bounded). With a pause point it stops there on its
// first save and waits to be killed.
TEST(SaleCrashChild, SavesUntilKilled)
{
    const QString home = qEnvironmentVariable(kHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run as the child of SaleCrash.KilledSavesLeaveWholeSales";
    const QString pausePoint = qEnvironmentVariable(kPauseVar);
    QRandomGenerator rng(quint32(qEnvironmentVariableIntValue(kSeedVar)));
    QSqlDatabase db = openDb(home, "crash-child");
    ASSERT_TRUE(db.isOpen()) << qPrintable(db.lastError().text());
    // What the last killed child left, checked before anything is written (one engine start
    // per round keeps the test short).
    int sales = 0;
    for (const QString& bad : checkWhole(db, &sales))
        say("BAD " + bad.toUtf8());
    const QMap<QString, int> found = storedVersions(db);
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        say("HAS " + it.key().toUtf8() + " " + QByteArray::number(it.value()));
    say("SALES " + QByteArray::number(sales));
    if (qEnvironmentVariable(kModeVar) == "check")
        return;
    // Two whole sales to change from the first round on.
    for (int seq = sales + 1; seq <= 2; ++seq) {
        SaleSnapshot s = crashSale(seq, 1);
        ASSERT_TRUE(writeSale(db, s).ok);
    }
    SaleWriteHooks hooks;
    hooks.pause = [&](const QString& point) {
        if (point != pausePoint)
            return;
        say("PAUSE " + point.toUtf8());
        QThread::sleep(30);  // the parent kills the child here; the sleep only bounds a lost parent
        std::_Exit(3);
    };
    say("READY");
    for (int i = 0; i < 200; ++i) {
        const QMap<QString, int> stored = storedVersions(db);
        // A changed sale about one time in three (and always for the removal pause).
        const bool change = !stored.isEmpty() && (pausePoint == "removals" || rng.bounded(3) == 0);
        int seq = int(stored.size()) + 1, version = 1;
        if (change) {
            const QString no = stored.keys().at(int(rng.bounded(quint32(stored.size()))));
            seq = no.right(5).toInt();
            version = stored.value(no) + 1;
        }
        SaleSnapshot s = crashSale(seq, version);
        const SaleWriteResult r = writeSale(db, s, hooks);
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
        say("SAVED " + s.salNo().toUtf8() + " " + QByteArray::number(version));
    }
}

// Only one process at a time opens the crash test's database (a saving child, the validation),
// each with a lock folder of its own inside the test's folder: the engine keeps process-shared
// lock tables there, and a child killed inside the engine leaves them held. A fresh folder per
// process is what a restart after a power loss sees, and nothing the killed child held can
// reach the next process or the other databases of this test program.
class CrashRun {
public:
    explicit CrashRun(const QString& home) : m_home(home) {}

    QProcessEnvironment env(const QString& mode, const QString& pausePoint = {}, int seed = 0)
    {
        const QString lock = QDir(m_home).filePath(QStringLiteral("lock%1").arg(++m_locks));
        QDir().mkpath(lock);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kHomeVar, m_home);
        e.insert(kModeVar, mode);
        e.insert(kPauseVar, pausePoint);
        e.insert(kSeedVar, QString::number(seed));
        e.insert("FIREBIRD_LOCK", lock);
        return e;
    }

    void start(QProcess& child, const QProcessEnvironment& e)
    {
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaleCrashChild.SavesUntilKilled"});
    }

    // gfix's full validation: empty when it found no error, else its report. The engine's
    // validation of this version can count an index entry missing for a record chain that is
    // already garbage (a kill right after garbage collection wrote its index page); a sweep
    // removes such chains, so an error is only real when it is still there after a sweep.
    QByteArray validate()
    {
        QByteArray report = gfix({"-v", "-full"});
        if (report.isEmpty())
            return {};
        const QByteArray swept = gfix({"-sweep"});
        if (!swept.isEmpty())
            return report + "\nsweep: " + swept;
        return gfix({"-v", "-full"});
    }

private:
    // One gfix run on the station database: empty when it ended well and reported no error.
    QByteArray gfix(QStringList args)
    {
        QProcess gfix;
        gfix.setProcessEnvironment(env(QString()));
        gfix.setProcessChannelMode(QProcess::MergedChannels);
        args << "-user" << "SYSDBA" << dbPath(m_home);
        gfix.start("gfix", args);
        if (!gfix.waitForFinished(30000)) {
            gfix.kill();
            gfix.waitForFinished(5000);
            return "gfix did not end";
        }
        const QByteArray report = gfix.readAll();
        if (gfix.exitStatus() != QProcess::NormalExit || gfix.exitCode() != 0)
            return "gfix failed: " + report;
        // A kill may leave an orphan page, which validation counts as a warning; any error fails.
        for (const QByteArray& l : report.split('\n')) {
            const QByteArray t = l.trimmed();
            if (!(t.isEmpty() || t == "Summary of validation errors" || t.contains("warnings")))
                return report;
        }
        return {};
    }

    QString m_home;
    int m_locks = 0;
};

// What a child said about the database it found: its problems (empty when whole) and the sales;
// every sale an earlier child reported committed must be there at that version or a later one.
QStringList problems(const QByteArray& out, const QMap<QByteArray, int>& committed, int* sales)
{
    QStringList bad;
    *sales = -1;
    QMap<QByteArray, int> has;
    for (const QByteArray& l : out.split('\n')) {
        const QList<QByteArray> w = l.trimmed().split(' ');
        if (l.startsWith("BAD "))
            bad << QString::fromUtf8(l.mid(4));
        else if (w.size() == 3 && w[0] == "HAS")
            has[w[1]] = w[2].toInt();
        else if (l.startsWith("SALES "))
            *sales = l.mid(6).trimmed().toInt();
    }
    for (auto it = committed.cbegin(); it != committed.cend(); ++it)
        if (has.value(it.key()) < it.value())
            bad << QString::fromUtf8("committed sale " + it.key() + " version " + QByteArray::number(it.value())
                                     + " is missing or older");
    if (*sales < 0)
        bad << "the child did not check the database: " + QString::fromUtf8(out);
    return bad;
}

TEST(SaleCrash, KilledSavesLeaveWholeSales)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    prepareStationFolder(dir.path());
    CrashRun run(dir.path());

    // Each pause point once, then random moments; every round's child first reports on what
    // the previous kill left.
    const QStringList rounds = {"removals", "header", "line 1", "line 20", "card", "commit", {}, {}};
    QRandomGenerator rng(20261215);
    int lastSales = 0;
    QMap<QByteArray, int> committed;  // sale -> version, as the children reported their commits
    QString after = QStringLiteral("the start");
    for (int round = 0; round <= rounds.size(); ++round) {
        const bool last = round == rounds.size();
        const QString point = last ? QString() : rounds.at(round);
        QProcess child;
        run.start(child, run.env(last ? "check" : "save", point, round + 1));
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        const QByteArray want = last ? QByteArray() : point.isEmpty() ? QByteArray("READY") : ("PAUSE " + point.toUtf8());
        const QDeadlineTimer deadline(30000);
        while ((last || !out.contains(want)) && !deadline.hasExpired() && child.state() == QProcess::Running)
            if (child.waitForReadyRead(100))
                out += child.readAllStandardOutput();
        out += child.readAllStandardOutput();

        int sales = 0;
        const QStringList bad = problems(out, committed, &sales);
        EXPECT_TRUE(bad.isEmpty()) << "after " << qPrintable(after) << ": " << qPrintable(bad.join("\n"));
        EXPECT_GE(sales, lastSales) << "after " << qPrintable(after) << ": a whole sale was lost";
        lastSales = sales;
        if (last) {
            EXPECT_TRUE(child.state() == QProcess::NotRunning || child.waitForFinished(10000));
            break;
        }
        if (!out.contains(want)) {
            child.kill();
            child.waitForFinished(5000);
            FAIL() << "round " << round << " never reached " << want.constData() << ": " << out.constData();
        }
        if (point.isEmpty()) {
            // Let it save for a random while, then kill it wherever it is.
            const int ms = 50 + int(rng.bounded(400));
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < ms && child.state() == QProcess::Running)
                child.waitForReadyRead(ms - int(t.elapsed()) + 1);
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        ASSERT_TRUE(child.waitForFinished(5000));
        out += child.readAllStandardOutput();
        for (const QByteArray& l : out.split('\n')) {
            const QList<QByteArray> w = l.trimmed().split(' ');
            if (w.size() == 3 && w[0] == "SAVED")
                committed[w[1]] = std::max(committed.value(w[1]), w[2].toInt());
        }
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << "round " << round;
        after = point.isEmpty() ? QStringLiteral("a kill at a random moment") : "a kill at " + point;

        const QByteArray report = run.validate();
        EXPECT_TRUE(report.isEmpty()) << "after " << qPrintable(after) << ": " << report.constData();
    }
}

}  // namespace
