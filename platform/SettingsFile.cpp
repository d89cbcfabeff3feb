#include "platform/SettingsFile.h"

#include "platform/WholeFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QTemporaryDir>
#include <QVariant>

namespace {

bool failed(const QString& path, const QString& reason, QString* error)
{
    if (error)
        *error = path + QStringLiteral(": ") + reason;
    return false;
}

// What `path` holds now; a missing file holds nothing.
bool readWhole(const QString& path, QByteArray* bytes, QString* reason)
{
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        *reason = f.errorString();
        return false;
    }
    *bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        *reason = f.errorString();
        return false;
    }
    return true;
}

bool writeWhole(const QString& path, const QByteArray& bytes, QString* reason)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
        *reason = f.errorString();
        return false;
    }
    return true;
}

QMap<QString, QVariant> settingsOf(const QSettings& s)
{
    QMap<QString, QVariant> all;
    for (const QString& key : s.allKeys())
        all.insert(key, s.value(key));
    return all;
}

// The new text of the settings: `before` changed by `edit`, as QSettings writes it. An empty
// result with `*reason` set is a refusal.
QByteArray composed(const QByteArray& before, const std::function<void(QSettings&)>& edit, QString* reason)
{
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *reason = QStringLiteral("no scratch folder for the new settings (%1)").arg(scratch.errorString());
        return {};
    }
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (!writeWhole(copy, before, reason))
        return {};
    QSettings s(copy, QSettings::IniFormat);
    edit(s);
    s.sync();
    const QString unwritten = QStringLiteral("its new text could not be made (the scratch copy in %1 was refused)")
                                  .arg(QDir::tempPath());
    if (s.status() == QSettings::AccessError) {
        *reason = unwritten;
        return {};
    }
    // QSettings keeps what it wrote in memory and does not see a refused flush: the copy is read
    // again under a second name, which it has never read, and must hold the same settings.
    const QString second = scratch.filePath(QStringLiteral("read-back.ini"));
    if (!QFile::link(copy, second) || settingsOf(QSettings(second, QSettings::IniFormat)) != settingsOf(s)) {
        *reason = unwritten;
        return {};
    }
    QByteArray after;
    if (!readWhole(copy, &after, reason))
        return {};
    return after;
}

// QSettings reads a file again only when its size or modification time (in milliseconds) moved
// since it last read it; a rewrite of the same size within one tick of the file system's clock
// would be taken for the old settings. The new file's time is made later than the old one's.
void markNewer(const QString& path, const QDateTime& before)
{
    if (!before.isValid() || QFileInfo(path).lastModified() > before)
        return;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        f.setFileTime(before.addMSecs(1), QFileDevice::FileModificationTime);
}

}  // namespace

namespace SettingsFile {

bool change(const QString& path, const std::function<void(QSettings&)>& edit, QString* error,
            QFileDevice::Permissions permissions)
{
    // The lock QSettings takes for its own sync, so writers through either way take turns.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.lock())
        return failed(path, QStringLiteral("its lock file %1.lock could not be made").arg(path), error);
    QByteArray before;
    QString reason;
    if (!readWhole(path, &before, &reason))
        return failed(path, reason, error);
    const QDateTime modified = QFileInfo(path).lastModified();
    const QByteArray after = composed(before, edit, &reason);
    if (!reason.isEmpty())
        return failed(path, reason, error);
    if (!WholeFile::write(path, after, error, permissions))
        return false;
    markNewer(path, modified);
    return true;
}

}  // namespace SettingsFile
