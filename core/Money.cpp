/*
 * Reads decimal texts into integer fractions and divides 128-bit integers with an explicit
 * rounding, so these results do not depend on binary floating point. whole() and wholeOr() rest on
 * parse(), and oneDecimal() on roundHalfAway(). No state is kept between calls.
 */
#include "core/Money.h"

#include <limits>

namespace Money {

Frac parse(const QString& text, bool* ok)
{
    if (ok)
        *ok = false;
    const QString t = text.trimmed();
    int i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) {
        neg = t[i] == '-';
        ++i;
    }
    qint64 num = 0, den = 1;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9')
            return {};
        if (point && ++decimals > 12)
            return {};
        // Leaves room for one more digit, so the multiplication below cannot overflow; a longer
        // number is refused.
        if (num > (std::numeric_limits<qint64>::max() - 9) / 10)
            return {};
        num = num * 10 + (c.unicode() - '0');
        if (point)
            den *= 10;
        ++digits;
    }
    if (digits == 0)
        return {};
    if (ok)
        *ok = true;
    // The fraction is not reduced: "-92.50" gives -9250 / 100.
    return {neg ? -num : num, den};
}

qint64 whole(const QString& text)
{
    const Frac f = parse(text);
    return f.num / f.den;
}

qint64 wholeOr(const QString& text, qint64 fallback)
{
    bool ok = false;
    const Frac f = parse(text, &ok);
    // The denominator counts typed decimals, so "3." gives 3 but "3.0" gives the fallback.
    return ok && f.den == 1 ? f.num : fallback;
}

namespace {
// Normalises the sign into the numerator.
void norm(__int128& num, __int128& den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
}
}  // namespace

qint64 cut(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    return qint64(num / den);
}

qint64 roundHalfAway(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    norm(num, den);
    const __int128 q = num / den;
    const __int128 r = num % den;  // same sign as num
    const __int128 twice = (r < 0 ? -r : r) * 2;
    // The sign comes from num because q may be 0: -5 / 10 has q 0 and twice 10, and gives -1.
    if (twice >= den)
        return qint64(num < 0 ? q - 1 : q + 1);
    return qint64(q);
}

qint64 roundHalfEven(__int128 num, __int128 den)
{
    if (den == 0)
        return 0;
    norm(num, den);
    const __int128 q = num / den;
    const __int128 r = num % den;
    const __int128 twice = (r < 0 ? -r : r) * 2;
    const __int128 away = num < 0 ? q - 1 : q + 1;
    if (twice > den)
        return qint64(away);
    // An exact half: 25 / 10 stays at 2, while 35 / 10 moves from 3 to 4.
    if (twice == den)
        return qint64(q % 2 == 0 ? q : away);
    return qint64(q);
}

QString oneDecimal(__int128 num, __int128 den)
{
    const qint64 tenths = roundHalfAway(num * 10, den);
    // The sign is written apart, since -5 tenths has a whole part of 0 and would lose it: "-0.5".
    const qint64 a = tenths < 0 ? -tenths : tenths;
    return QStringLiteral("%1%2.%3").arg(tenths < 0 ? "-" : "").arg(a / 10).arg(a % 10);
}

QString storedText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == double(qint64(d)) && d > -9e15 && d < 9e15)
            return QString::number(qint64(d));
        // Fifteen digits hide binary noise: 0.1 + 0.2 reads "0.3".
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

}  // namespace Money
