#pragma once
// Exact money arithmetic: amounts and quantities are whole numbers; a rate or a price typed with
// decimals is read as an exact fraction, and every division names its rounding.
#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace Money {

// An exact fraction num / den (den > 0).
struct Frac {
    qint64 num = 0;
    qint64 den = 1;
};

// A decimal text ("35", "-2", " 92.5 ", "+3.") as an exact fraction; a text that is not a
// number (also empty, or with more than 12 decimals) gives *ok = false and 0.
Frac parse(const QString& text, bool* ok = nullptr);
// The whole part of a text, cut toward zero; a text that is not a number counts 0.
qint64 whole(const QString& text);
// The whole number of a text when it is one ("3", " -2 "), else fallback.
qint64 wholeOr(const QString& text, qint64 fallback);

// num / den for den != 0 (den may be negative); 0 when den is 0.
qint64 cut(__int128 num, __int128 den);          // toward zero
qint64 roundHalfAway(__int128 num, __int128 den);  // nearest, an exact half away from zero
qint64 roundHalfEven(__int128 num, __int128 den);  // nearest, an exact half to the even neighbour

// A whole amount as text, without decimals.
inline QString text(qint64 v) { return QString::number(v); }
// The value with one decimal, rounded half away from zero ("55.0", "-9.6").
QString oneDecimal(__int128 num, __int128 den);

// A stored value as text: a whole DOUBLE without ".0", NULL as the empty text.
QString storedText(const QVariant& v);

}  // namespace Money
