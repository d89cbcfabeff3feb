/*
 * Collects raw scanner bytes as Latin-1 characters and decodes only whole codes, so a two-byte
 * character split between receive events survives.
 */
#include "sale/ScanFraming.h"

#include "platform/Text950.h"

QStringList ScanFraming::feed(QString& buffer, const QByteArray& chars)
{
    QStringList codes;
    for (const char c : chars) {
        if (c == '\n')
            continue;
        if (c == '\r') {
            codes << Text950::decode(buffer.toLatin1());
            buffer.clear();
        } else {
            buffer += QLatin1Char(c);
        }
    }
    return codes;
}
