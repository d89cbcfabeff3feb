/*
 * Reads the shift list directly, while both writing calls hand their statements to inTransaction,
 * which commits them together or rolls them back.
 */
#include "office/ShiftTable.h"

#include "core/SqlExec.h"

#include "core/dm_POS.h"

#include <QSqlError>
#include <QSqlQuery>
#include <functional>

namespace ShiftTable {

namespace {
QSqlDatabase db() { return DM ? DM->Database1() : QSqlDatabase(); }

// The body reports failure by returning false. Its own error text is kept; the connection's text
// fills in only when *error is empty, as after a failed commit, and is read before the rollback
// can replace it. *error should therefore be empty on entry.
bool inTransaction(const std::function<bool(QSqlQuery&, QString*)>& body, QString* error)
{
    QSqlDatabase d = db();
    if (!d.isOpen() || !d.transaction()) {
        if (error)
            *error = d.lastError().text();
        return false;
    }
    QSqlQuery q(d);
    if (!body(q, error) || !d.commit()) {
        if (error && error->isEmpty())
            *error = d.lastError().text();
        d.rollback();
        return false;
    }
    return true;
}

}  // namespace

bool load(QList<Row>* rows, QString* error)
{
    QSqlQuery q(db());
    if (!execBound(q,
              "SELECT WRK_NO, WRK_NAME, WRK_ALOW, \"START\", OVE_, WORK_TIME, RESERVED FROM LOC_WRK ORDER BY WRK_NO",
              {}, error))
        return false;
    // Cleared only after the query succeeded, so a failed load leaves the caller's list intact.
    rows->clear();
    while (q.next())
        rows->append({q.value(0).toString(), q.value(1).toString(), q.value(3).toString(), q.value(4).toString(),
                      q.value(5).toString(), q.value(2).toString(), q.value(6).toString()});
    return true;
}

// A database error also gives false, the same answer as an unknown code.
bool exists(const QString& wrkNo)
{
    QSqlQuery q(db());
    return execBound(q, "SELECT 1 FROM LOC_WRK WHERE WRK_NO = ?", {wrkNo}, nullptr) && q.next();
}

bool remove(const QString& wrkNo, QString* error)
{
    return inTransaction(
        [&](QSqlQuery& q, QString* e) { return execBound(q, "DELETE FROM LOC_WRK WHERE WRK_NO = ?", {wrkNo}, e); }, error);
}

bool save(const Row& r, QString* error)
{
    return inTransaction(
        [&](QSqlQuery& q, QString* e) {
            // Deleting first also covers a new code, where it removes nothing. wrkAlow and
            // reserved are not written.
            return execBound(q, "DELETE FROM LOC_WRK WHERE WRK_NO = ?", {r.wrkNo}, e) &&
                   execBound(q, "INSERT INTO LOC_WRK (WRK_NO, WRK_NAME, \"START\", OVE_, WORK_TIME) VALUES (?, ?, ?, ?, ?)",
                        {r.wrkNo, r.wrkName, r.start, r.over, r.workTime}, e);
        },
        error);
}

}  // namespace ShiftTable
