/*
 * Condenses the invoice numbers of a register's day, or of one cashier's shift, into one entry per
 * roll, keeps the entries in a scratch table and prints them. printInvoiceRanges sets the order:
 * invoiceNumbers reads the numbers, invoiceRanges groups them in memory, storeInvoiceRanges
 * replaces the table's rows, and appendInvoiceRanges writes the report lines last. A database
 * error in either database step therefore ends the run before a range line is added.
 */
#include "reports/InvoiceRanges.h"

#include "core/SqlExec.h"
#include "reports/ReportText.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <utility>

QList<InvRange> invoiceRanges(const QStringList& numbersInSaleOrder)
{
    std::map<std::pair<QString, QString>, InvRange> rolls;
    QSet<QString> seen;
    for (const QString& no : numbersInSaleOrder) {
        if (no.isEmpty() || seen.contains(no))
            continue;
        seen.insert(no);
        const QString head = no.left(7);
        const QString last = no.mid(7, 3);
        const qint64 n = Money::wholeOr(last, 0);
        // Digits "678" give 678 / 250 = 2, so AB12345678 falls in roll "3" of head AB12345. The
        // clamps keep the key within "1" to "4" whatever wholeOr returns, and text that is not a
        // number counts as 0, roll "1".
        const qint64 quarter = n < 0 ? 0 : (n > 999 ? 3 : n / 250);
        const QString key = QString::number(quarter + 1);
        auto it = rolls.find({head, key});
        if (it == rolls.end()) {
            rolls.emplace(std::make_pair(head, key), InvRange{head, key, last, QString(), 1});
        } else {
            // Only a later number sets eData: AB12345001 then AB12345003 gives 001, 003 and a
            // count of 2.
            it->second.eData = last;
            ++it->second.iQty;
        }
    }
    QList<InvRange> out;
    for (auto& [k, r] : rolls)
        out.append(r);
    return out;
}

void appendInvoiceRanges(ReportLines& out, const QList<InvRange>& ranges)
{
    if (ranges.isEmpty())
        return;
    // This appends a blank line; it does not test or clear anything.
    out.empty();
    out.text(QStringLiteral("起-迄發票.."));
    for (const InvRange& r : ranges)
        out.text(QStringLiteral(" ") + r.Inv_S + r.sData + QStringLiteral("->") + r.eData + QStringLiteral(" ")
                 + QString::number(r.iQty).rightJustified(3, ' ') + QStringLiteral(" 張"));
    out.dash();
}

bool invoiceNumbers(QSqlDatabase db, const InvRangeSelection& sel, QStringList* out, QString* error)
{
    QString sql = QStringLiteral(
        "SELECT A.SAL_DATE, A.SAL_NO, B.CO_NAME FROM LOC_MAST B JOIN LOC_MAIN A ON A.SAL_DATE = B.SAL_DATE AND A.SAL_NO = B.SAL_NO "
        "WHERE A.SAL_DATE = ? AND A.MCH_NO = ? AND A.CO_CODE = 'Y' AND A.INV3_SW = '7'");
    QVariantList binds{sel.salDate, sel.mchNo};
    if (sel.selector == QLatin1String("9")) {
        sql += QStringLiteral(" AND A.MAN_CODE = ? AND A.CLASS_NO = ?");
        binds << sel.manCode << sel.classNo;
    } else if (sel.selector != QLatin1String("5") && sel.selector != QLatin1String("7")) {
        // Any other selector succeeds with an empty list, without a query.
        out->clear();
        return true;
    }
    // A number once per sale (a sale's lines mostly carry the same one).
    sql += QStringLiteral(" GROUP BY A.SAL_DATE, A.SAL_NO, B.CO_NAME ORDER BY A.SAL_DATE, A.SAL_NO, B.CO_NAME");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, binds, error))
        return false;
    out->clear();
    while (q.next())
        out->append(q.value(2).toString().trimmed());
    return true;
}

bool storeInvoiceRanges(QSqlDatabase tmp, const QList<InvRange>& ranges, QString* error)
{
    QSqlQuery q(tmp);
    if (!tmp.transaction() || !execBound(q, QStringLiteral("DELETE FROM Inv_Prin"), {}, error)) {
        // If transaction() failed, execBound never ran and error can still be empty, so the
        // connection's text fills it.
        if (error && error->isEmpty())
            *error = tmp.lastError().text();
        tmp.rollback();
        return false;
    }
    // Emptying and refilling share one transaction, so a failed insert rolls back to the earlier
    // rows.
    for (const InvRange& r : ranges)
        if (!execBound(q, QStringLiteral("INSERT INTO Inv_Prin (Inv_S, Inv_Key, sData, eData, iQty) VALUES (?, ?, ?, ?, ?)"),
                       {r.Inv_S, r.Inv_Key, r.sData, r.eData, double(r.iQty)}, error)) {
            tmp.rollback();
            return false;
        }
    if (!tmp.commit()) {
        if (error)
            *error = tmp.lastError().text();
        return false;
    }
    return true;
}

bool printInvoiceRanges(QSqlDatabase db, QSqlDatabase tmp, const InvRangeSelection& sel, ReportLines& r)
{
    QStringList numbers;
    QString error;
    if (!invoiceNumbers(db, sel, &numbers, &error)) {
        r.error = error;
        return false;
    }
    const QList<InvRange> ranges = invoiceRanges(numbers);
    if (!storeInvoiceRanges(tmp, ranges, &error)) {
        r.error = error;
        return false;
    }
    appendInvoiceRanges(r, ranges);
    return true;
}
