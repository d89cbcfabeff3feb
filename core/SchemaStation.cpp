/*
 * Holds table layouts and name lists as constant data; no SQL runs here. Each layout function
 * builds one SchemaTable on its first call and hands out a reference to that same object from then
 * on, so callers may keep pointers to it. The layouts are plain input for SchemaEngine, which
 * turns them into statements. Column order counts, because createTable can be told to stop after
 * the first few columns.
 */
#include "core/SchemaStation.h"

namespace SchemaStation {

namespace {
// Shared type texts for nullable columns. Key columns spell their type out with NOT NULL instead,
// since Firebird accepts no nullable column in a primary key. SchemaColumn keeps only the pointer,
// which stays valid because string literals live as long as the program.
constexpr const char* V1 = "VARCHAR(1)";
constexpr const char* V2 = "VARCHAR(2)";
constexpr const char* V3 = "VARCHAR(3)";
constexpr const char* V6 = "VARCHAR(6)";
constexpr const char* V10 = "VARCHAR(10)";
constexpr const char* V20 = "VARCHAR(20)";
constexpr const char* V30 = "VARCHAR(30)";
constexpr const char* V40 = "VARCHAR(40)";
constexpr const char* V50 = "VARCHAR(50)";
constexpr const char* V60 = "VARCHAR(60)";
constexpr const char* V100 = "VARCHAR(100)";
constexpr const char* D = "DOUBLE PRECISION";
constexpr const char* INT = "INTEGER";
}  // namespace

const SchemaTable& INV_WORD3()
{
    // The empty last brace means no primary key: INV_KEY must be filled, but two rows may carry
    // the same value.
    static const SchemaTable t{"INV_WORD3", {{"INV_KEY", "VARCHAR(4) NOT NULL"}, {"INV_WORD", V2}, {"INV_NO", "VARCHAR(8)"}}, {}};
    return t;
}

const SchemaTable& GPROMOTION()
{
    // The two-part key lets one MASTERBILLID hold many rows, one for each TEMPPRODID. PROD_ID is
    // outside the key and may be NULL or repeat within a bill.
    static const SchemaTable t{"GPROMOTION",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"END_DATE", V10}, {"REASON", V100}, {"PROD_ID", V20}, {"PROD_NAME", V50},
                                {"PROD_BARCODE", V20}, {"PD_ITEMID", V10}, {"PSALE_FLAG", V10}, {"PSALE_PRICE", D},
                                {"OLD_PRICE", D}, {"N_QTY", INT}, {"G_PROD_ID", V20}, {"G_PROD_NAME", V50},
                                {"G_QTY", INT}, {"STORE_ID", V10}, {"TEMPPRODID", "VARCHAR(20) NOT NULL"},
                                {"VIP_PRICE", D}, {"SEC_DIS", V2}, {"OVER_AMT", D}},
                               {"MASTERBILLID", "TEMPPRODID"}};
    return t;
}

const SchemaTable& LOC_CHG()
{
    // SAL_AMT, QTY and PRICE are text here, so SQL compares them character by character: '9' sorts
    // after '10' unless the query converts them first.
    static const SchemaTable t{"LOC_CHG",
                               {{"SAL_DATE", "VARCHAR(10) NOT NULL"}, {"SAL_NO", "VARCHAR(9) NOT NULL"},
                                {"MAN_CODE", "VARCHAR(10) NOT NULL"}, {"STIME", V20}, {"SAL_AMT", V10}, {"QTY", V10},
                                {"PRICE", V10}, {"TRN_CODE", V1}},
                               {"SAL_DATE", "SAL_NO"}};
    return t;
}

const SchemaTable& MESSAGE_MASTER()
{
    static const SchemaTable t{"MESSAGE_MASTER",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"END_DATE", V10}, {"ITEMNAME", V20}, {"REMARK", V100}},
                               {"MASTERBILLID"}};
    return t;
}

const SchemaTable& PERS_USE()
{
    // One row per LAB_NO and PG_NO pair. The six one-character columns are nullable, so a reader
    // has to cope with NULL as well as a stored letter.
    static const SchemaTable t{"PERS_USE",
                               {{"LAB_NO", "VARCHAR(10) NOT NULL"}, {"PG_NO", "VARCHAR(3) NOT NULL"}, {"PG_NAME", V30},
                                {"APP_C", V1}, {"DEL_C", V1}, {"INQ_C", V1}, {"PRN_C", V1}, {"MOD_C", V1}, {"VIEW_C", V1}},
                               {"LAB_NO", "PG_NO"}};
    return t;
}

const SchemaTable& LOC_MAST_ADD()
{
    // All five columns are needed to tell rows apart: the same SAL_DATE, SAL_NO and ORD_NO may
    // recur with another TYPE_NO or PDC_NO, while an exact repeat of the five is refused.
    static const SchemaTable t{"LOC_MAST_ADD",
                               {{"SAL_DATE", "VARCHAR(10) NOT NULL"}, {"SAL_NO", "VARCHAR(9) NOT NULL"},
                                {"ORD_NO", "VARCHAR(3) NOT NULL"}, {"TYPE_NO", "VARCHAR(1) NOT NULL"},
                                {"PDC_NO", "VARCHAR(20) NOT NULL"}, {"PDC_NAME", V40}, {"SAL_QTY", D}, {"U_PRICE", D},
                                {"ORG_PRICE", D}, {"CALORIE", D}, {"TEMPPRODID", V20}},
                               {"SAL_DATE", "SAL_NO", "ORD_NO", "TYPE_NO", "PDC_NO"}};
    return t;
}

const SchemaTable& LOC_TAG_GV()
{
    static const SchemaTable t{"LOC_TAG_GV",
                               {{"ORD_NO", D}, {"LINE1", V40}, {"LINE2", V40}, {"LINE3", V40}, {"LINE4", V40},
                                {"LINE5", V40}, {"LINE6", V40}, {"LINE7", V20}},
                               {}};
    return t;
}

namespace {
// Returned by value, so LOC_TAG and LOC_TAG_OK each own a copy, yet an edit here changes both
// layouts and keeps them column for column alike.
std::vector<SchemaColumn> tagColumns()
{
    return {{"ORD_NO", D}, {"PRN_NO", V10}, {"NAME", V20}, {"LINE1", V40}, {"LINE2", V40}, {"LINE3", V20}};
}
}  // namespace

const SchemaTable& LOC_TAG()
{
    static const SchemaTable t{"LOC_TAG", tagColumns(), {}};
    return t;
}

const SchemaTable& LOC_TAG_OK()
{
    static const SchemaTable t{"LOC_TAG_OK", tagColumns(), {}};
    return t;
}

const SchemaTable& POINT_PROMOTION()
{
    static const SchemaTable t{"POINT_PROMOTION",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"INI_TIME", V10}, {"END_DATE", V10}, {"END_TIME", V10}, {"POINT_COUNT", D},
                                {"REMARK", V60}},
                               {"MASTERBILLID"}};
    return t;
}

const SchemaTable& POINT_MASTER()
{
    // SAL_NO is 10 wide here but 9 in LOC_CHG and LOC_MAST_ADD, so a ten-character number fits
    // this table and not those. The "1" after POINT_COUNT is its fill: rows that predate the
    // column get 1 instead of staying NULL.
    static const SchemaTable t{"POINT_MASTER",
                               {{"SAL_DATE", "VARCHAR(10) NOT NULL"}, {"SAL_NO", "VARCHAR(10) NOT NULL"},
                                {"MEMBER_ID", V20}, {"I_POINT", D}, {"U_POINT", D}, {"DISROL", D},
                                {"POINT_COUNT", D, "1"}, {"TRN_CODE", V1}},
                               {"SAL_DATE", "SAL_NO"}};
    return t;
}

const SchemaTable& FAC_PROMOTION()
{
    // A fill is an SQL expression, not a bare value, so the text Y carries its own single quotes;
    // without them Firebird would read Y as a column name.
    static const SchemaTable t{"FAC_PROMOTION",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"INI_TIME", V10}, {"END_DATE", V10}, {"END_TIME", V10}, {"PROVIDER_ID", V10},
                                {"PROVIDER_NAME", V50}, {"DISCOUNT", D}, {"SEC_DIS", V1}, {"POINT_YN", V1, "'Y'"}},
                               {"MASTERBILLID"}};
    return t;
}

const SchemaTable& PRODUCT2()
{
    static const SchemaTable t{"PRODUCT2",
                               {{"PROD_ID", "VARCHAR(20) NOT NULL"}, {"PROD_BARCODE", V20}, {"PROVIDER_ID", V10},
                                {"PROVIDER_NAME", V50}},
                               {"PROD_ID"}};
    return t;
}

const SchemaTable& PRODITEM_PROMOTION()
{
    // With MASTERBILLID alone as the key, a bill can name just one PD_ITEMID; a second row for the
    // same bill is refused.
    static const SchemaTable t{"PRODITEM_PROMOTION",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"INI_TIME", V10}, {"END_DATE", V10}, {"END_TIME", V10}, {"PD_ITEMID", V10},
                                {"PD_ITEMNAME", V50}, {"DISCOUNT", D}, {"SEC_DIS", V1}, {"POINT_YN", V1, "'Y'"}},
                               {"MASTERBILLID"}};
    return t;
}

const SchemaTable& PGPROMOTION()
{
    // The times are 6 wide here against 10 in the other promotion layouts: a value like 10:30:00
    // has 8 characters and fits there but not here. POINT_YN has no fill, unlike in FAC_PROMOTION
    // and PRODITEM_PROMOTION.
    static const SchemaTable t{"PGPROMOTION",
                               {{"MASTERBILLID", "VARCHAR(20) NOT NULL"}, {"BILL_DATE", V10}, {"INI_DATE", V10},
                                {"INI_TIME", V6}, {"END_DATE", V10}, {"END_TIME", V6}, {"PSALE_PRICE", D},
                                {"TSALE_PRICE", D}, {"DIS_PRICE", D}, {"REMARK", V100}, {"SEC_DIS", V1},
                                {"TEMPPRODID", "VARCHAR(20) NOT NULL"}, {"PROD_ID", V20}, {"PROD_BARCODE", V20},
                                {"P_QTY", D}, {"SALE_PRICE", D}, {"R_PRICE", D}, {"P_RATE", D}, {"STD_COST", D},
                                {"POINT_YN", V1}},
                               {"MASTERBILLID", "TEMPPRODID"}};
    return t;
}

const SchemaTable& MEMDIS_LEVEL()
{
    // LO_AMT is part of the key, so a class can have bands starting at 0 and at 1000 but not two
    // starting at 1000. HI_AMT is outside the key and may be NULL.
    static const SchemaTable t{"MEMDIS_LEVEL",
                               {{"CLASS_ID", "VARCHAR(10) NOT NULL"}, {"LO_AMT", "DOUBLE PRECISION NOT NULL"},
                                {"HI_AMT", D}, {"I_DISCOUNT", D}},
                               {"CLASS_ID", "LO_AMT"}};
    return t;
}

std::vector<const SchemaTable*> all()
{
    // The pointers refer to the function-local statics: they stay valid until the program exits
    // and must not be deleted. A new layout function is not reached through this list until it is
    // added here.
    return {&INV_WORD3(),   &GPROMOTION(),      &LOC_CHG(),    &MESSAGE_MASTER(),  &PERS_USE(),
            &LOC_MAST_ADD(), &LOC_TAG_GV(),     &LOC_TAG(),    &LOC_TAG_OK(),      &POINT_PROMOTION(),
            &POINT_MASTER(), &FAC_PROMOTION(),  &PRODUCT2(),   &PRODITEM_PROMOTION(), &PGPROMOTION()};
}

const std::vector<const char*>& reportViews()
{
    // Order matters if one view reads another: Firebird refuses to drop a view that something
    // still depends on, so a reader must stand before what it reads.
    static const std::vector<const char*> v = {"SUM_TIME", "SUM_TIME2", "SUM_PDC", "PDC_TYPE_NO",
                                               "PDC_TOP_NO", "VIEW_POS", "VIEW_POS2"};
    return v;
}

const std::vector<const char*>& calorieTables()
{
    // LOC_MAST_ADD is the one entry that also has a layout above, where CALORIE is already DOUBLE
    // PRECISION; being listed matters for a copy of the table created before it had that column.
    static const std::vector<const char*> v = {"LOC_TASTE", "LOC_ADD",  "ICE_ITEM",   "SUGAR_ITEM", "LOC_PDC",
                                               "LOC_PDC2",  "PROD_FEED", "PROD_ICE", "PROD_SUGAR", "LOC_MAST_ADD"};
    return v;
}

}  // namespace SchemaStation
