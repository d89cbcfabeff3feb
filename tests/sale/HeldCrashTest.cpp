// Held orders are in the scratch tables whole or not at all, whatever happens to the program: a
// child process (this test program run again) holds, re-holds and deletes orders in a loop; the
// parent kills it with SIGKILL at random moments, then a fresh child starts up on the same
// folder (the data module's start-up rule for the scratch tables) and reports what it finds.
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/HeldOrders.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kLines = 30;
const char* const kHomeVar = "POS_HELD_CRASH_HOME";
const char* const kModeVar = "POS_HELD_CRASH_MODE";
const char* const kSeedVar = "POS_HELD_CRASH_SEED";

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Every held order must have its header and all its lines, each line under a header.
QStringList checkWhole(QSqlDatabase tmp, int* orders)
{
    QStringList bad;
    QSqlQuery q(tmp);
    QMap<QString, int> lines;
    q.exec("SELECT Sal_date || '/' || sOrder FROM Ord_Main");
    while (q.next())
        lines[q.value(0).toString()] = 0;
    *orders = int(lines.size());
    q.exec("SELECT Sal_date || '/' || sOrder, COUNT(*) FROM Ord_Mast GROUP BY Sal_date, sOrder");
    while (q.next()) {
        if (!lines.contains(q.value(0).toString()))
            bad << "lines without their order: " + q.value(0).toString();
        lines[q.value(0).toString()] = q.value(1).toInt();
    }
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        if (it.value() != kLines)
            bad << QStringLiteral("%1 has %2 lines").arg(it.key()).arg(it.value());
    return bad;
}

}  // namespace

// The child: starts up on the folder, reports what it found, then (loop mode) holds orders until
// it is killed (bounded).
TEST(HeldCrashChild, HoldsUntilKilled)
{
    const QString home = qEnvironmentVariable(kHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run as the child of HeldCrash.KilledHoldsLeaveWholeOrders";
    ProgramFolder::setHomeOverride(home);
    TDM dm;
    QSqlDatabase tmp = dm.Tmp_Database();
    ASSERT_TRUE(tmp.isOpen()) << qPrintable(dm.lastError());
    ASSERT_TRUE(dm.NewTable_StartUp()) << qPrintable(dm.lastError());
    int orders = 0;
    for (const QString& bad : checkWhole(tmp, &orders))
        say("BAD " + bad.toUtf8());
    say("ORDERS " + QByteArray::number(orders));
    if (qEnvironmentVariable(kModeVar) == "check")
        return;

    QSqlQuery q(tmp);
    for (int i = 1; i <= kLines; ++i)
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No, Sal_Qty, U_Price, "
                                          "Amt, Taste) VALUES ('%1', '115/12/15', '00001', 'P%1', '1', '50', '50', "
                                          "'少冰')")
                               .arg(i, 2, 10, QChar('0'))))
            << qPrintable(q.lastError().text());
    QRandomGenerator rng(quint32(qEnvironmentVariableIntValue(kSeedVar)));
    say("READY");
    for (int i = 0; i < 2000; ++i) {
        QList<HeldOrders::Order> held;
        QString error;
        ASSERT_TRUE(HeldOrders::list(tmp, &held, &error)) << qPrintable(error);
        const int pick = int(rng.bounded(4));
        if (pick == 0 && !held.isEmpty()) {
            const HeldOrders::Order& o = held.at(int(rng.bounded(quint32(held.size()))));
            ASSERT_TRUE(HeldOrders::remove(tmp, o.date, o.order, &error)) << qPrintable(error);
        } else {
            // A re-hold of a held order one time in three, else a new one.
            QString order;
            if (pick == 1 && !held.isEmpty())
                order = held.at(int(rng.bounded(quint32(held.size())))).order;
            else
                ASSERT_TRUE(HeldOrders::nextOrderNo(tmp, &order, &error)) << qPrintable(error);
            ASSERT_TRUE(HeldOrders::hold(tmp, "115/12/15", order, {"AB123456", "1", "M01", "N", "C1"}, &error))
                << qPrintable(error);
        }
    }
}

TEST(HeldCrash, KilledHoldsLeaveWholeOrders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QRandomGenerator rng(20261215);
    auto runChild = [&](const QString& mode, int seed, QProcess& child) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kHomeVar, dir.path());
        e.insert(kModeVar, mode);
        e.insert(kSeedVar, QString::number(seed));
        child.setProcessEnvironment(e);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=HeldCrashChild.HoldsUntilKilled"});
        return child.waitForStarted(10000);
    };
    int killedWhileHolding = 0, sawOrders = 0;
    for (int round = 0; round < 8; ++round) {
        QProcess child;
        ASSERT_TRUE(runChild("loop", round + 1, child));
        QByteArray out;
        const QDeadlineTimer ready(20000);
        while (!out.contains("READY") && !ready.hasExpired() && child.state() == QProcess::Running) {
            child.waitForReadyRead(200);
            out += child.readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains("READY")) << out.constData();
        EXPECT_FALSE(out.contains("BAD ")) << "round " << round << ": " << out.constData();
        // Somewhere inside the next holds and deletions.
        QThread::msleep(20 + rng.bounded(250));
        if (child.state() == QProcess::Running)
            ++killedWhileHolding;
        child.kill();  // SIGKILL
        child.waitForFinished(10000);
    }
    QProcess check;
    ASSERT_TRUE(runChild("check", 0, check));
    ASSERT_TRUE(check.waitForFinished(30000));
    const QByteArray out = check.readAllStandardOutput();
    EXPECT_FALSE(out.contains("BAD ")) << out.constData();
    const int at = out.indexOf("ORDERS ");
    ASSERT_GE(at, 0) << out.constData();
    sawOrders = out.mid(at + 7, out.indexOf('\n', at) - at - 7).trimmed().toInt();
    EXPECT_GT(sawOrders, 0);
    EXPECT_GT(killedWhileHolding, 4);
}
