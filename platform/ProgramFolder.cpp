/*
 * Resolves station paths against a home folder worked out afresh on each call: the override first,
 * then POS_HOME, then the current directory.
 */
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString g_override;
}

namespace ProgramFolder {

QString home()
{
    if (!g_override.isEmpty())
        return g_override;
    const QString env = qEnvironmentVariable("POS_HOME");
    if (!env.isEmpty())
        return QDir(env).absolutePath();
    return QDir::currentPath();
}

QString path(const QString& relative)
{
    if (QFileInfo(relative).isAbsolute())
        return relative;
    return QDir(home()).filePath(relative);
}

bool makePrivateFolder(const QString& folder)
{
    const QString abs = QDir(path(folder)).absolutePath();
    const bool existed = QFileInfo(abs).isDir();
    if (!existed && !QDir().mkpath(abs))
        return false;
    // The trailing slash keeps /srv/pos2 from passing as inside /srv/pos. An existing /srv/pos/run
    // is set to 0700 again, while the existing home folder itself keeps its rights.
    if (existed && !abs.startsWith(QDir(home()).absolutePath() + '/'))
        return true;
    return QFile::setPermissions(abs, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

void setHomeOverride(const QString& folder)
{
    // An empty folder clears the override.
    g_override = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

}  // namespace ProgramFolder
