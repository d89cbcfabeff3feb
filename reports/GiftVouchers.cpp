/*
 * Appends voucher lists to a report in one pass over a query, adding up while it prints. The SQL
 * runs through reportQuery, so a failure leaves its text in r.error and the append function
 * returns false. appendGiftDetail and appendVoucherSection both build on appendVoucherDetail, and
 * the section adds the closing sums.
 */
#include "reports/GiftVouchers.h"

#include "core/Money.h"
#include "core/SqlExec.h"
#include "platform/Text950.h"
#include "reports/ReportText.h"

namespace {

QString stored(const QVariant& v) { return Money::storedText(v).trimmed(); }

// The captions passed here are two Chinese characters and a colon, 5 bytes in code page 950, so
// after the 9 blanks the number's field begins at byte 15 in either line.
void sumLine(ReportLines& r, const QString& caption, qint64 sum)
{
    r.encoded(ReportText::blanks(9) + Text950::encode(caption) + ReportText::right(QString::number(sum), 8));
}

}  // namespace

bool reportQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds, ReportLines& r)
{
    // Qt needs the forward-only setting before the statement runs.
    q.setForwardOnly(true);
    QString error;
    if (execBound(q, sql, binds, &error))
        return true;
    r.error = error;
    return false;
}

bool appendVoucherDetail(QSqlDatabase db, const VoucherList& list, const QString& condition,
                         const QVariantList& binds, bool lines, ReportLines& r, qint64* qty, qint64* amt, int* rows)
{
    QSqlQuery q(db);
    if (!reportQuery(q,
                     QStringLiteral("SELECT G.SAL_NO, G.PRICE, G.QTY, G.SAL_AMT, M.SAL_NO, M.%1 FROM %2 G "
                                    "LEFT JOIN LOC_MAIN M ON M.SAL_DATE = G.SAL_DATE AND M.SAL_NO = G.SAL_NO WHERE ")
                             .arg(QLatin1String(list.saleColumn), QLatin1String(list.table))
                         + condition + QStringLiteral(" ORDER BY G.SAL_DATE, G.SAL_NO"),
                     binds, r))
        return false;
    *qty = 0;
    *amt = 0;
    *rows = 0;
    QString previous;
    while (q.next()) {
        if (*rows == 0)
            r.text(QString::fromUtf8(list.found));
        const QString salNo = q.value(0).toString();
        // The row count is tested because an empty sale number would equal the still empty
        // previous. A voucher without a header in LOC_MAIN gets no heading, yet it is listed and
        // summed.
        if (lines && (*rows == 0 || salNo != previous) && !q.value(4).isNull())
            r.text(salNo + QStringLiteral(">") + stored(q.value(5)));
        // Rows A 100*2=200, A 50*1=50 and B 100*1=100 give sale headings at the first and third
        // row, and end with rows 3, qty 4 and amt 350.
        ++*rows;
        previous = salNo;
        if (lines)
            r.text(QStringLiteral("         >") + stored(q.value(1)) + QStringLiteral(" * ") + stored(q.value(2))
                   + QStringLiteral(" = ") + stored(q.value(3)));
        *qty += ReportText::wholeValue(q.value(2));
        *amt += ReportText::wholeValue(q.value(3));
    }
    if (*rows == 0)
        r.text(QString::fromUtf8(list.none));
    return true;
}

bool appendGiftDetail(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r,
                      qint64* qty, qint64* amt, int* rows)
{
    return appendVoucherDetail(db, GiftList, condition, binds, true, r, qty, amt, rows);
}

bool appendVoucherSection(QSqlDatabase db, const VoucherList& list, const QString& condition,
                          const QVariantList& binds, bool lines, ReportLines& r, int* rows)
{
    qint64 qty = 0, amt = 0;
    int n = 0;
    if (!appendVoucherDetail(db, list, condition, binds, lines, r, &qty, &amt, &n))
        return false;
    // Set before the empty case returns, so the caller also learns of 0 rows.
    if (rows)
        *rows = n;
    if (n == 0)
        return true;
    r.shortDash();
    sumLine(r, QStringLiteral("數量:"), qty);
    sumLine(r, QStringLiteral("合計:"), amt);
    r.dash();
    return true;
}

bool appendConsumerVouchers(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r)
{
    QSqlQuery q(db);
    // The condition is followed by AND, so one with an OR in it needs its own brackets.
    if (!reportQuery(q,
                     QStringLiteral("SELECT SAL_NO, CONSUMER FROM LOC_MAIN WHERE ") + condition
                         + QStringLiteral(" AND CONSUMER > 0 ORDER BY SAL_DATE, SAL_NO"),
                     binds, r))
        return false;
    bool any = false;
    qint64 sum = 0;
    while (q.next()) {
        if (!any)
            r.text(QStringLiteral(".(消費券明細)..."));
        any = true;
        r.text(q.value(0).toString() + QStringLiteral(">") + stored(q.value(1)));
        sum += ReportText::wholeValue(q.value(1));
    }
    if (!any) {
        r.text(QStringLiteral(".(無消費券資料)..."));
        return true;
    }
    r.shortDash();
    sumLine(r, QStringLiteral("合計:"), sum);
    r.dash();
    return true;
}
