/*
 * Moves the header and line rows of one sale into a voided pair and removes them, along with its
 * side rows, from where they were. saleVoid or voucherVoid fills a Request, and run checks its
 * names, moves the header, then the lines, clears the side tables, calls beforeCommit and commits.
 * All of it happens on one connection in one transaction, so a failure at any step undoes the
 * earlier ones. locate only reads, and tells a caller where a key stands.
 */
#include "reports/SavedSaleVoid.h"

#include "checkout/SaleRows.h"
#include "core/SaleTables.h"
#include "core/SqlExec.h"

#include <QList>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

namespace SavedSaleVoid {

namespace {

// The columns shared by the sale and voucher headers, split where the sale layout has THEA_AMT in
// between. The two header lists copy these objects on their first call, so that call must come
// after static initialisation.
const QStringList kHeaderBase = {
    "SAL_DATE", "SAL_NO",    "MCH_NO",    "CO_NO",     "CO_CODE",    "SAL_TIME",   "CST_NO",   "HU_PER",
    "CLASS_NO", "MAN_CODE",  "USE_TYPE",  "TAB_NO",    "SAL_AMT",    "DISCOUNT",   "DIS_TTT",  "REL_SAL",
    "CASH",     "VISA",      "DISROL",    "GIVE",      "PDCSHET",    "REL_RCV",    "CHANGE",   "I_POINT",
    "U_POINT",  "MAN_SALE",  "ICASH_GIVE", "VISA_MODE", "VISA_NO",   "DIS_NO",     "DIS_PER",  "DIS_PRICE",
    "C_AMT",    "C_POINT",   "CR_FLAG",   "IC_CARD",   "IC_AMT",     "N_RECAMT",
};
const QStringList kHeaderTail = {"POINT_CASH", "POINT_RATE", "INV3_SW", "INV3_MODE"};

// Accepts a plain name such as "SAL_NO". A qualified name such as "A.SAL_NO", or one with a blank
// or comma, is refused.
bool isIdentifier(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Table and column names go into the statement text, so only the known ones pass.
QString checkRequest(const Request& r)
{
    for (const QString& t : {r.fromMain, r.fromMast, r.toMain, r.toMast})
        if (!SaleTables::isSaleTable(t))
            return QStringLiteral("not a sale table: %1").arg(t);
    for (const QString& t : r.alsoDelete)
        if (!saleSideTables().contains(t, Qt::CaseInsensitive))
            return QStringLiteral("not a side table of a sale: %1").arg(t);
    // CAN_DATE and TRN_CODE are refused in any letter case because copyRows adds both itself, and
    // the INSERT would otherwise name a column twice.
    for (const QStringList* list : {&r.headerColumns, &r.lineColumns})
        for (const QString& c : *list)
            if (!isIdentifier(c) || c.compare(QLatin1String("CAN_DATE"), Qt::CaseInsensitive) == 0
                || c.compare(QLatin1String("TRN_CODE"), Qt::CaseInsensitive) == 0)
                return QStringLiteral("not a column to copy: %1").arg(c);
    if (r.headerColumns.isEmpty() || r.lineColumns.isEmpty())
        return QStringLiteral("no columns to copy");
    return QString();
}

// Every row under the key, each as its values in column order.
bool readRows(QSqlDatabase db, const QString& table, const QStringList& columns, const QString& orderBy,
              const Request& r, QList<QVariantList>* rows, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The names come from a request that checkRequest has passed, while the key is bound. The
    // two-argument arg fills both places in one pass.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(columns.join(", "), table);
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + orderBy;
    if (!execBound(q, sql, {r.salDate, r.salNo}, error))
        return false;
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < columns.size(); ++i)
            v << q.value(i);
        // Rows are gathered in memory, so the reading is over before the first copy is written.
        // run also takes its line count from this list.
        rows->append(v);
    }
    return true;
}

// Each row's values must be in the order of columns, since the cancel date and TRN_CODE are added
// behind both. The first failing insert ends the loop, and an empty list succeeds without writing.
bool copyRows(QSqlQuery& q, const QString& table, const QStringList& columns, const QList<QVariantList>& rows,
              const QString& canDate, QString* error)
{
    const QString sql = saleInsertSql(table, columns + QStringList{"CAN_DATE", "TRN_CODE"});
    for (const QVariantList& row : rows)
        if (!execBound(q, sql, row + QVariantList{canDate, QString(QLatin1String(""))}, error))
            return false;
    return true;
}

// A DELETE that matches nothing is not an SQL error, so a sale without rows in a side table still
// passes.
bool deleteKey(QSqlQuery& q, const QString& table, const Request& r, QString* error)
{
    return execBound(q, QStringLiteral("DELETE FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(table),
                     {r.salDate, r.salNo}, error);
}

// The return value says whether the query ran and *found whether a row was there. On failure
// *found is left as it was.
bool exists(QSqlDatabase db, const QString& table, const QString& salDate, const QString& salNo, bool* found,
            QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(table),
                   {salDate, salNo}, error))
        return false;
    *found = q.next();
    return true;
}

}  // namespace

const QStringList& saleHeaderColumns()
{
    static const QStringList c = kHeaderBase + QStringList{"THEA_AMT"} + kHeaderTail;
    return c;
}

const QStringList& voucherHeaderColumns()
{
    static const QStringList c = kHeaderBase + kHeaderTail;
    return c;
}

const QStringList& lineColumns()
{
    static const QStringList c = {
        "SAL_DATE",  "SAL_NO",    "ORD_NO",    "PDC_NO",    "CO_NAME",   "SAL_QTY",    "U_PRICE",   "PER",
        "PER_AMT",   "AMT",       "SAL_CODE",  "V_CODE",    "BAR_CODE",  "TAX_KIND",   "BAT_CODE",  "V_BAR_CODE",
        "V_PDC_NO",  "PAK_QTY",   "ORG_QTY",   "ORG_PRICE", "TBAR_CODE", "BILLID_NO",  "DIS_PER",   "DIS_AMT",
        "TTT_AMT",   "TTT_AMT_N", "RDD_PRICE", "DIS_SHARE", "TTT_SHARE", "TEMPPRODID", "HEA_TAX",   "HEA_AMT",
        "STD_PRICE", "PDC_NAME",
    };
    return c;
}

const QStringList& saleSideTables()
{
    static const QStringList t = {"POS_COST", "LOC_GIVE", "LOC_DISROL"};
    return t;
}

// Fills everything but beforeCommit, which a caller can set on the returned request before run.
Request saleVoid(const QString& salDate, const QString& salNo, const QString& canDate)
{
    Request r;
    r.fromMain = QStringLiteral("LOC_MAIN");
    r.fromMast = QStringLiteral("LOC_MAST");
    r.toMain = QStringLiteral("LOC_MAID");
    r.toMast = QStringLiteral("LOC_MASD");
    r.headerColumns = saleHeaderColumns();
    r.lineColumns = lineColumns();
    r.salDate = salDate;
    r.salNo = salNo;
    r.canDate = canDate;
    r.alsoDelete = saleSideTables();
    return r;
}

// Starts from the sale request to share the key, cancel date and line columns, then replaces the
// tables and header list. Anything later added to saleVoid applies to vouchers too unless it is
// overridden here.
Request voucherVoid(const QString& salDate, const QString& salNo, const QString& canDate)
{
    Request r = saleVoid(salDate, salNo, canDate);
    r.fromMain = QStringLiteral("LOC_MAIN_V");
    r.fromMast = QStringLiteral("LOC_MAST_V");
    r.toMain = QStringLiteral("LOC_MAID_V");
    r.toMast = QStringLiteral("LOC_MASD_V");
    r.headerColumns = voucherHeaderColumns();
    r.alsoDelete.clear();
    return r;
}

bool locate(QSqlDatabase db, const QString& main, const QString& voidedMain, const QString& salDate,
            const QString& salNo, Found* found, QString* error)
{
    // Both names are checked before either query, because exists puts them into the statement
    // text.
    for (const QString& t : {main, voidedMain})
        if (!SaleTables::isSaleTable(t)) {
            *error = QStringLiteral("not a sale table: %1").arg(t);
            return false;
        }
    bool in = false;
    if (!exists(db, main, salDate, salNo, &in, error))
        return false;
    // The voided table is not consulted here, so a key present in both pairs is reported as
    // InPair.
    if (in) {
        *found = Found::InPair;
        return true;
    }
    if (!exists(db, voidedMain, salDate, salNo, &in, error))
        return false;
    *found = in ? Found::Voided : Found::None;
    return true;
}

Outcome run(QSqlDatabase db, const Request& r, QString* error, int* lines)
{
    // Checked before the transaction opens, so a refused request has nothing to roll back.
    const QString bad = checkRequest(r);
    if (!bad.isEmpty()) {
        *error = bad;
        return Outcome::Failed;
    }
    if (!db.transaction()) {
        *error = db.lastError().text();
        return Outcome::Failed;
    }
    QList<QVariantList> heads, mast;
    bool ok = readRows(db, r.fromMain, r.headerColumns, QString(), r, &heads, error);
    // A failed read also leaves heads empty, so ok is tested first: that case must end as Failed
    // with its error text, not as NotFound.
    if (ok && heads.isEmpty()) {
        db.rollback();
        return Outcome::NotFound;
    }
    {
        // The block ends this query before beforeCommit and the commit, so it is no longer active
        // on the connection by then.
        QSqlQuery q(db);
        // Each step runs only while ok holds, so the first failure skips the rest and its error
        // text is not overwritten.
        ok = ok && copyRows(q, r.toMain, r.headerColumns, heads, r.canDate, error);
        ok = ok && deleteKey(q, r.fromMain, r, error);
        // A header without lines is not an error: nothing is copied and the sale still moves, with
        // a line count of 0.
        ok = ok && readRows(db, r.fromMast, r.lineColumns, QStringLiteral("ORD_NO"), r, &mast, error);
        ok = ok && copyRows(q, r.toMast, r.lineColumns, mast, r.canDate, error);
        ok = ok && deleteKey(q, r.fromMast, r, error);
        for (const QString& t : r.alsoDelete)
            ok = ok && deleteKey(q, t, r, error);
        q.finish();
    }
    // Called last, so an effect outside the database, which a rollback cannot undo, comes after
    // all row work has succeeded. Only the commit can still fail.
    if (ok && r.beforeCommit)
        ok = r.beforeCommit(db, error);
    if (ok && db.commit()) {
        if (lines)
            *lines = int(mast.size());
        return Outcome::Moved;
    }
    // ok is still true only when the commit itself failed, as other failures have already set
    // *error. The text is fetched before the rollback, which may replace it.
    if (ok)
        *error = db.lastError().text();
    db.rollback();
    return Outcome::Failed;
}

}  // namespace SavedSaleVoid
