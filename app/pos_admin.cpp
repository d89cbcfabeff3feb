// pos-admin: sets up and looks after a station folder without opening any window.
//   pos-admin [--home DIR] init            create the station database when it is missing
//                                          (a local file, or a host:path on a Firebird server)
//   pos-admin [--home DIR] sql FILE        run a script (";" at line end) in one transaction
//   pos-admin [--home DIR] set-password NAME   read a station password from standard input
//                                          and store its salted hash (NAME: Master_Pass, ...)
//   pos-admin [--home DIR] set-update-key FILE  store head office's Ed25519 public key (a PEM
//                                          file) that downloaded programs must be signed with
#include "core/StationDb.h"
#include "core/StationPasswords.h"
#include "core/UpdateKey.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

int usage()
{
    QTextStream(stderr) << "usage: pos-admin [--home DIR] init | sql FILE | set-password NAME | set-update-key FILE\n";
    return 2;
}

int runScript(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << file << ": " << f.errorString() << "\n";
        return 1;
    }
    const QStringList statements = StationDb::splitScript(QString::fromUtf8(f.readAll()));
    QSqlDatabase db = DM->Database1();
    db.transaction();
    for (const QString& s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            QTextStream(stderr) << q.lastError().text() << "\n" << s << "\n";
            db.rollback();
            return 1;
        }
    }
    return db.commit() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == "--home") {
        ProgramFolder::setHomeOverride(args[1]);
        args = args.mid(2);
    }
    if (args.isEmpty())
        return usage();

    if (args[0] == "set-password" && args.size() == 2) {
        // The password comes on standard input so it never stands in a command line.
        const QString plain = QTextStream(stdin).readLine().trimmed();
        StationPasswords::set(args[1], plain);
        return 0;
    }

    if (args[0] == "set-update-key" && args.size() == 2) {
        QFile f(args[1]);
        QString why;
        if (!f.open(QIODevice::ReadOnly))
            why = f.errorString();
        else if (UpdateKey::store(f.read(64 * 1024), &why))
            return 0;
        QTextStream(stderr) << args[1] << ": " << why << "\n";
        return 1;
    }

    DM = new TDM();
    // init makes the station database also where it is missing on its server.
    DM->createOnServer = args[0] == "init";
    int exitCode = 0;
    int rc = 0;
    if (!DM->Load(&exitCode)) {
        rc = exitCode ? exitCode : 1;
    } else if (args[0] == "init") {
        rc = 0;
    } else if (args[0] == "sql" && args.size() == 2) {
        rc = runScript(args[1]);
    } else {
        rc = usage();
    }
    delete DM;
    DM = nullptr;
    return rc;
}
