#include "core/PlainIni.h"

#include "core/WholeFile.h"
#include "platform/Text950.h"

#include <QFile>
#include <QStringDecoder>

PlainIni::PlainIni(const QString& path) : m_path(path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    QStringDecoder dec(QStringDecoder::Utf8);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        text = Text950::decode(bytes);  // files written by older tools
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QStringList lines = text.split('\n');
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[') && line.endsWith(']')) {
            m_sections.append({line.mid(1, line.size() - 2).trimmed(), {}});
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0 || m_sections.isEmpty())
            continue;
        QString v = line.mid(eq + 1).trimmed();
        if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'))
            v = v.mid(1, v.size() - 2);
        m_sections.last().entries.append({line.left(eq).trimmed(), v});
    }
}

const PlainIni::Entry* PlainIni::find(const QString& section, const QString& key) const
{
    for (const Section& s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (const Entry& e : s.entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
    }
    return nullptr;
}

QString PlainIni::value(const QString& section, const QString& key, const QString& fallback) const
{
    const Entry* e = find(section, key);
    return e ? e->value : fallback;
}

int PlainIni::intValue(const QString& section, const QString& key, int fallback) const
{
    bool ok = false;
    const int v = value(section, key).toInt(&ok);
    return ok ? v : fallback;
}

bool PlainIni::contains(const QString& section, const QString& key) const { return find(section, key) != nullptr; }

void PlainIni::setValue(const QString& section, const QString& key, const QString& value)
{
    Section* sec = nullptr;
    for (Section& s : m_sections)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            sec = &s;
            break;
        }
    if (!sec) {
        m_sections.append({section, {}});
        sec = &m_sections.last();
    }
    QString v = value;
    v.replace('\r', ' ').replace('\n', ' ');  // one line per key
    for (Entry& e : sec->entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = v;
            return;
        }
    sec->entries.append({key, v});
}

bool PlainIni::save() const
{
    QString text;
    for (const Section& s : m_sections) {
        text += '[' + s.name + "]\n";
        for (const Entry& e : s.entries) {
            // Enclosing quotes keep outer blanks and quotes of a value when it is read back.
            const QString& v = e.value;
            const bool wrap = v != v.trimmed() || (v.size() >= 2 && v.startsWith('"') && v.endsWith('"'));
            text += e.key + '=' + (wrap ? '"' + v + '"' : v) + '\n';
        }
        text += '\n';
    }
    return WholeFile::write(m_path, text.toUtf8());
}
