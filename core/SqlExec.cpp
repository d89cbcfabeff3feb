/*
 * Statements here all run through execBound, which prepares, binds by position and executes. The
 * functions built on it differ in how a failure travels, as false with a message or as an
 * exception, and in whether the live query is handed out or destroyed before returning. The
 * transaction helpers only bracket work the caller does on the same connection.
 */
#include "core/SqlExec.h"

#include <QSqlError>

#include <stdexcept>

bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error)
{
    if (q.prepare(sql)) {
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (q.exec())
            return true;
    }
    if (error)
        *error = q.lastError().text();
    return false;
}

QSqlQuery execBoundOrThrow(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    QString error;
    if (!execBound(q, sql, binds, &error))
        throw std::runtime_error(error.toStdString());
    return q;
}

bool readRows(QSqlDatabase db, const QString& sql, const QVariantList& binds, QList<QSqlRecord>* rows,
              QString* error, int maxRows)
{
    rows->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, binds, error))
        return false;
    // The limit is tested before next(), so no row past it is fetched; maxRows 0 reads none.
    while ((maxRows < 0 || rows->size() < maxRows) && q.next())
        rows->append(q.record());
    // next() also returns false on a failure midway, so lastError() tells that from the end; a
    // partial result is dropped.
    if (q.lastError().type() != QSqlError::NoError) {
        if (error)
            *error = q.lastError().text();
        rows->clear();
        return false;
    }
    return true;
}

QList<QSqlRecord> readRows(QSqlDatabase db, const QString& sql, const QVariantList& binds, int maxRows)
{
    QList<QSqlRecord> rows;
    QString error;
    if (!readRows(db, sql, binds, &rows, &error, maxRows))
        throw std::runtime_error(error.toStdString());
    return rows;
}

bool runEnded(QSqlDatabase db, const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery q(db);
    return execBound(q, sql, binds, error);
}

bool inTransaction(QSqlDatabase db, QString* error, const std::function<bool()>& steps)
{
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    if (steps() && db.commit())
        return true;
    // A step's own message wins over the engine's, so error must be non-null and empty on entry.
    if (error->isEmpty())
        *error = db.lastError().text();
    db.rollback();
    return false;
}

void inTransaction(QSqlDatabase db, const std::function<void()>& body)
{
    if (!db.transaction())
        throw std::runtime_error(db.lastError().text().toStdString());
    try {
        body();
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // Read before rollback(), which can replace the connection's last error.
        const QString error = db.lastError().text();
        db.rollback();
        throw std::runtime_error(error.toStdString());
    }
}

ReadTransaction::ReadTransaction(QSqlDatabase db) : m_db(std::move(db)), m_own(m_db.transaction()) {}

ReadTransaction::~ReadTransaction() { end(); }

void ReadTransaction::end()
{
    if (m_own)
        m_db.commit();
    // Cleared so that the destructor's call after an explicit end() commits nothing.
    m_own = false;
}
