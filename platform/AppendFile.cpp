/*
 * Writes bytes to the end of a file and undoes a partial write by cutting the file back.
 * AppendTarget chooses in open() between that path and plain writing to a device, and write()
 * follows the choice, so open() must succeed first.
 */
#include "platform/AppendFile.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

bool openToAppend(QFile& f)
{
    return f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

QString appendOrCutBack(QFile& f, const QByteArray& bytes, bool sync)
{
    const qint64 before = f.size();
    QString refused;
    const qint64 written = f.write(bytes);
    // A short count can come without an error, such as 40 of 100 bytes; the counts then form the
    // reason.
    if (written != bytes.size())
        refused = written < 0 || f.error() != QFileDevice::NoError
                      ? f.errorString()
                      : QStringLiteral("%1 of %2 bytes written").arg(written).arg(bytes.size());
    else if (sync && ::fsync(f.handle()) != 0)
        refused = qt_error_string(errno);
    // A failed sync is cut back too, although every byte was written.
    if (!refused.isEmpty())
        f.resize(before);
    return refused;
}

bool AppendTarget::open(QString* reason)
{
    const QFileInfo info(m_file.fileName());
    // A missing file counts as regular and is created.
    m_device = info.exists() && !info.isFile();
    if (m_device ? m_file.open(QIODevice::WriteOnly) : openToAppend(m_file))
        return true;
    if (reason)
        *reason = m_file.errorString();
    return false;
}

bool AppendTarget::write(const QByteArray& bytes, QString* reason)
{
    QString refused;
    if (!m_device)
        refused = appendOrCutBack(m_file, bytes, false);
    else if (m_file.write(bytes) != bytes.size() || !m_file.flush())
        refused = m_file.errorString();
    if (refused.isEmpty())
        return true;
    if (reason)
        *reason = refused;
    return false;
}
