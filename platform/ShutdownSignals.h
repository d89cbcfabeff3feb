#pragma once
#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a system shutdown, Ctrl+C, a closed terminal) reach the station as
// a Qt signal on the event loop. The signals are blocked in every thread but one of our own,
// which waits for them and writes the signal's number into a pipe; a socket notifier reads it
// on the user-interface thread. Handlers that do the same stay installed for a thread that has
// them unblocked. Install before the first database call: the database client library takes
// these signals for itself while they are at their default. A signal that arrives before the
// event loop runs waits in the pipe until it does.
class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers (once per process); false when the pipe or a handler cannot be had.
    static bool install();
    // The database client puts its own handler in front of ours at its first attach and then
    // shuts its engine down under the running program on these signals: after that attach
    // ours are set again. Does nothing before install().
    static void reassert();
    // Blocks the three signals in the calling thread, so the threads it starts from here on
    // inherit them blocked. The program calls it first thing in main, before any thread is
    // started; install() calls it too.
    static void blockForProcess();
    // The one instance, made by install(); nullptr before.
    static ShutdownSignals* instance();
    // The first shutdown signal taken (0: none yet), readable from any thread at any time: work
    // that keeps the event loop from running (the database's creation) asks it to stop early.
    static int pending();
    // The name of a signal number ("SIGTERM", ...).
    static QString name(int signo);

    // While one lives, the calling thread keeps the three signals blocked, so that the threads
    // the database client starts meanwhile (at a connect) inherit them blocked: the kernel then
    // hands a signal only to a thread of ours, never to one waiting inside the engine, which an
    // interrupted wait leaves unable to end its attachment.
    class Blocked {
    public:
        Blocked();
        ~Blocked();
        Blocked(const Blocked&) = delete;
        Blocked& operator=(const Blocked&) = delete;

    private:
        unsigned long long m_old[16];
    };

    // While one lives, the calling thread has the three signals unblocked: a program started
    // meanwhile inherits the signal mask of the thread that starts it and must be able to
    // receive them.
    class Unblocked {
    public:
        Unblocked();
        ~Unblocked();
        Unblocked(const Unblocked&) = delete;
        Unblocked& operator=(const Unblocked&) = delete;

    private:
        unsigned long long m_old[16];
    };

signals:
    void shutdownRequested(int signo);

private:
    ShutdownSignals();
    void readPipe();
    QSocketNotifier* m_notifier = nullptr;
};
