#include "core/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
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
    return true;
}

bool append(const QString& path, const QByteArray& bytes, QString* error)
{
    // Unbuffered, so a refusal comes back from the write itself and nothing is left in a buffer
    // that the close would try to write after the file was cut back.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return failed(path, f.errorString(), error);
    const qint64 before = f.size();
    QString refused;
    const qint64 written = f.write(bytes);
    if (written != bytes.size())
        refused = written < 0 || f.error() != QFileDevice::NoError
                      ? f.errorString()
                      : QStringLiteral("%1 of %2 bytes written").arg(written).arg(bytes.size());
    else if (::fsync(f.handle()) != 0)
        refused = errnoText(errno);
    if (refused.isEmpty())
        return true;
    // What part of the bytes did reach the file goes again: a half line would be read back as a
    // whole one.
    f.resize(before);
    return failed(path, refused, error);
}

}  // namespace WholeFile
