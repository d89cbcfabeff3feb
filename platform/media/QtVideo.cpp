#include "platform/media/QtVideo.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoWidget>

QWidget* makeLoopingVideo(const QString& path, QWidget* parent)
{
    auto* video = new QVideoWidget(parent);
    video->setObjectName(QStringLiteral("Video"));
    auto* player = new QMediaPlayer(video);
    player->setVideoOutput(video);
    player->setLoops(QMediaPlayer::Infinite);
    // A file the back end cannot play leaves the area empty; nothing is reported.
    QObject::connect(player, &QMediaPlayer::errorOccurred, video, [video] { video->hide(); });
    player->setSource(QUrl::fromLocalFile(path));
    player->play();
    return video;
}
