/*
 * Reads and changes station.ini. Each read makes a QSettings of its own, while changes go through
 * SettingsFile::change with owner-only permissions; the port and folder helpers are reads with a
 * default filled in.
 */
#include "platform/StationSettings.h"

#include "platform/ProgramFolder.h"
#include "platform/SettingsFile.h"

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
    // A missing key reads as an empty string, which toInt refuses, so it ends in the fallback just
    // as "12a" does.
    const int v = value(key).trimmed().toInt(&ok);
    return ok ? v : fallback;
}

namespace {
// The file can hold the database password and the station password hashes.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
}  // namespace

bool setValue(const QString& key, const QString& v, QString* error)
{
    return SettingsFile::change(filePath(), [&](QSettings& s) { s.setValue(key, v); }, error, kOwnerOnly);
}

bool remove(const QString& key, QString* error)
{
    // A key that is not there counts as removed, and the file is not rewritten.
    if (!QSettings(filePath(), QSettings::IniFormat).contains(key))
        return true;
    return SettingsFile::change(filePath(), [&](QSettings& s) { s.remove(key); }, error, kOwnerOnly);
}

QString comDevice(int n)
{
    // Linux counts these devices from 0: COM1 without a setting is /dev/ttyS0.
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
