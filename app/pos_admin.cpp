// pos-admin: sets up and looks after a station folder without opening any window.
//   pos-admin [--home DIR] init            create the station database when it is missing
//                                          (a local file, or a host:path on a Firebird server)
//   pos-admin [--home DIR] sql FILE        run a script (";" at line end) in one transaction
//                                          on the station database (never creates one)
//   pos-admin [--home DIR] set-password NAME   read a station password from standard input
//                                          and store its salted hash (NAME: Master_Pass or
//                                          MchNo_Pass, the two the station checks)
//   pos-admin [--home DIR] set-update-key FILE  store head office's Ed25519 public key (a PEM
//                                          file) that downloaded programs must be signed with
// Every command that did not do what it says exits non-zero with the reason on standard error;
// a command line it does not know prints the usage, exits 2 and touches nothing.
#include "core/Dialogs.h"
#include "core/StationDb.h"
#include "core/StationPasswords.h"
#include "core/UpdateKey.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

void tell(const QString& text)
{
    // The station's messages break lines with CR, which a terminal would print over each other.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
    QTextStream(stderr) << t.trimmed() << "\n";
}

// What the data module would show in a window goes to standard error; nothing is asked.
class ConsoleDialogs : public IDialogs {
public:
    void msgBox(const QString& t) override { tell(t); }
    void msgBoxF6(const QString& t) override { tell(t); }
    int conForm(const QString& t, const QString&) override
    {
        tell(t);
        return 2;
    }
    QString inputData(const QString&, const QString&, const QString&, const QString&, int, QString*) override
    {
        return {};
    }
    QString inputNo(const QString&, const QString&, const QString&, const QString&, int) override { return {}; }
    QString chkCashier() override { return {}; }
    QString chkManager() override { return {}; }
    void sysMessage(const QString& t) override { tell(t); }
};

int usage()
{
    QTextStream(stderr) << "usage: pos-admin [--home DIR] init | sql FILE | set-password NAME | set-update-key FILE\n"
                        << "       NAME: " << StationPasswords::names().join(" or ") << "\n";
    return 2;
}

// The command line names one command with its arguments, or it is not run at all. A password
// name is one the station checks: any other would be stored where the station never reads it.
bool known(const QStringList& args)
{
    if (args.size() == 1)
        return args[0] == "init";
    if (args.size() == 2)
        return args[0] == "sql" || args[0] == "set-update-key"
            || (args[0] == "set-password" && StationPasswords::names().contains(args[1]));
    return false;
}

int runScript(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        tell(file + ": " + f.errorString());
        return 1;
    }
    const QByteArray text = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        tell(file + ": " + f.errorString());
        return 1;
    }
    const QStringList statements = StationDb::splitScript(QString::fromUtf8(text));
    QSqlDatabase db = DM->Database1();
    if (!db.transaction()) {
        tell(file + ": " + db.lastError().text());
        return 1;
    }
    for (const QString& s : statements) {
        QSqlQuery q(db);
        if (!q.exec(s)) {
            tell(q.lastError().text() + "\n" + s);
            db.rollback();
            return 1;
        }
    }
    if (!db.commit()) {
        tell(file + ": " + db.lastError().text());
        db.rollback();
        return 1;
    }
    return 0;
}

// Opens the station database (init: creates it where it is missing) and runs the command on it.
int onDatabase(const QStringList& args)
{
    DM = new TDM();
    const bool init = args[0] == "init";
    DM->createOnServer = init;
    DM->createLocal = init;
    int exitCode = 0;
    int rc = 0;
    if (!DM->Load(&exitCode)) {
        // Load has told why, except when a signal ended it.
        if (exitCode == 0)
            tell(QStringLiteral("pos-admin: 已中止, 未完成"));
        rc = exitCode ? exitCode : 1;
    } else if (!init) {
        rc = runScript(args[1]);
    }
    delete DM;
    DM = nullptr;
    return rc;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ConsoleDialogs console;
    setDialogs(&console);
    QStringList args = app.arguments().mid(1);
    if (!args.isEmpty() && args[0] == "--home") {
        if (args.size() < 2 || args[1].isEmpty())
            return usage();
        ProgramFolder::setHomeOverride(args[1]);
        args = args.mid(2);
    }
    // Nothing is touched before the whole command line is known.
    if (!known(args))
        return usage();

    if (args[0] == "set-password") {
        // The password comes on standard input so it never stands in a command line.
        const QString plain = QTextStream(stdin).readLine().trimmed();
        QString refused;
        if (!StationPasswords::set(args[1], plain, &refused)) {
            tell(StationSettings::filePath() + QStringLiteral(" 無法寫入, 密碼未變更\n") + refused);
            return 1;
        }
        return 0;
    }

    if (args[0] == "set-update-key") {
        QFile f(args[1]);
        QString why;
        if (!f.open(QIODevice::ReadOnly))
            why = f.errorString();
        else if (UpdateKey::store(f.read(64 * 1024), &why))
            return 0;
        tell(args[1] + ": " + why);
        return 1;
    }

    return onDatabase(args);
}
