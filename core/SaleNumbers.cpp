#include "core/SaleNumbers.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SaleTables.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"

#include <QSqlError>
#include <QSqlQuery>

namespace SaleNumbers {

QString dayKey(const QString& date)
{
    return QStringLiteral("POS") + date.mid(0, 3) + date.mid(4, 2) + date.mid(7, 2);
}

QString fullMessage()
{
    return QStringLiteral("本日銷售序號已達 99999, 無法再開新單!\r\r請按 [Enter] 鍵繼續.");
}

}  // namespace SaleNumbers

namespace {

QString sqlError(const QSqlQuery& q) { return q.lastError().text(); }

// Writes the last-used number of a key: the row is updated, or inserted when there is none.
bool writeLocNo(QSqlDatabase db, const QString& key, int value, QString* error)
{
    QSqlQuery u(db);
    u.prepare("UPDATE LOC_NO SET DATA = ? WHERE KEYID = ?");
    u.addBindValue(QString::number(value));
    u.addBindValue(key);
    if (!u.exec()) {
        *error = sqlError(u);
        return false;
    }
    if (u.numRowsAffected() > 0)
        return true;
    QSqlQuery i(db);
    i.prepare("INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, ?)");
    i.addBindValue(key);
    i.addBindValue(QString::number(value));
    if (!i.exec()) {
        *error = sqlError(i);
        return false;
    }
    return true;
}

bool saleExists(QSqlDatabase db, const QString& table, const QString& date, const QString& salNo, bool* used,
                QString* error)
{
    QSqlQuery q(db);
    q.prepare("SELECT FIRST 1 1 FROM " + table + " WHERE SAL_DATE = ? AND SAL_NO = ?");
    q.addBindValue(date);
    q.addBindValue(salNo);
    if (!q.exec()) {
        *error = sqlError(q);
        return false;
    }
    *used = *used || q.next();
    return true;
}

// Another counter's take of the same moment; the day's first take inserts the row, so two
// counters inserting it at once meet on its key.
bool takeConflict(const QString& e)
{
    return StationLink::isConflict(e) || e.contains(QLatin1String("violation of PRIMARY or UNIQUE KEY"));
}

// The shared counter of one day on db. Preview reads; a take is one update of the row inside a
// transaction (the row stays locked until the commit, so two counters never get one number);
// the day's first number inserts the row. A clash with another counter is retried as every
// register's take is: after a short uneven pause, bounded in count and time.
}  // namespace

bool SaleNumbers::takeShared(QSqlDatabase db, const QString& date, int mode, int reset, QString* out, QString* error)
{
    const QString key = SaleNumbers::dayKey(date);
    auto next = [reset](int m) { return m + 1 > reset ? 1 : m + 1; };
    if (mode != 1) {
        QSqlQuery q(db);
        q.prepare("SELECT INO FROM LOC_PUB_NO WHERE KEYID = ?");
        q.addBindValue(key);
        if (!q.exec()) {
            *error = sqlError(q);
            return false;
        }
        const int m = next(q.next() ? q.value(0).toInt() : 0);
        *out = QStringLiteral("%1").arg(m, 4, 10, QChar('0'));
        return true;
    }
    int m = 0;
    auto attempt = [&](QString* err) {
        if (!db.transaction()) {
            *err = db.lastError().text();
            return false;
        }
        auto abort = [&](const QSqlQuery& q) {
            *err = sqlError(q);
            db.rollback();
            return false;
        };
        QSqlQuery u(db);
        u.prepare("UPDATE LOC_PUB_NO SET INO = CASE WHEN COALESCE(INO, 0) + 1 > ? THEN 1 ELSE COALESCE(INO, 0) + 1 END "
                  "WHERE KEYID = ?");
        u.addBindValue(reset);
        u.addBindValue(key);
        if (!u.exec())
            return abort(u);
        if (u.numRowsAffected() == 0) {
            QSqlQuery i(db);
            i.prepare("INSERT INTO LOC_PUB_NO (KEYID, INO, MEMO) VALUES (?, ?, '')");
            i.addBindValue(key);
            i.addBindValue(next(0));
            if (!i.exec())
                return abort(i);
        }
        QSqlQuery s(db);
        s.prepare("SELECT INO FROM LOC_PUB_NO WHERE KEYID = ?");
        s.addBindValue(key);
        if (!s.exec() || !s.next())
            return abort(s);
        m = s.value(0).toInt();
        s.finish();
        if (!db.commit()) {
            *err = db.lastError().text();
            db.rollback();
            return false;
        }
        return true;
    };
    if (!StationLink::retryOnConflict(db, attempt, error, takeConflict))
        return false;
    *out = QStringLiteral("%1").arg(m, 4, 10, QChar('0'));
    return true;
}

namespace {

int resetOf(const QString& text)
{
    bool ok = false;
    const int r = text.trimmed().toInt(&ok);
    return ok ? r : 1;
}

}  // namespace

bool TDM::Card_Show_Pub(const QString& date, int mode, QString* pubNo, int reset)
{
    return SaleNumbers::takeShared(Loc_Database(), date, mode, reset, pubNo, &m_lastError);
}

bool TDM::Card_Show_Loc(const QString& date, int mode, QString* pubNo, int reset)
{
    return SaleNumbers::takeShared(Database1(), date, mode, reset, pubNo, &m_lastError);
}

bool TDM::Card_Show(const QString& date, int mode, QString* seq, const SaleNumberArgs& a)
{
    ISaleNumberView none;
    ISaleNumberView& view = a.view ? *a.view : none;
    view.setPubSalNo(QString());
    seq->clear();

    const QString tabMain = a.tabMain.isEmpty() ? Tab_Main : a.tabMain;
    const QString tabMast = a.tabMast.isEmpty() ? Tab_Mast : a.tabMast;
    // The pair names go into the statements: only the sale tables are accepted.
    if (!SaleTables::isSaleTable(tabMain) || !SaleTables::isSaleTable(tabMast)) {
        m_lastError = QStringLiteral("not a sale table: %1 / %2").arg(tabMain, tabMast);
        return false;
    }

    QSqlDatabase db = Database1();
    const QString key = SaleNumbers::dayKey(date);
    int candidate = 0;
    bool full = false;
    // One take in one transaction. Every register of a shared database counts on the one day
    // row: a take that meets another register's take of the same moment waits for it and is
    // made again (bounded) rather than refused.
    auto attempt = [&](QString* error) {
        candidate = 0;
        full = false;
        if (!db.transaction()) {
            *error = db.lastError().text();
            return false;
        }
        auto abort = [&]() {
            db.rollback();
            return false;
        };
        QSqlQuery r(db);
        r.prepare("SELECT DATA FROM LOC_NO WHERE KEYID = ?");
        r.addBindValue(key);
        if (!r.exec()) {
            *error = sqlError(r);
            return abort();
        }
        int n = r.next() ? r.value(0).toString().trimmed().toInt() : 0;
        r.finish();
        // Numbers already used in the current pair are recorded and skipped (bounded by the day's range).
        for (int guard = 0; guard <= SaleNumbers::kMaxSequence; ++guard) {
            candidate = n + 1;
            if (candidate > SaleNumbers::kMaxSequence) {
                full = true;
                break;
            }
            const QString salNo = a.mchNo + QStringLiteral("%1").arg(candidate, 5, 10, QChar('0'));
            bool used = false;
            if (!saleExists(db, tabMain, date, salNo, &used, error)
                || (!used && !saleExists(db, tabMast, date, salNo, &used, error)))
                return abort();
            if (!used)
                break;
            if (!writeLocNo(db, key, candidate, error))
                return abort();
            n = candidate;
        }
        if (!full && mode == 1 && !writeLocNo(db, key, candidate, error))
            return abort();
        if (!db.commit()) {
            *error = db.lastError().text();
            return abort();
        }
        return true;
    };
    if (!StationLink::retryOnConflict(db, attempt, &m_lastError, takeConflict))
        return false;
    if (full) {
        // SAL_NO holds five digits of sequence: the day's numbers are used up.
        m_lastError = SaleNumbers::fullMessage();
        Msg_Box(m_lastError);
        return false;
    }
    *seq = QStringLiteral("%1").arg(candidate, 5, 10, QChar('0'));

    if (a.pubNoOn != QLatin1String("Y"))
        return true;
    const int reset = resetOf(a.pubNoReset);
    QString pub;
    if (a.counterCode == QLatin1String("A")) {
        if (!Card_Show_Loc(date, mode, &pub, reset))
            return false;
        view.setPubSalNo(pub);
        return true;
    }
    if (PubNoLink::Connect_PubNO(a.pubNoHost, PubNoLink::Settings::fromStation(a.pubNoPath), &view, a.echo)) {
        const bool ok = Card_Show_Pub(date, mode, &pub, reset);
        PubNoLink::Disconnect_PubNO();
        if (!ok)
            return false;
        view.setPubSalNo(pub);
        return true;
    }
    view.setLabel63(QStringLiteral("單機...."));
    view.setPubSalNo(QStringLiteral("******"));
    return true;
}
