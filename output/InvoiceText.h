#pragma once
// Small text and number rules shared by the invoice, receipt and dot-matrix compositions.
// Widths are code page 950 bytes; amounts are whole numbers.
#include <QByteArray>
#include <QString>

namespace InvText {

// The whole part of a number text ("35", "35.0", " -5 "); 0 when the text is no number.
qint64 whole(const QString& text);
// The quotient num / den (den > 0) taken to the nearest whole number, an exact half to the
// even neighbour.
qint64 roundHalfEven(qint64 num, qint64 den);

QByteArray enc(const QString& text);
// Padded with blanks and cut to exactly n bytes (whole characters; a cut double-byte
// character leaves a blank).
QByteArray cut(const QString& text, int n);
QByteArray cut(const QByteArray& encoded, int n);
// Blanks in front up to n bytes; a longer value is kept whole.
QByteArray right(const QString& text, int n);
QByteArray right(qint64 value, int n);
QString twoDigits(int n);

// The discounted unit price: price x percent / 100, to the nearest whole number (half to
// even) when roundNearest (A24 "1"), else cut off; right-aligned in width.
QByteArray DIS_Change(qint64 price, int width, const QString& percent, bool roundNearest);

// Net sales and tax of a tax-inclusive total at 5 %: total / 1.05 and that x 0.05, each to
// the nearest whole number (half to even). net + tax is the total.
struct NetTax {
    qint64 net = 0;
    qint64 tax = 0;
};
NetTax netTax(qint64 total);

// The two-character check code of an invoice number (two letters and eight digits).
QString checkCode(const QString& invoiceNo);

// A total in Chinese capital numerals: each digit as " <numeral> <unit>", the units from
// "元整" (ones) up to "千萬"; digits above eight places have no unit.
QString capitalNumerals(qint64 total);

// The tax mark of a line: "T" taxable ("應稅"), "N" otherwise.
QByteArray taxMark(const QString& taxKind);

}  // namespace InvText
