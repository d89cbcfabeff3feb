#include "core/Dialogs.h"
#include "core/SaleTables.h"
#include "core/Schema.h"
#include "core/SchemaStation.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/StationSettings.h"

#include <QSqlQuery>
#include <QStringList>

// The schema check and migration that runs after every connect of "LOC": the version rule,
// the report views, the tables this program creates and the columns it adds or widens. It
// never drops a table, a column or a row. Every step tests before it changes, so a second
// run changes nothing, and a run that stopped half-way is finished by the next one.

namespace {

// LOC_DATE columns the procedure adds or widens.
const std::vector<SchemaColumn>& locDateLayout()
{
    static const std::vector<SchemaColumn> c = {
        {"DATE_AMT", "DOUBLE PRECISION", "0"}, {"HOLDAY", "VARCHAR(10)", "''"}, {"CLASS_END", "VARCHAR(6)", "''"}};
    return c;
}

const std::vector<SchemaColumn>& flagLayout()
{
    static const std::vector<SchemaColumn> c = {
        {"DM_YN", "VARCHAR(1)", "'N'"}, {"ICE_YN", "VARCHAR(1)", "'N'"}, {"SUGAR_YN", "VARCHAR(1)", "'N'"}};
    return c;
}

// The report views may read one another: a view is dropped once no other view reads it
// (bounded passes); a view that another, unknown view still reads fails with the engine's message.
bool dropReportViews(SchemaEngine& e)
{
    QStringList left;
    for (const char* v : SchemaStation::reportViews())
        if (e.viewExists(v))
            left << QString::fromLatin1(v);
    for (int pass = 0; pass <= int(SchemaStation::reportViews().size()) && !left.isEmpty(); ++pass) {
        QStringList again;
        for (const QString& v : left) {
            if (e.readByAnotherView(v))
                again << v;
            else if (!e.exec("DROP VIEW " + v))
                return false;
        }
        if (again.size() == left.size())
            return e.exec("DROP VIEW " + again.first());  // no progress: let the engine say why
        left = again;
    }
    return left.isEmpty();
}

// Drink options of sale lines: the kind TYPE_NO joined the key later. Rows from before it get
// "9" (a default while the column is added, so NOT NULL holds for old rows); the old key is
// found by its constraint type, whatever its name.
bool migrateLocMastAdd(SchemaEngine& e)
{
    const QString t = "LOC_MAST_ADD";
    if (!e.createTableIfMissing(SchemaStation::LOC_MAST_ADD()))
        return false;
    if (!e.columnExists(t, "TYPE_NO")) {
        if (!e.exec("ALTER TABLE LOC_MAST_ADD ADD TYPE_NO VARCHAR(1) DEFAULT '9' NOT NULL")
            || !e.exec("UPDATE LOC_MAST_ADD SET TYPE_NO = '9'"))
            return false;
    }
    if (e.hasDefault(t, "TYPE_NO") && !e.exec("ALTER TABLE LOC_MAST_ADD ALTER TYPE_NO DROP DEFAULT"))
        return false;

    const QStringList wanted = {"SAL_DATE", "SAL_NO", "ORD_NO", "TYPE_NO", "PDC_NO"};
    QStringList present;
    const QString pk = e.primaryKey(t, &present);
    if (present == wanted)
        return true;
    if (!pk.isEmpty() && !e.exec("ALTER TABLE LOC_MAST_ADD DROP CONSTRAINT " + pk))
        return false;
    return e.exec("ALTER TABLE LOC_MAST_ADD ADD PRIMARY KEY (" + wanted.join(", ") + ")");
}

// Item entry: the member-class discounts per product class, and an index leading with each of
// the product's second and third codes, which the product lookup matches exactly.
bool migrateItemEntry(SchemaEngine& e)
{
    static const SchemaTable memLevel{
        "MEMLEVEL_PDCLASS_DIS",
        {{"MEM_CLASSID", "VARCHAR(10) NOT NULL"}, {"PD_CLASSID", "VARCHAR(10) NOT NULL"}, {"DISCOUNT", "DOUBLE PRECISION"}},
        {"MEM_CLASSID", "PD_CLASSID"}};
    if (!e.createTableIfMissing(memLevel))
        return false;
    if (!e.tableExists("LOC_PDC"))
        return true;
    for (const char* column : {"PROD_ID", "PROD_ID2"}) {
        if (e.indexLeadsWith("LOC_PDC", column))
            continue;
        if (!e.columnExists("LOC_PDC", column))
            continue;
        if (!e.createIndex(QStringLiteral("IDX_LOC_PDC_") + column, "LOC_PDC", column))
            return false;
    }
    return true;
}

// The member list and the sale list of the reprint dialog are read a page at a time from either
// end, in the order of an index each; the engine walks an index one way only, so the walk towards
// the start takes a descending index in the same order.
bool migrateListIndexes(SchemaEngine& e)
{
    static const struct {
        const char* name;
        const char* table;
        const char* columns;
    } wanted[] = {
        {"IDX_MEMBER_ID_DESC", "MEMBER", "MEMBER_ID"},
        {"IDX_LOC_MAIN_DESC", "LOC_MAIN", "SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO"},
    };
    for (const auto& w : wanted)
        if (e.tableExists(w.table) && !e.indexExists(w.name) && !e.createIndex(w.name, w.table, w.columns, true))
            return false;
    return true;
}

// A number column (0 on the rows already there) on a table that exists.
bool addDoubleField(SchemaEngine& e, const QString& table, const QString& column)
{
    if (!e.tableExists(table))
        return false;
    const QByteArray name = column.toUpper().toLatin1();
    return e.addColumn(table, {name.constData(), "DOUBLE PRECISION", "0"});
}

}  // namespace

bool TDM::Add_DoubleField(const QString& table, const QString& column)
{
    SchemaEngine e(Database1());
    return e.begin() && addDoubleField(e, table, column);
}

bool TDM::NewTable_Create(QString* error)
{
    SchemaEngine e(Database1());
    bool ok = e.begin() && e.createTableIfMissing(SchemaStation::INV_WORD3());
    for (const SaleTables::Pair& p : SaleTables::earlyPairs()) {
        ok = ok && SaleTables::createHeaderIfMissing(e, p.header) && SaleTables::createLinesIfMissing(e, p.lines);
    }
    ok = ok && e.createTableIfMissing(SchemaStation::GPROMOTION()) && e.createTableIfMissing(SchemaStation::LOC_CHG());
    for (const char* c : {"SAL_AMT", "QTY", "PRICE", "MAN_CODE"})
        ok = ok && e.widen("LOC_CHG", c, 10);
    for (const char* c : {"TYPE_NAME", "MID_ITEMNAME", "TOP_ITEMNAME"})
        ok = ok && e.widen("LOC_TYPE", c, 50);
    if (!ok && error)
        *error = e.error();
    return ok;
}

bool TDM::Database1AfterConnect(QString* error, bool* endRequested)
{
    *endRequested = false;
    SchemaEngine e(Database1());
    auto failed = [&]() {
        if (error)
            *error = e.error();
        return false;
    };

    // 1. Version rule: a line table whose product code is narrower than 20 characters belongs
    // to an older program; the upgrade companion brings it up and this program ends.
    const int width = e.textWidth("LOC_MAST", "PDC_NO");
    if (width < 0) {
        if (error)
            *error = e.error().isEmpty() ? QStringLiteral("LOC_MAST.PDC_NO 不存在") : e.error();
        return false;
    }
    if (width < 20) {
        const QString upgrade = StationSettings::value("Companions/DbUpgrade", "POS_DBUP");
        if (!companions().exists(upgrade)) {
            Msg_Box(QStringLiteral("檔案:") + upgrade + QStringLiteral(" 不存在\r\r請按 [Enter] 鍵繼續."));
            *endRequested = true;
            return true;
        }
        // A companion that cannot start leaves an old database no program brings up: the start fails.
        if (!companions().start(upgrade)) {
            if (error)
                *error = QStringLiteral("檔案:") + upgrade + QStringLiteral(" 無法啟動");
            return false;
        }
        *endRequested = true;
    }

    if (!e.begin())
        return failed();
    // 2. The report views; the reports create the two they need again.
    if (!dropReportViews(e))
        return failed();
    // 3.
    if (!NewTable_Create(error))
        return false;
    e.invalidate();
    // 4.
    if (!e.createTableIfMissing(SchemaStation::MESSAGE_MASTER()) || !e.createTableIfMissing(SchemaStation::PERS_USE()))
        return failed();
    // 5. Business days: each column on its own test.
    if (!e.apply("LOC_DATE", locDateLayout(),
                 {{SchemaStep::Add, "DATE_AMT"}, {SchemaStep::Add, "HOLDAY"}, {SchemaStep::Widen, "WEATHER", 10},
                  {SchemaStep::Add, "CLASS_END"}}))
        return failed();
    // 6. Calories of the products and their options; a table not there yet is skipped.
    for (const char* t : SchemaStation::calorieTables())
        addDoubleField(e, t, "CALORIE");
    // 7.
    if (!e.apply("PROD_CLASS", flagLayout(), {{SchemaStep::Add, "DM_YN"}})
        || !e.apply("LOC_PDC", flagLayout(),
                    {{SchemaStep::Add, "DM_YN"}, {SchemaStep::Add, "ICE_YN"}, {SchemaStep::Add, "SUGAR_YN"}}))
        return failed();
    // 8.
    if (!migrateLocMastAdd(e))
        return failed();
    // 9.
    using namespace SchemaStation;
    const bool ok9 = e.createTableIfMissing(LOC_TAG_GV()) && e.createTableIfMissing(LOC_TAG())
        && e.createTableIfMissing(LOC_TAG_OK()) && e.createTableIfMissing(POINT_PROMOTION())
        && e.createTableIfMissing(POINT_MASTER())
        && e.apply("POINT_MASTER", POINT_MASTER().columns, {{SchemaStep::Add, "POINT_COUNT"}})
        && e.createTableIfMissing(FAC_PROMOTION())
        && e.apply("FAC_PROMOTION", FAC_PROMOTION().columns, {{SchemaStep::Add, "POINT_YN"}})
        && e.createTableIfMissing(PRODUCT2()) && e.createTableIfMissing(PRODITEM_PROMOTION())
        && e.apply("PRODITEM_PROMOTION", PRODITEM_PROMOTION().columns, {{SchemaStep::Add, "POINT_YN"}})
        && e.createTableIfMissing(PGPROMOTION());
    if (!ok9)
        return failed();
    // The member level bands and the promotion look-up by product code of the repricing.
    if (!e.createTableIfMissing(MEMDIS_LEVEL())
        || (e.tableExists("PROMOTION") && !e.indexExists("IDX_PROMOTION_PROD")
            && !e.createIndex("IDX_PROMOTION_PROD", "PROMOTION", "TEMPPRODID")))
        return failed();
    // 10. The nine sale-table pairs.
    for (const SaleTables::Pair& p : SaleTables::pairs())
        if (!SaleTables::migrateHeader(e, p.header) || !SaleTables::migrateLines(e, p.lines))
            return failed();
    // 11.
    if (!migrateItemEntry(e))
        return failed();
    // 12.
    if (!migrateListIndexes(e))
        return failed();
    return true;
}
