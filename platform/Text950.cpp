/*
 * Converts text to and from Big5 and fits it into columns counted in encoded bytes. Text is
 * encoded before it is measured or cut; Latin-1 stands in when Qt offers no Big5 codec.
 */
#include "platform/Text950.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Text950 {

QByteArray encode(const QString& text)
{
    QStringEncoder enc("Big5");
    if (!enc.isValid())
        return text.toLatin1();
    return enc.encode(text);
}

QString decode(const QByteArray& bytes)
{
    QStringDecoder dec("Big5");
    if (!dec.isValid())
        return QString::fromLatin1(bytes);
    return dec.decode(bytes);
}

int byteWidth(const QString& text) { return int(encode(text).size()); }

QByteArray cutBytes(const QByteArray& encoded, int n)
{
    if (n <= 0)
        return {};
    int i = 0;
    while (i < encoded.size()) {
        // Two double-byte characters cut to n = 3: the first brings i to 2, the second would reach
        // 4, so 2 bytes are kept and padRight adds one blank.
        const int step = (static_cast<unsigned char>(encoded[i]) >= 0x81 && i + 1 < encoded.size()) ? 2 : 1;
        if (i + step > n)
            break;
        i += step;
    }
    return encoded.left(i);
}

QByteArray padRight(const QString& text, int n)
{
    QByteArray b = cutBytes(encode(text), n);
    if (b.size() < n)
        b.append(QByteArray(n - b.size(), ' '));
    return b;
}

QByteArray padLeft(const QString& text, int n)
{
    QByteArray b = encode(text);
    if (b.size() < n)
        b.prepend(QByteArray(n - b.size(), ' '));
    return b;
}

}  // namespace Text950
