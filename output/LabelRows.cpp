/*
 * Stores label sets as JSON blobs in a scratch database table. A set is added and its id handed
 * back; that id then serves the rewrite before sending and the deletion afterwards, and whatever
 * is left is listed oldest first. Each public call creates the table if it is missing, so none
 * relies on another having run.
 */
#include "output/LabelRows.h"

#include "core/ScratchSync.h"
#include "core/SqlExec.h"

#include <QJsonDocument>
#include <QSqlQuery>

namespace LabelRows {

namespace {

bool ensureTable(QSqlDatabase tmp, QString* error)
{
    QSqlQuery q(tmp);
    // AUTOINCREMENT keeps SQLite from reusing a deleted row's id, so an id still held by a job
    // cannot hit a later sale's row.
    return execBound(q,
                     QStringLiteral("CREATE TABLE IF NOT EXISTS Label_Due (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                    "labels BLOB NOT NULL)"),
                     {}, error);
}

}  // namespace

bool add(QSqlDatabase tmp, const QJsonObject& labels, qint64* id, QString* error)
{
    QSqlQuery q(tmp);
    if (!ensureTable(tmp, error) ||
        !execBound(q, QStringLiteral("INSERT INTO Label_Due (labels) VALUES (?)"),
                   {QJsonDocument(labels).toJson(QJsonDocument::Compact)}, error))
        return false;
    if (id)
        *id = q.lastInsertId().toLongLong();
    return true;
}

bool beforeSend(QSqlDatabase tmp, qint64 id, QString* error)
{
    const SyncedCommits synced(tmp);
    QSqlQuery q(tmp);
    // Setting the column to itself is a real write that changes no data. An id without a row also
    // succeeds.
    return ensureTable(tmp, error) &&
           execBound(q, QStringLiteral("UPDATE Label_Due SET labels = labels WHERE id = ?"), {id}, error);
}

bool remove(QSqlDatabase tmp, qint64 id, QString* error)
{
    // Labels sent and brought back by a power cut would print twice.
    const SyncedCommits synced(tmp);
    QSqlQuery q(tmp);
    return ensureTable(tmp, error) && execBound(q, QStringLiteral("DELETE FROM Label_Due WHERE id = ?"), {id}, error);
}

bool list(QSqlDatabase tmp, QList<Row>* out, QString* error)
{
    out->clear();
    QSqlQuery q(tmp);
    if (!ensureTable(tmp, error) || !execBound(q, QStringLiteral("SELECT id, labels FROM Label_Due ORDER BY id"), {}, error))
        return false;
    while (q.next())
        out->append(Row{q.value(0).toLongLong(), QJsonDocument::fromJson(q.value(1).toByteArray()).object()});
    return true;
}

}  // namespace LabelRows
