#pragma once
#include <QString>

// The folder that holds the station's files: $POS_HOME, else the current directory.
namespace ProgramFolder {
QString home();
// A path inside the program folder; an absolute path is returned unchanged.
QString path(const QString& relative);
// Makes folder (with missing parents) for the station's user only (0700). A folder that
// already stands outside the program folder was chosen by someone else and keeps its rights.
bool makePrivateFolder(const QString& folder);
// Tests and tools point the program at another folder.
void setHomeOverride(const QString& folder);
}  // namespace ProgramFolder
