/*
 * Turns stored text amounts into exact fractions, adds and subtracts them without rounding, and
 * writes them back as text or fixed-width columns. Stored values pass through Money::parse and
 * reduced, and asInteger and wholeValue then read the same fraction differently: "12.5" gives 13
 * from the first and 0 from the second. Both wholeValue and shortest recognise a whole number by a
 * denominator of 1, so they depend on fractions kept in lowest terms with a positive denominator.
 */
#include "reports/ReportText.h"

#include "platform/Text950.h"

#include <numeric>

namespace ReportText {

namespace {

// Moves the sign to the numerator and divides by Euclid's greatest common divisor: 450/10 becomes
// 45/1, and 0/10 becomes 0/1. The reduced parts must fit 64 bits.
Money::Frac reduced(__int128 num, __int128 den)
{
    if (den < 0) {
        num = -num;
        den = -den;
    }
    __int128 a = num < 0 ? -num : num, b = den;
    while (b != 0) {
        const __int128 t = a % b;
        a = b;
        b = t;
    }
    const __int128 g = a == 0 ? 1 : a;
    return {static_cast<qint64>(num / g), static_cast<qint64>(den / g)};
}

}  // namespace

Number& Number::operator+=(const Number& o)
{
    v = reduced(static_cast<__int128>(v.num) * o.v.den + static_cast<__int128>(o.v.num) * v.den,
                static_cast<__int128>(v.den) * o.v.den);
    return *this;
}

Number& Number::operator-=(const Number& o)
{
    Number neg;
    neg.v = {-o.v.num, o.v.den};
    return *this += neg;
}

Number value(const QString& stored)
{
    bool ok = false;
    const Money::Frac f = Money::parse(stored, &ok);
    Number n;
    if (ok)
        n.v = reduced(f.num, f.den);
    return n;
}

Number value(const QVariant& stored) { return value(Money::storedText(stored)); }

qint64 whole(const QString& stored) { return Money::whole(stored); }

qint64 whole(const QVariant& stored) { return Money::whole(Money::storedText(stored)); }

qint64 asInteger(const QVariant& stored)
{
    const Number n = value(stored);
    return Money::roundHalfAway(n.v.num, n.v.den);
}

qint64 wholeValue(const QVariant& stored)
{
    const Number n = value(stored);
    return n.v.den == 1 ? n.v.num : 0;
}

QString shortest(const Number& n)
{
    if (n.v.den == 1)
        return QString::number(n.v.num);
    // A decimal fraction: scale to the first power of ten the denominator divides.
    qint64 scale = 1;
    int decimals = 0;
    // For 5/4 the scale grows 1, 10, 100 and stops at two decimals, giving 125 and later "1.25".
    // 10^18 is the last power of ten a qint64 holds.
    while (decimals < 18 && scale % n.v.den != 0) {
        scale *= 10;
        ++decimals;
    }
    __int128 scaled = static_cast<__int128>(n.v.num) * (scale / n.v.den);
    if (scale % n.v.den != 0) {  // not a decimal fraction (never from stored texts): 12 places
        decimals = 12;
        scaled = Money::roundHalfAway(static_cast<__int128>(n.v.num) * 1000000000000LL, n.v.den);
        scale = 1000000000000LL;
    }
    // The sign is set aside because the whole part of -0.5 is 0 and would lose it.
    const bool neg = scaled < 0;
    if (neg)
        scaled = -scaled;
    // Padding keeps inner zeros: 105 at scale 100 leaves 5, which must become "05" for "1.05".
    QString digits = QString::number(static_cast<qint64>(scaled % scale)).rightJustified(decimals, '0');
    while (digits.endsWith('0'))
        digits.chop(1);
    QString out = QString::number(static_cast<qint64>(scaled / scale));
    if (!digits.isEmpty())
        out += '.' + digits;
    return neg ? '-' + out : out;
}

QByteArray right(const QString& text, int n) { return Text950::padLeft(text, n); }

QByteArray cut(const QString& text, int n) { return Text950::padRight(text, n); }

}  // namespace ReportText
