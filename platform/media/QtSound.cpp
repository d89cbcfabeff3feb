#include "platform/media/QtSound.h"

#include <QApplication>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

QtSound::QtSound() = default;

QtSound::~QtSound() = default;

void QtSound::play(const QString& path)
{
    // The player is made at the first sound, so a station that never plays one never loads
    // the media back end (and a start does not wait for it).
    if (!m_player) {
        m_out = std::make_unique<QAudioOutput>();
        m_player = std::make_unique<QMediaPlayer>();
        m_player->setAudioOutput(m_out.get());
        // A player error ends the sound quietly: a sound is never worth a message at the till.
        QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                         [p = m_player.get()] { p->stop(); });
    }
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void QtSound::pause(int ms) { QThread::msleep(ulong(ms)); }

void QtSound::beep() { QApplication::beep(); }
