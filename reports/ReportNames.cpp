/*
 * Turns cashier, shift and card bank codes into the names printed on reports. The first two share
 * firstName, which runs a one-parameter query and uses its first row; the bank names are fixed
 * here.
 */
#include "reports/ReportNames.h"

#include "core/Money.h"
#include "core/SqlExec.h"

#include <QSqlQuery>

namespace ReportNames {

namespace {

bool firstName(QSqlDatabase db, const QString& sql, const QString& code, QString* out, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // On a database error *out keeps its former value. Unknown is used only when no row matches; a
    // row with a null name gives an empty text.
    if (!execBound(q, sql, {code}, error))
        return false;
    *out = q.next() ? q.value(0).toString() : Unknown;
    return true;
}

}  // namespace

bool manName(QSqlDatabase db, const QString& labNo, QString* out, QString* error)
{
    return firstName(db, QStringLiteral("SELECT CNAME FROM LOC_PERS WHERE LAB_NO = ? ORDER BY LAB_NO"), labNo, out,
                     error);
}

bool className(QSqlDatabase db, const QString& wrkNo, QString* out, QString* error)
{
    return firstName(db, QStringLiteral("SELECT WRK_NAME FROM LOC_WRK WHERE WRK_NO = ? ORDER BY WRK_NO"), wrkNo, out,
                     error);
}

QString visaName(const QString& bankSetting, const QString& current)
{
    // A setting of "2" gives "聯合", while "7" leaves current as it was.
    switch (Money::wholeOr(bankSetting, 0)) {
    case 1:
        return QStringLiteral("台新");
    case 2:
        return QStringLiteral("聯合");
    case 3:
        return QStringLiteral("中國");
    default:
        return current;
    }
}

}  // namespace ReportNames
