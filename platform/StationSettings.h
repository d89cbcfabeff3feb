#pragma once
#include <QString>
#include <QVariant>

// station.ini in the program folder: what the station keeps outside its database
// (database path and login, port devices, folders, printer backends, station passwords).
namespace StationSettings {
QString filePath();
QString value(const QString& key, const QString& fallback = QString());
int intValue(const QString& key, int fallback);
// Writes station.ini whole, owner-only. False when it cannot be written: the file then keeps what
// it held and `*error` (if given) says why.
bool setValue(const QString& key, const QString& value, QString* error = nullptr);
// Removes the key, as setValue writes.
bool remove(const QString& key, QString* error = nullptr);
// Serial port n (1-based) as a device path: [Ports] COMn, default /dev/ttyS<n-1>.
QString comDevice(int n);
// Parallel port n as a device or file: [Ports] LPTn, default LPTn_DOC.TXT in the program folder.
QString lptDevice(int n);
// The scratch-table folder: [Folders] Scratch, default tmp/ in the program folder.
QString scratchFolder();
}  // namespace StationSettings
