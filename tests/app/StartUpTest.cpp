#include "app/StartUp.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "core/ui/UChk_Server.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "sale/UPos_Shet.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QFileInfo>

namespace {

class StartUp : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder::setHomeOverride(dir.path());
        setDialogs(&dlg);
    }
    void TearDown() override
    {
        Destroy_StartUp_Windows();
        setDialogs(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }
    QTemporaryDir dir;
    ScriptedDialogs dlg;
};

TEST_F(StartUp, EmptyFolderGetsANewDatabaseAndTheSaleScreen)
{
    ASSERT_EQ(Create_StartUp_Windows(), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath("DATA/POS_LOC.GDB")));
    ASSERT_NE(FPos_Shet, nullptr);
    EXPECT_TRUE(FPos_Shet->isVisible());
    EXPECT_EQ(FPos_Shet->objectName(), "FPos_Shet");
    EXPECT_TRUE(FPos_Shet->windowTitle().startsWith(QStringLiteral("門市_收銀作業")));
    QSqlQuery q(DM->Database1());
    ASSERT_TRUE(q.exec("SELECT RDB$CHARACTER_SET_NAME FROM RDB$DATABASE") && q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), "UTF8");
    // Only device warnings may be shown (this machine has no label printer on its serial port).
    for (const auto& s : dlg.shown)
        EXPECT_EQ(s.kind, "Sys") << qPrintable(s.text);
}

TEST_F(StartUp, UnreachableServerGivesAMessageNamingTheConnectionAndAnExitCode)
{
    StationSettings::setValue("Database/Path", "127.0.0.1/1:/nowhere/POS_LOC.GDB");
    StationSettings::setValue("Database/ServerWaitSeconds", "1");
    TFChk_Server::tickMs = 50;
    const int code = Create_StartUp_Windows();
    TFChk_Server::tickMs = 300;
    EXPECT_NE(code, 0);
    EXPECT_EQ(FPos_Shet, nullptr);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_TRUE(dlg.shown[0].text.contains("(LOC)")) << qPrintable(dlg.shown[0].text);
}

TEST_F(StartUp, ADatabaseThatCannotBeCreatedIsToldAndEndsTheStart)
{
    // A file where the DATA folder should be: the engine cannot create the database there.
    QFile blocker(dir.filePath("DATA"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_NE(Create_StartUp_Windows(), 0);
    EXPECT_EQ(FPos_Shet, nullptr);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_TRUE(dlg.shown[0].text.startsWith(QStringLiteral("資料庫連線失敗 (LOC)")));
}

TEST_F(StartUp, ASaleScreenThatCannotBeCreatedEndsTheStartWithAnExitCode)
{
    // A file where the scratch folder should be: the sale screen cannot make its open-sale table.
    prepareStationFolder(dir.path());
    QFile blocker(dir.filePath("tmp"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(Create_StartUp_Windows(), 1);
    EXPECT_EQ(FPos_Shet, nullptr);
    EXPECT_EQ(DM, nullptr);
    bool told = false;
    for (const auto& s : dlg.shown)
        told = told || s.text.startsWith(QStringLiteral("暫存檔建立失敗: "));
    EXPECT_TRUE(told);
}

// The real program, twice: the second start of the same executable ends at once with 0,
// a copy under another name runs beside it.
TEST(StartUpProcess, SecondStartOfTheSameExecutableEndsAtOnce)
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("pos-si-%1").arg(QCoreApplication::applicationPid()));
    ASSERT_TRUE(QFile::copy(POS_BINARY, exe));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("POS_HOME", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    // Waits (bounded) until one of the files exists: a station that writes it is past the
    // instance check.
    const auto appears = [](const QStringList& paths) {
        const auto any = [&] {
            return std::any_of(paths.begin(), paths.end(), [](const QString& p) { return QFile::exists(p); });
        };
        for (int i = 0; i < 1200 && !any(); ++i)
            QThread::msleep(50);
        return any();
    };
    prepareStationFolder(dir.path());
    QProcess first;
    first.setProcessEnvironment(env);
    first.start(exe, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(appears({dir.filePath("tmp/POS_TMP.db")})) << "the first start reached no sale screen";

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(exe, {});
    ASSERT_TRUE(second.waitForFinished(5000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    const QString copy = exe + "-copy";
    ASSERT_TRUE(QFile::copy(exe, copy));
    QTemporaryDir dir2;
    env.insert("POS_HOME", dir2.path());
    QProcess other;
    other.setProcessEnvironment(env);
    other.start(copy, {});
    ASSERT_TRUE(other.waitForStarted(5000));
    // Its own instance: it goes on to make its database.
    const QString gdb2 = dir2.filePath("DATA/POS_LOC.GDB");
    EXPECT_TRUE(appears({TDM::partialDatabase(gdb2), gdb2}));
    EXPECT_EQ(other.state(), QProcess::Running);
    other.kill();
    other.waitForFinished(3000);

    first.kill();
    first.waitForFinished(3000);
}

}  // namespace
