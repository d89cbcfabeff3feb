#pragma once
#include "platform/Sound.h"

#include <memory>

class QAudioOutput;
class QMediaPlayer;

// The real sound player on Qt Multimedia (GStreamer back end). One player, made at the first
// sound: a new sound replaces the one playing.
class QtSound : public ISound {
public:
    QtSound();
    ~QtSound() override;
    void play(const QString& path) override;
    void pause(int ms) override;
    void beep() override;

private:
    std::unique_ptr<QAudioOutput> m_out;
    std::unique_ptr<QMediaPlayer> m_player;
};
