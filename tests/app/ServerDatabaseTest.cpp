// The station database on a Firebird server: pos-admin init makes it there with the station's
// user, and a start tells a missing database at once while it waits for a server that does not
// answer (the loopback server; a closed loopback port stands for a server that is down).
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "tests/support/ServerStation.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Runs the pos-admin that sits beside the POS binary and hands back its exit code, with standard
// output followed by standard error in out. A program that does not start, or is not done within
// 180000 ms (three minutes), gives -1 and leaves out as it was.
int runAdmin(const QString& home, const QStringList& args, QString* out)
{
    QProcess p;
    p.start(QFileInfo(QStringLiteral(POS_BINARY)).dir().filePath("pos-admin"), QStringList{"--home", home} + args);
    if (!p.waitForFinished(180000))
        return -1;
    *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitCode();
}

}  // namespace

TEST(ServerDatabase, InitCreatesTheStationDatabaseOnTheServerWithTheStationsUser)
{
    if (!ServerStation::serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
    QTemporaryDir home;
    // The override makes this process write its settings into the temporary home. It is lifted
    // before the tool runs, since the child process gets the same folder through --home.
    ProgramFolder::setHomeOverride(home.path());
    const QString path = ServerStation::newPath("init");
    ServerStation::useInSettings(path);
    StationSettings::setValue("Database/ServerWaitSeconds", "30");
    ProgramFolder::setHomeOverride(QString());
    QString out;
    ASSERT_EQ(runAdmin(home.path(), {"init"}, &out), 0) << qPrintable(out);
    // A second init finds it and leaves it as it is.
    EXPECT_EQ(runAdmin(home.path(), {"init"}, &out), 0) << qPrintable(out);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "INIT_CHECK");
        db.setDatabaseName("127.0.0.1:" + path);
        db.setUserName(ServerStation::user());
        db.setPassword(ServerStation::password());
        ASSERT_TRUE(db.open()) << qPrintable(db.lastError().text());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("SELECT RDB$OWNER_NAME FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'LOC_NO'") && q.next());
        // Firebird keeps an unquoted name in upper case and pads system name columns with blanks,
        // hence toUpper on one side and trimmed on the other.
        EXPECT_EQ(q.value(0).toString().trimmed(), ServerStation::user().toUpper());
        ASSERT_TRUE(q.exec("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE") && q.next());
        EXPECT_EQ(q.value(0).toString().trimmed(), "UTF8");
        // The connect-time steps ran too: a table only they create is there.
        ASSERT_TRUE(q.exec("SELECT COUNT(*) FROM LOC_MAIN_CHG") && q.next());
        // The query lets go of its result before the connection closes, and the block ends the
        // last QSqlDatabase copy before removeDatabase, which Qt needs to drop a connection not in
        // use.
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase("INIT_CHECK");
    ServerStation::drop(path);
}

TEST(ServerDatabase, AMissingDatabaseIsToldAtOnceAnUnansweringServerIsWaitedFor)
{
    if (!ServerStation::serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
    QTemporaryDir home;
    ProgramFolder::setHomeOverride(home.path());
    ScriptedDialogs dlg;
    setDialogs(&dlg);
    const QString missing = ServerStation::newPath("missing");
    const struct {
        const char* name;
        QString dbPath;
        int waits;
        const char* told;
    } cases[] = {
        {"missing on an answering server", "127.0.0.1:" + missing, 0, "伺服器上沒有這個站台資料庫"},
        {"server not answering", "127.0.0.1/1:" + missing, 1, "資料庫連線失敗 (LOC)"},
    };
    for (const auto& c : cases) {
        ServerStation::useInSettings(missing);
        StationSettings::setValue("Database/Path", c.dbPath);
        StationSettings::setValue("Database/ServerWaitSeconds", "30");
        dlg.shown.clear();
        TDM dm;
        DM = &dm;
        int waits = 0;
        // Stands in for the real wait: it counts the call and tries once, so the 30 seconds set
        // above are never sat out. The count tells the cases apart: 0 for a missing database, 1
        // for a silent server.
        dm.serverWait = [&waits](const std::function<bool()>& attempt, int) {
            ++waits;
            return attempt();
        };
        int code = 0;
        EXPECT_FALSE(dm.Load(&code)) << c.name;
        EXPECT_NE(code, 0) << c.name;
        EXPECT_EQ(waits, c.waits) << c.name;
        // Must stop the test on a mismatch, because the next line reads shown[0].
        ASSERT_EQ(dlg.shown.size(), 1) << c.name;
        EXPECT_TRUE(dlg.shown[0].text.contains(QString::fromUtf8(c.told))) << c.name << qPrintable(dlg.shown[0].text);
        // DM points at this round's local dm, so it is cleared before dm goes out of scope.
        dm.DataModuleDestroy();
        DM = nullptr;
    }
    setDialogs(nullptr);
    ProgramFolder::setHomeOverride(QString());
}
