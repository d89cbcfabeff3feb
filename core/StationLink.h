#pragma once
// The station's link to its database when that database is on a server shared by several
// registers: what an engine message says about the link, the bounded retry of a transaction that
// met another register's update of the same row, and the check that the connection still answers.
#include <QSqlDatabase>
#include <QString>

#include <functional>

namespace StationLink {

// An engine message that says the connection to the server is gone or cannot be made.
bool isLostConnection(const QString& engineText);
// An engine message that says another transaction changed (or holds) the same row: the normal
// case of several registers taking numbers from one counter or one invoice roll.
bool isConflict(const QString& engineText);

// What the cashier is told when the server cannot be reached: what happened, that the open sale
// is kept, and to try again when the server is back.
QString lostMessage();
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

}  // namespace StationLink
