/*
 * Holds the column layouts and column steps of the sale tables and brings one table at a time up
 * to them through a SchemaEngine. A missing table is first created from the leading part of its
 * layout; new and old tables then run through the same steps, which add or widen what is still
 * lacking. The engine's begin must have run before, because adding a column with a fill writes to
 * the engine's log table. The pair list also decides which names callers may put into sale
 * statements.
 */
#include "core/SaleTables.h"

namespace SaleTables {

namespace {

// U_PRICE and SAL_QTY are text columns. A fill that copies them into a DOUBLE PRECISION column
// goes through this CASE expression, so text that is not a number gives 0 instead of stopping the
// whole UPDATE.
const QString kUPrice = schemaTextToNumber("U_PRICE");
const QString kSalQty = schemaTextToNumber("SAL_QTY");
// lineLayout keeps plain pointers into these byte arrays, so they must live as long as the layout
// and never change. Each must also stay below the text it converts, since constants in one file
// are initialised in the order written.
const QByteArray kUPriceFill = kUPrice.toLatin1();
const QByteArray kSalQtyFill = kSalQty.toLatin1();

// A line's base price: the product with the same bar code; when bar codes repeat, the lowest
// product code, so the fill never meets two rows.
const char* const kStdPriceBas =
    "(SELECT FIRST 1 P.STD_PRICE FROM LOC_PDC P WHERE P.BAR_CODE = {T}.BAR_CODE ORDER BY P.PDC_NO)";

using S = SchemaStep;

// Old header tables get each column they lack, in this order. CST_NO must already exist, because a
// Widen step fails on a missing column; VISA_NO may be missing and is then added from the layout.
const std::vector<S> kHeaderSteps = {
    {S::Add, "REASON"},     {S::Add, "ORG_DATE"},   {S::Add, "ORG_NO"},     {S::Add, "CAN_DATE"},
    {S::Add, "PUB_CARDTYPE"}, {S::Add, "PUB_SAL_NO"}, {S::Add, "SHET_YN"},  {S::Add, "CHG_PUBLE"},
    {S::Add, "INV3_SW"},    {S::Add, "INV3_MODE"},  {S::Add, "POINT_CASH"}, {S::Add, "POINT_RATE"},
    {S::Add, "THEA_AMT"},   {S::Add, "N_RECAMT"},   {S::Add, "IC_CARD"},    {S::Add, "IC_AMT"},
    {S::Add, "CR_FLAG"},    {S::Add, "C_AMT"},      {S::Add, "C_POINT"},    {S::Widen, "CST_NO", 20},
    {S::WidenOrAdd, "VISA_NO", 20},
    {S::Add, "VISA_MODE"},  {S::Add, "I_POINT"},    {S::Add, "U_POINT"},    {S::Add, "CONSUMER"},
    {S::Add, "ICASH_GIVE"}, {S::Add, "MAN_SALE"},   {S::Add, "DIS_NO"},     {S::Add, "DIS_PER"},
    {S::Add, "DIS_PRICE"},
};

// TASTE, TEMP_NO, AMT and U_PRICE have to exist already, or the run stops at their step. The price
// fills read U_PRICE from the same row, and PRICE_ADD copies it as text into ten characters, which
// still holds it after the last step widens U_PRICE to 10.
const std::vector<S> kLineSteps = {
    {S::Widen, "TASTE", 60},  {S::Widen, "TEMP_NO", 20},
    {S::Add, "CALORIE"},      {S::Add, "CALORIE_ADD"},  {S::Add, "CAN_DATE"},     {S::Add, "PRICE_ADD"},
    {S::Add, "STASTE_NO"},    {S::Add, "GET_KEY"},      {S::Add, "GET_TYPE"},     {S::Add, "PRN_QTY"},
    {S::Add, "VIP_PRICE"},    {S::Add, "STD_PRICE_O"},  {S::Add, "VIP_PRICE_O"},  {S::Add, "STD_PRICE_INI"},
    {S::Add, "GEN_PRICE"},    {S::Add, "P_PRICE"},      {S::Add, "P_PRICE2"},     {S::Add, "N_PRICE"},
    {S::Add, "SUB_AMT"},      {S::Add, "PDC_NAME"},     {S::Add, "TAG_PRN"},      {S::Add, "STD_PRICE_BAS"},
    {S::Add, "DRINK_TYPE"},   {S::Add, "POINT_YN"},     {S::Add, "STD_PRICE"},    {S::Add, "HEA_TAX"},
    {S::Add, "HEA_AMT"},
    {S::Widen, "AMT", 10},    {S::Widen, "U_PRICE", 10},
};

}  // namespace

// A pair added here is also accepted by isSaleTable, and through it by Card_Show as table names in
// its SQL.
const std::vector<Pair>& pairs()
{
    static const std::vector<Pair> p = {
        {"LOC_MAIN", "LOC_MAST"},           {"LOC_MAID", "LOC_MASD"},         {"LOC_MAIN_V", "LOC_MAST_V"},
        {"LOC_MAIN_TEST", "LOC_MAST_TEST"}, {"LOC_RTN", "LOC_RTNM"},          {"LOC_MAIN_CHG", "LOC_MAST_CHG"},
        {"LOC_MAIN_OK", "LOC_MAST_OK"},     {"LOC_MAIN_S", "LOC_MAST_S"},     {"LOC_MAID_V", "LOC_MASD_V"},
    };
    return p;
}

// Each of these also stands in pairs; LOC_MAIN, LOC_MAID and LOC_MAID_V are left out with their
// line tables.
const std::vector<Pair>& earlyPairs()
{
    static const std::vector<Pair> p = {
        {"LOC_RTN", "LOC_RTNM"},         {"LOC_MAIN_V", "LOC_MAST_V"},   {"LOC_MAIN_TEST", "LOC_MAST_TEST"},
        {"LOC_MAIN_CHG", "LOC_MAST_CHG"}, {"LOC_MAIN_OK", "LOC_MAST_OK"}, {"LOC_MAIN_S", "LOC_MAST_S"},
    };
    return p;
}

// The first kHeaderCreated entries make a new table, so that constant must stay equal to the
// number of entries above the divider. An entry below it reaches a table only through its own step
// in kHeaderSteps. The third value is an SQL expression for the rows that exist when the column is
// added; without one they keep NULL.
const std::vector<SchemaColumn>& headerLayout()
{
    static const std::vector<SchemaColumn> h = {
        {"SAL_DATE", "VARCHAR(10) NOT NULL"}, {"SAL_NO", "VARCHAR(9) NOT NULL"}, {"MCH_NO", "VARCHAR(4)"},
        {"CO_NO", "VARCHAR(8)"},       {"CO_CODE", "VARCHAR(1)"},      {"SAL_TIME", "VARCHAR(8)"},
        {"CST_NO", "VARCHAR(8)"},      {"HU_PER", "VARCHAR(2)"},       {"CLASS_NO", "VARCHAR(1)"},
        {"MAN_CODE", "VARCHAR(5)"},    {"SAL_AMT", "VARCHAR(7)"},      {"DISCOUNT", "VARCHAR(5)"},
        {"DIS_TTT", "VARCHAR(5)"},     {"REL_SAL", "VARCHAR(7)"},      {"CASH", "VARCHAR(7)"},
        {"VISA", "VARCHAR(7)"},        {"DISROL", "VARCHAR(7)"},       {"GIVE", "VARCHAR(7)"},
        {"PDCSHET", "VARCHAR(7)"},     {"REL_RCV", "VARCHAR(7)"},      {"CHANGE", "VARCHAR(7)"},
        {"VISA_NO", "VARCHAR(20)", "''"}, {"USE_TYPE", "VARCHAR(4)"},  {"TAB_NO", "VARCHAR(5)"},
        {"TRN_CODE", "VARCHAR(1)"},    {"I_POINT", "DOUBLE PRECISION", "0"}, {"U_POINT", "DOUBLE PRECISION", "0"},
        {"MAN_SALE", "VARCHAR(1)", "'N'"}, {"VISA_MODE", "VARCHAR(1)", "'1'"},
        {"ICASH_GIVE", "DOUBLE PRECISION", "0"}, {"DIS_NO", "VARCHAR(1)", "'0'"}, {"DIS_PER", "VARCHAR(3)", "''"},
        {"DIS_PRICE", "VARCHAR(5)", "'0'"}, {"C_AMT", "DOUBLE PRECISION", "0"}, {"C_POINT", "DOUBLE PRECISION", "0"},
        {"IC_CARD", "VARCHAR(20)", "''"}, {"IC_AMT", "DOUBLE PRECISION", "0"}, {"N_RECAMT", "DOUBLE PRECISION", "0"},
        {"POINT_CASH", "DOUBLE PRECISION", "0"}, {"POINT_RATE", "DOUBLE PRECISION", "0"}, {"CHG_PUBLE", "VARCHAR(1)"},
        {"SHET_YN", "VARCHAR(1)", "'N'"}, {"CR_FLAG", "VARCHAR(1)", "'N'"},
        // added after creation
        {"REASON", "VARCHAR(10)"},     {"ORG_DATE", "VARCHAR(10)"},    {"ORG_NO", "VARCHAR(9)"},
        {"CAN_DATE", "VARCHAR(10)"},   {"PUB_CARDTYPE", "VARCHAR(1)", "'0'"}, {"PUB_SAL_NO", "VARCHAR(10)", "''"},
        {"INV3_SW", "VARCHAR(2)", "'7'"}, {"INV3_MODE", "VARCHAR(2)", "''"}, {"THEA_AMT", "DOUBLE PRECISION", "0"},
        {"CONSUMER", "DOUBLE PRECISION", "0"},
    };
    return h;
}

// The cut at kLineCreated works as in headerLayout. Fills may read other columns of the same row,
// and the one for STD_PRICE_BAS also reads LOC_PDC, so that table must exist before the column is
// added to an old line table.
const std::vector<SchemaColumn>& lineLayout()
{
    static const std::vector<SchemaColumn> l = {
        {"SAL_DATE", "VARCHAR(10) NOT NULL"}, {"SAL_NO", "VARCHAR(9) NOT NULL"}, {"ORD_NO", "VARCHAR(3) NOT NULL"},
        {"PDC_NO", "VARCHAR(20) NOT NULL"}, {"CO_NAME", "VARCHAR(10)"}, {"SAL_QTY", "VARCHAR(5)"},
        {"U_PRICE", "VARCHAR(8)"},     {"PER", "VARCHAR(2)"},          {"PER_AMT", "VARCHAR(5)"},
        {"SAL_CODE", "VARCHAR(2)"},    {"V_CODE", "VARCHAR(1)"},       {"AMT", "VARCHAR(7)"},
        {"TASTE", "VARCHAR(60)"},      {"TEMP_NO", "VARCHAR(12)"},     {"TRN_CODE", "VARCHAR(1)"},
        {"BAR_CODE", "VARCHAR(15)"},   {"TAX_KIND", "VARCHAR(10)"},    {"BAT_CODE", "VARCHAR(1)"},
        {"V_BAR_CODE", "VARCHAR(15)"}, {"V_PDC_NO", "VARCHAR(15)"},    {"PAK_QTY", "VARCHAR(8)"},
        {"ORG_QTY", "VARCHAR(8)"},     {"ORG_PRICE", "VARCHAR(8)"},    {"TBAR_CODE", "VARCHAR(20)"},
        {"RDD_PRICE", "DOUBLE PRECISION"}, {"BILLID_NO", "VARCHAR(20)"}, {"DIS_PER", "VARCHAR(2)"},
        {"DIS_AMT", "DOUBLE PRECISION"}, {"TTT_AMT", "DOUBLE PRECISION"}, {"TTT_AMT_N", "DOUBLE PRECISION"},
        {"DIS_SHARE", "DOUBLE PRECISION"}, {"TTT_SHARE", "DOUBLE PRECISION"}, {"PRN_OK", "VARCHAR(2)"},
        {"HEA_TAX", "DOUBLE PRECISION", "0"}, {"HEA_AMT", "DOUBLE PRECISION", "0"},
        {"STD_PRICE", "DOUBLE PRECISION", kUPriceFill.constData()}, {"POINT_YN", "VARCHAR(1)", "'N'"},
        {"STD_PRICE_BAS", "DOUBLE PRECISION", kStdPriceBas}, {"TEMPPRODID", "VARCHAR(20)"},
        // added after creation
        {"CALORIE", "DOUBLE PRECISION", "0"}, {"CALORIE_ADD", "DOUBLE PRECISION", "0"}, {"CAN_DATE", "VARCHAR(10)"},
        {"PRICE_ADD", "VARCHAR(10)", "U_PRICE"}, {"STASTE_NO", "VARCHAR(100)"}, {"GET_KEY", "VARCHAR(20)"},
        {"GET_TYPE", "VARCHAR(20)"},   {"PRN_QTY", "DOUBLE PRECISION", kSalQtyFill.constData()},
        {"VIP_PRICE", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"STD_PRICE_O", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"VIP_PRICE_O", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"STD_PRICE_INI", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"GEN_PRICE", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"P_PRICE", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"P_PRICE2", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"N_PRICE", "DOUBLE PRECISION", kUPriceFill.constData()},
        {"SUB_AMT", "DOUBLE PRECISION", "0"}, {"PDC_NAME", "VARCHAR(40)", "''"}, {"TAG_PRN", "VARCHAR(1)", "''"},
        {"DRINK_TYPE", "VARCHAR(4)", "'內用'"},
    };
    return l;
}

// An existing table counts as success whatever columns it has; only migrateHeader looks at those.
bool createHeaderIfMissing(SchemaEngine& e, const QString& table)
{
    if (e.tableExists(table))
        return true;
    const std::vector<SchemaColumn>& h = headerLayout();
    // The empty braces stand for the key, so the table gets no PRIMARY KEY, and the index is a
    // plain one that does not enforce unique sale numbers. The bytes behind qPrintable last until
    // the end of this statement, long enough for createTable to read the name.
    return e.createTable({qPrintable(table), h, {}}, kHeaderCreated)
        && e.createIndex("IDX_" + table, table, "SAL_DATE, SAL_NO");
}

bool createLinesIfMissing(SchemaEngine& e, const QString& table)
{
    if (e.tableExists(table))
        return true;
    const std::vector<SchemaColumn>& l = lineLayout();
    // LOC_MAST gets the index IDX_LOC_MAST. Index names are unique in the whole database, so the
    // table name has to be part of them.
    return e.createTable({qPrintable(table), l, {}}, kLineCreated)
        && e.createIndex("IDX_" + table, table, "SAL_DATE, SAL_NO, ORD_NO, PDC_NO");
}

bool migrateHeader(SchemaEngine& e, const QString& table)
{
    // A new header table starts with 43 columns; the steps add ten more, from REASON to CONSUMER,
    // widen CST_NO from 8 to 20 and find the others in place.
    return createHeaderIfMissing(e, table) && e.apply(table, headerLayout(), kHeaderSteps);
}

bool migrateLines(SchemaEngine& e, const QString& table)
{
    // A new line table goes from 39 to 59 columns. TEMP_NO grows from 12 to 20, AMT from 7 to 10
    // and U_PRICE from 8 to 10, while TASTE already has its 60.
    return createLinesIfMissing(e, table) && e.apply(table, lineLayout(), kLineSteps);
}

bool isSaleTable(const QString& name)
{
    // Whole names are compared: loc_main passes, LOC_MAIN2 does not. Headers and lines are not
    // told apart, so a line table also passes where a header is expected.
    for (const Pair& p : pairs())
        if (name.compare(QLatin1String(p.header), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String(p.lines), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

}  // namespace SaleTables
