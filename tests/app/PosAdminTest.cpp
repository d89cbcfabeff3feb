// The administration tool: a command line it does not know, and a command on a folder without
// a station, touch nothing; a command that did not do its work exits non-zero and says why on
// standard error.
#include "core/StationPasswords.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"
#include "tests/support/TestSigner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

namespace {

struct AdminResult {
    int code = -1;
    QString err;
};

struct AdminCall {
    QStringList args;
    QString home;                     // given as --home; empty: none
    QString cwd;                      // the working folder
    QByteArray input{};               // standard input
    qint64 fileSizeLimit = -1;        // bytes a file may be written to (RLIMIT_FSIZE); -1: none
};

AdminResult runAdmin(const AdminCall& c)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("POS_HOME");
    p.setProcessEnvironment(env);
    if (!c.cwd.isEmpty())
        p.setWorkingDirectory(c.cwd);
    if (c.fileSizeLimit >= 0) {
        const rlim_t limit = rlim_t(c.fileSizeLimit);
        // Writes past the limit fail with EFBIG (also for root, who passes every permission).
        p.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit r{limit, limit};
            setrlimit(RLIMIT_FSIZE, &r);
        });
    }
    p.start(QFileInfo(QStringLiteral(POS_BINARY)).dir().filePath("pos-admin"),
            (c.home.isEmpty() ? QStringList() : QStringList{"--home", c.home}) + c.args);
    if (!p.waitForStarted(10000))
        return {};
    p.write(c.input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished(5000);
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

constexpr QFileDevice::Permissions kAnyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                             QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                             QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

QStringList everything(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

}  // namespace

TEST(PosAdmin, ACommandLineItDoesNotKnowAndSqlWithoutAStationTouchNothing)
{
    QTemporaryDir empty, scripts;
    ASSERT_TRUE(empty.isValid() && scripts.isValid());
    const QString script = QDir(scripts.path()).filePath("rows.sql");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('ZZ1', 'x');\n");
    }
    const QString usage = QStringLiteral("usage: pos-admin");
    const QString noStation = QStringLiteral("沒有站台資料庫: ") + empty.path() + QStringLiteral("/DATA/POS_LOC.GDB");
    const struct {
        const char* name;
        QStringList args;
        bool withHome;
        int code;
        QString told;
    } cases[] = {
        {"--help", {"--help"}, true, 2, usage},
        {"--help, no --home", {"--help"}, false, 2, usage},
        {"nothing", {}, true, 2, usage},
        {"--home without its folder", {"--home"}, false, 2, usage},
        {"unknown command", {"create"}, true, 2, usage},
        {"init with an argument", {"init", "now"}, true, 2, usage},
        {"sql without its file", {"sql"}, true, 2, usage},
        {"sql with two files", {"sql", script, script}, true, 2, usage},
        {"set-password without its name", {"set-password"}, true, 2, usage},
        {"set-update-key without its file", {"set-update-key"}, true, 2, usage},
        {"sql on a folder without a station", {"sql", script}, true, 1, noStation},
        {"sql without --home in a folder without a station", {"sql", script}, false, 1, noStation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AdminResult r = runAdmin({c.args, c.withHome ? empty.path() : QString(), empty.path()});
        EXPECT_EQ(r.code, c.code);
        EXPECT_TRUE(r.err.contains(c.told)) << r.err.toStdString();
        EXPECT_EQ(everything(empty.path()), QStringList());
    }
}

TEST(PosAdmin, ACommandThatDidNotDoItsWorkFailsAndSaysWhy)
{
    QTemporaryDir dir, other;
    ASSERT_TRUE(dir.isValid() && other.isValid());
    const QString home = dir.path();
    prepareStationFolder(home);
    const auto path = [&](const QString& rel) { return QDir(home).filePath(rel); };
    const auto write = [](const QString& file, const QByteArray& bytes) {
        QFile f(file);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    ASSERT_EQ(runAdmin({{"set-password", "Master_Pass"}, home, home, "4321\n"}).code, 0);
    TestSigner headOffice;
    ASSERT_TRUE(write(path("head-office.pem"), headOffice.publicPem()));
    ASSERT_TRUE(write(path("good.sql"), "INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('ZZ1', 'x');\n"));
    ASSERT_TRUE(write(path("bad.sql"), "INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('ZZ2', 'y');\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n"));
    // A database path below a file: no database can be made there.
    ASSERT_TRUE(write(QDir(other.path()).filePath("station.ini"),
                      "[Database]\nPath=" + QFile::encodeName(path("good.sql")) + "/POS_LOC.GDB\n"));
    QFile ini(path("station.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray settings = ini.readAll();
    ini.close();

    const struct {
        const char* name;
        AdminCall call;
        QString told;
    } cases[] = {
        // station.ini cannot be written: the password and the key stored before stay. With 16
        // bytes not even the lock file can be made; 96 bytes take the lock file but not the
        // settings.
        {"set-password", {{"set-password", "Master_Pass"}, home, home, "9999\n", 16}, QStringLiteral(" 無法寫入")},
        {"set-update-key", {{"set-update-key", path("head-office.pem")}, home, home, {}, 16},
         QStringLiteral(" 無法寫入")},
        {"set-password, room for the lock file", {{"set-password", "Master_Pass"}, home, home, "9999\n", 96},
         QStringLiteral(" 無法寫入, 密碼未變更")},
        {"set-update-key, room for the lock file", {{"set-update-key", path("head-office.pem")}, home, home, {}, 96},
         QStringLiteral(" 無法寫入")},
        {"set-update-key of a missing file", {{"set-update-key", path("none.pem")}, home, home}, path("none.pem")},
        {"sql of a missing file", {{"sql", path("none.sql")}, home, home}, path("none.sql")},
        {"sql with a statement that fails", {{"sql", path("bad.sql")}, home, home}, QStringLiteral("NO_SUCH_TABLE")},
        {"init where no database can be made", {{"init"}, other.path(), other.path()},
         QStringLiteral("資料庫連線失敗 (LOC)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AdminResult r = runAdmin(c.call);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(c.told)) << r.err.toStdString();
        ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
        EXPECT_EQ(ini.readAll(), settings);
        ini.close();
        EXPECT_EQ(ini.permissions() & kAnyone, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    ProgramFolder::setHomeOverride(home);
    EXPECT_TRUE(StationPasswords::matches("Master_Pass", "4321"));
    ProgramFolder::setHomeOverride(QString());

    // The script that failed left nothing; one that runs stores its rows.
    EXPECT_EQ(runAdmin({{"sql", path("good.sql")}, home, home}).code, 0);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "ADMIN_CHECK");
        db.setDatabaseName(path("DATA/POS_LOC.GDB"));
        db.setUserName("SYSDBA");
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT LIST(ID_NO) FROM LOC_PUBL WHERE ID_NO STARTING WITH 'ZZ'") && q.next());
        EXPECT_EQ(q.value(0).toString(), "ZZ1");
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("ADMIN_CHECK");
}

// set-password takes only the names of the passwords the station checks. Any other name (a
// typo, another case, a settings key of its own) prints the usage with the two names and
// touches nothing, so a mistyped name can never look stored while the real password stays.
TEST(PosAdmin, SetPasswordTakesOnlyTheNamesTheStationChecks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString home = dir.path();
    ASSERT_EQ(runAdmin({{"set-password", "Master_Pass"}, home, home, "4321\n"}).code, 0);
    QFile ini(QDir(home).filePath("station.ini"));
    const auto settings = [&ini] {
        const bool open = ini.open(QIODevice::ReadOnly);
        const QByteArray bytes = open ? ini.readAll() : QByteArray();
        ini.close();
        return bytes;
    };
    const QByteArray before = settings();
    const QStringList files = everything(home);
    ASSERT_FALSE(before.isEmpty());

    for (const char* name : {"master_pass", "MASTER_PASS", "Master_Pas", "Master_Pass ", "", "Passwords/Master_Pass",
                             "../Database/Path", "Database/Path", "MchNo"}) {
        SCOPED_TRACE(name);
        const AdminResult r = runAdmin({{"set-password", QString::fromLatin1(name)}, home, home, "9999\n"});
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains("usage: pos-admin") && r.err.contains("NAME: Master_Pass or MchNo_Pass"))
            << r.err.toStdString();
        EXPECT_EQ(settings(), before);
        EXPECT_EQ(everything(home), files);
    }

    // The two names the station checks are stored, each under its own name.
    ASSERT_EQ(runAdmin({{"set-password", "MchNo_Pass"}, home, home, "8888\n"}).code, 0);
    ProgramFolder::setHomeOverride(home);
    EXPECT_TRUE(StationPasswords::matches(StationPasswords::MasterPass, "4321"));
    EXPECT_TRUE(StationPasswords::matches(StationPasswords::MchNoPass, "8888"));
    EXPECT_FALSE(StationPasswords::matches(StationPasswords::MchNoPass, "9999"));
    ProgramFolder::setHomeOverride(QString());
}
