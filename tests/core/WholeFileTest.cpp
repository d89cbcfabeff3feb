#include "core/WholeFile.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileSizeLimit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class WholeFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const char* name) const { return QDir(dir.path()).filePath(QString::fromLatin1(name)); }
    QStringList entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// The fault this routine is there for: QSaveFile alone, on a refused write, reports the commit as
// done and leaves an empty file in place of the old one.
TEST_F(WholeFileTest, ARefusedWriteKeepsTheOldFileAndIsReported)
{
    const QString p = path("QTY.ini");
    put(p, "[QTY]\nQTY=3\n");
    QString error;
    bool ok = true;
    {
        FileSizeLimit noRoom(0);
        ok = WholeFile::write(p, "[QTY]\nQTY=4\n", &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith(p + ": ")) << error.toStdString();
    EXPECT_GT(error.size(), p.size() + 2);
    EXPECT_EQ(contentOf(p), "[QTY]\nQTY=3\n");
    EXPECT_EQ(entries(), QStringList{"QTY.ini"}) << "no temporary file left behind";

    // With room again the same call replaces the file whole.
    ASSERT_TRUE(WholeFile::write(p, "[QTY]\nQTY=4\n", &error)) << error.toStdString();
    EXPECT_EQ(contentOf(p), "[QTY]\nQTY=4\n");
    EXPECT_EQ(entries(), QStringList{"QTY.ini"});
}

TEST_F(WholeFileTest, AWriteLargerThanTheRoomLeftIsRefusedWhole)
{
    // Room for part of the new text only: nothing of it may replace the old file.
    const QString p = path("Prn_BK.TXT");
    put(p, "old\n");
    const QByteArray big(64 * 1024, 'x');
    QString error;
    bool ok = true;
    {
        FileSizeLimit partRoom(4096);
        ok = WholeFile::write(p, big, &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(contentOf(p), "old\n");
    EXPECT_EQ(entries(), QStringList{"Prn_BK.TXT"});
}

TEST_F(WholeFileTest, ANewFileTakesTheGivenPermissionsAndAMissingFolderIsReported)
{
    const QString p = path("ERR0001.TXT");
    QString error;
    ASSERT_TRUE(WholeFile::write(p, "card", &error, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QFileDevice::Permissions perms = QFile::permissions(p);
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));

    const QString nowhere = path("no-such-folder/x.ini");
    EXPECT_FALSE(WholeFile::write(nowhere, "x", &error));
    EXPECT_TRUE(error.startsWith(nowhere + ": "));
}

TEST_F(WholeFileTest, ARefusedAppendLeavesTheFileAsItWas)
{
    const QString p = path("Prn_BK.TXT");
    put(p, "2/1 line\n");
    QString error;
    bool ok = true;
    {
        // The file may not grow: the append is refused at once.
        FileSizeLimit full(9);
        ok = WholeFile::append(p, "2/2 line\n", &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(error.startsWith(p + ": ")) << error.toStdString();
    EXPECT_EQ(contentOf(p), "2/1 line\n");
    {
        // Room for half of the bytes: the half that was written goes again.
        FileSizeLimit half(13);
        ok = WholeFile::append(p, "2/2 line\n", &error);
    }
    EXPECT_FALSE(ok);
    EXPECT_EQ(contentOf(p), "2/1 line\n");

    ASSERT_TRUE(WholeFile::append(p, "2/2 line\n", &error));
    ASSERT_TRUE(WholeFile::append(path("new.TXT"), "1/1 line\n", &error));
    EXPECT_EQ(contentOf(p), "2/1 line\n2/2 line\n");
    EXPECT_EQ(contentOf(path("new.TXT")), "1/1 line\n");
}

const char* const kTracedWriteVar = "POS_TRACED_WRITE";

// The child of the traced test below (this program run again under strace): one write.
TEST(WholeFileTraced, ChildWrites)
{
    const QString target = qEnvironmentVariable(kTracedWriteVar);
    if (target.isEmpty())
        GTEST_SKIP() << "run as the child of WholeFileTest.TheFolderIsSyncedAfterTheRename";
    QString error;
    ASSERT_TRUE(WholeFile::write(target, "[QTY]\nQTY=4\n", &error)) << error.toStdString();
}

// A power cut before the folder reaches the disk can take the rename back: after the rename
// onto the file, the folder is opened and synced.
TEST_F(WholeFileTest, TheFolderIsSyncedAfterTheRename)
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        GTEST_SKIP() << "strace is not installed: the write's system calls cannot be traced";
    const QString p = path("QTY.ini");
    put(p, "[QTY]\nQTY=3\n");
    QTemporaryDir logDir;
    ASSERT_TRUE(logDir.isValid());
    const QString log = logDir.filePath(QStringLiteral("calls.log"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kTracedWriteVar, p);
    child.setProcessEnvironment(env);
    child.start(strace, {"-f", "-o", log, "-e", "trace=openat,rename,renameat,renameat2,fsync",
                         QCoreApplication::applicationFilePath(), "--gtest_filter=WholeFileTraced.ChildWrites"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray err = child.readAllStandardError();
    if (child.exitCode() != 0 && err.contains("ptrace"))
        GTEST_SKIP() << "strace cannot trace here: " << err.constData();
    ASSERT_EQ(child.exitCode(), 0) << err.constData() << child.readAllStandardOutput().constData();
    EXPECT_EQ(contentOf(p), "[QTY]\nQTY=4\n");

    const auto quoted = [](const QString& s) { return QRegularExpression::escape('"' + s + '"'); };
    const QRegularExpression renamed(QStringLiteral("rename(at2?)?\\(.*, %1(, \\w+)?\\) += 0$").arg(quoted(p)));
    const QRegularExpression folderOpened(
        QStringLiteral("openat\\(AT_FDCWD, %1, [^)]*O_DIRECTORY[^)]*\\) += (\\d+)$").arg(quoted(dir.path())));
    const QList<QByteArray> calls = contentOf(log).split('\n');
    qsizetype at = 0;
    while (at < calls.size() && !renamed.match(QString::fromUtf8(calls[at])).hasMatch())
        ++at;
    ASSERT_LT(at, calls.size()) << "no rename onto " << p.toStdString();
    QString folderFd;
    for (; at < calls.size() && folderFd.isEmpty(); ++at)
        folderFd = folderOpened.match(QString::fromUtf8(calls[at])).captured(1);
    ASSERT_FALSE(folderFd.isEmpty()) << "the folder is not opened after the rename";
    const QRegularExpression synced(QStringLiteral("fsync\\(%1\\) += 0$").arg(folderFd));
    bool folderSynced = false;
    for (; at < calls.size() && !folderSynced; ++at)
        folderSynced = synced.match(QString::fromUtf8(calls[at])).hasMatch();
    EXPECT_TRUE(folderSynced) << "the folder's descriptor " << folderFd.toStdString() << " is not synced";
}

}  // namespace
