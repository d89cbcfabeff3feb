/*
 * Runs the station's connect-time schema migration on a live Firebird database and compares the
 * resulting system tables and data with expected layouts. The tests bring the fixture's database
 * into some starting state, usually by dropping tables and rebuilding them in an older form, then
 * call the connect handler again through reconnect(). Results are read back as short texts such as
 * "SAL_NO:V9!" by the schema_test helpers, so one list comparison covers names, types, NOT NULL
 * and order. The same layout constants serve as the expected result and, cut short and narrowed,
 * as the source of the old tables.
 */
#include "core/Dialogs.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "tests/core/SchemaTestSupport.h"
#include "tests/support/StationFixture.h"

#include <QMap>
#include <QSqlError>
#include <QSqlQuery>

using namespace schema_test;

namespace {

// A sale header and a sale line table on a new database, column by column.
const QStringList kHeader = QString(
    "SAL_DATE:V10! SAL_NO:V9! MCH_NO:V4 CO_NO:V8 CO_CODE:V1 SAL_TIME:V8 CST_NO:V20 HU_PER:V2 CLASS_NO:V1 "
    "MAN_CODE:V5 SAL_AMT:V7 DISCOUNT:V5 DIS_TTT:V5 REL_SAL:V7 CASH:V7 VISA:V7 DISROL:V7 GIVE:V7 PDCSHET:V7 "
    "REL_RCV:V7 CHANGE:V7 VISA_NO:V20 USE_TYPE:V4 TAB_NO:V5 TRN_CODE:V1 I_POINT:D U_POINT:D MAN_SALE:V1 "
    "VISA_MODE:V1 ICASH_GIVE:D DIS_NO:V1 DIS_PER:V3 DIS_PRICE:V5 C_AMT:D C_POINT:D IC_CARD:V20 IC_AMT:D "
    "N_RECAMT:D POINT_CASH:D POINT_RATE:D CHG_PUBLE:V1 SHET_YN:V1 CR_FLAG:V1 REASON:V10 ORG_DATE:V10 ORG_NO:V9 "
    "CAN_DATE:V10 PUB_CARDTYPE:V1 PUB_SAL_NO:V10 INV3_SW:V2 INV3_MODE:V2 THEA_AMT:D CONSUMER:D").split(' ');

// Entry order carries meaning, since new tables are compared in position order and the
// old-database test takes the first 33 entries, up to PRN_OK, as its old table. The literal is
// joined from several pieces, so each piece except the last must end with a space. Otherwise two
// columns would fuse into one entry.
const QStringList kLines = QString(
    "SAL_DATE:V10! SAL_NO:V9! ORD_NO:V3! PDC_NO:V20! CO_NAME:V10 SAL_QTY:V5 U_PRICE:V10 PER:V2 PER_AMT:V5 "
    "SAL_CODE:V2 V_CODE:V1 AMT:V10 TASTE:V60 TEMP_NO:V20 TRN_CODE:V1 BAR_CODE:V15 TAX_KIND:V10 BAT_CODE:V1 "
    "V_BAR_CODE:V15 V_PDC_NO:V15 PAK_QTY:V8 ORG_QTY:V8 ORG_PRICE:V8 TBAR_CODE:V20 RDD_PRICE:D BILLID_NO:V20 "
    "DIS_PER:V2 DIS_AMT:D TTT_AMT:D TTT_AMT_N:D DIS_SHARE:D TTT_SHARE:D PRN_OK:V2 HEA_TAX:D HEA_AMT:D "
    "STD_PRICE:D POINT_YN:V1 STD_PRICE_BAS:D TEMPPRODID:V20 CALORIE:D CALORIE_ADD:D CAN_DATE:V10 PRICE_ADD:V10 "
    "STASTE_NO:V100 GET_KEY:V20 GET_TYPE:V20 PRN_QTY:D VIP_PRICE:D STD_PRICE_O:D VIP_PRICE_O:D STD_PRICE_INI:D "
    "GEN_PRICE:D P_PRICE:D P_PRICE2:D N_PRICE:D SUB_AMT:D PDC_NAME:V40 TAG_PRN:V1 DRINK_TYPE:V4").split(' ');

// The first name of a pair has the kHeader layout, the second the kLines layout. A new pair added
// here gets its columns, indexes and lack of a primary key checked by the first test.
const char* const kPairs[][2] = {
    {"LOC_MAIN", "LOC_MAST"},           {"LOC_MAID", "LOC_MASD"},     {"LOC_MAIN_V", "LOC_MAST_V"},
    {"LOC_MAIN_TEST", "LOC_MAST_TEST"}, {"LOC_RTN", "LOC_RTNM"},      {"LOC_MAIN_CHG", "LOC_MAST_CHG"},
    {"LOC_MAIN_OK", "LOC_MAST_OK"},     {"LOC_MAIN_S", "LOC_MAST_S"}, {"LOC_MAID_V", "LOC_MASD_V"},
};

// CREATE TABLE from "NAME:TYPE" columns, some types replaced by older ones.
QString oldTable(const QString& name, const QStringList& cols, const QMap<QString, QString>& older)
{
    QStringList defs;
    for (const QString& c : cols) {
        const QString col = c.section(':', 0, 0);
        // An override replaces the whole type, including the "!" mark. A NOT NULL column listed in
        // older therefore becomes nullable unless its replacement also ends with "!".
        QString t = older.value(col, c.section(':', 1));
        // Read before the mark is removed, because the type comparison and the length below need
        // the bare code: "V9!" becomes nn = true and t = "V9".
        const bool nn = t.endsWith('!');
        t.remove('!');
        const QString sql = t == "D" ? "DOUBLE PRECISION" : t == "I" ? "INTEGER" : "VARCHAR(" + t.mid(1) + ")";
        defs << col + ' ' + sql + (nn ? " NOT NULL" : "");
    }
    // The statement creates columns only, without a primary key or an index.
    return QString("CREATE TABLE %1 (%2)").arg(name, defs.join(", "));
}

// Replaces the real companion programs: the test sets which ones exist and whether starting works,
// and reads afterwards which were started. Nothing is launched.
class FakeCompanions : public ICompanions {
public:
    QStringList present, started;
    bool startFails = false;
    bool exists(const QString& f) override { return present.contains(f); }
    bool start(const QString& f, const QStringList&) override
    {
        // Recorded before the result is decided, so a failed start also appears in the list. The
        // last part of the version test relies on this.
        started << f;
        return !startFails;
    }
    bool isRunning(const QString&) override { return false; }
    bool postKey(const QString&, const QString&) override { return false; }
};

class SchemaMigration : public StationFixture {
protected:
    // Calls the connect handler directly on the data module, without closing the connection first.
    // The return value and the end request are separate results: the handler can succeed and still
    // ask the program to end, as the version test shows.
    bool reconnect(bool* endRequested = nullptr)
    {
        bool end = false;
        // Cleared so that a text left by an earlier call in the same test can't be taken for this
        // call's error.
        m_error.clear();
        const bool ok = DM->Database1AfterConnect(&m_error, &end);
        if (endRequested)
            *endRequested = end;
        return ok;
    }
    bool hasView(const QString& v)
    {
        // Firebird keeps tables and views in the same system table, and only a view has a view
        // definition there. A table of the same name therefore does not count. The name is
        // compared exactly, so it must be given in upper case.
        return scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? AND RDB$VIEW_BLR IS NOT NULL", {v})
                   .toInt()
            == 1;
    }
    // Error text of the latest reconnect(), also used as the failure message of the assertions.
    QString m_error;
};

}  // namespace

TEST_F(SchemaMigration, NewDatabaseHasEverySaleTableWithItsExactLayoutAndIndex)
{
    // Guards the constants themselves: a missing space between two literal pieces would fuse two
    // columns and lower the count. The test stops here before such a list is compared with
    // eighteen tables.
    ASSERT_EQ(kHeader.size(), 53);
    ASSERT_EQ(kLines.size(), 59);
    for (const auto& p : kPairs) {
        EXPECT_EQ(columns(db(), p[0]), kHeader) << p[0];
        EXPECT_EQ(columns(db(), p[1]), kLines) << p[1];
        // indexes() returns its entries sorted by index name, so the expected list must be in that
        // order too: IDX_LOC_MAIN comes before IDX_LOC_MAIN_DESC.
        QStringList headerIndexes{QString("IDX_%1(SAL_DATE,SAL_NO)").arg(p[0])};
        if (QLatin1String(p[0]) == QLatin1String("LOC_MAIN"))  // the reprint list walks it from its end
            headerIndexes << "IDX_LOC_MAIN_DESC(SAL_DATE,SAL_NO,CLASS_NO,MAN_CODE,MCH_NO)";
        EXPECT_EQ(indexes(db(), p[0]), headerIndexes);
        EXPECT_EQ(indexes(db(), p[1]), QStringList{QString("IDX_%1(SAL_DATE,SAL_NO,ORD_NO,PDC_NO)").arg(p[1])});
        // The sale tables have no primary key even though their leading columns are NOT NULL; the
        // key columns are covered by the plain index checked above.
        EXPECT_EQ(primaryKey(db(), p[0]), QString()) << p[0];
        EXPECT_EQ(primaryKey(db(), p[1]), QString()) << p[1];
    }
}

TEST_F(SchemaMigration, NewDatabaseHasTheCreatedStationTables)
{
    const struct {
        const char* table;
        const char* columns;  // in order
        // Key columns in key order, joined by commas as primaryKey() returns them. An empty text
        // means the table must have no primary key.
        const char* key;
    } cases[] = {
        {"INV_WORD3", "INV_KEY:V4! INV_WORD:V2 INV_NO:V8", ""},
        {"GPROMOTION",
         "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 END_DATE:V10 REASON:V100 PROD_ID:V20 PROD_NAME:V50 "
         "PROD_BARCODE:V20 PD_ITEMID:V10 PSALE_FLAG:V10 PSALE_PRICE:D OLD_PRICE:D N_QTY:I G_PROD_ID:V20 "
         "G_PROD_NAME:V50 G_QTY:I STORE_ID:V10 TEMPPRODID:V20! VIP_PRICE:D SEC_DIS:V2 OVER_AMT:D",
         "MASTERBILLID,TEMPPRODID"},
        {"LOC_CHG", "SAL_DATE:V10! SAL_NO:V9! MAN_CODE:V10! STIME:V20 SAL_AMT:V10 QTY:V10 PRICE:V10 TRN_CODE:V1",
         "SAL_DATE,SAL_NO"},
        {"MESSAGE_MASTER", "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 END_DATE:V10 ITEMNAME:V20 REMARK:V100",
         "MASTERBILLID"},
        {"PERS_USE", "LAB_NO:V10! PG_NO:V3! PG_NAME:V30 APP_C:V1 DEL_C:V1 INQ_C:V1 PRN_C:V1 MOD_C:V1 VIEW_C:V1",
         "LAB_NO,PG_NO"},
        {"LOC_MAST_ADD",
         "SAL_DATE:V10! SAL_NO:V9! ORD_NO:V3! TYPE_NO:V1! PDC_NO:V20! PDC_NAME:V40 SAL_QTY:D U_PRICE:D ORG_PRICE:D "
         "CALORIE:D TEMPPRODID:V20",
         "SAL_DATE,SAL_NO,ORD_NO,TYPE_NO,PDC_NO"},
        {"LOC_TAG_GV", "ORD_NO:D LINE1:V40 LINE2:V40 LINE3:V40 LINE4:V40 LINE5:V40 LINE6:V40 LINE7:V20", ""},
        {"LOC_TAG", "ORD_NO:D PRN_NO:V10 NAME:V20 LINE1:V40 LINE2:V40 LINE3:V20", ""},
        {"LOC_TAG_OK", "ORD_NO:D PRN_NO:V10 NAME:V20 LINE1:V40 LINE2:V40 LINE3:V20", ""},
        {"POINT_PROMOTION",
         "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 INI_TIME:V10 END_DATE:V10 END_TIME:V10 POINT_COUNT:D REMARK:V60",
         "MASTERBILLID"},
        {"POINT_MASTER",
         "SAL_DATE:V10! SAL_NO:V10! MEMBER_ID:V20 I_POINT:D U_POINT:D DISROL:D POINT_COUNT:D TRN_CODE:V1",
         "SAL_DATE,SAL_NO"},
        {"FAC_PROMOTION",
         "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 INI_TIME:V10 END_DATE:V10 END_TIME:V10 PROVIDER_ID:V10 "
         "PROVIDER_NAME:V50 DISCOUNT:D SEC_DIS:V1 POINT_YN:V1",
         "MASTERBILLID"},
        {"PRODUCT2", "PROD_ID:V20! PROD_BARCODE:V20 PROVIDER_ID:V10 PROVIDER_NAME:V50", "PROD_ID"},
        {"PRODITEM_PROMOTION",
         "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 INI_TIME:V10 END_DATE:V10 END_TIME:V10 PD_ITEMID:V10 "
         "PD_ITEMNAME:V50 DISCOUNT:D SEC_DIS:V1 POINT_YN:V1",
         "MASTERBILLID"},
        {"PGPROMOTION",
         "MASTERBILLID:V20! BILL_DATE:V10 INI_DATE:V10 INI_TIME:V6 END_DATE:V10 END_TIME:V6 PSALE_PRICE:D "
         "TSALE_PRICE:D DIS_PRICE:D REMARK:V100 SEC_DIS:V1 TEMPPRODID:V20! PROD_ID:V20 PROD_BARCODE:V20 P_QTY:D "
         "SALE_PRICE:D R_PRICE:D P_RATE:D STD_COST:D POINT_YN:V1",
         "MASTERBILLID,TEMPPRODID"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(columns(db(), c.table), QString(c.columns).split(' ')) << c.table;
        EXPECT_EQ(primaryKey(db(), c.table), QString(c.key)) << c.table;
    }
    // Columns added to the tables the creation script makes.
    const QStringList added[] = {{"LOC_DATE", "DATE_AMT:D"},  {"LOC_DATE", "HOLDAY:V10"}, {"LOC_DATE", "CLASS_END:V6"},
                                 {"LOC_DATE", "WEATHER:V10"}, {"PROD_CLASS", "DM_YN:V1"}, {"LOC_PDC", "DM_YN:V1"},
                                 {"LOC_PDC", "ICE_YN:V1"},    {"LOC_PDC", "SUGAR_YN:V1"}, {"LOC_PDC", "CALORIE:D"},
                                 {"LOC_TASTE", "CALORIE:D"},  {"PROD_SUGAR", "CALORIE:D"}, {"LOC_TYPE", "TYPE_NAME:V50"}};
    // Only presence and type are checked here, not position, because the rest of these tables'
    // columns is not listed in this test.
    for (const QStringList& a : added)
        EXPECT_TRUE(columns(db(), a[0]).contains(a[1])) << qPrintable(a.join(' '));
}

TEST_F(SchemaMigration, SecondConnectChangesNothing)
{
    // The snapshot includes each table's format number, which Firebird raises when a table is
    // altered. An ALTER that leaves the visible columns the same would therefore still show up as
    // a difference.
    const QStringList before = snapshot(db());
    // The helpers return empty lists when a query fails, and two empty snapshots would compare as
    // equal. The minimum size rules out that false success.
    ASSERT_GT(before.size(), 500);
    ASSERT_TRUE(reconnect()) << qPrintable(m_error);
    EXPECT_EQ(snapshot(db()), before);
}

TEST_F(SchemaMigration, OldDatabaseReachesTheLayoutWithItsFillValues)
{
    // An older station: a header without the later columns, a line table before the price
    // columns, drink options keyed without TYPE_NO, repeated bar codes, a report view.
    for (const char* t : {"LOC_MAIN_OK", "LOC_MAST_OK", "LOC_MAST_ADD", "POINT_MASTER"})
        exec(QString("DROP TABLE %1").arg(t));
    // The old header: the first columns up to TRN_CODE, VISA_NO narrower; the old lines: the
    // columns up to PRN_OK and TEMPPRODID, TASTE narrower.
    exec(oldTable("LOC_MAIN_OK", kHeader.mid(0, 25), {{"CST_NO", "V8"}, {"VISA_NO", "V12"}}));
    // mid() returns a copy, so appending does not alter kLines. TEMPPRODID lands in place 34 here
    // but is the 39th entry of the layout, which is one reason why the comparison further down
    // sorts both sides.
    exec(oldTable("LOC_MAST_OK", kLines.mid(0, 33) << "TEMPPRODID:V20",
                  {{"TASTE", "V30"}, {"TEMP_NO", "V12"}, {"AMT", "V7"}, {"U_PRICE", "V8"}}));
    // CST_NO and VISA_NO are filled because both columns are widened from V8 and V12 to V20; their
    // values must come through unchanged.
    exec("INSERT INTO LOC_MAIN_OK (SAL_DATE, SAL_NO, CST_NO, VISA_NO, SAL_AMT) VALUES ('114/03/05', '000100001', "
         "'M1', 'V1', '100')");
    // Quantity and price are stored as text, so the rows cover a plain number, empty text,
    // letters, surrounding spaces and a negative. The product code 'P' is in none of the products
    // below, which leaves the bar code as the only link to a product price.
    const struct {
        const char* ord;
        QVariant qty, price;
        const char* bar;
    } lines[] = {
        {"1", "2", "35", "B1"},  // bar code of two products
        {"2", "1", "", "B2"},    // empty price
        {"3", "x", "abc", "NONE"},
        {"4", "3", " 12.5 ", "B2"},
        {"5", "1", "-8", "NONE"},
    };
    for (const auto& l : lines)
        exec("INSERT INTO LOC_MAST_OK (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, BAR_CODE) VALUES "
             "('114/03/05', '000100001', ?, 'P', ?, ?, '1', ?)",
             {l.ord, l.qty, l.price, l.bar});
    // P2 goes in before P1 with the same bar code and another price. A lookup that took the first
    // inserted row would give 50, while the expected lowest code gives 40.
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, STD_PRICE) VALUES ('P2', 'B1', 50)");
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, STD_PRICE) VALUES ('P1', 'B1', 40)");
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, STD_PRICE) VALUES ('P3', 'B2', 25)");
    exec("CREATE TABLE LOC_MAST_ADD (SAL_DATE VARCHAR(10) NOT NULL, SAL_NO VARCHAR(9) NOT NULL, ORD_NO VARCHAR(3) "
         "NOT NULL, PDC_NO VARCHAR(20) NOT NULL, PDC_NAME VARCHAR(40), PRIMARY KEY (SAL_DATE, SAL_NO, ORD_NO, PDC_NO))");
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, PDC_NO) VALUES ('114/03/05', '000100001', '1', 'S1')");
    // Two options of the same sale line, differing only in PDC_NO. They must both survive the
    // rebuild of the key, where both receive the same TYPE_NO.
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, PDC_NO) VALUES ('114/03/05', '000100001', '1', 'S2')");
    exec("CREATE TABLE POINT_MASTER (SAL_DATE VARCHAR(10) NOT NULL, SAL_NO VARCHAR(10) NOT NULL, MEMBER_ID VARCHAR(20), "
         "PRIMARY KEY (SAL_DATE, SAL_NO))");
    // This row exists before POINT_COUNT does, so it shows which value the migration gives to old
    // rows.
    exec("INSERT INTO POINT_MASTER (SAL_DATE, SAL_NO) VALUES ('114/03/05', '1')");
    exec("CREATE VIEW VIEW_POS AS SELECT SAL_DATE FROM LOC_MAIN");
    // A view on a view: Firebird refuses to drop VIEW_POS while VIEW_POS2 depends on it, so the
    // migration has to remove the dependent one first.
    exec("CREATE VIEW VIEW_POS2 AS SELECT SAL_DATE FROM VIEW_POS");

    ASSERT_TRUE(reconnect()) << qPrintable(m_error);

    EXPECT_FALSE(hasView("VIEW_POS"));
    EXPECT_FALSE(hasView("VIEW_POS2"));
    // Every column of the layouts, with the layouts' types (old columns keep their place).
    for (const auto& [table, expected] : {std::pair{"LOC_MAIN_OK", kHeader}, std::pair{"LOC_MAST_OK", kLines}}) {
        // Sorted on both sides because added columns go behind the existing ones, so the order
        // differs from that of a new table while the set of names and types must be equal.
        QStringList got = columns(db(), table), want = expected;
        got.sort();
        want.sort();
        EXPECT_EQ(got, want) << table;
    }
    {
        QSqlQuery h(db());
        ASSERT_TRUE(h.exec("SELECT INV3_SW, INV3_MODE, IC_CARD, IC_AMT, VISA_NO, MAN_SALE, VISA_MODE, DIS_PRICE, "
                           "PUB_SAL_NO, REASON, CST_NO FROM LOC_MAIN_OK"));
        ASSERT_TRUE(h.next());
        // Expected values in the order of the SELECT. The plain QVariant() stands for REASON,
        // which is added without a fill value and stays NULL, unlike INV3_MODE, which is filled
        // with empty text.
        const QVariantList header = {"7", "", "", 0.0, "V1", "N", "1", "0", "", QVariant(), "M1"};
        for (int i = 0; i < header.size(); ++i)
            EXPECT_EQ(h.value(i).isNull() ? QVariant() : h.value(i), header[i]) << i;
    }
    // Widened text keeps the database's character set.
    EXPECT_EQ(scalar("SELECT TRIM(CS.RDB$CHARACTER_SET_NAME) FROM RDB$RELATION_FIELDS RF "
                     "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                     "JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                     "WHERE RF.RDB$RELATION_NAME = 'LOC_MAST_OK' AND RF.RDB$FIELD_NAME = 'TASTE'")
                  .toString(),
              QString("UTF8"));

    {
        QSqlQuery l(db());
        ASSERT_TRUE(l.exec("SELECT ORD_NO, STD_PRICE, STD_PRICE_BAS, PRICE_ADD, PRN_QTY, N_PRICE, DRINK_TYPE, POINT_YN, "
                           "SUB_AMT FROM LOC_MAST_OK ORDER BY ORD_NO"));
        const struct {
            double std;
            QVariant bas;
            QVariant priceAdd;
            double prnQty;
        } want[] = {
            {35, 40.0, "35", 2},           // the lowest product code of a repeated bar code
            {0, 25.0, "", 1},              // empty text gives 0
            {0, QVariant(), "abc", 0},     // no product with the bar code: no value
            {12.5, 25.0, " 12.5 ", 3},
            {-8, QVariant(), "-8", 1},
        };
        for (const auto& w : want) {
            ASSERT_TRUE(l.next());
            const QString ord = l.value(0).toString();
            EXPECT_DOUBLE_EQ(l.value(1).toDouble(), w.std) << qPrintable(ord);
            EXPECT_EQ(l.value(2).isNull() ? QVariant() : QVariant(l.value(2).toDouble()), w.bas) << qPrintable(ord);
            EXPECT_EQ(l.value(3).toString(), w.priceAdd.toString()) << qPrintable(ord);
            EXPECT_DOUBLE_EQ(l.value(4).toDouble(), w.prnQty) << qPrintable(ord);
            // N_PRICE starts with the same number as STD_PRICE, including 0 for empty or
            // unreadable text.
            EXPECT_DOUBLE_EQ(l.value(5).toDouble(), w.std) << qPrintable(ord);
            EXPECT_EQ(l.value(6).toString(), QString("內用"));
            EXPECT_EQ(l.value(7).toString(), QString("N"));
            EXPECT_DOUBLE_EQ(l.value(8).toDouble(), 0);
        }
    }

    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE TYPE_NO = '9'").toInt(), 2);
    EXPECT_EQ(primaryKey(db(), "LOC_MAST_ADD"), QString("SAL_DATE,SAL_NO,ORD_NO,TYPE_NO,PDC_NO"));
    // No column default may remain after the upgrade. The '9' belongs to the old rows only; a
    // later insert that omits TYPE_NO must not silently receive it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'LOC_MAST_ADD' "
                     "AND RDB$DEFAULT_SOURCE IS NOT NULL")
                  .toInt(),
              0);
    EXPECT_TRUE(columns(db(), "LOC_MAST_ADD").contains("CALORIE:D"));
    EXPECT_DOUBLE_EQ(scalar("SELECT POINT_COUNT FROM POINT_MASTER").toDouble(), 1);

    // The upgraded database is stable too.
    const QStringList before = snapshot(db());
    // A second run over the upgraded tables must find nothing left to do, although their column
    // order differs from that of a new database.
    ASSERT_TRUE(reconnect()) << qPrintable(m_error);
    EXPECT_EQ(snapshot(db()), before);
}

TEST_F(SchemaMigration, EachColumnOfAGroupIsTestedOnItsOwn)
{
    // LOC_DATE with DATE_AMT but without HOLDAY, a header with INV3_SW but without INV3_MODE.
    exec("DROP TABLE LOC_DATE");
    // WEATHER is narrower than in the layout, so the same table needs one column widened and two
    // added while DATE_AMT is already there. The widened column keeps its second place and the new
    // ones follow at the end.
    exec("CREATE TABLE LOC_DATE (SAL_DATE VARCHAR(10) NOT NULL PRIMARY KEY, WEATHER VARCHAR(4), DATE_AMT DOUBLE PRECISION)");
    exec("INSERT INTO LOC_DATE (SAL_DATE, WEATHER, DATE_AMT) VALUES ('114/03/05', 'sun', 12)");
    exec("ALTER TABLE LOC_MAIN_S DROP INV3_MODE");
    ASSERT_TRUE(reconnect()) << qPrintable(m_error);
    EXPECT_EQ(columns(db(), "LOC_DATE"),
              QString("SAL_DATE:V10! WEATHER:V10 DATE_AMT:D HOLDAY:V10 CLASS_END:V6").split(' '));
    // In SQL, joining text with a NULL gives NULL, so this result also proves that HOLDAY and
    // CLASS_END were filled with empty text. left(4) cuts off the decimals that Firebird writes
    // for a double: "||12.000..." becomes "||12".
    EXPECT_EQ(scalar("SELECT HOLDAY || '|' || CLASS_END || '|' || DATE_AMT FROM LOC_DATE").toString().left(4),
              QString("||12"));
    EXPECT_TRUE(columns(db(), "LOC_MAIN_S").contains("INV3_MODE:V2"));
}

TEST_F(SchemaMigration, AddDoubleFieldSkipsAMissingTableSilently)
{
    // The order of the cases matters: the first LOC_TAG call adds KCAL, the second finds it
    // already present and must still return true.
    const struct {
        const char* table;
        bool result;
    } cases[] = {{"NO_SUCH_TABLE", false}, {"LOC_TAG", true}, {"LOC_TAG", true}};
    exec("INSERT INTO LOC_TAG (ORD_NO) VALUES (1)");
    for (const auto& c : cases)
        EXPECT_EQ(DM->Add_DoubleField(c.table, "KCAL"), c.result) << c.table;
    EXPECT_DOUBLE_EQ(scalar("SELECT KCAL FROM LOC_TAG").toDouble(), 0);
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(SchemaMigration, AFillThatFailedRunsAgainAtTheNextConnect)
{
    exec("ALTER TABLE LOC_MAIN_S DROP INV3_SW");
    exec("INSERT INTO LOC_MAIN_S (SAL_DATE, SAL_NO) VALUES ('114/03/05', '000100001')");
    exec("CREATE EXCEPTION E_POS_BLOCK 'blocked'");
    // The trigger fires on UPDATE only. Adding the column is not affected, but filling the
    // existing row raises the exception, which splits the step exactly between its two halves.
    exec("CREATE TRIGGER T_POS_BLOCK FOR LOC_MAIN_S BEFORE UPDATE AS BEGIN EXCEPTION E_POS_BLOCK; END");
    EXPECT_FALSE(reconnect());
    EXPECT_TRUE(m_error.contains("blocked")) << qPrintable(m_error);
    // From now on the column's presence no longer tells whether its fill was done. A migration
    // that tested only for the column would skip the fill at the next connect and leave the row
    // without its '7'.
    EXPECT_TRUE(columns(db(), "LOC_MAIN_S").contains("INV3_SW:V2"));  // added, not yet filled

    exec("DROP TRIGGER T_POS_BLOCK");
    ASSERT_TRUE(reconnect()) << qPrintable(m_error);
    EXPECT_EQ(scalar("SELECT INV3_SW FROM LOC_MAIN_S").toString(), QString("7"));
    // No entry may be left in LOC_SCHEMA_FILL once the repeated fill has succeeded.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_SCHEMA_FILL").toInt(), 0);
}

TEST_F(SchemaMigration, VersionRuleWithANarrowProductCode)
{
    const struct {
        bool companionPresent;
        bool migrated;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases) {
        // Rebuilt in each round, because the round with the companion adds columns and the next
        // check must start from the old table. PDC_NO has 15 characters here instead of the 20 of
        // the layout, which is what triggers the version rule.
        exec("DROP TABLE LOC_MAST");
        exec("CREATE TABLE LOC_MAST (SAL_DATE VARCHAR(10) NOT NULL, SAL_NO VARCHAR(9) NOT NULL, ORD_NO VARCHAR(3) "
             "NOT NULL, PDC_NO VARCHAR(15) NOT NULL, SAL_QTY VARCHAR(5), U_PRICE VARCHAR(8), AMT VARCHAR(7), "
             "TASTE VARCHAR(60), TEMP_NO VARCHAR(12), BAR_CODE VARCHAR(15))");
        exec("CREATE VIEW VIEW_POS AS SELECT SAL_DATE FROM LOC_MAST");
        FakeCompanions fake;
        if (c.companionPresent)
            fake.present << "POS_DBUP";
        // The registered pointer refers to a local object of this round, so it has to be reset
        // before the round ends.
        setCompanions(&fake);
        dlg.shown.clear();

        bool end = false;
        // Both rounds succeed and ask the program to end, with or without the companion; only the
        // message and the amount of migration differ.
        EXPECT_TRUE(reconnect(&end)) << qPrintable(m_error);
        EXPECT_TRUE(end);
        EXPECT_EQ(fake.started, c.companionPresent ? QStringList{"POS_DBUP"} : QStringList{});
        QStringList shown;
        for (const auto& d : dlg.shown)
            shown << d.kind + ":" + d.text;
        EXPECT_EQ(shown, c.companionPresent ? QStringList{}
                                            : QStringList{QString("Msg_Box:檔案:POS_DBUP 不存在\r\r請按 [Enter] 鍵繼續.")});
        // Without the companion nothing is touched; with it the rest of the check still runs.
        EXPECT_EQ(hasView("VIEW_POS"), !c.migrated);
        EXPECT_EQ(columns(db(), "LOC_MAST").contains("DRINK_TYPE:V4"), c.migrated);
        // The narrow product code stays at 15 in both rounds: the connect check itself does not
        // widen it, even when the rest of the table is brought up to date.
        EXPECT_TRUE(columns(db(), "LOC_MAST").contains("PDC_NO:V15!"));
        setCompanions(nullptr);
        // In the round without the companion the view is still there, and Firebird would refuse
        // the next DROP TABLE LOC_MAST while a view depends on it.
        if (hasView("VIEW_POS"))
            exec("DROP VIEW VIEW_POS");
    }

    // An upgrade companion that is there but cannot start fails the check: the start ends with an error.
    FakeCompanions fake;
    // LOC_MAST still has its narrow product code from the last round, so the version rule applies
    // again without rebuilding the table.
    fake.present << "POS_DBUP";
    fake.startFails = true;
    setCompanions(&fake);
    bool end = false;
    EXPECT_FALSE(reconnect(&end));
    // The failure is reported through the error text and a false result, in contrast to the
    // missing companion, which shows a message box and returns true.
    EXPECT_EQ(m_error, QStringLiteral("檔案:POS_DBUP 無法啟動"));
    EXPECT_EQ(fake.started, QStringList{"POS_DBUP"});
    setCompanions(nullptr);
}
