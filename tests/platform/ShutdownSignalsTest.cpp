// The shutdown signals: blocked in the program's own threads, taken by the signal thread and
// handed to the event loop, and unblocked again in a companion program the station starts.
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/ShutdownSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <pthread.h>
#include <unistd.h>

namespace {

bool blockedHere(int signo)
{
    sigset_t now;
    pthread_sigmask(SIG_SETMASK, nullptr, &now);
    return sigismember(&now, signo) == 1;
}

// The blocked-signal mask of a process status file ("SigBlk:\t0000000000004003"), as a number.
unsigned long long sigBlk(const QByteArray& status)
{
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("SigBlk:"))
            return line.mid(7).trimmed().toULongLong(nullptr, 16);
    return ~0ULL;
}

constexpr unsigned long long bit(int signo) { return 1ULL << (signo - 1); }

}  // namespace

TEST(ShutdownSignals, ASignalSentToTheProcessReachesTheEventLoopWhileEveryThreadBlocksIt)
{
    ASSERT_TRUE(ShutdownSignals::install());
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        EXPECT_TRUE(blockedHere(s)) << s;
    // A thread started now inherits the mask: no handler can interrupt it.
    bool childBlocked = false;
    QThread* t = QThread::create([&] { childBlocked = blockedHere(SIGTERM); });
    t->start();
    ASSERT_TRUE(t->wait(5000));
    delete t;
    EXPECT_TRUE(childBlocked);

    int got = 0;
    const auto c = QObject::connect(ShutdownSignals::instance(), &ShutdownSignals::shutdownRequested,
                                    [&](int signo) { got = signo; });
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    const QDeadlineTimer deadline(5000);
    while (got == 0 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QObject::disconnect(c);
    EXPECT_EQ(got, SIGHUP);
}

TEST(ShutdownSignals, ACompanionProgramStartsWithTheSignalsUnblocked)
{
    ASSERT_TRUE(ShutdownSignals::install());
    QTemporaryDir home;
    ProgramFolder::setHomeOverride(home.path());
    const QString out = home.filePath("status.txt");
    {
        QFile script(home.filePath("COMPANION.sh"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\ncat /proc/self/status > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ASSERT_TRUE(companions().start("COMPANION.sh", {out}));
    EXPECT_TRUE(blockedHere(SIGTERM));  // the station's own thread keeps them blocked
    const QDeadlineTimer deadline(10000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const unsigned long long mask = sigBlk(f.readAll());
    EXPECT_EQ(mask & (bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP)), 0ULL) << std::hex << mask;
    ProgramFolder::setHomeOverride(QString());
}
