/*
 * Ranks the products sold on a date and lays the ranking out as printer bytes. rankingRows sums
 * the sale lines in memory and sorts them, and rankingJob prints the rows in the order it is
 * given, adding the average prices and the totals. The job needs no database, so the two steps are
 * joined only by the row list.
 */
#include "reports/DailyRanking.h"

#include "core/SqlExec.h"
#include "platform/Text950.h"
#include "reports/ReportText.h"

#include <QSqlQuery>

#include <algorithm>
#include <map>

bool rankingRows(QSqlDatabase db, const QString& salDate, QList<RankingRow>* out, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("SELECT PDC_NO, PDC_NAME, SAL_QTY, AMT FROM LOC_MAST WHERE SAL_DATE = ?"),
                   {salDate}, error))
        return false;
    // The key is code and name together, so one code sold under two names gives two rows. The
    // map's order by code, then name, is what the sort below keeps for equal amounts.
    std::map<std::pair<QString, QString>, RankingRow> products;
    while (q.next()) {
        const QString code = q.value(0).toString(), name = q.value(1).toString();
        RankingRow& r = products[{code, name}];
        r.pdcNo = code;
        r.pdcName = name;
        r.qty += ReportText::whole(q.value(2));
        r.amt += ReportText::whole(q.value(3));
    }
    // Cleared only after the query has run, so a failed call leaves the caller's old list as it
    // was.
    out->clear();
    for (auto& [key, r] : products)
        out->append(r);
    std::stable_sort(out->begin(), out->end(), [](const RankingRow& a, const RankingRow& b) { return a.amt > b.amt; });
    return true;
}

QByteArray rankingJob(const QString& salDate, const QString& mchNo, const QDateTime& now, const QList<RankingRow>& rows)
{
    using ReportText::right;
    const QByteArray lf("\n");
    const QByteArray rule(41, '-');
    const auto line = [&](const QString& t) { return Text950::encode(t) + lf; };
    // The length is given because the command ends in a zero byte, which a plain C string would
    // lose.
    QByteArray job("\x1b\x21\x00", 3);
    job += line(QString(10, ' ') + QStringLiteral("(日排行報表)"));
    job += line(QStringLiteral(" ") + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("(印)"));
    job += rule + lf;
    job += line(QStringLiteral("  日  期: ") + salDate);
    job += line(QStringLiteral("  機  號: ") + mchNo);
    job += lf;
    job += line(QStringLiteral("品項                  數量    金額   均價"));
    job += rule + lf;
    if (rows.isEmpty()) {
        job += line(QStringLiteral("         無資料.."));
    } else {
        qint64 qty = 0, amt = 0;
        for (const RankingRow& r : rows) {
            // Whole division drops the fraction: an amount of 100 for 3 pieces prints 33. A
            // quantity of 0, as when returns cancel the sales, prints 0 and avoids a division by
            // zero.
            const qint64 average = r.qty == 0 ? 0 : r.amt / r.qty;
            // Cut to 20 bytes; a Chinese character across byte 20 leaves a blank in its place,
            // so the columns after the name stay where the heading puts them.
            job += ReportText::cut(r.pdcName.trimmed() + QStringLiteral("  ") + QString(23, '.'), 20)
                   + right(QString::number(r.qty), 6) + "  " + right(QString::number(r.amt), 6) + "  "
                   + right(QString::number(average), 6) + lf;
            // The totals add up the printed rows, so the footer always agrees with the list above
            // it.
            qty += r.qty;
            amt += r.amt;
        }
        job += rule + lf;
        job += Text950::encode(QStringLiteral("  銷售量:")) + right(QString::number(qty), 8) + "    "
               + Text950::encode(QStringLiteral("銷售額:")) + right(QString::number(amt), 8) + lf;
    }
    // The line feeds here and after the size reset move the last printed line past the cutter
    // before the cut command is sent.
    job += lf + lf + lf;
    job += QByteArray("\x1d\x21\x00", 3);
    job += lf + lf + lf + lf;
    job += QByteArray("\x1d\x56\x01", 3) + lf;
    return job;
}
