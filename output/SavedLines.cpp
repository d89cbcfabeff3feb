/*
 * Turns rows of the scratch sale tables and of LOC_PDC into the plain structs that ticket, label
 * and bill printing take. Sale columns are found by name and handed on as text, so a table that
 * lacks one still yields its lines, while a failed query throws to the caller.
 */
#include "output/SavedLines.h"

#include "core/SqlExec.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace SavedLines {

namespace {

// The table name comes from the program, never from input.
QSqlQuery allRows(QSqlDatabase tmp, const QString& table)
{
    return execBoundOrThrow(tmp, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table), {});
}

QString text(const QSqlQuery& q, const char* field)
{
    // SELECT * leaves the column positions to the table, hence the lookup. A missing column and a
    // NULL both give an empty string.
    const int i = q.record().indexOf(QString::fromLatin1(field));
    return i < 0 ? QString() : q.value(i).toString();
}

}  // namespace

QList<KitchenTicket::Line> ticketLines(QSqlDatabase tmp, const QString& table)
{
    QList<KitchenTicket::Line> out;
    QSqlQuery q = allRows(tmp, table);
    // The struct is filled by position, so these values must stay in the order of its members.
    while (q.next())
        out << KitchenTicket::Line{text(q, "Pdc_No"),  text(q, "PRN_OK"),  text(q, "Sal_Qty"),
                                   text(q, "Sal_Code"), text(q, "Temp_No"), text(q, "Taste")};
    return out;
}

QList<CupLabel::SaleLine> labelLines(QSqlDatabase tmp, const QString& table)
{
    QList<CupLabel::SaleLine> out;
    QSqlQuery q = allRows(tmp, table);
    while (q.next())
        out << CupLabel::SaleLine{text(q, "Sal_date"), text(q, "Sal_No"),  text(q, "Ord_No"),  text(q, "Pdc_No"),
                                  text(q, "Prn_Qty"),  text(q, "PRN_OK"),  text(q, "Tag_PRN"), text(q, "Taste"),
                                  text(q, "Temp_No"),  text(q, "U_Price"), text(q, "CALORIE_ADD"),
                                  text(q, "PRN_YN")};
    return out;
}

std::optional<KitchenTicket::Product> product(QSqlDatabase db, const QString& pdcNo)
{
    QSqlQuery q = execBoundOrThrow(
        db, QStringLiteral("SELECT INV_NAME, SAFE_NO, LAST_PCH, LAST_SAL FROM LOC_PDC WHERE PDC_NO = ?"), {pdcNo});
    if (!q.next())
        return std::nullopt;
    return KitchenTicket::Product{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString()};
}

QString invName(QSqlDatabase db, const QString& pdcNo)
{
    // Only a missing row gives the fallback; a product with an empty INV_NAME returns an empty
    // name.
    const auto p = product(db, pdcNo);
    return p ? p->invName : QStringLiteral("Not Found");
}

}  // namespace SavedLines
