#pragma once
// The station's link to its database when that database is on a server shared by several
// registers: what an engine message says about the link, the bounded retry of a transaction that
// met another register's update of the same row, and the check that the connection still answers.
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>

namespace StationLink {

// An engine message that says the connection to the server is gone or cannot be made.
bool isLostConnection(const QString& engineText);
// An engine message that says another transaction changed (or holds) the same row: the normal
// case of several registers taking numbers from one counter or one invoice roll.
bool isConflict(const QString& engineText);

// What the cashier is told when the server cannot be reached: what happened, that the open sale
// is kept, and to try again when the server is back.
QString lostMessage();
// What the cashier is told of an engine message: the station's own words for a lost link, the
// engine's message otherwise.
QString inStationWords(const QString& engineText);
// The note the sale screen shows while the station waits for the server.
QString waitNote();

// How long a transaction that meets another register's update waits and is tried again.
struct RetryBound {
    int attempts = 40;
    int milliseconds = 10000;
};
// The bound every retry uses (a setting of the tests).
RetryBound& retryBound();
// The text of a conflict that outlasted the bound (the engine's last message follows it).
QString busyText();
// Runs attempt (one whole transaction on db, rolled back by itself when it fails) until it
// succeeds, it fails for another reason than a conflict, or the bound is spent; the last error
// stays in *error. A statement still waiting for another register's row lock when the bound is
// spent is cancelled, so the wait never outlasts it. Between attempts a short pause of a few
// milliseconds lets the other register finish.
// isConflict decides what counts as a conflict (default: StationLink::isConflict).
bool retryOnConflict(QSqlDatabase db, const std::function<bool(QString* error)>& attempt, QString* error,
                     const std::function<bool(const QString&)>& isConflict = {});

// The number of times the named connection has been (re)opened by the station: statements kept
// prepared on it belong to one generation and are prepared again on the next.
int generation(const QString& connectionName);
void nextGeneration(const QString& connectionName);

// The engine's attachment under an open connection, 0 when it is closed (as an integer handle).
unsigned attachment(const QSqlDatabase& db);
// True when the connection is open and its server answers a ping.
bool answers(const QSqlDatabase& db);
// Lets go of the client's side of the connection's attachment at once, without a word to the
// server (which rolls back what the attachment held when it sees the link go), as the link check
// lets go of the station connection over a silent link: what is left of it (a statement freed,
// a transaction ended, its close) then sends nothing and waits on nothing.
void letGo(const QSqlDatabase& db);

// The check that the station's connection still answers, run on a thread of its own so that a
// silent link (a cable pulled at the server's side: no reset, no answer) never holds the event
// thread: a ping of the attachment and, when it does not answer, a new connection. The event
// thread waits for it, up to the check's bound, and may give up on it. From start() until
// ended() the caller leaves the connection alone: the check's thread uses it.
class LinkCheck {
public:
    // Failed: the new connection was refused within the bound. Unanswered: it failed only once
    // the bound had passed (a silent server lets the connect run out its time-out, which ends at
    // or after the bound), so the server did not answer within it, as when the event thread
    // gives up first; which of the two threads sees the bound pass first is chance.
    enum Outcome { Running, Answered, Reopened, Failed, Unanswered };
    // bound is the event thread's deadline: it bounds the connect of a reopen too (the client's
    // connect time-out, in whole seconds, no shorter than what is left of it).
    static std::shared_ptr<LinkCheck> start(QSqlDatabase db, QDeadlineTimer bound);
    ~LinkCheck();
    LinkCheck(const LinkCheck&) = delete;
    LinkCheck& operator=(const LinkCheck&) = delete;

    // Waits up to milliseconds for the end; true when the check has ended.
    bool wait(int milliseconds);
    bool ended() const;
    Outcome outcome() const;
    // The engine's message of a failed reopen.
    QString error() const;
    // The ping has not answered: the old attachment is let go of and a new one is being made.
    bool reconnecting() const;
    // The event thread stops waiting. A check still at its ping closes the client's side of the
    // old attachment at once (nothing more goes over that link, its ping ends and no detach is
    // sent over it); a check at its connect ends with the connect's time-out. Neither touches
    // the connection again: the next check starts anew.
    void giveUp();

private:
    struct State;
    LinkCheck();
    std::shared_ptr<State> d;
};

}  // namespace StationLink
