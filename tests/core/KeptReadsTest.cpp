/*
 * Checks KeptReads against the fixture's station database: its column values are compared with
 * those of a plain QSqlQuery on the same connection, its counts with the rows committed in
 * between, and its failures by return value and error text. Each test builds a KeptReads on that
 * connection and reads through select, often by way of the count helper. The engine's monitoring
 * tables tell whether a read left a transaction behind.
 */
#include "core/KeptReads.h"

#include "tests/support/StationFixture.h"

#include <QSqlQuery>

namespace {

using KeptReadsTest = StationFixture;

const char* kSample = "SELECT V, C, S, I, B, N, D, F, DT, TM, TS, BO, NUL FROM SAMPLE_TYPES WHERE V = CAST(? AS VARCHAR(20))";
// The CAST gives the parameter a width of its own, 20 characters, which the 21-character key in
// ErrorsAreReported runs into.
const char* kCount = "SELECT COUNT(*) FROM LOC_PDC WHERE PDC_NO STARTING WITH CAST(? AS VARCHAR(20))";

// Returns -1 when the read fails or gives other than one row. No COUNT(*) can be -1, so a failed
// read does not pass for an empty table.
int count(KeptReads& r, const QString& prefix)
{
    std::vector<QVariantList> rows;
    QString error;
    if (!r.select(kCount, {prefix}, 1, &rows, &error) || rows.size() != 1)
        return -1;
    return rows[0].value(0).toInt();
}

// The read transactions the connection has open besides the one this query runs in.
QStringList openReadTransactions(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec("SELECT MON$READ_ONLY, MON$ISOLATION_MODE FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = "
           "CURRENT_CONNECTION AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION");
    QStringList r;
    while (q.next())
        r << QString("ro=%1 iso=%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
    return r;
}

}  // namespace

TEST_F(KeptReadsTest, ColumnsComeAsQtsDriverGivesThem)
{
    exec("CREATE TABLE SAMPLE_TYPES (V VARCHAR(20), C CHAR(4), S SMALLINT, I INTEGER, B BIGINT, N NUMERIC(15,2), "
         "D DOUBLE PRECISION, F FLOAT, DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, NUL VARCHAR(5))");
    exec("INSERT INTO SAMPLE_TYPES VALUES ('紅茶', 'ab', -7, 2000000000, 9000000000000, 12.35, 1000000, 0.5, "
         "'2026-12-15', '13:45:10.5', '2026-12-15 13:45:10', TRUE, NULL)");
    // The ten columns not named stay null. -0.05 is held as -5 with two decimals, so its whole
    // part is 0 and cannot carry the sign.
    exec("INSERT INTO SAMPLE_TYPES (V, N, D) VALUES ('neg', -0.05, 35.5)");
    KeptReads reads(db());
    for (const char* key : {"紅茶", "neg"}) {
        QSqlQuery q(db());
        q.prepare(kSample);
        q.addBindValue(QString::fromUtf8(key));
        ASSERT_TRUE(q.exec() && q.next());
        std::vector<QVariantList> rows;
        QString error;
        ASSERT_TRUE(reads.select(kSample, {QString::fromUtf8(key)}, 5, &rows, &error)) << qPrintable(error);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].size(), 13);
        for (int i = 0; i < 13; ++i) {
            const QVariant want = q.value(i), got = rows[0][i];
            SCOPED_TRACE(testing::Message() << key << " column " << i);
            EXPECT_EQ(got.isNull(), want.isNull());
            if (!want.isNull()) {
                // The type is compared by itself because QVariant's equality lets different number
                // types count as equal.
                EXPECT_EQ(got.typeId(), want.typeId());
                EXPECT_EQ(got, want) << qPrintable(got.toString()) << " / " << qPrintable(want.toString());
            }
        }
    }
}

TEST_F(KeptReadsTest, EveryUseSeesTheNewestCommittedRowsAndNoTransactionStaysOpen)
{
    KeptReads reads(db());
    EXPECT_EQ(count(reads, "K"), 0);
    EXPECT_TRUE(openReadTransactions(db()).isEmpty());
    exec("INSERT INTO LOC_PDC (PDC_NO) VALUES ('K1')");
    EXPECT_EQ(count(reads, "K"), 1);
    {
        // A batch is one read-only read-committed transaction, open until its end: rows
        // committed meanwhile are seen at its next statement.
        KeptReads::Batch batch(reads);
        EXPECT_EQ(count(reads, "K"), 1);
        // ro=1 is the read-only flag; iso=2 is read committed with record versions.
        EXPECT_EQ(openReadTransactions(db()), QStringList{"ro=1 iso=2"});
        exec("INSERT INTO LOC_PDC (PDC_NO) VALUES ('K2')");
        EXPECT_EQ(count(reads, "K"), 2);
        batch.end();
        EXPECT_TRUE(openReadTransactions(db()).isEmpty());
    }
    // After a reconnect the statement is prepared again on the new attachment.
    db().close();
    std::vector<QVariantList> rows;
    QString error;
    EXPECT_FALSE(reads.select(kCount, {"K"}, 1, &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(db().open());
    // K1 and K2 were committed before the close, so the same KeptReads object must find both
    // again.
    EXPECT_EQ(count(reads, "K"), 2);
}

TEST_F(KeptReadsTest, ErrorsAreReported)
{
    KeptReads reads(db());
    std::vector<QVariantList> rows;
    QString error;
    EXPECT_FALSE(reads.select("SELECT NO_SUCH FROM LOC_PDC", {}, 1, &rows, &error));
    EXPECT_TRUE(error.contains("NO_SUCH")) << qPrintable(error);
    error.clear();
    // The statement has one parameter and gets no value.
    EXPECT_FALSE(reads.select(kCount, {}, 1, &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    // A value wider than its parameter is refused, never cut.
    error.clear();
    // A value cut to 20 characters would still run and give a count, so the loss would go
    // unnoticed.
    EXPECT_FALSE(reads.select(kCount, {QString(21, 'K')}, 1, &rows, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count(reads, "K"), 0);
}
