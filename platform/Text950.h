#pragma once
#include <QByteArray>
#include <QString>

// Code page 950 text at the devices: printed and displayed columns are counted in its bytes
// (a Chinese character takes two).
namespace Text950 {
QByteArray encode(const QString& text);
QString decode(const QByteArray& bytes);
int byteWidth(const QString& text);
// Keeps at most n bytes of encoded text, never splitting a double-byte character.
QByteArray cutBytes(const QByteArray& encoded, int n);
// Cut to n: the first n bytes (whole characters), blanks behind up to n.
QByteArray padRight(const QString& text, int n);
// Right-aligned in n: blanks in front, never cuts.
QByteArray padLeft(const QString& text, int n);
}  // namespace Text950
