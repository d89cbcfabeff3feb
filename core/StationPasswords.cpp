/*
 * Keeps the station passwords as salted PBKDF2 text and checks typed ones against it. Setting a
 * password draws a new random salt, derives the hash and stores both as one text in the station
 * settings. Checking reads that text back, derives the typed password again with the stored salt
 * and compares the two whole texts. Nothing is cached here, so each check sees what the settings
 * hold at that moment.
 */
#include "core/StationPasswords.h"

#include "platform/StationSettings.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace StationPasswords {

namespace {
// The count is not part of the stored text, so changing it makes each password stored before stop
// matching.
constexpr int kIterations = 20000;

QByteArray pbkdf2(const QByteArray& password, const QByteArray& salt)
{
    // One 32-byte block of PBKDF2-HMAC-SHA256.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, password);
    mac.addData(salt);
    // The block number, 1 in big-endian order; the length is given because the literal begins with
    // a zero byte.
    mac.addData(QByteArray("\x00\x00\x00\x01", 4));
    QByteArray u = mac.result();
    QByteArray out = u;
    for (int i = 1; i < kIterations; ++i) {
        // reset() keeps the password as the HMAC key and drops only the data. The loop starts at 1
        // because the first result above is already one of the 20000 rounds.
        mac.reset();
        mac.addData(u);
        u = mac.result();
        for (int j = 0; j < out.size(); ++j)
            out[j] = char(out[j] ^ u[j]);
    }
    return out;
}

QString key(const QString& name) { return QStringLiteral("Passwords/") + name; }
}  // namespace

QStringList names() { return {QString::fromLatin1(MasterPass), QString::fromLatin1(MchNoPass)}; }

QString hashed(const QString& plain, const QByteArray& salt)
{
    return QString::fromLatin1(salt.toHex()) + '$' + QString::fromLatin1(pbkdf2(plain.toUtf8(), salt).toHex());
}

bool equalConstantTime(const QString& a, const QString& b)
{
    const QByteArray x = a.toUtf8();
    const QByteArray y = b.toUtf8();
    // Different lengths leave diff nonzero from the start; the loop then runs over the longer
    // text, with 0 for the missing bytes, and does not stop at a difference.
    unsigned diff = unsigned(x.size() ^ y.size());
    const int n = int(qMax(x.size(), y.size()));
    for (int i = 0; i < n; ++i) {
        const unsigned char cx = i < x.size() ? uchar(x[i]) : 0;
        const unsigned char cy = i < y.size() ? uchar(y[i]) : 0;
        diff |= unsigned(cx ^ cy);
    }
    return diff == 0;
}

bool matches(const QString& name, const QString& typed)
{
    if (typed.isEmpty())
        return false;
    const QString stored = StationSettings::value(key(name)).trimmed();
    const int sep = stored.indexOf('$');
    // sep is -1 without a '$' and 0 when the salt before it is empty; neither form can match.
    if (stored.isEmpty() || sep <= 0)
        return false;
    const QByteArray salt = QByteArray::fromHex(stored.left(sep).toLatin1());
    return equalConstantTime(hashed(typed, salt), stored);
}

bool set(const QString& name, const QString& plain, QString* error)
{
    if (plain.isEmpty())
        return StationSettings::setValue(key(name), QString(), error);
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return StationSettings::setValue(key(name), hashed(plain, salt), error);
}

bool isSet(const QString& name) { return !StationSettings::value(key(name)).trimmed().isEmpty(); }

}  // namespace StationPasswords
