#pragma once
#include <QFileDevice>
#include <QString>

#include <functional>

class QSettings;

// Changes to a settings file in QSettings' ini format (station.ini, FormBrannoc.ini).
//
// QSettings' own sync writes a temporary file and renames it over the old one without seeing a
// write the disk refused at its flush: with room for its lock file only, the old settings are
// replaced by an empty or cut file and the change is reported done. Here QSettings composes the
// new text on a scratch copy, the text is read back before it is used, and the file is written
// whole through WholeFile::write, so the format stays exactly what QSettings writes and reads.
namespace SettingsFile {

// Applies `edit` to the settings of `path` (a missing file holds none) and writes the result
// whole. On any refusal `path` keeps what it held, `*error` (if given) holds "<path>: <reason>"
// and false is returned. `permissions`, when set, are the file's from its new first byte on.
bool change(const QString& path, const std::function<void(QSettings&)>& edit, QString* error = nullptr,
            QFileDevice::Permissions permissions = {});

}  // namespace SettingsFile
