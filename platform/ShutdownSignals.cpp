#include "platform/ShutdownSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <atomic>
#include <thread>
#include <pthread.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
ShutdownSignals* g_instance = nullptr;
std::atomic<int> g_pending{0};
static_assert(std::atomic<int>::is_always_lock_free);  // stored from the signal handler

void onSignal(int signo)
{
    // Only async-signal-safe calls here; errno belongs to the interrupted code.
    const int saved = errno;
    int none = 0;
    g_pending.compare_exchange_strong(none, signo);
    const unsigned char b = static_cast<unsigned char>(signo);
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &b, 1);
    errno = saved;
}

sigset_t shutdownSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        sigaddset(&set, s);
    return set;
}

// The one thread that takes the signals: every other thread keeps them blocked, so a signal
// never interrupts a wait inside the database engine (an engine wait cut by a handler leaves
// the engine unable to end its attachment at the close that follows).
void waitForSignals()
{
    const sigset_t set = shutdownSet();
    for (;;) {
        int signo = 0;
        if (::sigwait(&set, &signo) == 0)
            onSignal(signo);
    }
}

bool setHandlers()
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    bool ok = true;
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        ok = ::sigaction(s, &sa, nullptr) == 0 && ok;
    return ok;
}

}  // namespace

ShutdownSignals::ShutdownSignals()
{
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ShutdownSignals::readPipe);
}

bool ShutdownSignals::install()
{
    if (g_instance)
        return true;
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    g_instance = new ShutdownSignals();
    // The handlers stay installed, so the database client never takes these signals for its
    // own; with the signals blocked they run only where a thread has them unblocked (a
    // thread started before install, or the moment a companion program is started).
    const bool handlers = setHandlers();
    blockForProcess();
    std::thread(waitForSignals).detach();
    return handlers;
}

void ShutdownSignals::blockForProcess()
{
    const sigset_t set = shutdownSet();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ShutdownSignals::reassert()
{
    if (g_instance)
        setHandlers();
}

static_assert(sizeof(sigset_t) <= sizeof(unsigned long long) * 16);

ShutdownSignals::Blocked::Blocked()
{
    const sigset_t block = shutdownSet();
    ::pthread_sigmask(SIG_BLOCK, &block, reinterpret_cast<sigset_t*>(m_old));
}

ShutdownSignals::Blocked::~Blocked() { ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(m_old), nullptr); }

ShutdownSignals::Unblocked::Unblocked()
{
    const sigset_t unblock = shutdownSet();
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, reinterpret_cast<sigset_t*>(m_old));
}

ShutdownSignals::Unblocked::~Unblocked() { ::pthread_sigmask(SIG_SETMASK, reinterpret_cast<sigset_t*>(m_old), nullptr); }

ShutdownSignals* ShutdownSignals::instance() { return g_instance; }

QString ShutdownSignals::name(int signo)
{
    switch (signo) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signo);
    }
}

void ShutdownSignals::readPipe()
{
    unsigned char buf[16];
    const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
    if (n <= 0)
        return;
    // One request is enough: later signals of the same shutdown are read and dropped.
    emit shutdownRequested(buf[0]);
}

int ShutdownSignals::pending() { return g_pending.load(); }
