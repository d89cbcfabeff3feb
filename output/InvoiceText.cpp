/*
 * Turns number texts into whole amounts, does the price and tax arithmetic in integers, and lays
 * results out in fixed byte widths. Amounts are parsed by whole(), and the roundings go through
 * roundHalfEven(), so no floating-point error can enter a printed sum.
 */
#include "output/InvoiceText.h"

#include "platform/Text950.h"

#include <QRegularExpression>

namespace InvText {

qint64 whole(const QString& text)
{
    // "12.9" gives 12 and "-12.9" gives -12. Fifteen digits fit a qint64; sixteen digits, ".5" and
    // "1,000" do not match and give 0.
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d{1,15})(?:\\.\\d*)?$"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    const qint64 v = m.captured(2).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

qint64 roundHalfEven(qint64 num, qint64 den)
{
    if (den < 0)
        num = -num, den = -den;
    qint64 q = num / den;
    qint64 r = num % den;
    // C++ division cuts towards zero, so a negative remainder is moved up first: for -5 / 2, q -2
    // and r -1 become -3 and 1, and the tie at the odd -3 then goes to -2.
    if (r < 0)
        r += den, --q;  // floor division
    const qint64 twice = 2 * r;
    if (twice > den || (twice == den && (q % 2 != 0)))
        ++q;
    return q;
}

QByteArray enc(const QString& text) { return Text950::encode(text); }

QByteArray cut(const QString& text, int n) { return Text950::padRight(text, n); }

QByteArray cut(const QByteArray& encoded, int n)
{
    QByteArray b = Text950::cutBytes(encoded, n);
    if (b.size() < n)
        b.append(QByteArray(n - b.size(), ' '));
    return b;
}

QByteArray right(const QString& text, int n) { return Text950::padLeft(text, n); }
QByteArray right(qint64 value, int n) { return Text950::padLeft(QString::number(value), n); }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QByteArray DIS_Change(qint64 price, int width, const QString& percent, bool roundNearest)
{
    const qint64 p = whole(percent);
    const qint64 num = price * p;
    qint64 v = roundNearest ? roundHalfEven(num, 100) : num / 100;
    return right(v, width);
}

// As 21 is odd, neither fraction is ever an exact half; when one rounds up the other rounds down,
// which keeps the sum: 100 gives 95 and 5.
NetTax netTax(qint64 total)
{
    // total / 1.05 = 20 total / 21 and its 5 % = total / 21, both exact fractions.
    return {roundHalfEven(total * 20, 21), roundHalfEven(total, 21)};
}

QString checkCode(const QString& invoiceNo)
{
    QString s = invoiceNo.left(10);
    while (s.size() < 10)
        s += QLatin1Char('0');
    static const int weight[8] = {1, 2, 3, 4, 5, 7, 8, 9};
    qint64 sum = 0;
    for (int i = 0; i < 8; ++i) {
        const QChar c = s.at(i + 2);
        const int d = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ? c.unicode() - '0' : 0;
        sum += weight[i] * d;
    }
    // AB12345678 sums to 225, and 22.5 goes to the even "22". Below 100 the last digit is cut off:
    // 99 gives "09".
    if (sum >= 100)
        return QString::number(roundHalfEven(sum, 10));
    return QStringLiteral("0") + QString::number(sum / 10);
}

QString capitalNumerals(qint64 total)
{
    static const QString numerals = QStringLiteral("零壹貳參肆伍陸柒捌玖");
    static const char* const units[] = {"元整", "拾", "佰", "仟", "萬", "拾萬", "百萬", "千萬"};
    const QString digits = QString::number(total < 0 ? -total : total);
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        // The digit's place from the right, 1 for the ones. Zeros keep their unit: 1050 gives " 壹
        // 仟 零 佰 伍 拾 零 元整".
        const int k = int(digits.size()) - i;
        out += QLatin1Char(' ') + numerals.at(digits.at(i).unicode() - '0') + QLatin1Char(' ');
        if (k <= 8)
            out += QString::fromUtf8(units[k - 1]);
    }
    return out;
}

QByteArray taxMark(const QString& taxKind) { return taxKind.trimmed() == QStringLiteral("應稅") ? "T" : "N"; }

}  // namespace InvText
