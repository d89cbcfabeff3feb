#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

// Prepares a statement, binds the values in order and runs it; on failure *error gets the
// engine's message. User values always travel as bound parameters, never in the SQL text.
bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error = nullptr);

// The same on a forward-only query of db; a failure is thrown as std::runtime_error with
// the engine's message, so it ends the caller's event.
QSqlQuery execBoundOrThrow(QSqlDatabase db, const QString& sql, const QVariantList& binds);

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
