/*
 * Keeps the option rows of a sale line in LOC_MAST_ADD, with every statement filtering on the same
 * three key columns. The caller builds a LineKey once with lineKey, which takes SAL_NO from salNo,
 * and passes it to the deletes, write, rows and sums. There is no state between calls, so the
 * table alone holds the current choice, and write relies on remove to stay free of duplicates.
 */
#include "sale/TasteRows.h"

#include "core/SqlExec.h"

#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace TasteRows {

namespace {

QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    return execBoundOrThrow(db, sql, binds);
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives 13 and -12.5 gives -13.
// NULL converts to 0.0 and so gives 0; the finite test is needed because llround has no defined
// result for NaN or infinity.
qint64 whole(const QVariant& v)
{
    const double d = v.toDouble();
    return std::isfinite(d) ? qint64(std::llround(d)) : 0;
}

}  // namespace

QString salNo(const QString& mchNo, const QString& chgSalNo, const QString& saleSeq)
{
    // With register "01" and sequence "0005" the result is "010005"; while saved sale "0003" is
    // being changed it is "010003", so the rows stay with that saved sale.
    return mchNo + (chgSalNo.isEmpty() ? saleSeq : chgSalNo);
}

LineKey lineKey(const QString& salDate, const QString& mchNo, const QString& chgSalNo, const QString& saleSeq,
                const QString& ordNo)
{
    return {salDate, salNo(mchNo, chgSalNo, saleSeq), ordNo};
}

void remove(QSqlDatabase db, const LineKey& key, const QString& typeNo, const QString& pdcNo)
{
    run(db,
        QStringLiteral("DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? AND TYPE_NO = ? "
                       "AND PDC_NO = ?"),
        {key.salDate, key.salNo, key.ordNo, typeNo, pdcNo});
}

void removeKind(QSqlDatabase db, const LineKey& key, const QString& typeNo)
{
    run(db, QStringLiteral("DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? AND TYPE_NO = ?"),
        {key.salDate, key.salNo, key.ordNo, typeNo});
}

void removeCode(QSqlDatabase db, const LineKey& key, const QString& pdcNo)
{
    run(db, QStringLiteral("DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? AND PDC_NO = ?"),
        {key.salDate, key.salNo, key.ordNo, pdcNo});
}

void removeLine(QSqlDatabase db, const LineKey& key)
{
    run(db, QStringLiteral("DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ?"),
        {key.salDate, key.salNo, key.ordNo});
}

void write(QSqlDatabase db, const LineKey& key, const Row& row)
{
    // The delete must come first, as it matches on kind and code and would also remove a row just
    // inserted. Both statements run on the caller's connection and share any transaction open
    // there.
    remove(db, key, row.typeNo, row.pdcNo);
    run(db,
        QStringLiteral("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TEMPPRODID, TYPE_NO, PDC_NO, PDC_NAME, "
                       "SAL_QTY, U_PRICE, CALORIE) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)"),
        {key.salDate, key.salNo, key.ordNo, row.tempProdId, row.typeNo, row.pdcNo, row.pdcName, double(row.price),
         double(row.calorie)});
}

std::vector<Row> rows(QSqlDatabase db, const LineKey& key)
{
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT TYPE_NO, PDC_NO, PDC_NAME, TEMPPRODID, U_PRICE, CALORIE FROM LOC_MAST_ADD "
                                     "WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ? ORDER BY TYPE_NO, PDC_NO"),
                      {key.salDate, key.salNo, key.ordNo});
    std::vector<Row> out;
    while (q.next())
        out.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                       whole(q.value(4)), whole(q.value(5))});
    return out;
}

Sums sums(QSqlDatabase db, const LineKey& key)
{
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT SUM(U_PRICE), SUM(CALORIE) FROM LOC_MAST_ADD "
                                     "WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ?"),
                      {key.salDate, key.salNo, key.ordNo});
    Sums s;
    // SUM without GROUP BY returns one row even when the line has no options; its NULLs become 0
    // through whole.
    if (q.next()) {
        s.price = whole(q.value(0));
        s.calorie = whole(q.value(1));
    }
    return s;
}

}  // namespace TasteRows
