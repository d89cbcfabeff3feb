/*
 * Stores one sale as a single transaction: old rows out, header in, invoice numbers taken, lines
 * in, card row in, then commit. writeSale wraps writeSaleOnce in the conflict retry, so an attempt
 * has to be repeatable from its start. A failure inside the transaction goes through one lambda
 * that records the text and rolls back. When the link breaks at the commit, saleStored can tell
 * later whether the sale arrived.
 */
#include "checkout/SaleWriter.h"

#include "checkout/SaleRows.h"
#include "core/SaleTables.h"
#include "core/StationLink.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Binds by position, so the values must stand in the order of the statement's placeholders. A
// prepared query may be run again with new values, as the line loop does.
bool run(QSqlQuery& q, const QVariantList& values, QString* error)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

bool prepare(QSqlQuery& q, const QString& sql, QString* error)
{
    if (q.prepare(sql))
        return true;
    *error = q.lastError().text();
    return false;
}

// A DELETE that finds no row still succeeds, so removing a sale that is not there is no failure.
bool removeSale(QSqlDatabase db, const QString& table, const QString& date, const QString& no, QString* error)
{
    QSqlQuery q(db);
    return prepare(q, QStringLiteral("DELETE FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(table), error)
        && run(q, {date, no}, error);
}

SaleWriteResult writeSaleOnce(QSqlDatabase db, SaleSnapshot& s, const SaleWriteHooks& hooks)
{
    SaleWriteResult r;
    r.step = QStringLiteral("Main");
    auto pause = [&](const QString& point) {
        if (hooks.pause)
            hooks.pause(point);
    };
    if (!SaleTables::isSaleTable(s.Tab_Main) || !SaleTables::isSaleTable(s.Tab_Mast)) {
        r.error = QStringLiteral("not a sale table: %1 / %2").arg(s.Tab_Main, s.Tab_Mast);
        return r;
    }
    // Built before takeInvoice runs, so nothing the hook changes in the snapshot reaches the
    // header. The line rows are built after it and see the Co_Name it set.
    const SaleRowResult header = saleHeaderRow(s);
    if (!db.transaction()) {
        r.error = db.lastError().text();
        return r;
    }
    auto fail = [&](const QString& error) {
        r.error = error;
        db.rollback();
        return r;
    };
    QString error;
    // Must come before the inserts: the removal goes by date and number, which the new rows share,
    // so later it would delete them too.
    if (!s.Chg_Sal_No.isEmpty()) {
        if (!removeSale(db, s.Tab_Main, s.Edit1, s.salNo(), &error)
            || !removeSale(db, s.Tab_Mast, s.Edit1, s.salNo(), &error))
            return fail(error);
    }
    // The earlier order is removed from the Loc_ pair, whatever pair this sale is written to.
    if (!s.Ed_REASON.trimmed().isEmpty()) {
        if (!removeSale(db, QStringLiteral("Loc_Main"), s.Ed_Org_Date, s.Ed_Org_No, &error)
            || !removeSale(db, QStringLiteral("Loc_Mast"), s.Ed_Org_Date, s.Ed_Org_No, &error))
            return fail(error);
    }
    pause(QStringLiteral("removals"));
    if (!header.ok())
        return fail(QStringLiteral("a header value is not a number"));
    {
        QSqlQuery q(db);
        if (!prepare(q, saleInsertSql(s.Tab_Main, header.row.columns), &error) || !run(q, header.row.values, &error))
            return fail(error);
    }
    pause(QStringLiteral("header"));
    if (hooks.takeInvoice) {
        const QString refusal = hooks.takeInvoice(s);
        if (!refusal.isEmpty()) {
            r.refusal = refusal;
            return fail(refusal);
        }
    }
    r.step = QStringLiteral("Mast");
    {
        QSqlQuery q(db);
        // Prepared once for all lines, so each row from saleLineRow must hold its values in the
        // order of saleLineColumns.
        if (!prepare(q, saleInsertSql(s.Tab_Mast, saleLineColumns()), &error))
            return fail(error);
        for (int k = 0; k < s.lines.size(); ++k) {
            const SaleRowResult line = saleLineRow(s, s.lines.at(k));
            if (!line.ok())
                return fail(QStringLiteral("line %1: a value cannot be stored").arg(k + 1));
            if (!run(q, line.row.values, &error))
                return fail(error);
            pause(QStringLiteral("line %1").arg(k + 1));
        }
    }
    if (s.cardApproved) {
        const SaleRow card = saleCardRow(s);
        QSqlQuery q(db);
        if (!prepare(q, saleInsertSql(QStringLiteral("CREDIT_CARD"), card.columns), &error)
            || !run(q, card.values, &error))
            return fail(error);
        pause(QStringLiteral("card"));
    }
    if (hooks.beforeCommit) {
        error = hooks.beforeCommit();
        if (!error.isEmpty())
            return fail(error);
    }
    if (!s.Chg_Sal_No.isEmpty()) {
        // The earlier rows of a changed sale carry its number too: the rows this transaction
        // writes are told from them by its number.
        QSqlQuery q(db);
        // Has to run on this connection before the commit, as afterwards the number would be
        // another transaction's. RDB$DATABASE holds exactly one row, so one value comes back.
        if (!q.exec(QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")) || !q.next())
            return fail(q.lastError().text());
        r.transactionId = q.value(0).toLongLong();
    }
    // Comes before commitGoing because it can still refuse; commitGoing returns nothing and so
    // cannot stop the commit.
    if (hooks.dueGoing) {
        error = hooks.dueGoing(s, r.transactionId);
        if (!error.isEmpty()) {
            // The scratch database refused the record (a full disk, say): the cashier is told
            // why, and settles again once it is mended.
            r.refusal = error + QStringLiteral("\r本筆未存檔, 請排除問題後再按 [F10] 結帳.\r\r請按 [Enter] 鍵繼續.");
            return fail(error);
        }
    }
    if (hooks.commitGoing)
        hooks.commitGoing(s, r.transactionId);
    pause(QStringLiteral("commit"));
    if (!db.commit()) {
        // Read before fail rolls back, since the rollback may replace the connection's last error.
        const QString e = db.lastError().text();
        r.outcomeUnknown = StationLink::isLostConnection(e);
        return fail(e);
    }
    r.ok = true;
    return r;
}

}  // namespace

// True means the look-up worked, not that the sale is there: no matching row gives true with
// *stored false. RDB$RECORD_VERSION is the number of the transaction that wrote the row, so a
// changed sale's old header is not taken for the new one.
bool saleStored(QSqlDatabase db, const SaleSnapshot& s, qint64 transactionId, bool* stored, QString* error)
{
    *stored = false;
    if (!SaleTables::isSaleTable(s.Tab_Main)) {
        *error = QStringLiteral("not a sale table: %1").arg(s.Tab_Main);
        return false;
    }
    QSqlQuery q(db);
    const QString sql = QStringLiteral("SELECT RDB$RECORD_VERSION FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?");
    if (!prepare(q, sql.arg(s.Tab_Main), error) || !run(q, {s.Edit1, s.salNo()}, error))
        return false;
    while (q.next())
        if (s.Chg_Sal_No.isEmpty() || q.value(0).toLongLong() == transactionId)
            *stored = true;
    return true;
}

SaleWriteResult writeSale(QSqlDatabase db, SaleSnapshot& s, const SaleWriteHooks& hooks)
{
    // The invoice roll row is one for every register of the database: a save that meets another
    // register's save on it is rolled back and written again from the start (bounded), so the
    // cashier never sees the other register's save as an error.
    SaleWriteResult r;
    QString error;
    StationLink::retryOnConflict(
        db,
        [&](QString* e) {
            // The result is replaced at each attempt, but the snapshot is not reset: takeInvoice
            // may meet Co_Name values set by the attempt before.
            r = writeSaleOnce(db, s, hooks);
            *e = r.error;
            return r.ok;
        },
        &error);
    if (!r.ok && r.error != error) {
        // The bound was spent: the cashier is told so, with the engine's last words.
        r.error = error;
        // The refusal text is shown as it stands, so it has to change along with the error.
        if (!r.refusal.isEmpty())
            r.refusal = error;
    }
    return r;
}
