/*
 * Holds a non-blocking exclusive flock through an open descriptor for the object's life; closing
 * the descriptor gives the lock up.
 */
#include "platform/SingleInstance.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

QString SingleInstance::lockPath(const QString& exeFileName)
{
    return QDir(QDir::tempPath()).filePath(QStringLiteral(".%1.instance").arg(exeFileName));
}

SingleInstance::SingleInstance(const QString& exeFileName)
{
    const QByteArray path = QFile::encodeName(lockPath(exeFileName));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // m_fd stays -1, so isFirst() is also false when the file cannot be opened.
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
