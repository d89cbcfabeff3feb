/*
 * Runs the pick list queries and turns result rows into number and name pairs. The public readers
 * pass their SQL and binds to one local helper, so trimming and error handling are the same for
 * each list.
 */
#include "checkout/PickListRows.h"

#include "core/SqlExec.h"

namespace PickList {

namespace {

QList<Row> read(const QSqlDatabase& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = execBoundOrThrow(db, sql, binds);
    QList<Row> rows;
    // Both columns are trimmed, so padding blanks from the database never end up in a sale field.
    while (q.next())
        rows.push_back({q.value(0).toString().trimmed(), q.value(1).toString().trimmed()});
    return rows;
}

}  // namespace

QList<Row> ent2Rows(const QSqlDatabase& db)
{
    return read(db, QStringLiteral("SELECT LAB_NO, CNAME FROM LOC_ENT2 ORDER BY LAB_NO"), {});
}

QList<Row> otherRows(const QSqlDatabase& db)
{
    return read(db, QStringLiteral("SELECT OTHER_NO, OTHER_NAME FROM LOC_OTH ORDER BY OTHER_NO"), {});
}

QList<Row> tasteRows(const QSqlDatabase& db, const QString& pdcNo)
{
    // The product number is bound, not pasted into the SQL.
    return read(db, QStringLiteral("SELECT TASTE_NO, TASTE_NAME FROM LOC_PDC2 WHERE PDC_NO = ? ORDER BY TASTE_NO"),
                {pdcNo});
}

QString append(const QString& text, const QString& name)
{
    return text.isEmpty() ? name : text + QLatin1Char(',') + name;
}

}  // namespace PickList
