/*
 * Sends waiting sales to a remote side one at a time and keeps each row's progress in its state
 * column. A pass reads the rows, marks them as taken, then uploads in date and number order; the
 * first refusal or exception stops it, and the index reached there decides which rows are handed
 * back.
 */
#include "output/PointUpload.h"

#include "core/SqlExec.h"

#include <QList>
#include <QSqlQuery>

namespace PointUpload {

// Cuts at fixed positions: "112/05/07" becomes "2023/05/07". A year that is no number comes out as
// "0000".
QString SdateToLdate(const QString& roc)
{
    const QString t = roc.trimmed();
    bool ok = false;
    const int year = t.left(3).toInt(&ok);
    return QStringLiteral("%1/%2/%3").arg(ok ? year + 1911 : 0, 4, 10, QLatin1Char('0')).arg(t.mid(4, 2), t.mid(7, 2));
}

namespace {

struct Row {
    // Kept exactly as read, since setState matches the row by them; the copies in sale are
    // trimmed.
    QString rocDate, salNo;
    Sale sale;
};

void setState(QSqlDatabase db, const Row& r, const char* state)
{
    execBoundOrThrow(db, QStringLiteral("UPDATE LOC_MAIN_CHG SET CHG_PUBLE = ? WHERE SAL_DATE = ? AND SAL_NO = ?"),
                     {QString::fromLatin1(state), r.rocDate, r.salNo});
}

}  // namespace

Result runPass(QSqlDatabase db, const Remote& remote, const QDateTime& now)
{
    Result res;
    QList<Row> rows;
    try {
        // Rows at "Y" are left from a pass a crash cut short; they go again.
        QSqlQuery q = execBoundOrThrow(
            db, QStringLiteral("SELECT SAL_DATE, SAL_NO, CST_NO, SAL_AMT FROM LOC_MAIN_CHG WHERE CHG_PUBLE IN ('1', 'Y') "
                               "ORDER BY SAL_DATE, SAL_NO"),
            {});
        while (q.next()) {
            Row r;
            r.rocDate = q.value(0).toString();
            r.salNo = q.value(1).toString();
            r.sale = {SdateToLdate(r.rocDate), r.salNo.trimmed(), q.value(2).toString().trimmed(),
                      q.value(3).toString().trimmed()};
            rows << r;
        }
        if (rows.isEmpty())
            return res;
        execBoundOrThrow(db, QStringLiteral("UPDATE LOC_MAIN_CHG SET CHG_PUBLE = 'Y' WHERE CHG_PUBLE = '1'"), {});
    } catch (const std::exception& e) {
        res.error = QString::fromUtf8(e.what());
        return res;
    }
    const QString created = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Declared outside the try so that it still points at the unfinished row after an exception.
    int i = 0;
    try {
        for (; i < rows.size(); ++i) {
            const Row& r = rows[i];
            // Asking first keeps a sale from being inserted twice when an earlier pass sent it but
            // could not mark it "Z".
            bool done = remote.present && remote.present(r.sale);
            if (!done)
                done = remote.insert && remote.insert(r.sale, created);
            if (!done) {
                res.error = QStringLiteral("head office refused %1 %2").arg(r.sale.salDate, r.sale.salNo);
                break;
            }
            setState(db, r, "Z");
            ++res.uploaded;
        }
    } catch (const std::exception& e) {
        res.error = QString::fromUtf8(e.what());
    } catch (...) {
        res.error = QStringLiteral("upload ended");
    }
    // The rest goes with the next pass; a pass never leaves a row at "Y".
    for (int j = i; j < rows.size(); ++j) {
        // Each row has its own try, so one failure does not hold back the others. A row that stays
        // at "Y" is still picked up by the next pass's query. With five rows and the third
        // refused, two count as uploaded and three as returned.
        try {
            setState(db, rows[j], "1");
            ++res.returned;
        } catch (const std::exception& e) {
            if (res.error.isEmpty())
                res.error = QString::fromUtf8(e.what());
        }
    }
    return res;
}

}  // namespace PointUpload
