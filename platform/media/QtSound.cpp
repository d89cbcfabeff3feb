#include "platform/media/QtSound.h"

#include <QApplication>
#include <QAudioOutput>
#include <QMediaPlayer>
#include <QThread>
#include <QUrl>

QtSound::QtSound() : m_out(std::make_unique<QAudioOutput>()), m_player(std::make_unique<QMediaPlayer>())
{
    m_player->setAudioOutput(m_out.get());
    // A player error ends the sound quietly: a sound is never worth a message at the till.
    QObject::connect(m_player.get(), &QMediaPlayer::errorOccurred, m_player.get(),
                     [p = m_player.get()] { p->stop(); });
}

QtSound::~QtSound() = default;

void QtSound::play(const QString& path)
{
    m_player->stop();
    m_player->setSource(QUrl::fromLocalFile(path));
    m_player->play();
}

void QtSound::pause(int ms) { QThread::msleep(ulong(ms)); }

void QtSound::beep() { QApplication::beep(); }
