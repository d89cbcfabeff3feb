#include "core/WholeFile.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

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

}  // namespace
