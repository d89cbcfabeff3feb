/*
 * Moves saved sales from their live tables to the voided ones, on the database and without a
 * window. The tests store sales, build a Request with saleVoid() or voucherVoid(), change it where
 * a case needs that, and pass it to run(). run() copies header and lines, deletes the originals
 * with their side rows and calls beforeCommit, all in one transaction. The outcome, the error text
 * and the row counts on both sides then show that either everything happened or nothing did.
 * locate() answers where a sale stands before and after.
 */
#include "reports/SavedSaleVoid.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

using SavedSaleVoid::Found;
using SavedSaleVoid::Outcome;

// The helpers share one sale date, 115/03/02, so the tests tell sales apart by number and table
// alone.
class SavedSaleVoidTest : public StationFixture {
protected:
    // A saved sale: a header with a value in every copied column, its lines and side rows.
    void saveSale(const QString& main, const QString& mast, const QString& salNo, int lineCount)
    {
        // REASON, ORG_DATE, ORG_NO and CHG_PUBLE are filled too although a sale's void does not
        // copy them: only then does a null in the voided header show that they were left out.
        // Table names are put into the text, since only values can be bound.
        exec(QStringLiteral("INSERT INTO %1 (SAL_DATE, SAL_NO, MCH_NO, CO_NO, CO_CODE, SAL_TIME, CST_NO, HU_PER, "
                            "CLASS_NO, MAN_CODE, USE_TYPE, TAB_NO, SAL_AMT, DISCOUNT, DIS_TTT, REL_SAL, CASH, VISA, "
                            "DISROL, GIVE, PDCSHET, REL_RCV, CHANGE, I_POINT, U_POINT, MAN_SALE, ICASH_GIVE, "
                            "VISA_MODE, VISA_NO, DIS_NO, DIS_PER, DIS_PRICE, C_AMT, C_POINT, CR_FLAG, IC_CARD, IC_AMT, "
                            "N_RECAMT, THEA_AMT, POINT_CASH, POINT_RATE, INV3_SW, INV3_MODE, REASON, ORG_DATE, "
                            "ORG_NO, CHG_PUBLE, PUB_SAL_NO, TRN_CODE) VALUES ('115/03/02', ?, '0001', 'AB123456', "
                            "'1', '10:15:00', 'M001', '2', '1', '00007', '外送', 'T1', '150', '0', '5', '145', "
                            "'100', '45', '0', '0', '30', '175', '30', 3, 1, 'Y', 2, '2', '4311', '1', '90', '10', "
                            "7, 8, 'Y', 'CARD9', 30, 11, 4, 6, 0.5, '7', 'A', '0.客人改單', '115/03/01', "
                            "'000100003', '1', '0042', 'X')")
                 .arg(main),
             {salNo});
        // Lines count from 1, so two lines are 01 with P1 and 02 with P2; the rollback test relies
        // on P2 being the second. A count of 0 stores a header alone.
        for (int i = 1; i <= lineCount; ++i)
            exec(QStringLiteral("INSERT INTO %1 (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, CO_NAME, SAL_QTY, U_PRICE, PER, "
                                "PER_AMT, AMT, SAL_CODE, V_CODE, BAR_CODE, TAX_KIND, BAT_CODE, V_BAR_CODE, V_PDC_NO, "
                                "PAK_QTY, ORG_QTY, ORG_PRICE, TBAR_CODE, BILLID_NO, DIS_PER, DIS_AMT, TTT_AMT, "
                                "TTT_AMT_N, RDD_PRICE, DIS_SHARE, TTT_SHARE, TEMPPRODID, HEA_TAX, HEA_AMT, STD_PRICE, "
                                "PDC_NAME, TASTE, TEMP_NO, DRINK_TYPE, TRN_CODE) VALUES ('115/03/02', ?, ?, ?, "
                                "'AB12345678', '2', '  50.0', '90', '5', '95', '01', '1', 'B1', '1', '0', 'VB1', "
                                "'VP1', '1', '2', '50', 'TB1', 'MMS1', '90', 1, 2, 3, 4, 5, 6, 'TMP1', 1, 2, 50, "
                                "'紅茶', '珍珠', '少冰', '外帶', 'X')")
                     .arg(mast),
                 {salNo, QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("P%1").arg(i)});
    }
    // One row in each side table. A sale's void deletes the first three and leaves LOC_MAST_ADD,
    // which is why that one is filled as well.
    void sideRows(const QString& salNo)
    {
        exec("INSERT INTO POS_COST (SAL_DATE, SAL_NO) VALUES ('115/03/02', ?)", {salNo});
        exec("INSERT INTO LOC_GIVE (SAL_DATE, SAL_NO, PRICE, QTY, SAL_AMT) VALUES ('115/03/02', ?, 100, 1, 100)",
             {salNo});
        exec("INSERT INTO LOC_DISROL (SAL_DATE, SAL_NO, PRICE, QTY, SAL_AMT) VALUES ('115/03/02', ?, 10, 2, 20)",
             {salNo});
        exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/03/02', ?, '01', "
             "'3', 'T9')",
             {salNo});
    }
    int count(const QString& table, const QString& salNo)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = '115/03/02' AND SAL_NO = ?").arg(table),
                      {salNo})
            .toInt();
    }
    // Returns the first row found. The record holds its own values, so it stays usable after the
    // row is deleted. A missing row fails the test but does not stop it.
    QSqlRecord row(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& v : binds)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec());
        EXPECT_TRUE(q.next());
        return q.record();
    }
    // The default cancel date is three days after the sale date, so a void stamped with the sale
    // date would be noticed.
    SavedSaleVoid::Request saleRequest(const QString& salNo, const QString& canDate = "115/03/05")
    {
        return SavedSaleVoid::saleVoid("115/03/02", salNo, canDate);
    }
};

// A void moves the header and every line with exactly the listed columns, stamps the cancel
// date, removes the sale and its side rows, and leaves the drink options and other sales alone.
TEST_F(SavedSaleVoidTest, MovesListedColumnsAndRemovesTheSale)
{
    saveSale("LOC_MAIN", "LOC_MAST", "000100012", 2);
    // This sale differs only in its number and must keep all its rows, which shows that the
    // deletes go by number and not just by date.
    saveSale("LOC_MAIN", "LOC_MAST", "000100013", 1);
    sideRows("000100012");
    sideRows("000100013");

    // Both originals are read before the void, because run() deletes them. The second line is
    // taken to show that the copy goes beyond the first.
    const QSqlRecord srcHead = row("SELECT * FROM LOC_MAIN WHERE SAL_NO = ?", {"000100012"});
    const QSqlRecord srcLine = row("SELECT * FROM LOC_MAST WHERE SAL_NO = ? AND ORD_NO = '02'", {"000100012"});
    QString error;
    // Starts at -1, a value run() would not count, so the 2 below must have been written by it.
    int lines = -1;
    ASSERT_EQ(SavedSaleVoid::run(db(), saleRequest("000100012"), &error, &lines), Outcome::Moved) << qPrintable(error);
    EXPECT_EQ(lines, 2);

    const QSqlRecord head = row("SELECT * FROM LOC_MAID WHERE SAL_NO = ?", {"000100012"});
    // Goes through the list that run() itself copies by, so a column added there is compared here
    // without a change to the test.
    for (const QString& c : SavedSaleVoid::saleHeaderColumns())
        EXPECT_EQ(head.value(c), srcHead.value(c)) << qPrintable(c);
    EXPECT_EQ(head.value("CAN_DATE").toString(), "115/03/05");
    EXPECT_EQ(head.value("TRN_CODE").toString(), "");
    // The source had 'X' in TRN_CODE. The copy starts with an empty text, not with null, and
    // toString() alone would not tell the two apart.
    EXPECT_FALSE(head.value("TRN_CODE").isNull());
    for (const char* c : {"REASON", "ORG_DATE", "ORG_NO", "CHG_PUBLE"})
        EXPECT_TRUE(head.value(c).isNull()) << c;

    const QSqlRecord line = row("SELECT * FROM LOC_MASD WHERE SAL_NO = ? AND ORD_NO = '02'", {"000100012"});
    for (const QString& c : SavedSaleVoid::lineColumns())
        EXPECT_EQ(line.value(c), srcLine.value(c)) << qPrintable(c);
    EXPECT_EQ(line.value("PDC_NAME").toString(), "紅茶");
    EXPECT_EQ(line.value("CAN_DATE").toString(), "115/03/05");
    EXPECT_EQ(line.value("TRN_CODE").toString(), "");
    // Both were filled in the source line, so null means they were not copied.
    for (const char* c : {"TASTE", "TEMP_NO"})
        EXPECT_TRUE(line.value(c).isNull()) << c;

    for (const char* t : {"LOC_MAIN", "LOC_MAST", "POS_COST", "LOC_GIVE", "LOC_DISROL"}) {
        EXPECT_EQ(count(t, "000100012"), 0) << t;
        EXPECT_GE(count(t, "000100013"), 1) << t;
    }
    EXPECT_EQ(count("LOC_MASD", "000100012"), 2);
    EXPECT_EQ(count("LOC_MAST_ADD", "000100012"), 1);
}

// Where a key stands before and after a void; a second void finds nothing; the number is used
// as given, so an unpadded one names no sale.
TEST_F(SavedSaleVoidTest, LocateAndSecondVoid)
{
    saveSale("LOC_MAIN", "LOC_MAST", "000100012", 1);
    QString error;
    Found f = Found::None;
    struct Case {
        const char* salNo;
        Found before;
    };
    // "000112" is a number whose middle was not padded, and "0001" is just a register. Neither is
    // completed here: the caller must pass the full nine digits.
    for (const Case& c : {Case{"000100012", Found::InPair}, Case{"000112", Found::None}, Case{"0001", Found::None}}) {
        ASSERT_TRUE(SavedSaleVoid::locate(db(), "LOC_MAIN", "LOC_MAID", "115/03/02", c.salNo, &f, &error));
        EXPECT_EQ(f, c.before) << c.salNo;
    }
    // A sale that is not there is NotFound and not Failed, so a caller can tell a wrong number
    // from a database error.
    EXPECT_EQ(SavedSaleVoid::run(db(), saleRequest("000112"), &error), Outcome::NotFound);
    ASSERT_EQ(SavedSaleVoid::run(db(), saleRequest("000100012"), &error), Outcome::Moved) << qPrintable(error);
    ASSERT_TRUE(SavedSaleVoid::locate(db(), "LOC_MAIN", "LOC_MAID", "115/03/02", "000100012", &f, &error));
    EXPECT_EQ(f, Found::Voided);
    EXPECT_EQ(SavedSaleVoid::run(db(), saleRequest("000100012"), &error), Outcome::NotFound);
    // The second void added no copy: there is still one header and one line.
    EXPECT_EQ(count("LOC_MAID", "000100012"), 1);
    EXPECT_EQ(count("LOC_MASD", "000100012"), 1);
}

// A failure after the header copy (a line that cannot be stored) or a refusing step before the
// commit rolls everything back: no copy, the sale and its side rows in place.
TEST_F(SavedSaleVoidTest, FailureRollsBackEverything)
{
    // Lets the header and the line P1 through and refuses P2, so the copy breaks half-way. It is
    // on the voided table only, so the sale itself can still be stored.
    exec("ALTER TABLE LOC_MASD ADD CONSTRAINT CK_SAVED_VOID_TEST CHECK (PDC_NO <> 'P2')");
    saveSale("LOC_MAIN", "LOC_MAST", "000100012", 2);
    sideRows("000100012");

    struct Case {
        const char* name;
        bool lineFails;
    };
    // The order matters: the first case needs the constraint and the second drops it. The sale is
    // stored once for both, so the second case also depends on the first having rolled back.
    for (const Case& c : {Case{"line copy", true}, Case{"step before commit", false}}) {
        SavedSaleVoid::Request r = saleRequest("000100012");
        int seenInsideTransaction = -1;
        if (!c.lineFails) {
            // Keep the line copies storable: only the step refuses.
            exec("ALTER TABLE LOC_MASD DROP CONSTRAINT CK_SAVED_VOID_TEST");
            // Runs after the copies and before the commit, on the connection it is given, so its
            // query sees the header copy that is not committed yet: 1 inside the transaction, 0
            // after the rollback. Returning false with a text is how the step refuses.
            r.beforeCommit = [&](QSqlDatabase d, QString* e) {
                QSqlQuery q(d);
                q.exec("SELECT COUNT(*) FROM LOC_MAID");
                seenInsideTransaction = q.next() ? q.value(0).toInt() : -1;
                *e = "card write failed";
                return false;
            };
        }
        QString error;
        EXPECT_EQ(SavedSaleVoid::run(db(), r, &error), Outcome::Failed) << c.name;
        if (c.lineFails)
            EXPECT_TRUE(error.contains("CK_SAVED_VOID_TEST", Qt::CaseInsensitive)) << qPrintable(error);
        else {
            // The text of the step reaches the caller unchanged, so it can be shown as it is.
            EXPECT_EQ(error, "card write failed");
            EXPECT_EQ(seenInsideTransaction, 1);
        }
        // Both copies must be gone, also the header that had been stored before the failure.
        for (const char* t : {"LOC_MAID", "LOC_MASD"})
            EXPECT_EQ(count(t, "000100012"), 0) << c.name << t;
        EXPECT_EQ(count("LOC_MAIN", "000100012"), 1) << c.name;
        EXPECT_EQ(count("LOC_MAST", "000100012"), 2) << c.name;
        for (const char* t : {"POS_COST", "LOC_GIVE", "LOC_DISROL"})
            EXPECT_EQ(count(t, "000100012"), 1) << c.name << t;
    }
}

// A voucher moves into the voided voucher pair without its health surcharge and without side
// tables; a sale without lines moves as a header alone.
TEST_F(SavedSaleVoidTest, VoucherAndHeaderAlone)
{
    saveSale("LOC_MAIN_V", "LOC_MAST_V", "000100003", 0);
    // Side rows under the voucher's number. They belong to sales, so the void of a voucher must
    // leave them; the count at the end checks POS_COST.
    sideRows("000100003");
    const SavedSaleVoid::Request r = SavedSaleVoid::voucherVoid("115/03/02", "000100003", "115/03/02");
    QString error;
    int lines = -1;
    ASSERT_EQ(SavedSaleVoid::run(db(), r, &error, &lines), Outcome::Moved) << qPrintable(error);
    // No lines is a normal result: the outcome is still Moved, with a count of 0.
    EXPECT_EQ(lines, 0);
    const QSqlRecord head = row("SELECT * FROM LOC_MAID_V WHERE SAL_NO = ?", {"000100003"});
    EXPECT_EQ(head.value("SAL_AMT").toString(), "150");
    EXPECT_NE(head.value("THEA_AMT").toDouble(), 4.0);
    EXPECT_EQ(head.value("CAN_DATE").toString(), "115/03/02");
    EXPECT_EQ(count("LOC_MAIN_V", "000100003"), 0);
    // The voucher went to its own voided table and not to the one for sales.
    EXPECT_EQ(count("LOC_MAID", "000100003"), 0);
    EXPECT_EQ(count("POS_COST", "000100003"), 1);
}

// Table and column names go into the statement text: anything but the known ones is refused
// before a statement runs.
TEST_F(SavedSaleVoidTest, RefusesUnknownNames)
{
    saveSale("LOC_MAIN", "LOC_MAST", "000100012", 1);
    struct Case {
        const char* name;
        std::function<void(SavedSaleVoid::Request&)> change;
    };
    // Each case changes one thing in a request that is otherwise valid, so the refusal can only
    // come from that. CAN_DATE is a real column, but run() fills it from the cancel date, so
    // listing it would name it twice.
    const std::vector<Case> cases = {
        {"header table", [](SavedSaleVoid::Request& r) { r.toMain = "LOC_PDC"; }},
        {"line table", [](SavedSaleVoid::Request& r) { r.fromMast = "LOC_MAST; DROP TABLE LOC_PDC"; }},
        {"side table", [](SavedSaleVoid::Request& r) { r.alsoDelete << "LOC_PDC"; }},
        {"column", [](SavedSaleVoid::Request& r) { r.lineColumns << "PDC_NO) VALUES (1); --"; }},
        {"cancel date as a column", [](SavedSaleVoid::Request& r) { r.headerColumns << "CAN_DATE"; }},
    };
    for (const Case& c : cases) {
        // The request is built anew for each case, so changes do not add up. The sale is not: each
        // case needs it still in place after the one before.
        SavedSaleVoid::Request r = saleRequest("000100012");
        c.change(r);
        QString error;
        EXPECT_EQ(SavedSaleVoid::run(db(), r, &error), Outcome::Failed) << c.name;
        EXPECT_FALSE(error.isEmpty()) << c.name;
        EXPECT_EQ(count("LOC_MAIN", "000100012"), 1) << c.name;
        EXPECT_EQ(count("LOC_MAID", "000100012"), 0) << c.name;
    }
    Found f;
    QString error;
    // locate() checks its table names too. It returns false, which is an error, and not true with
    // Found::None, which would mean that the sale does not exist.
    EXPECT_FALSE(SavedSaleVoid::locate(db(), "LOC_PDC", "LOC_MAID", "115/03/02", "000100012", &f, &error));
}

}  // namespace
