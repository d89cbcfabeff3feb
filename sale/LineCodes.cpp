/*
 * Works out quantity steps, typed quantities and two flag rules from the arguments alone, so no
 * result depends on stored state.
 */
#include "sale/LineCodes.h"

namespace LineCodes {

QString digitsOf(const QString& text)
{
    QString d;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            d += c;
    return d;
}

qint64 plusOne(qint64 qty)
{
    const qint64 n = qty + 1;
    return n <= 0 ? 1 : n;
}

qint64 minusOne(qint64 qty, const QString& salCode)
{
    qint64 n = qty - 1;
    if (n <= 0 && salCode == QStringLiteral("銷"))
        n = 1;
    if (n == 0 && salCode == QStringLiteral("退"))
        n = -1;
    return n;
}

std::optional<qint64> typedQuantity(const QString& answer, qint64 currentQty)
{
    QString d = digitsOf(answer);
    if (d.isEmpty())
        return std::nullopt;
    // Leading zeros go before the length test, so "000012" is 12 and not too long.
    while (d.size() > 1 && d.startsWith(QLatin1Char('0')))
        d.remove(0, 1);
    if (d.size() > 5)
        return std::nullopt;  // above 99999
    // At most five digits are left, so the conversion cannot overflow.
    const qint64 n = d.toLongLong();
    if (currentQty < 0)
        return -n;
    return n < 1 ? 1 : n;
}

bool dragsLinkedLine(const QString& psaleFlag)
{
    // Only the first character counts, and the empty test keeps at(0) in range.
    return !psaleFlag.isEmpty() && QStringLiteral("134").contains(psaleFlag.at(0));
}

QString nextCardFlag(const QString& current)
{
    return current != QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("Y");
}

}  // namespace LineCodes
