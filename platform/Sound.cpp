/*
 * Holds the installed sound player and maps sound settings to files in the sound folder. sound()
 * falls back to a player that does nothing, so callers need no null check.
 */
#include "platform/Sound.h"

#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <QDir>
#include <QFileInfo>

namespace {

class SilentSound : public ISound {
public:
    void play(const QString&) override {}
    void pause(int) override {}
    void beep() override {}
};

SilentSound g_silent;
ISound* g_sound = nullptr;

}  // namespace

ISound& sound() { return g_sound ? *g_sound : g_silent; }

void setSound(ISound* s) { g_sound = s; }

namespace SoundFiles {

QString folder() { return ProgramFolder::path(StationSettings::value(QStringLiteral("Folders/Sounds"), "sounds")); }

QString locate(const QString& setting)
{
    QString name = setting.trimmed();
    // Backslashes become slashes first, so the last section of "C:\WINDOWS\Media\ringin.wav" is
    // "ringin.wav".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.section(QLatin1Char('/'), -1);
    if (name.isEmpty())
        return QString();
    return QDir(folder()).filePath(name);
}

bool exists(const QString& setting)
{
    const QString path = locate(setting);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

}  // namespace SoundFiles
