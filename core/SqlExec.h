#pragma once
#include <QSqlDatabase>
#include <QList>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

#include <functional>

// Prepares a statement, binds the values in order and runs it; on failure *error gets the
// engine's message. User values always travel as bound parameters, never in the SQL text.
bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error = nullptr);

// The same on a forward-only query of db; a failure is thrown as std::runtime_error with
// the engine's message, so it ends the caller's event.
QSqlQuery execBoundOrThrow(QSqlDatabase db, const QString& sql, const QVariantList& binds);

// The rows of a read, copied out (each with its field names and values), at most maxRows (all
// when negative). The statement, and the transaction the driver started for it, have ended when
// it returns, failed or not: a query left alive keeps that transaction open on the connection
// until the query goes (finish() does not end it), and the driver then ends it over the link. So
// nothing of the read is open while the caller tells the cashier anything or waits on a window.
// false + *error (the engine's message) on a failure. A transaction the caller opened on db is
// the caller's to end.
bool readRows(QSqlDatabase db, const QString& sql, const QVariantList& binds, QList<QSqlRecord>* rows,
              QString* error = nullptr, int maxRows = -1);
// The same; a failure is thrown as std::runtime_error with the engine's message.
QList<QSqlRecord> readRows(QSqlDatabase db, const QString& sql, const QVariantList& binds, int maxRows = -1);
// A statement without rows (an update, an insert), ended the same way before it returns.
bool runEnded(QSqlDatabase db, const QString& sql, const QVariantList& binds, QString* error = nullptr);

// Runs the steps in one transaction of db: committed when every step succeeds, rolled back
// otherwise. A step that fails sets *error; else *error gets the engine's message.
bool inTransaction(QSqlDatabase db, QString* error, const std::function<bool()>& steps);

// Runs body inside one transaction of db: committed when body returns, rolled back when it
// throws (the error is thrown on) or when the commit fails (thrown with the engine's message).
void inTransaction(QSqlDatabase db, const std::function<void()>& body);

// A run of reads in one transaction of db (one transaction per statement would cost a start and
// a commit each): started here, committed by end() or at the end of the scope. When the caller
// has a transaction open already, the reads run inside it and it is left alone.
class ReadTransaction {
public:
    explicit ReadTransaction(QSqlDatabase db);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    void end();

private:
    QSqlDatabase m_db;
    bool m_own;
};
