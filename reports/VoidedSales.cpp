/*
 * Builds one report section from two queries: the voided sales first, then the invoice numbers of
 * all their lines. The numbers are grouped by sale in a map and joined to the sales only while
 * printing. When either query fails, the lines already appended stay in r.
 */
#include "reports/VoidedSales.h"

#include "reports/GiftVouchers.h"
#include "reports/ReportText.h"

#include <QSqlQuery>

#include <map>

bool appendVoidedSales(QSqlDatabase db, const QString& salDate, const QString& filter, const QVariantList& binds,
                       bool dashWhenNone, ReportLines& r)
{
    r.text(QStringLiteral("發票作廢數明細"));
    const QString where = QStringLiteral("SAL_DATE = ?") + (filter.isEmpty() ? QString() : QStringLiteral(" AND ") + filter);
    const QVariantList all = QVariantList{salDate} + binds;
    QSqlQuery q(db);
    if (!reportQuery(q, QStringLiteral("SELECT SAL_NO, SAL_AMT FROM LOC_MAID WHERE ") + where + " ORDER BY SAL_DATE, SAL_NO",
                     all, r))
        return false;
    QList<std::pair<QString, qint64>> voided;
    while (q.next())
        voided.append({q.value(0).toString(), ReportText::wholeValue(q.value(1))});
    if (voided.isEmpty()) {
        r.text(QStringLiteral(".....(無)..."));
        if (dashWhenNone)
            r.dash();
        return true;
    }
    // The invoice numbers of all of them in one statement.
    QSqlQuery n(db);
    // The date is bound twice, for the outer condition and again inside the subquery. With one
    // extra bind x the values run date, date, x, in the order of the question marks.
    if (!reportQuery(n,
                     QStringLiteral("SELECT DISTINCT SAL_NO, CO_NAME FROM LOC_MASD WHERE SAL_DATE = ? AND SAL_NO IN "
                                    "(SELECT SAL_NO FROM LOC_MAID WHERE ")
                         + where + ") ORDER BY SAL_NO, CO_NAME",
                     QVariantList{salDate} + all, r))
        return false;
    std::map<QString, QStringList> numbers;
    while (n.next())
        numbers[n.value(0).toString()].append(n.value(1).toString());
    qint64 amount = 0, count = 0;
    for (const auto& [salNo, amt] : voided) {
        r.text(QStringLiteral(" ") + salNo + QStringLiteral(" ........"));
        amount += amt;
        // A sale without lines prints no number, but its amount still counts. Two sales of 100 and
        // 50, the first with two numbers, end as 150 and 2.
        for (const QString& no : numbers[salNo]) {
            r.text(QStringLiteral("   NO:") + no);
            ++count;
        }
    }
    r.dash();
    r.amount(9, QStringLiteral("作廢額:"), QString::number(amount));
    r.count(5, QStringLiteral("發票作廢數:"), count);
    r.dash();
    return true;
}
