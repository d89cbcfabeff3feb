/*
 * Checks the path of a print line from the queue table to the printer: append stores text and echo
 * as a numbered row, and drainQueue writes the rows to a sink in order and removes those that were
 * sent. A scratch SQLite file holds the queues, while a scripted sink or a real file takes the
 * place of the port. When opening or writing fails, the unsent rows must stay for the next drain.
 * DrainRetry is tested apart from the database, with times passed in, so no test has to wait.
 */
#include "core/ScratchTables.h"
#include "output/PrintDrain.h"
#include "output/PrintQueue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSqlDatabase>
#include <QTemporaryDir>

namespace {

// A scratch file with both queue tables, as the data module makes them.
class PrintQueueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("queue_test"));
        db.setDatabaseName(dir.filePath(QStringLiteral("tmp.db")));
        ASSERT_TRUE(db.open());
        QString error;
        for (const char* t : {"Prn_Data", "Prn_Data3"})
            ASSERT_TRUE(ScratchTables::recreate(db, *ScratchTables::find(QString::fromLatin1(t)), &error)) << error.toStdString();
    }
    // The order matters: Qt wants no QSqlDatabase handle left on a connection when it is removed,
    // so the member is cleared first. The name is then free for the next test's SetUp.
    void TearDown() override
    {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("queue_test"));
    }
    // Declared before db, so the folder is deleted after the handle is gone.
    QTemporaryDir dir;
    QSqlDatabase db;
};

// A sink that fails the write of one chosen text.
class ScriptedSink : public PrintSink {
public:
    bool open(QString* error) override
    {
        if (failOpen)
            *error = QStringLiteral("port busy");
        return !failOpen;
    }
    bool write(const QByteArray& bytes, QString* error) override
    {
        // Every byte array starts with an empty one, so without the second check an unset failOn
        // would fail each write. The match is on the beginning because the bytes end with the
        // echo.
        if (bytes.startsWith(failOn) && !failOn.isEmpty()) {
            *error = QStringLiteral("write timed out");
            return false;
        }
        written << bytes;
        return true;
    }
    void close() override { ++closes; }
    bool failOpen = false;
    QByteArray failOn;
    QList<QByteArray> written;
    int closes = 0;
};

}  // namespace

TEST_F(PrintQueueTest, AppendNumbersFromZeroAndKeepsBytes)
{
    const QByteArray kick("\x1b\x70\x30\x32\xfa", 5);
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, kick, {}));
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "line", "\n"));
    auto rows = PrintQueue::rows(db, PrintQueue::First);
    // An assertion that stops the test, since the rows are indexed right after it.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].id, 0);
    EXPECT_EQ(rows[0].text, kick);  // a command byte above 7F comes back as it went in
    EXPECT_TRUE(rows[0].echo.isEmpty());
    EXPECT_EQ(rows[1].id, 1);
    EXPECT_EQ(rows[1].echo, QByteArray("\n"));

    // The id follows the last one, and starts at 0 again once the queue is emptied.
    ASSERT_TRUE(PrintQueue::remove(db, PrintQueue::First, 0));
    // Row 0 is gone and row 1 remains, so the new id is 2; numbering by row count would give 1 a
    // second time.
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "next", "\n"));
    EXPECT_EQ(PrintQueue::rows(db, PrintQueue::First).last().id, 2);
    ScriptedSink sink;
    EXPECT_EQ(drainQueue(db, PrintQueue::First, sink).sent, 2);
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "again", "\n"));
    EXPECT_EQ(PrintQueue::rows(db, PrintQueue::First).first().id, 0);
    // The other queue is apart.
    EXPECT_TRUE(PrintQueue::rows(db, PrintQueue::Three).isEmpty());
    // A table name that is neither of the two queues is refused with false.
    EXPECT_FALSE(PrintQueue::append(db, QStringLiteral("Pos_Data"), "x", {}));
}

TEST_F(PrintQueueTest, TextsAreCutToFiftyBytesOnWholeCharacters)
{
    const QByteArray fifty(50, 'a');
    // The character would take bytes 50 and 51. Cutting at 50 would leave its first byte alone, so
    // the text ends at 49.
    const QByteArray fiftyOne = fifty + "b";
    // 49 single bytes and a double-byte character: the character does not fit whole.
    const QByteArray split = QByteArray(49, 'a') + QByteArray("\xa5\xbb", 2);
    for (const QByteArray& t : {fifty, fiftyOne, split})
        ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, t, QByteArray("\r\n123456", 8)));
    const auto rows = PrintQueue::rows(db, PrintQueue::First);
    EXPECT_EQ(rows[0].text, fifty);
    EXPECT_EQ(rows[1].text, fifty);
    EXPECT_EQ(rows[2].text, QByteArray(49, 'a'));
    // The echo has its own limit of five bytes: CR, LF and 123 remain of the eight.
    EXPECT_EQ(rows[0].echo, QByteArray("\r\n123"));
}

TEST_F(PrintQueueTest, DrainSendsInOrderAndKeepsTheFailingLineFirst)
{
    QList<PrintQueue::Line> lines;
    for (const char* t : {"one", "two", "three", "four"})
        lines << PrintQueue::Line{QByteArray(t), QByteArray("\n")};
    ASSERT_TRUE(PrintQueue::appendAll(db, PrintQueue::First, lines));

    ScriptedSink sink;
    // Matches the third line as it is sent, text and echo together.
    sink.failOn = "three";
    DrainResult r = drainQueue(db, PrintQueue::First, sink);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.error, QStringLiteral("write timed out"));
    // Only completed writes count, so the line that failed is not among the sent.
    EXPECT_EQ(r.sent, 2);
    EXPECT_EQ(sink.written, (QList<QByteArray>{"one\n", "two\n"}));
    auto rows = PrintQueue::rows(db, PrintQueue::First);
    // The two sent rows are already removed, so the next drain cannot print them twice; three and
    // four remain.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].text, QByteArray("three"));

    // The printer is back: the kept line goes first, then the rest.
    sink.failOn.clear();
    r = drainQueue(db, PrintQueue::First, sink);
    EXPECT_FALSE(r.failed);
    // The sink still holds the two writes of the first drain, so they are skipped here.
    EXPECT_EQ(sink.written.mid(2), (QList<QByteArray>{"three\n", "four\n"}));
    EXPECT_TRUE(PrintQueue::rows(db, PrintQueue::First).isEmpty());

    // A port that does not open keeps every line.
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "five", "\n"));
    sink.failOpen = true;
    r = drainQueue(db, PrintQueue::First, sink);
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(PrintQueue::rows(db, PrintQueue::First).size(), 1);
}

TEST_F(PrintQueueTest, FileSinkOnlyAppends)
{
    const QString path = dir.filePath(QStringLiteral("LPT1_DOC.TXT"));
    FilePrintSink sink(path);
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "first", "\n"));
    EXPECT_EQ(drainQueue(db, PrintQueue::First, sink).sent, 1);
    // An empty tick leaves the file as it was.
    EXPECT_EQ(drainQueue(db, PrintQueue::First, sink).sent, 0);
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "second", "\n"));
    // This drain opens the same file again; a sink that truncated on opening would lose the first
    // line.
    EXPECT_EQ(drainQueue(db, PrintQueue::First, sink).sent, 1);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("first\nsecond\n"));

    // The sink does not create missing folders: the drain fails with the file's name in the error,
    // and the line stays queued.
    FilePrintSink missing(dir.filePath(QStringLiteral("no/such/folder/doc.txt")));
    ASSERT_TRUE(PrintQueue::append(db, PrintQueue::First, "third", "\n"));
    const DrainResult r = drainQueue(db, PrintQueue::First, missing);
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.error.contains(QStringLiteral("doc.txt")));
    EXPECT_EQ(PrintQueue::rows(db, PrintQueue::First).size(), 1);
}

TEST(DrainRetry, TellsOnceAndPausesBetweenTries)
{
    // The pause is in milliseconds and counts from the recorded failure: at 2999 a try is not yet
    // due, at 3000 it is.
    DrainRetry retry(3000);
    const QDateTime t0(QDate(2024, 5, 1), QTime(10, 0));
    DrainResult bad;
    bad.failed = true;
    EXPECT_TRUE(retry.due(t0));
    // The result of record says whether the operator is to be told, which is true only for the
    // first failure of an outage.
    EXPECT_TRUE(retry.record(bad, t0));  // told
    EXPECT_FALSE(retry.due(t0.addMSecs(2999)));
    EXPECT_TRUE(retry.due(t0.addMSecs(3000)));
    EXPECT_FALSE(retry.record(bad, t0.addMSecs(3000)));  // not told again
    // A success is not told, and it ends both the pause and the outage: a try is due at the same
    // moment, and the failure at 7000 counts as new.
    EXPECT_TRUE(retry.record(DrainResult{}, t0.addMSecs(6000)) == false);
    EXPECT_TRUE(retry.due(t0.addMSecs(6000)));
    EXPECT_TRUE(retry.record(bad, t0.addMSecs(7000)));  // a new outage is told again
}
