#pragma once
// The scanner's framing: characters arrive in pieces of any size; a carriage return ends a
// code, a line feed is ignored, a partial code waits in the buffer for the rest.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ScanFraming {
// Feeds the characters of one receive event into buffer (one character per byte received)
// and returns the codes they complete, in order, as code page 950 text; a lone carriage
// return gives an empty code.
QStringList feed(QString& buffer, const QByteArray& chars);
}  // namespace ScanFraming
