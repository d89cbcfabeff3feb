// A read copied into memory leaves nothing open on the connection: whatever it gave (rows, a
// part of them, none, a failure), the statement and the transaction it ran in have ended when
// the routine returns, so the caller can tell the cashier anything with nothing held on the link.
#include "core/SqlExec.h"

#include "tests/support/StationFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

namespace {

using ReadRowsTest = StationFixture;

// The transactions the connection has open besides the one this count runs in.
int otherTransactions(QSqlDatabase db)
{
    QSqlQuery q(db);
    if (!q.exec("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION")
        || !q.next())
        return -1;
    return q.value(0).toInt();
}

}  // namespace

TEST_F(ReadRowsTest, EveryOutcomeEndsTheStatementAndItsTransaction)
{
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('701', 'A', 'x')");
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('702', 'B', 'y')");
    const QString staff = QStringLiteral("SELECT LAB_NO, CNAME FROM LOC_PERS WHERE LAB_NO STARTING WITH ? ORDER BY LAB_NO");
    struct Case {
        const char* name;
        std::function<bool(QList<QSqlRecord>*, QString*)> read;
        bool ok;
        QStringList labNos;  // LAB_NO of the rows, read by field name
    } cases[] = {
        {"every row", [&](auto* r, auto* e) { return readRows(db(), staff, {"70"}, r, e); }, true, {"701", "702"}},
        {"the first only", [&](auto* r, auto* e) { return readRows(db(), staff, {"70"}, r, e, 1); }, true, {"701"}},
        {"no row", [&](auto* r, auto* e) { return readRows(db(), staff, {"79"}, r, e); }, true, {}},
        {"a refused read", [&](auto* r, auto* e) { return readRows(db(), "SELECT NO_SUCH FROM LOC_PERS", {}, r, e); },
         false, {}},
        {"a refused write", [&](auto*, auto* e) { return runEnded(db(), "UPDATE NO_SUCH SET A = 1", {}, e); }, false, {}},
        {"a write", [&](auto*, auto* e) { return runEnded(db(), "UPDATE LOC_PERS SET CNAME = 'C' WHERE LAB_NO = ?", {"702"}, e); },
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(otherTransactions(db()), 0);
        QList<QSqlRecord> rows;
        QString error;
        EXPECT_EQ(c.read(&rows, &error), c.ok) << qPrintable(error);
        EXPECT_EQ(error.isEmpty(), c.ok);
        QStringList labNos;
        for (const QSqlRecord& r : rows)
            labNos << r.value(QStringLiteral("LAB_NO")).toString().trimmed();
        EXPECT_EQ(labNos, c.labNos);
        EXPECT_EQ(otherTransactions(db()), 0);
    }
    EXPECT_EQ(scalar("SELECT CNAME FROM LOC_PERS WHERE LAB_NO = '702'").toString().trimmed(), QStringLiteral("C"));
    // The throwing form gives the same rows and throws the engine's message.
    EXPECT_EQ(readRows(db(), staff, {"70"}).size(), 2);
    EXPECT_THROW(readRows(db(), "SELECT NO_SUCH FROM LOC_PERS", {}), std::runtime_error);
    EXPECT_EQ(otherTransactions(db()), 0);
}
