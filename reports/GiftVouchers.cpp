#include "reports/GiftVouchers.h"

#include "core/Money.h"
#include "core/SqlExec.h"
#include "reports/ReportText.h"

bool reportQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds, ReportLines& r)
{
    q.setForwardOnly(true);
    QString error;
    if (execBound(q, sql, binds, &error))
        return true;
    r.error = error;
    return false;
}

bool appendGiftDetail(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r,
                      qint64* qty, qint64* amt, int* rows)
{
    QSqlQuery q(db);
    if (!reportQuery(q,
                     QStringLiteral("SELECT G.SAL_NO, G.PRICE, G.QTY, G.SAL_AMT, M.SAL_NO, M.GIVE FROM LOC_GIVE G "
                                    "LEFT JOIN LOC_MAIN M ON M.SAL_DATE = G.SAL_DATE AND M.SAL_NO = G.SAL_NO WHERE ")
                         + condition + QStringLiteral(" ORDER BY G.SAL_DATE, G.SAL_NO"),
                     binds, r))
        return false;
    const auto stored = [](const QVariant& v) { return Money::storedText(v).trimmed(); };
    *qty = 0;
    *amt = 0;
    *rows = 0;
    QString previous;
    while (q.next()) {
        if (*rows == 0)
            r.text(QStringLiteral(".(禮券明細)..."));
        const QString salNo = q.value(0).toString();
        if ((*rows == 0 || salNo != previous) && !q.value(4).isNull())
            r.text(salNo + QStringLiteral(">") + stored(q.value(5)));
        ++*rows;
        previous = salNo;
        r.text(QStringLiteral("         >") + stored(q.value(1)) + QStringLiteral(" * ") + stored(q.value(2))
               + QStringLiteral(" = ") + stored(q.value(3)));
        *qty += ReportText::whole(q.value(2));
        *amt += ReportText::whole(q.value(3));
    }
    if (*rows == 0)
        r.text(QStringLiteral(".(無禮券資料)..."));
    return true;
}
