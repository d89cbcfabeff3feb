#include "platform/WholeFile.h"

#include "platform/AppendFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool failed(const QString& path, const QString& reason, QString* error)
{
    if (error)
        *error = path + QStringLiteral(": ") + reason;
    return false;
}

QString errnoText(int e)
{
    return QString::fromLocal8Bit(std::strerror(e));
}

// Hands what Qt still buffers to the kernel and the kernel's copy to the disk. A refusal at
// either step (no space left, a file-size limit, an I/O error) is returned as its reason.
QString flushToDisk(QFileDevice& f)
{
    if (!f.flush())
        return f.errorString();
    if (::fsync(f.handle()) != 0)
        return errnoText(errno);
    return QString();
}

// Puts the folder's new entry on the disk: until then a power cut can take the rename back, and
// the file the station was told is written would be missing at the next start.
QString syncFolder(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errnoText(errno);
    const int rc = ::fsync(fd);
    const int e = errno;
    ::close(fd);
    return rc == 0 ? QString() : errnoText(e);
}

}  // namespace

namespace WholeFile {

bool write(const QString& path, const QByteArray& bytes, QString* error, QFileDevice::Permissions permissions)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return failed(path, f.errorString(), error);
    // From here every failure cancels the write: the temporary file goes when `f` does, and the
    // old file is never replaced.
    auto cancel = [&](const QString& reason) {
        f.cancelWriting();
        return failed(path, reason, error);
    };
    if (permissions && !f.setPermissions(permissions))
        return cancel(f.errorString());
    if (f.write(bytes) != bytes.size())
        return cancel(f.errorString());
    const QString refused = flushToDisk(f);
    if (!refused.isEmpty())
        return cancel(refused);
    if (!f.commit())
        return failed(path, f.errorString(), error);
    // The new content is in place; what may be lost now is only its name over a power cut.
    const QString unsynced = syncFolder(path);
    if (!unsynced.isEmpty())
        return failed(path, QStringLiteral("written, but its folder could not be synced (%1)").arg(unsynced), error);
    return true;
}

bool append(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile f(path);
    if (!openToAppend(f))
        return failed(path, f.errorString(), error);
    const QString refused = appendOrCutBack(f, bytes, true);
    return refused.isEmpty() || failed(path, refused, error);
}

}  // namespace WholeFile
