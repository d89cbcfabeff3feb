#include "core/StationLink.h"

#include "core/StationDb.h"
#include "platform/ShutdownSignals.h"

#include <ibase.h>

#include <QDeadlineTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QThread>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace StationLink {

namespace {

bool containsAny(const QString& text, std::initializer_list<const char*> parts)
{
    for (const char* p : parts)
        if (text.contains(QLatin1String(p), Qt::CaseInsensitive))
            return true;
    return false;
}

QHash<QString, int>& generations()
{
    static QHash<QString, int> g;
    return g;
}

}  // namespace

bool isLostConnection(const QString& engineText)
{
    // The client library's words for a link that broke, or a server that does not answer; and
    // for a statement on an attachment that the link check let go of when it found the link lost
    // (its client side closed, no new connection made yet).
    return containsAny(engineText, {"Error reading data from the connection", "Error writing data to the connection",
                                    "Unable to complete network request", "connection lost to database",
                                    "Connection shutdown", "connection shutdown", "Failed to establish a connection",
                                    "connection rejected by remote interface", "Connection refused",
                                    "the station database is not connected", "invalid database handle"});
}

bool isConflict(const QString& engineText)
{
    return containsAny(engineText, {"update conflicts with concurrent update", "deadlock",
                                    "lock conflict on no wait transaction", "lock time-out on wait transaction",
                                    "operation was cancelled"});
}

QString lostMessage()
{
    return QStringLiteral("資料庫伺服器連線中斷, 目前無法存取資料.\r"
                          "這筆銷售仍保留在畫面上 (尚未存檔).\r"
                          "請待伺服器恢復後再試一次.\r\r請按 [Enter] 鍵繼續.");
}

QString inStationWords(const QString& engineText)
{
    return isLostConnection(engineText) ? QStringLiteral("資料庫伺服器連線中斷, 目前無法存取資料.") : engineText;
}

QString waitNote() { return QStringLiteral("等待資料庫伺服器回應中......."); }

RetryBound& retryBound()
{
    static RetryBound b;
    return b;
}

QString busyText() { return QStringLiteral("另一台收銀機正在使用同一筆資料, 等候逾時."); }

unsigned attachment(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return 0;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        return 0;
    isc_db_handle a = 0;
    std::memcpy(&a, h.constData(), sizeof a);
    return a;
}

namespace {

// While one lives, a statement of the attachment that still runs (waits for a row lock) when the
// deadline passes is cancelled from a watching thread; the statement then fails and its
// transaction can be rolled back. The thread touches nothing but the client library's cancel.
class CancelAtDeadline {
public:
    CancelAtDeadline(isc_db_handle attachment, qint64 remainingMs) : m_attachment(attachment)
    {
        if (!m_attachment)
            return;
        m_thread = std::thread([this, remainingMs] {
            bool over = false;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                over = m_done.wait_for(lock, std::chrono::milliseconds(qMax<qint64>(remainingMs, 1)),
                                       [this] { return m_over; });
            }
            if (!over) {
                m_fired = true;
                ISC_STATUS_ARRAY status{};
                fb_cancel_operation(status, &m_attachment, fb_cancel_raise);
            }
        });
    }
    ~CancelAtDeadline() { finish(); }
    CancelAtDeadline(const CancelAtDeadline&) = delete;
    CancelAtDeadline& operator=(const CancelAtDeadline&) = delete;
    // Ends the watch (the thread is joined); true when the cancel was sent.
    bool finish()
    {
        if (m_thread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_over = true;
            }
            m_done.notify_all();
            m_thread.join();
        }
        return m_fired;
    }

private:
    isc_db_handle m_attachment;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_over = false;
    std::atomic<bool> m_fired{false};
};

}  // namespace

bool retryOnConflict(QSqlDatabase db, const std::function<bool(QString* error)>& attempt, QString* error,
                     const std::function<bool(const QString&)>& conflictTest)
{
    const auto conflict = [&](const QString& e) { return conflictTest ? conflictTest(e) : isConflict(e); };
    const RetryBound bound = retryBound();
    const QDeadlineTimer deadline(bound.milliseconds);
    for (int i = 0; i < bound.attempts; ++i) {
        error->clear();
        bool ok = false;
        bool fired = false;
        {
            CancelAtDeadline watch(attachment(db), deadline.remainingTime());
            ok = attempt(error);
            fired = watch.finish();
        }
        if (ok) {
            // A cancel sent just as the attempt ended would fail the next statement: one
            // harmless statement takes it.
            if (fired)
                QSqlQuery(db).exec(QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
            return true;
        }
        // A cancel that met no running statement is taken by the next call: a rollback the
        // attempt made may have been that call, so its transaction is let go of once more.
        if (fired)
            db.rollback();
        if (fired || (conflict(*error) && (deadline.hasExpired() || i + 1 == bound.attempts))) {
            *error = busyText() + QStringLiteral("\r") + *error;
            return false;
        }
        if (!conflict(*error))
            return false;
        // The other register's transaction has ended (the conflict comes when it does); a
        // short, uneven pause keeps two retrying registers from meeting again at once.
        QThread::msleep(1 + QRandomGenerator::global()->bounded(qMin(5 + 5 * i, 50)));
    }
    return false;
}

int generation(const QString& connectionName) { return generations().value(connectionName); }

void nextGeneration(const QString& connectionName) { ++generations()[connectionName]; }

bool answers(const QSqlDatabase& db)
{
    isc_db_handle a = attachment(db);
    if (!a)
        return false;
    ISC_STATUS_ARRAY status{};
    return fb_ping(status, &a) == 0;
}

namespace {

// The client's side of an attachment is closed at once, without a word to the server (which
// rolls back what the attachment held when it sees the link go): a ping or statement blocked on
// it returns, and a later detach has nothing to send.
void dropClientSide(isc_db_handle a)
{
    if (!a)
        return;
    ISC_STATUS_ARRAY status{};
    fb_cancel_operation(status, &a, fb_cancel_abort);
}

// Attaches to the database and detaches again, the connect bounded by the client's time-out:
// true when the server answered with an attachment.
bool serverAnswers(const QString& database, const QString& user, const QString& password, int seconds,
                   QString* error)
{
    const QByteArray u = user.toUtf8(), p = password.toUtf8(), target = database.toLocal8Bit();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    if (!p.isEmpty())
        dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    const qint32 timeout = qMax(seconds, 1);
    dpb.append(char(isc_dpb_connect_timeout)).append(char(sizeof timeout));
    for (int i = 0; i < int(sizeof timeout); ++i)
        dpb.append(char((timeout >> (8 * i)) & 0xff));
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    if (isc_attach_database(status, 0, target.constData(), &h, short(dpb.size()), dpb.constData())) {
        *error = StationDb::statusText(status);
        return false;
    }
    isc_detach_database(status, &h);
    return true;
}

}  // namespace

void letGo(const QSqlDatabase& db) { dropClientSide(attachment(db)); }

struct LinkCheck::State {
    std::mutex mutex;
    std::condition_variable ended;
    Outcome outcome = Running;
    QString error;
    bool reconnecting = false;
    bool givenUp = false;
    QSqlDatabase db;
    isc_db_handle old = 0;
    QString database, user, password;
    QDeadlineTimer bound;

    void finish(Outcome o, const QString& e = {})
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // The connection goes back to the event thread; this thread keeps nothing of it.
        db = QSqlDatabase();
        outcome = o;
        error = e;
        ended.notify_all();
    }
    // A reopen that fails once the bound has passed had no answer within it.
    void failed(const QString& e) { finish(bound.hasExpired() ? Unanswered : Failed, e); }
    bool stopped()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return givenUp;
    }

    void run()
    {
        if (old) {
            isc_db_handle a = old;
            ISC_STATUS_ARRAY status{};
            if (fb_ping(status, &a) == 0)
                return finish(Answered);
        }
        bool stop = false;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            stop = givenUp;
            reconnecting = !givenUp;
        }
        if (stop)
            return finish(Failed, QStringLiteral("given up"));
        // The old attachment is gone with its transaction: only the client's side is left.
        dropClientSide(old);
        QString e;
        const int connectSeconds = int((qMax<qint64>(bound.remainingTime(), 0) + 999) / 1000);
        if (!serverAnswers(database, user, password, connectSeconds, &e))
            return failed(e);
        if (stopped())
            return finish(Failed, QStringLiteral("given up"));
        db.close();
        if (db.open())
            return finish(Reopened);
        failed(db.lastError().text());
    }
};

LinkCheck::LinkCheck() : d(std::make_shared<State>()) {}

LinkCheck::~LinkCheck() = default;

std::shared_ptr<LinkCheck> LinkCheck::start(QSqlDatabase db, QDeadlineTimer bound)
{
    std::shared_ptr<LinkCheck> check(new LinkCheck);
    State& s = *check->d;
    s.old = attachment(db);
    s.database = db.databaseName();
    s.user = db.userName();
    s.password = db.password();
    s.bound = bound;
    s.db = db;
    // The thread inherits the shutdown signals blocked: they reach a thread of ours only. It
    // holds the state until it ends, also when the check has been given up on.
    const ShutdownSignals::Blocked blocked;
    std::thread([state = check->d] { state->run(); }).detach();
    return check;
}

bool LinkCheck::wait(int milliseconds)
{
    std::unique_lock<std::mutex> lock(d->mutex);
    return d->ended.wait_for(lock, std::chrono::milliseconds(qMax(milliseconds, 0)),
                             [this] { return d->outcome != Running; });
}

bool LinkCheck::ended() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->outcome != Running;
}

LinkCheck::Outcome LinkCheck::outcome() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->outcome;
}

QString LinkCheck::error() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->error;
}

bool LinkCheck::reconnecting() const
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    return d->reconnecting;
}

void LinkCheck::giveUp()
{
    const std::lock_guard<std::mutex> lock(d->mutex);
    d->givenUp = true;
    // Still at the ping: its attachment is dropped here, under the lock the check's thread
    // takes before it goes on, so the two never drop it at once.
    if (d->outcome == Running && !d->reconnecting)
        dropClientSide(d->old);
}

}  // namespace StationLink
