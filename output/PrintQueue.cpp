/*
 * Keeps printer lines as rows of two scratch tables, where ascending id is the order of printing.
 * Single and batch appends share one path: append wraps its line for appendAll, which owns the
 * transaction and leaves the inserts to appendInTransaction. A consumer reads the head, sends it
 * and removes it by the id it was given. Each public call has the table name checked before it
 * touches the database.
 */
#include "output/PrintQueue.h"

#include "core/SqlExec.h"
#include "platform/Text950.h"

#include <QSqlError>
#include <QVariant>

namespace PrintQueue {

namespace {

// Only the two queue tables are ever named in a statement.
bool known(const QString& table, QString* error)
{
    // A table name cannot be a bound parameter, so it is put into the SQL text itself; this test
    // has to come before every such statement.
    if (table == QLatin1String(First) || table == QLatin1String(Three))
        return true;
    if (error)
        *error = QStringLiteral("not a print queue: ") + table;
    return false;
}

bool appendOne(QSqlDatabase db, const QString& table, const QByteArray& text, const QByteArray& echo, QString* error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT MAX(id) FROM %1").arg(table), {}, error))
        return false;
    // MAX over an empty table still returns one row, holding NULL, so id stays 0. With ids 4 and 5
    // left the new line gets 6, where a row count would give 2 and put it ahead of them.
    qint64 id = 0;
    if (q.next() && !q.value(0).isNull())
        id = q.value(0).toLongLong() + 1;
    // Bytes travel as blobs, so a command byte above 7F reaches the printer unchanged.
    return execBound(q, QStringLiteral("INSERT INTO %1 (id, TXT_data, Delay, Cmd_Echo) VALUES (?, ?, '', ?)").arg(table),
                     {id, QVariant(Text950::cutBytes(text, TextBytes)), QVariant(Text950::cutBytes(echo, EchoBytes))},
                     error);
}

}  // namespace

bool append(QSqlDatabase db, const QString& table, const QByteArray& text, const QByteArray& echo, QString* error)
{
    return appendAll(db, table, {Line{text, echo}}, error);
}

bool appendInTransaction(QSqlDatabase db, const QString& table, const QList<Line>& lines, QString* error)
{
    if (!known(table, error))
        return false;
    // A failure partway leaves the earlier inserts pending in the open transaction, so the caller
    // has to roll back.
    for (const Line& l : lines)
        if (!appendOne(db, table, l.text, l.echo, error))
            return false;
    return true;
}

bool appendAll(QSqlDatabase db, const QString& table, const QList<Line>& lines, QString* error)
{
    if (!known(table, error))
        return false;
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    if (!appendInTransaction(db, table, lines, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        // The error text is read before the rollback, which can replace the connection's last
        // error.
        if (error)
            *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

QList<Row> rows(QSqlDatabase db, const QString& table, QString* error)
{
    // An empty list stands for an empty queue as well as a failed read; only *error tells them
    // apart.
    QList<Row> out;
    if (!known(table, error))
        return out;
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT id, TXT_data, Cmd_Echo FROM %1 ORDER BY id").arg(table), {}, error))
        return out;
    while (q.next())
        out << Row{q.value(0).toLongLong(), q.value(1).toByteArray(), q.value(2).toByteArray()};
    return out;
}

std::optional<Row> head(QSqlDatabase db, const QString& table, QString* error)
{
    if (!known(table, error))
        return std::nullopt;
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT id, TXT_data, Cmd_Echo FROM %1 ORDER BY id LIMIT 1").arg(table), {},
                   error))
        return std::nullopt;
    if (!q.next())
        return std::nullopt;
    return Row{q.value(0).toLongLong(), q.value(1).toByteArray(), q.value(2).toByteArray()};
}

bool remove(QSqlDatabase db, const QString& table, qint64 id, QString* error)
{
    if (!known(table, error))
        return false;
    QSqlQuery q(db);
    return execBound(q, QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(table), {id}, error);
}

}  // namespace PrintQueue
