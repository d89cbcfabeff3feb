/*
 * Formats card figures and builds SQL text for head office; nothing here sends a statement or
 * keeps state. Callers run the queries themselves and can pass the figures returned through whole.
 */
#include "sale/CardTopUps.h"

#include "core/FrmDataModHttp.h"

#include <QRegularExpression>

namespace CardTopUps {

using RemoteSql::quoted;

// The sign takes one of the six places: 42 gives "000042" and -42 gives "-00042". A longer balance
// is not cut.
QString statusText(const QString& cardNo, qint64 balance)
{
    const QString digits = balance < 0 ? QStringLiteral("-%1").arg(-balance, 5, 10, QLatin1Char('0'))
                                       : QStringLiteral("%1").arg(balance, 6, 10, QLatin1Char('0'));
    return QStringLiteral("IC卡:") + cardNo + QStringLiteral("   ") + QStringLiteral("餘:") + digits;
}

// Plain integers are taken at once, and the pattern handles only a decimal point. The first
// decimal alone decides the rounding: "12.5" gives 13, "12.49" gives 12, "-12.5" gives -13 and
// ".5" gives 1. A lone "." or empty text gives 0.
qint64 whole(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (ok)
        return v;
    static const QRegularExpression decimal(QStringLiteral("^([-+]?)(\\d*)\\.(\\d*)$"));
    const QRegularExpressionMatch m = decimal.match(t);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return 0;
    qint64 units = m.captured(2).isEmpty() ? 0 : m.captured(2).toLongLong();
    if (!m.captured(3).isEmpty() && m.captured(3).at(0) >= QLatin1Char('5'))
        ++units;
    return m.captured(1) == QLatin1String("-") ? -units : units;
}

// "113/05/06" becomes "2024/05/06": 113 + 1911, then the six characters from the first slash on.
QString gregorian(const QString& rocDate)
{
    return QStringLiteral("%1").arg(rocDate.left(3).toInt() + 1911, 4, 10, QLatin1Char('0')) + rocDate.mid(3, 6);
}

// All four values go into one arg call, which replaces the markers in a single pass, so a "%2"
// inside a value stays plain text.
QString pendingQuery(const QString& cardNo, const QString& lastBill, const QString& date, const QString& pinCode)
{
    return QStringLiteral("SELECT MASTERBILLID, ADD_CASH FROM ADDCASH_SUB WHERE SUBCARD_ID = %1 AND MASTERBILLID > %2 "
                          "AND BILL_DATE <= %3 AND WR_FLAG = 'N' AND SUBCARD_ID IN (SELECT MEMBER_ID FROM "
                          "SMARTCARD_DATA WHERE PIN_CODE = %4 AND STOP_YN = 'N') ORDER BY MASTERBILLID")
        .arg(quoted(cardNo), quoted(lastBill), quoted(date), quoted(pinCode));
}

// billIds must not be empty, or the list becomes "IN ()". The WR_FLAG condition leaves bills
// already marked with the date and register they have.
QString markStatement(const QString& cardNo, const QStringList& billIds, const QString& date, const QString& mchNo)
{
    QStringList ids;
    for (const QString& id : billIds)
        ids << quoted(id);
    return QStringLiteral("UPDATE ADDCASH_SUB SET WR_FLAG = 'Y', CHG_DATE = %1, MCH_NO = %2 WHERE SUBCARD_ID = %3 "
                          "AND WR_FLAG = 'N' AND MASTERBILLID IN (%4)")
        .arg(quoted(date), quoted(mchNo), quoted(cardNo), ids.join(QStringLiteral(", ")));
}

// With no matching row SUM yields NULL, not 0.
QString loadedSumQuery(const QString& cardNo, const QString& today)
{
    return QStringLiteral("SELECT SUM(ADD_RATE) AS T FROM ADDCASH_SUB WHERE SUBCARD_ID = %1 AND BILL_DATE <= %2 "
                          "AND WR_FLAG = 'Y' AND CHG_USER <> 'AUTO'")
        .arg(quoted(cardNo), quoted(today));
}

// UNION ALL keeps a row from each table even when both amounts are equal, so a card can yield more
// than one row.
QString openingQuery(const QString& cardNo)
{
    return QStringLiteral("SELECT BEFORE_CASH FROM MEMBER WHERE CARD_ID = %1 UNION ALL SELECT BEFORE_CASH FROM "
                          "VIPCARD_SUB WHERE SUBCARD_ID = %1")
        .arg(quoted(cardNo));
}

QString paidQuery(const QString& cardNo)
{
    return QStringLiteral("SELECT SUM(PDCSHET) AS P FROM POS_MASTER WHERE IC_CARD = %1 AND PDCSHET <> 0")
        .arg(quoted(cardNo));
}

}  // namespace CardTopUps
