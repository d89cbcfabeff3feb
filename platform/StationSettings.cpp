#include "platform/StationSettings.h"

#include "platform/ProgramFolder.h"

#include <QFile>
#include <QSettings>

namespace StationSettings {

QString filePath() { return ProgramFolder::path("station.ini"); }

QString value(const QString& key, const QString& fallback)
{
    QSettings s(filePath(), QSettings::IniFormat);
    return s.value(key, fallback).toString();
}

int intValue(const QString& key, int fallback)
{
    bool ok = false;
    const int v = value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

bool setValue(const QString& key, const QString& v)
{
    bool ok;
    {
        QSettings s(filePath(), QSettings::IniFormat);
        const QVariant before = s.value(key);
        s.setValue(key, v);
        s.sync();
        ok = s.status() != QSettings::AccessError;
        // Settings this process has read stay in memory: a value that was not written must
        // not be read back from there either.
        if (!ok) {
            if (before.isValid())
                s.setValue(key, before);
            else
                s.remove(key);
        }
    }
    // The file can hold the database password and the station password hashes.
    if (ok)
        QFile::setPermissions(filePath(), QFile::ReadOwner | QFile::WriteOwner);
    return ok;
}

bool remove(const QString& key)
{
    QSettings s(filePath(), QSettings::IniFormat);
    if (!s.contains(key))
        return true;
    const QVariant before = s.value(key);
    s.remove(key);
    s.sync();
    if (s.status() != QSettings::AccessError)
        return true;
    s.setValue(key, before);  // what this process has read stays as the file holds it
    return false;
}

QString comDevice(int n)
{
    return value(QStringLiteral("Ports/COM%1").arg(n), QStringLiteral("/dev/ttyS%1").arg(n - 1));
}

QString lptDevice(int n)
{
    return ProgramFolder::path(value(QStringLiteral("Ports/LPT%1").arg(n), QStringLiteral("LPT%1_DOC.TXT").arg(n)));
}

QString scratchFolder()
{
    return ProgramFolder::path(value("Folders/Scratch", "tmp"));
}

}  // namespace StationSettings
