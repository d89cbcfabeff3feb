#pragma once
// Values and columns of the printed shift and day reports. The sale tables hold amounts as
// text; a report reads each either as its whole number or as its exact numeric value (a
// stored " 45.0" is 45, "12.5" stays 12.5), and a text that is not a number counts 0.
// Columns count code page 950 bytes: a Chinese character takes two and is never split.
#include "core/Money.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace ReportText {

// An exact decimal value; sums stay exact (no floating point).
struct Number {
    Money::Frac v;  // reduced, den > 0
    Number() = default;
    explicit Number(qint64 whole) : v{whole, 1} {}
    Number& operator+=(const Number& o);
    Number& operator-=(const Number& o);
    friend Number operator+(Number a, const Number& b) { return a += b; }
    friend Number operator-(Number a, const Number& b) { return a -= b; }
    bool operator>(qint64 n) const { return v.num > static_cast<__int128>(n) * v.den; }
    bool isZero() const { return v.num == 0; }
    // Cut toward zero.
    qint64 whole() const { return Money::cut(v.num, v.den); }
};

// The numeric value of a stored text or column value (a double column as it was stored);
// 0 when it is not a number.
Number value(const QString& stored);
Number value(const QVariant& stored);
// The whole number of a stored value, cut toward zero; 0 when it is not a number.
qint64 whole(const QString& stored);
qint64 whole(const QVariant& stored);
// The whole number the database converts a stored value to (CAST AS INTEGER): rounded half
// away from zero; 0 when it is not a number.
qint64 asInteger(const QVariant& stored);
// The whole value of a stored value: the number when it is a whole one (" 45", "45.0", a
// whole double), else 0 ("12.5", "abc"): what the reports add up as whole numbers.
qint64 wholeValue(const QVariant& stored);

// The shortest decimal form: whole numbers without decimals, no thousands separator.
QString shortest(const Number& n);
inline QString shortest(qint64 n) { return QString::number(n); }

// Right-aligned in n bytes: blanks in front; a longer text is kept whole.
QByteArray right(const QString& text, int n);
// Cut to n bytes (whole characters only), blanks behind up to n.
QByteArray cut(const QString& text, int n);
// n blanks.
inline QByteArray blanks(int n) { return QByteArray(n > 0 ? n : 0, ' '); }

}  // namespace ReportText
