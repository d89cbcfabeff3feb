#pragma once
// The station's speech: short announcements read aloud. The real voice (Qt TextToSpeech) is
// installed by the program at start; without it the station is silent. Texts are queued and
// spoken one after the other while the caller goes on.
#include <QString>
#include <QStringList>

class ISpeech {
public:
    virtual ~ISpeech() = default;
    // Queues the text behind what is still being spoken; false with *error when no voice can
    // be had (no speech engine), and nothing is queued.
    virtual bool speak(const QString& text, QString* error) = 0;
};

ISpeech& speech();
// Not owned; nullptr restores the silent fallback.
void setSpeech(ISpeech* s);

// Records what would be spoken; failing makes every call fail with error.
class RecordingSpeech : public ISpeech {
public:
    QStringList spoken;
    QString failing;
    bool speak(const QString& text, QString* error) override
    {
        if (!failing.isEmpty()) {
            if (error)
                *error = failing;
            return false;
        }
        spoken << text;
        return true;
    }
};
