/*
 * Reads the sale lines of one date, each joined to its header, into a list the caller supplies.
 * viewPos narrows them by register, cashier and shift and cuts quantity and amount to whole
 * numbers, while viewPos2 takes the whole date, adds product type and department, and keeps exact
 * fractions. Fields are read by position, so a SELECT list and the indexes below it must change
 * together.
 */
#include "reports/ReportViews.h"

#include "core/SqlExec.h"

#include <QSqlQuery>

namespace ReportViews {

bool viewPos(QSqlDatabase db, const QString& salDate, const PosFilter& f, QList<ViewPosRow>* out, QString* error)
{
    QString sql = QStringLiteral(
        "SELECT A.SAL_DATE, A.SAL_NO, A.MCH_NO, A.MAN_CODE, A.CLASS_NO, B.PDC_NO, B.SAL_QTY, B.AMT, "
        "B.TTT_SHARE, B.DIS_SHARE FROM LOC_MAST B JOIN LOC_MAIN A ON A.SAL_DATE = B.SAL_DATE AND A.SAL_NO = B.SAL_NO "
        "WHERE A.SAL_DATE = ? AND B.SAL_DATE = ?");
    // The date is bound twice, once for the header and once for the line. Each filter then adds
    // its placeholder and its value in the same step, which keeps the two in the same order.
    QVariantList binds{salDate, salDate};
    const std::pair<const char*, QString> filters[] = {
        {"A.MCH_NO", f.mchNo}, {"A.MAN_CODE", f.manCode}, {"A.CLASS_NO", f.classNo}};
    for (const auto& [column, value] : filters) {
        sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(column));
        binds << value;
    }
    sql += QStringLiteral(" ORDER BY A.SAL_NO, B.ORD_NO");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, binds, error))
        return false;
    // Cleared only after the statement has run, so a failed query leaves the caller's former rows
    // in place.
    out->clear();
    while (q.next()) {
        ViewPosRow r;
        r.SAL_DATE = q.value(0).toString();
        r.SAL_NO = q.value(1).toString();
        r.MCH_NO = q.value(2).toString();
        r.MAN_CODE = q.value(3).toString();
        r.CLASS_NO = q.value(4).toString();
        r.PDC_NO = q.value(5).toString();
        r.SAL_QTY = ReportText::whole(q.value(6));
        r.AMT = ReportText::whole(q.value(7));
        r.TTT_SHARE = ReportText::value(q.value(8));
        r.DIS_SHARE = ReportText::value(q.value(9));
        out->append(r);
    }
    return true;
}

qint64 specialPriceAllowance(const ReportText::Number& base, const ReportText::Number& price,
                             const ReportText::Number& qty, const ReportText::Number& tttAmtN)
{
    // ((base - price) * qty) + TTT_AMT_N as one exact fraction, then rounded.
    const ReportText::Number diff = base - price;
    // Base 50, price 45.5, quantity 3 and no addition give 9/2 * 3 = 27/2, which rounds to 14.
    // Rounding the difference first would give 15. The casts make the triple products run in 128
    // bits.
    const __int128 num = static_cast<__int128>(diff.v.num) * qty.v.num * tttAmtN.v.den
                         + static_cast<__int128>(tttAmtN.v.num) * diff.v.den * qty.v.den;
    const __int128 den = static_cast<__int128>(diff.v.den) * qty.v.den * tttAmtN.v.den;
    return Money::roundHalfAway(num, den);
}

bool viewPos2(QSqlDatabase db, const QString& salDate, QList<ViewPos2Row>* out, QString* error)
{
    // ViewPos2From ends in a blank, so WHERE can follow it directly. Its left joins keep a line
    // whose product is not on file.
    const QString sql = QStringLiteral(
        "SELECT A.SAL_DATE, A.SAL_NO, A.MCH_NO, A.MAN_CODE, A.CLASS_NO, B.PDC_NO, B.SAL_QTY, B.AMT, C.PDC_TYPE, "
        "B.TTT_SHARE, B.DIS_SHARE, D.PD_DEPID, D.PD_DEPNAME, B.STD_PRICE, B.U_PRICE, B.STD_PRICE_BAS, B.TTT_AMT_N ")
        + ViewPos2From + QStringLiteral("WHERE A.SAL_DATE = ? AND B.SAL_DATE = ? ORDER BY A.SAL_NO, B.ORD_NO");
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, {salDate, salDate}, error))
        return false;
    out->clear();
    while (q.next()) {
        ViewPos2Row r;
        r.SAL_DATE = q.value(0).toString();
        r.SAL_NO = q.value(1).toString();
        r.MCH_NO = q.value(2).toString();
        r.MAN_CODE = q.value(3).toString();
        r.CLASS_NO = q.value(4).toString();
        r.PDC_NO = q.value(5).toString();
        r.SAL_QTY = ReportText::value(q.value(6));
        r.AMT = ReportText::value(q.value(7));
        r.PDC_TYPE = q.value(8).toString();
        r.TTT_SHARE = ReportText::value(q.value(9));
        r.DIS_SHARE = ReportText::value(q.value(10));
        r.PD_DEPID = q.value(11).toString();
        r.PD_DEPNAME = q.value(12).toString();
        r.STD_PRICE = ReportText::value(q.value(13));
        r.U_PRICE = ReportText::value(q.value(14));
        r.TTT_AMT_N = ReportText::value(q.value(16));
        // The base price in field 15 is used only here and is not kept in the row. The price,
        // quantity and TTT_AMT_N of the row must be filled before this call.
        r.iSPC_AMT = specialPriceAllowance(ReportText::value(q.value(15)), r.U_PRICE, r.SAL_QTY, r.TTT_AMT_N);
        out->append(r);
    }
    return true;
}

}  // namespace ReportViews
