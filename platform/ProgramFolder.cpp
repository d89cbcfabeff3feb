#include "platform/ProgramFolder.h"

#include <QDir>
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

void setHomeOverride(const QString& folder)
{
    g_override = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

}  // namespace ProgramFolder
