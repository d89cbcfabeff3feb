// The disk that keeps only what was flushed, tried alone: plain files, SQLite in WAL mode and
// the embedded Firebird engine, each written, cut and read again.
#include "tests/support/CutDisk.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace {

const QByteArray kOld = "the bytes on the disk before";

class CutDiskTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QString why;
        if (!CutDisk::available(&why))
            GTEST_SKIP() << "the cut disk cannot run here: " << why.toStdString();
    }
    // Mounts the disk over a backing folder holding what prepare puts there first; the test
    // skips when the mount is refused (it then returns at its check of disk.mounted()).
    void mountOver(const std::function<void(const QString& backing)>& prepare = {})
    {
        QDir().mkpath(backing());
        if (prepare)
            prepare(backing());
        QString error;
        if (!disk.mount(backing(), mnt(), &error))
            GTEST_SKIP() << "the cut disk was not mounted: " << error.toStdString();
    }
    void cut()
    {
        QString error;
        ASSERT_TRUE(disk.cut(&error)) << error.toStdString();
    }
    QString backing() const { return m_dir.filePath("disk"); }
    QString mnt() const { return m_dir.filePath("mnt"); }
    QString onMount(const QString& name) const { return mnt() + '/' + name; }
    // A file's bytes, as text for readable failures.
    static std::string read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(missing)");
    }
    static void put(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write(bytes);
    }

private:
    QTemporaryDir m_dir;  // made first, removed last: after the disk is unmounted

protected:
    CutDisk disk;
};

// How a file was written before the cut: the open's extra flags and the sync call after it.
struct WriteCase {
    const char* name;
    int flags;
    int (*sync)(int);
    off_t at;  // -1: the file is emptied first (O_TRUNC)
    bool kept;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

int noSync(int) { return 0; }

class WriteThenCut : public CutDiskTest, public ::testing::WithParamInterface<WriteCase> {};

// The file holds kOld on the disk; a write through the mount is seen at once and, after the
// cut, is there only when it was flushed.
TEST_P(WriteThenCut, KeepsOnlyWhatWasFlushed)
{
    const WriteCase c = GetParam();
    mountOver([](const QString& b) { put(b + "/f", kOld); });
    if (!disk.mounted())
        return;
    const QByteArray fresh(6000, 'n');  // across a block's end
    const int fd = ::open(QFile::encodeName(onMount("f")).constData(),
                          O_WRONLY | c.flags | (c.at < 0 ? O_TRUNC : 0));
    ASSERT_GE(fd, 0);
    const off_t at = std::max<off_t>(c.at, 0);
    ASSERT_EQ(::pwrite(fd, fresh.constData(), size_t(fresh.size()), at), fresh.size());
    ASSERT_EQ(c.sync(fd), 0);
    ::close(fd);
    const QByteArray written = (c.at < 0 ? QByteArray() : kOld.left(int(at))) + fresh;
    ASSERT_EQ(read(onMount("f")), written.toStdString()) << "a write is seen through the mount at once";

    cut();
    EXPECT_EQ(read(onMount("f")), (c.kept ? written : kOld).toStdString());
    EXPECT_EQ(disk.cutsThatLostWrites(), c.kept ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Flushes, WriteThenCut,
    ::testing::Values(WriteCase{"NotSynced", 0, noSync, -1, false},
                      WriteCase{"AppendedNotSynced", 0, noSync, kOld.size(), false},
                      WriteCase{"OverwrittenNotSynced", 0, noSync, 5, false},
                      WriteCase{"Fsync", 0, ::fsync, -1, true},
                      WriteCase{"Fdatasync", 0, ::fdatasync, 5, true},
                      WriteCase{"ODsync", O_DSYNC, noSync, -1, true},
                      WriteCase{"OSync", O_SYNC, noSync, kOld.size(), true}),
    [](const auto& info) { return std::string(info.param.name); });

// The new contents written under a temporary name, then renamed over the old file: the name
// reaches the disk at once, the bytes only with their sync (without it the file is empty, as
// on a journalled disk after a cut).
TEST_F(CutDiskTest, RenameAfterWriteKeepsTheNewFileOnlyWhenItsBytesWereSynced)
{
    mountOver([](const QString& b) { put(b + "/f", kOld); });
    if (!disk.mounted())
        return;
    for (const bool synced : {true, false}) {
        SCOPED_TRACE(synced ? "synced" : "not synced");
        const QByteArray fresh = synced ? "synced file" : "file not synced";
        const QByteArray tmp = QFile::encodeName(onMount("f.tmp"));
        const int fd = ::open(tmp.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, fresh.constData(), size_t(fresh.size())), fresh.size());
        if (synced) {
            ASSERT_EQ(::fsync(fd), 0);
        }
        ::close(fd);
        ASSERT_EQ(::rename(tmp.constData(), QFile::encodeName(onMount("f")).constData()), 0);
        cut();
        EXPECT_EQ(read(onMount("f")), synced ? fresh.toStdString() : std::string());
        EXPECT_EQ(QDir(mnt()).entryList(QDir::Files), QStringList{"f"});
    }
}

// The write-back mode: what was written longer ago than the span stays, the rest is lost.
TEST_F(CutDiskTest, CutLosingTheLastSecondsKeepsOlderWrites)
{
    mountOver([](const QString& b) { put(b + "/f", kOld); });
    if (!disk.mounted())
        return;
    for (const int span : {3600, 0}) {
        SCOPED_TRACE(span);
        const QByteArray fresh = "written " + QByteArray::number(span);
        put(onMount("f"), fresh);
        QString error;
        ASSERT_TRUE(disk.cutLosingLast(span, &error)) << error.toStdString();
        EXPECT_EQ(read(onMount("f")), (span == 0 ? fresh : kOld).toStdString());
        put(onMount("f"), kOld);  // the next round starts from the same disk
        ASSERT_TRUE(disk.cutLosingLast(0, &error)) << error.toStdString();
    }
}

// Runs the statements on a connection of its own in a child process, then kills the child
// (SIGKILL) as a power cut finds a station: nothing closed, nothing checkpointed at a close.
void sqliteThenKill(const QString& file, const std::vector<std::string>& statements)
{
    const QByteArray path = QFile::encodeName(file);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.constData(), &db) != SQLITE_OK)
            ::_exit(2);
        for (const std::string& s : statements)
            if (sqlite3_exec(db, s.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                fprintf(stderr, "%s: %s\n", s.c_str(), sqlite3_errmsg(db));
                ::_exit(3);
            }
        ::raise(SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the SQLite child ended with " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
}

// The first column of the answer's rows, joined by commas. Without a checkpoint at the close
// when asked so, so that asking writes nothing to the database file.
std::string sqliteAnswer(const QString& file, const char* sql, bool checkpointAtClose = true)
{
    sqlite3* db = nullptr;
    std::string out;
    const bool opened = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK;
    if (opened && !checkpointAtClose)
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    auto row = [](void* o, int, char** values, char**) {
        auto* s = static_cast<std::string*>(o);
        *s += std::string(s->empty() ? "" : ",") + (values[0] ? values[0] : "NULL");
        return 0;
    };
    if (!opened || sqlite3_exec(db, sql, row, &out, nullptr) != SQLITE_OK)
        out = std::string("(error: ") + sqlite3_errmsg(db) + ")";
    sqlite3_close(db);
    return out;
}

// SQLite in WAL mode keeps what its mode promises: with synchronous=FULL every commit survives
// the cut; with NORMAL the commits after the last checkpoint are lost and the database is
// still whole.
TEST_F(CutDiskTest, SqliteInWalKeepsWhatItsSynchronousModePromises)
{
    mountOver();
    if (!disk.mounted())
        return;
    for (const auto& [mode, rows] : {std::pair{"FULL", "1,2,3"}, std::pair{"NORMAL", "1"}}) {
        SCOPED_TRACE(mode);
        const QString file = onMount(QStringLiteral("scratch-%1.db").arg(mode));
        sqliteThenKill(file, {"PRAGMA journal_mode=WAL", std::string("PRAGMA synchronous=") + mode,
                              "CREATE TABLE t(x)", "INSERT INTO t VALUES(1)", "PRAGMA wal_checkpoint(FULL)",
                              "INSERT INTO t VALUES(2)", "INSERT INTO t VALUES(3)"});
        if (HasFatalFailure())
            return;
        EXPECT_EQ(sqliteAnswer(file, "SELECT x FROM t ORDER BY x", false), "1,2,3")
            << "every commit is seen before the cut";
        cut();
        EXPECT_EQ(sqliteAnswer(file, "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(sqliteAnswer(file, "SELECT x FROM t ORDER BY x"), rows);
    }
}

// The station database keeps its commit: the engine writes with forced writes.
TEST_F(CutDiskTest, FirebirdKeepsItsCommit)
{
    mountOver([](const QString& b) { prepareStationFolder(b); });
    if (!disk.mounted())
        return;
    const QString database = onMount("DATA/POS_LOC.GDB");
    QProcess isql;
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-user"),
                                           QStringLiteral("SYSDBA"), database});
    ASSERT_TRUE(isql.waitForStarted(10000)) << "isql-fb (firebird3.0-utils) did not start";
    isql.write("CREATE TABLE CUT_PROBE (N INTEGER); COMMIT;\n"
               "INSERT INTO CUT_PROBE VALUES (41); COMMIT;\n"
               "SELECT 'COMMIT' || 'TED' FROM RDB$DATABASE;\n");
    QByteArray said;
    for (const QDeadlineTimer t(60000); !said.contains("COMMITTED") && !t.hasExpired();) {
        if (isql.state() != QProcess::Running)
            break;
        isql.waitForReadyRead(1000);
        said += isql.readAll();
    }
    ASSERT_TRUE(said.contains("COMMITTED")) << said.toStdString();
    isql.kill();  // the engine still has the database open, as a station has at a power cut
    ASSERT_TRUE(isql.waitForFinished(10000));

    cut();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("cut"));
        db.setDatabaseName(database);
        db.setUserName(QStringLiteral("SYSDBA"));
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT N FROM CUT_PROBE"))) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 41);
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("cut"));
    std::cout << "cuts that threw writes away: " << disk.cutsThatLostWrites() << '\n';
}

}  // namespace
