#pragma once
#include <QString>
#include <QStringList>

// The station has two passwords, the master password "Master_Pass" and the register-number
// password "MchNo_Pass"; they live in station.ini [Passwords] as "salt$hash" (PBKDF2-SHA256).
// An empty or missing setting never matches, and an empty typed password never passes.
namespace StationPasswords {
inline constexpr const char* MasterPass = "Master_Pass";
inline constexpr const char* MchNoPass = "MchNo_Pass";
// The names above, the only ones the station checks (and pos-admin stores).
QStringList names();
bool matches(const QString& name, const QString& typed);
// Stores the password under the name; an empty password removes the setting. false when
// station.ini cannot be written (the password stored before then stays; `*error`, if given, says
// why).
bool set(const QString& name, const QString& plain, QString* error = nullptr);
bool isSet(const QString& name);
// The stored form of a password with a given salt (hex); exposed for tests.
QString hashed(const QString& plain, const QByteArray& salt);
// Constant-time comparison of two texts (for passwords stored as plain text by head office).
bool equalConstantTime(const QString& a, const QString& b);
}  // namespace StationPasswords
