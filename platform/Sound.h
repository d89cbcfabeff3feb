#pragma once
// The station's sound player: short sound files for scans and refusals, and the beep. The real
// player (Qt Multimedia) is installed by the program at start; tests install a recording fake,
// which also takes the pause after starting a sound, so no test sleeps for it.
#include <QList>
#include <QString>
#include <QStringList>

class ISound {
public:
    virtual ~ISound() = default;
    // Starts playing the file and returns at once; a player error stops the player and is
    // not reported.
    virtual void play(const QString& path) = 0;
    // The pause after starting a sound (the user-interface thread waits; playback goes on).
    virtual void pause(int ms) = 0;
    virtual void beep() = 0;
};

ISound& sound();
// Not owned; nullptr restores the silent fallback.
void setSound(ISound* s);

// Records what would be played, paused and beeped.
class RecordingSound : public ISound {
public:
    QStringList played;  // paths in order
    QList<int> pauses;
    int beeps = 0;
    void play(const QString& path) override { played << path; }
    void pause(int ms) override { pauses << ms; }
    void beep() override { ++beeps; }
};

// Sound files of the settings are Windows paths ("C:\WINDOWS\Media\ringin.wav"); the station
// finds them by file name in its sound folder ([Folders] Sounds, default sounds/ in the
// program folder).
namespace SoundFiles {
QString folder();
// The file of that name in the sound folder (whether it exists or not); empty for an empty name.
QString locate(const QString& setting);
bool exists(const QString& setting);
}  // namespace SoundFiles
