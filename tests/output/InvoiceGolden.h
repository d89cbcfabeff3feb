#pragma once
// Golden byte files of the printed documents (tests/fixtures/invoice). POS_WRITE_GOLDEN=1
// writes them anew from the current output; each written file is then read and checked by
// hand before it is committed.
#include "output/PrintQueue.h"
#include "platform/Text950.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QStringList>

inline QByteArray goldenBytes(const QString& name, const QByteArray& actual)
{
    QFile f(QStringLiteral(POS_SOURCE_DIR "/tests/fixtures/invoice/") + name);
    if (qEnvironmentVariableIsSet("POS_WRITE_GOLDEN")) {
        if (f.open(QIODevice::WriteOnly))
            f.write(actual);
        return actual;
    }
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing golden file");
}

// The bytes a drain sends for these queue lines.
inline QByteArray sentBytes(const QList<PrintQueue::Line>& lines)
{
    QByteArray out;
    for (const PrintQueue::Line& l : lines)
        out += l.text + l.echo;
    return out;
}

// Readable lines of printed bytes (control bytes as <hex>), for failure messages.
inline QStringList readable(const QByteArray& bytes, char lineEnd)
{
    QStringList out;
    for (const QByteArray& l : bytes.split(lineEnd)) {
        QString s;
        QByteArray text;
        auto flush = [&] {
            s += Text950::decode(text);
            text.clear();
        };
        for (char c : l) {
            const auto u = static_cast<unsigned char>(c);
            if (u < 0x20 || u == 0x7f) {
                flush();
                s += QStringLiteral("<%1>").arg(u, 2, 16, QLatin1Char('0'));
            } else {
                text += c;
            }
        }
        flush();
        out << s;
    }
    return out;
}
