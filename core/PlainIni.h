#pragma once
#include <QList>
#include <QString>

// A small ini file as the station's hand-edited settings files are written: "[section]"
// lines, "key=value" lines, ";" comments. Sections and keys are found without regard to
// case; a value is the trimmed text after the first "=", without enclosing double quotes.
// Saving keeps the other sections and keys in their order.
class PlainIni {
public:
    explicit PlainIni(const QString& path);
    QString value(const QString& section, const QString& key, const QString& fallback = QString()) const;
    int intValue(const QString& section, const QString& key, int fallback) const;
    bool contains(const QString& section, const QString& key) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    // Writes the whole file at once (a temporary file renamed over it); false on failure.
    bool save() const;

private:
    struct Entry {
        QString key, value;
    };
    struct Section {
        QString name;
        QList<Entry> entries;
    };
    const Entry* find(const QString& section, const QString& key) const;
    QString m_path;
    QList<Section> m_sections;
};
