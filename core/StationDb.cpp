/*
 * Reads the station's database login and does the work on the database as a whole. Creating and
 * dropping go straight through the Firebird client library, while script statements run on a Qt
 * connection the caller names. The steps build on each other: createEmpty makes the file,
 * creationStatements supplies the statements, runStatements executes them and moveIntoPlace gives
 * a finished file its final name. Failures come back as false with a text in *error, which may be
 * null.
 */
#include "core/StationDb.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/ProgramFolder.h"
#include "platform/ShutdownSignals.h"
#include "platform/StationSettings.h"

#include <ibase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

bool StationDbConfig::isServer() const
{
    // A leading "/" or "." settles it as a file before the colon is looked for: "./a:b.gdb" is
    // local, "host:/db/a.gdb" is on a server.
    if (path.startsWith('/') || path.startsWith('.'))
        return false;
    return path.contains(':');
}

QString StationDbConfig::connectString() const
{
    return isServer() ? path : ProgramFolder::path(path);
}

StationDbConfig StationDbConfig::fromSettings()
{
    StationDbConfig c;
    c.path = StationSettings::value("Database/Path", "DATA/POS_LOC.GDB");
    c.user = StationSettings::value("Database/User", "SYSDBA");
    c.password = StationSettings::value("Database/Password");
    c.serverWaitSeconds = StationSettings::intValue("Database/ServerWaitSeconds", 30);
    c.linkCheckSeconds = qMax(StationSettings::intValue("Database/LinkCheckSeconds", 10), 1);
    return c;
}

namespace StationDb {

namespace {
QString quoted(const QString& s)
{
    QString r = s;
    // A quote inside an SQL literal is written twice, so O'Brien becomes 'O''Brien' and does not
    // end the literal early.
    r.replace('\'', "''");
    return '\'' + r + '\'';
}

}  // namespace

QString statusText(const ISC_STATUS* status)
{
    QString msg;
    char buf[512];
    const ISC_STATUS* p = status;
    // fb_interpret moves p on to the next message and returns 0 after the last; the vector itself
    // stays as it was.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!msg.isEmpty())
            msg += '\n';
        msg += QString::fromUtf8(buf);
    }
    return msg;
}

bool createEmpty(const QString& connectString, const QString& user, const QString& password, QString* error)
{
    const QFileInfo fi(connectString);
    if (!connectString.contains(':') || connectString.startsWith('/'))
        QDir().mkpath(fi.absolutePath());
    QString sql = QStringLiteral("CREATE DATABASE %1 USER %2").arg(quoted(connectString), quoted(user));
    if (!password.isEmpty())
        sql += QStringLiteral(" PASSWORD %1").arg(quoted(password));
    sql += QStringLiteral(" PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8");
    const QByteArray stmt = sql.toUtf8();

    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    // CREATE DATABASE needs no attachment beforehand: it goes in with both handles 0 and leaves db
    // attached to the new database, which is why a detach follows.
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, stmt.constData(), SQL_DIALECT_V6, nullptr)) {
        if (error)
            *error = statusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool isMissingDatabase(const QString& engineText)
{
    // Both phrases are needed: the engine reports the first for other failed opens too, such as a
    // file it has no permission for.
    return engineText.contains(QLatin1String("I/O error during \"open\" operation"))
        && engineText.contains(QLatin1String("No such file or directory"));
}

namespace {

QByteArray loginDpb(const QString& user, const QString& password)
{
    // After the version byte each entry is a tag, one length byte and the data: "SYSDBA" goes in
    // as the tag, 6 and six bytes. The length counts UTF-8 bytes, hence the conversion first.
    const QByteArray u = user.toUtf8(), p = password.toUtf8();
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    if (!p.isEmpty())
        dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    return dpb;
}

}  // namespace

bool dropDatabase(const QString& connectString, const QString& user, const QString& password, QString* error)
{
    const QByteArray dpb = loginDpb(user, password), target = connectString.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    // The drop runs only when the attach worked. A successful drop also clears h, so a handle left
    // below means that the drop itself failed and the attachment must still be closed.
    if (isc_attach_database(status, 0, target.constData(), &h, short(dpb.size()), dpb.constData())
        || isc_drop_database(status, &h)) {
        if (error)
            *error = statusText(status);
        if (h)
            isc_detach_database(status, &h);
        return false;
    }
    return true;
}

bool setForcedWrites(const QString& connectString, const QString& user, const QString& password, bool on,
                     QString* error)
{
    QByteArray dpb = loginDpb(user, password);
    // The attach itself carries out the switch, so nothing else runs before the detach: a tag,
    // length 1, then 1 or 0.
    dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(on ? 1 : 0));
    const QByteArray target = connectString.toUtf8();
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    if (isc_attach_database(status, 0, target.constData(), &h, short(dpb.size()), dpb.constData())) {
        if (error)
            *error = statusText(status);
        return false;
    }
    isc_detach_database(status, &h);
    return true;
}

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString current;
    const QStringList lines = script.split('\n');
    for (QString line : lines) {
        line.remove('\r');
        if (line.trimmed().startsWith("--"))
            continue;
        current += line + '\n';
        // Only a ";" at the line's end closes a statement, so one in mid-line stays inside it; a
        // lone ";" yields nothing.
        if (line.trimmed().endsWith(';')) {
            QString s = current.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty())
                out << s.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out << current.trimmed();
    return out;
}

QStringList creationStatements()
{
    QDir dir(":/db/create");
    // Name order is the order of execution, so a script that builds on another needs a later name.
    QStringList files = dir.entryList({"*.sql"}, QDir::Files, QDir::Name);
    QStringList out;
    for (const QString& f : files) {
        QFile file(dir.filePath(f));
        if (file.open(QIODevice::ReadOnly))
            out << splitScript(QString::fromUtf8(file.readAll()));
    }
    return out;
}

bool runStatements(const QString& connectionName, const QStringList& statements, QString* error)
{
    QSqlDatabase db = QSqlDatabase::database(connectionName, false);
    for (const QString& s : statements) {
        // A shutdown signal ends the run between two statements; the caller sees why.
        if (ShutdownSignals::pending()) {
            if (error)
                *error = QStringLiteral("ended by ") + ShutdownSignals::name(ShutdownSignals::pending());
            return false;
        }
        QSqlQuery q(db);
        if (!q.exec(s)) {
            if (error)
                *error = q.lastError().text() + "\n" + s.left(200);
            return false;
        }
    }
    return true;
}

bool moveIntoPlace(const QString& from, const QString& to, QString* error)
{
    // rename replaces an existing target in one step, but only within one file system; across two
    // it fails.
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        if (error)
            *error = QStringLiteral("%1 -> %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const int dir = ::open(QFile::encodeName(QFileInfo(to).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

}  // namespace StationDb
