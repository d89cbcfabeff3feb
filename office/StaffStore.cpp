/*
 * Reads and changes employees and their program rights in LOC_PERS and PERS_USE with bound SQL on
 * the station connection. The statements go through one helper that throws on a database error, so
 * callers get exceptions instead of status codes. Saving an employee ties the pieces together:
 * inside one transaction it writes the employee row, clears rights with an empty program name and
 * then fills in the six standard rights.
 */
#include "office/StaffStore.h"

#include "core/SqlExec.h"
#include "core/dm_POS.h"

#include <QSqlQuery>
#include <QVariant>

namespace Staff {

// pgNo is decoded as Latin-1 and must stay plain ASCII; pgName holds Chinese text and is decoded
// as UTF-8.
const Program kPrograms[6] = {{"001", "改單"}, {"002", "收銀"}, {"003", "作廢"},
                              {"004", "報表"}, {"005", "收支"}, {"006", "人事"}};

namespace {
QSqlQuery run(const QString& sql, const QVariantList& binds = {})
{
    return execBoundOrThrow(DM->Database1(), sql, binds);
}
}  // namespace

QList<Employee> employees()
{
    QList<Employee> r;
    QSqlQuery q = run(QStringLiteral("SELECT LAB_NO, CNAME FROM LOC_PERS ORDER BY LAB_NO"));
    while (q.next())
        r.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return r;
}

QList<Right> rights(const QString& labNo)
{
    QList<Right> r;
    QSqlQuery q =
        run(QStringLiteral("SELECT PG_NO, PG_NAME, APP_C FROM PERS_USE WHERE LAB_NO = ? ORDER BY PG_NO"), {labNo});
    while (q.next())
        r.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()});
    return r;
}

bool exists(const QString& labNo)
{
    return run(QStringLiteral("SELECT 1 FROM LOC_PERS WHERE LAB_NO = ?"), {labNo}).next();
}

// A missing employee, a NULL password and a blank one all come back as empty text; exists() tells
// the first case apart.
QString password(const QString& labNo)
{
    QSqlQuery q = run(QStringLiteral("SELECT PASSW FROM LOC_PERS WHERE LAB_NO = ?"), {labNo});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

void App_use(const QString& labNo, const QString& pgNo, const QString& pgName)
{
    // Update first, insert only when no row was hit: a right switched to "N" keeps that value when
    // its name is written again.
    QSqlQuery q = run(QStringLiteral("UPDATE PERS_USE SET PG_NAME = ? WHERE LAB_NO = ? AND PG_NO = ?"),
                      {pgName, labNo, pgNo});
    if (q.numRowsAffected() > 0)
        return;
    run(QStringLiteral("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C, DEL_C, INQ_C, PRN_C, MOD_C, VIEW_C) "
                       "VALUES (?, ?, ?, 'Y', 'Y', 'Y', 'Y', 'Y', 'Y')"),
        {labNo, pgNo, pgName});
}

void completeRights(const QString& labNo)
{
    for (const Program& p : kPrograms)
        App_use(labNo, QString::fromLatin1(p.pgNo), QString::fromUtf8(p.pgName));
}

void saveEmployee(const QString& labNo, const QString& cName, const QString& passW)
{
    inTransaction(DM->Database1(), [&] {
        if (exists(labNo))
            run(QStringLiteral("UPDATE LOC_PERS SET CNAME = ?, PASSW = ? WHERE LAB_NO = ?"), {cName, passW, labNo});
        else
            run(QStringLiteral("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES (?, ?, ?)"), {labNo, cName, passW});
        // Rights rows of every employee whose program name is the empty text; a NULL name is
        // no empty text, and such a row (a right head office sent without its name) stays.
        run(QStringLiteral("DELETE FROM PERS_USE WHERE PG_NAME = ''"));
        // Must follow the delete: an own row with an empty name is gone by now and is created anew
        // with all flags "Y". Run earlier, it would only be renamed and keep its old flags.
        completeRights(labNo);
    });
}

QString toggleRight(const QString& labNo, const QString& pgNo)
{
    QSqlQuery q = run(QStringLiteral("SELECT APP_C FROM PERS_USE WHERE LAB_NO = ? AND PG_NO = ?"), {labNo, pgNo});
    // No such right: nothing is written and the caller gets an empty text instead of "Y" or "N".
    if (!q.next())
        return {};
    // The test is exact after trimming: "Y " turns into "N", while "y", an empty text or NULL
    // turns into "Y".
    const QString now = q.value(0).toString().trimmed() == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y");
    // Only the first row of the SELECT was fetched, so the query is ended here before the same
    // table is updated.
    q.finish();
    run(QStringLiteral("UPDATE PERS_USE SET APP_C = ? WHERE LAB_NO = ? AND PG_NO = ?"), {now, labNo, pgNo});
    return now;
}

void deleteEmployee(const QString& labNo)
{
    run(QStringLiteral("DELETE FROM LOC_PERS WHERE LAB_NO = ?"), {labNo});
}

}  // namespace Staff
