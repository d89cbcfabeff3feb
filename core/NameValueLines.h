#pragma once
// The station's small state files of "NAME=value" lines (the unchecked-save file, the held
// payment file): each value on one line, and a line read back into its name and value.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QPair>
#include <QString>

namespace NameValueLines {

// A value on one line: a line break in it would start another.
inline QString oneLine(QString v)
{
    return v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// "NAME=value\n" for each pair, in order.
inline QByteArray text(const QList<QPair<const char*, QString>>& values)
{
    QByteArray out;
    for (const auto& [name, value] : values)
        out += QByteArray(name) + '=' + oneLine(value).toUtf8() + '\n';
    return out;
}

// One line read back: false when it has no name before its "=".
inline bool read(const QByteArray& raw, QString* name, QString* value)
{
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *name = line.left(eq);
    *value = line.mid(eq + 1);
    return true;
}

}  // namespace NameValueLines
