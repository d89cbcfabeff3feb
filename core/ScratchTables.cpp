#include "core/ScratchTables.h"

#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/SaleTables.h"
#include "core/ScratchWidths.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace ScratchTables {

namespace {

using K = Kind;

Field T(const char* n, int size) { return {n, K::Text, size}; }
Field F(const char* n) { return {n, K::Float, 0}; }

// The open-sale line, in its own order.
std::vector<Field> posDataFields(bool savedOrder)
{
    std::vector<Field> f = {
        T("Ord_No", 3), T("Sal_date", 10), T("Sal_No", 5), T("ORG_date", 10), T("ORG_No", 9), T("Mch_NO", 4),
        T("Co_No", 8), T("Co_Code", 1), T("Sal_time", 8), T("Hu_Per", 2), T("Class_No", 1), T("Man_Code", 5),
        T("Visa_No", 20), T("Use_Type", 4), T("Tab_No", 5), T("Pdc_No", 20), T("Pdc_Name", 40), T("Pdc_Type", 10),
        T("Co_Name", 10), T("Sal_Qty", 5), T("Prn_Qty", 5), T("U_Price", 9), T("Price_ADD", 9), T("CALORIE", 9),
        T("CALORIE_ADD", 9), T("Per", 2), T("Per_Amt", 5), T("Amt", 9), T("Sal_Code", 2), T("V_Code", 1),
        T("Taste", 60), T("Temp_No", 20), T(savedOrder ? "Drink_type" : "Drink_Type", 4), T("Pdc_Show_Tmp", 70),
        T("Tag_PRN", 1), T("PRN_Code", 1), T("Bar_Code", 20), {"sMemo", K::Memo, 10}, T("PRN_SEND", 10),
        T("INV_Name", 40), T("STD_Price_O", 8), T("VIP_Price_O", 8), T("STD_Price", 8), T("VIP_Price", 8),
        T("GEN_PRICE", 8), T("P_PRICE", 8), T("P_PRICE2", 8), T("N_PRICE", 8), T("iPRICE_FLAG", 1),
        T("FREE_TAX", 8), T("STD_Price_ini", 8), T("CR_Price", 8), T("CR_FLAG", 1), T("OVER_AMT", 8),
        T("PSale_Flag", 10), F("N_Qty"), F("N_Qty_Unit"), F("Psale_Price"), F("Psale_Amt"), T("G_PROD_ID", 20),
        F("G_Qty"), T("Send_Ord_No", 3), T("TAX_KIND", 10), T("TAX_KIND_Org", 10), T("V_Bar_Code", 20),
        T("V_Pdc_No", 20), T("V_Sal_Qty", 5), T("V_U_Price", 8), T("TBAR_Code", 20), T("BAT_Code", 1), T("MMS", 20),
        F("Dis_Per"), F("Dis_Amt"), F("TTT_Amt"), F("TTT_Amt_N"), F("Rdd_Price"), F("Sub_Amt"), F("Dis_Share"),
        F("TTT_Share"), F("P_COST"), T("MEM_DISCOUNT", 2), T("SEC_DIS", 2), T("TEMPPRODID", 20),
        T("PD_CLASSID", 10), F("HEA_TAX"), F("HEA_AMT"), T("DISYN_VIP", 1), T("POINT_YN", 1), T("CLASS_ID", 10),
        T("LIMIT_QTY", 10), T("PROVIDER_ID", 10), T("PD_ITEMID", 10), F("PD_ITEMID_DIS"), T("sTaste_No", 100),
        T("Get_Key", 20), T("Get_Type", 20), T("Cst_No", 20), F("Dis_TTT"), F("DisCount"), F("Give"),
        F("iCash_Give"), T("PRN_OK", 2), T("PRN_YN", 1),
    };
    if (savedOrder) {
        // The last saved sale has LIMIT_QTY before CLASS_ID.
        for (size_t i = 0; i + 1 < f.size(); ++i)
            if (qstrcmp(f[i].name, "CLASS_ID") == 0) {
                std::swap(f[i], f[i + 1]);
                break;
            }
    }
    return f;
}

std::vector<Field> ordMastFields()
{
    std::vector<Field> f = {T("Sal_date", 10), T("sOrder", 6), T("Ord_No", 3)};
    const std::vector<Field> saved = posDataFields(true);
    for (size_t i = 2; i < saved.size(); ++i)  // from Sal_No on
        f.push_back(saved[i]);
    return f;
}

std::vector<Field> promoFields(Field first, std::vector<Field> middle)
{
    std::vector<Field> f = {first};
    f.insert(f.end(), middle.begin(), middle.end());
    for (const char* n : {"C_Qty", "D_Amt", "E_Dis", "F_Amt", "G_Bas", "H_Price", "Y_Qty", "Z_Amt"})
        f.push_back(F(n));
    f.push_back(T("TXT_data", 200));
    return f;
}

std::vector<Field> printQueue() { return {{"id", K::Integer, 0}, T("TXT_data", 50), T("Delay", 1), T("Cmd_Echo", 5)}; }

QString sqlType(const Field& f)
{
    switch (f.kind) {
    case K::Text:
        return QStringLiteral("VARCHAR(%1)").arg(f.size);
    case K::Float:
        return QStringLiteral("DOUBLE");
    case K::Integer:
        return QStringLiteral("INTEGER");
    case K::Memo:
        return QStringLiteral("TEXT");
    }
    return QStringLiteral("TEXT");
}

QString quoteName(const QString& n) { return '"' + QString(n).replace('"', "\"\"") + '"'; }

bool run(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text() + "\n" + sql.left(200);
    return false;
}

QStringList fieldsOf(QSqlDatabase db, const QString& table)
{
    QStringList out;
    const QSqlRecord r = db.record(table);
    for (int i = 0; i < r.count(); ++i)
        out << r.fieldName(i);
    return out;
}

}  // namespace

const std::vector<Layout>& all()
{
    static const std::vector<Layout> l = {
        {"Prn_Data", printQueue(), {"id"}},
        {"Prn_Data3", printQueue(), {"id"}},
        {"Pos_Data", posDataFields(false), {"Ord_No"}},
        {"Pos_Data1", posDataFields(true), {"Ord_No"}},
        {"Ord_Data", {T("Sal_No", 9), T("Sal_Amt", 7)}, {"Sal_No"}},
        {"Ord_Main", {T("Sal_date", 10), T("sOrder", 6)}, {"Sal_date", "sOrder"}},
        {"Ord_Mast", ordMastFields(), {"Sal_date", "sOrder", "Ord_No"}},
        {"Bar_Prin",
         {T("Sal_date", 10), T("Sal_No", 10), T("Pub_Sal_No", 10), T("Mch_NO", 4), T("Class_No", 1), T("Man_Code", 5),
          T("PRN_Type", 1), T("sTime", 8), T("eTime", 8), T("PRN_Code", 1)},
         {"Sal_date", "Sal_No"}},
        {"Pdc_Type", {T("Type_No", 10), T("G_Qty", 5)}, {"Type_No"}},
        {"DisRol",
         {T("V_Code", 1), T("U_PRICE", 6), T("Sal_Qty", 5), T("Use_Amt", 6), T("Use_Qty", 5), T("Use_Code", 1)},
         {"V_Code", "U_PRICE"}},
        {"KeyMapS",
         {T("Ord_No", 3), T("Pdc_No", 20), T("Pdc_Name", 40), T("sMemo", 10), T("sMark", 2), T("Sec_DIS", 1),
          F("PSale_Price")},
         {"Ord_No"}},
        {"VipInqu",
         {T("Ord_No", 6), T("CARD_ID", 20), T("MEMBER_NAME", 40), T("MEMBER_ID", 20), T("MEMBER_PHONE", 20),
          T("ID_NO", 20), T("MOBILE_PHONE", 20), T("sMemo", 10)},
         {"Ord_No"}},
        {"LIM_Data", promoFields(T("pdc_no", 20), {F("Lim_Qty"), F("Sal_Qty")}), {"pdc_no"}},
        {"MMS_Data", promoFields(T("masterbillid", 20), {F("A_Qty"), F("B_Price")}), {"masterbillid"}},
        {"MMS_Data1", promoFields(T("masterbillid", 20), {F("A_Qty"), F("B_Price")}), {"masterbillid"}},
        {"Inv_Prin", {T("Inv_S", 8), T("Inv_Key", 1), T("sData", 3), T("eData", 3), F("iQty")}, {"Inv_S", "Inv_Key"}},
    };
    return l;
}

const Layout* find(const QString& table)
{
    for (const Layout& l : all())
        if (table.compare(QLatin1String(l.table), Qt::CaseInsensitive) == 0)
            return &l;
    return nullptr;
}

QString filePath() { return QDir(StationSettings::scratchFolder()).filePath("POS_TMP.db"); }

void makePrivate()
{
    // SQLite gives its log and shared-memory files the rights of the database file.
    const QString db = filePath();
    if (!QFileInfo::exists(db)) {
        QFile f(db);
        if (f.open(QIODevice::WriteOnly))  // an empty file is an empty database
            f.close();
    }
    for (const QString& p : {db, db + QStringLiteral("-wal"), db + QStringLiteral("-shm")})
        if (QFileInfo::exists(p))
            QFile::setPermissions(p, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool exists(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    q.addBindValue(table);
    return q.exec() && q.next();
}

int rowCount(QSqlDatabase db, const QString& table, QString* error)
{
    if (!find(table) || !exists(db, table))
        return 0;
    QSqlQuery q(db);
    if (q.exec("SELECT COUNT(*) FROM " + quoteName(table)) && q.next())
        return q.value(0).toInt();
    if (error)
        *error = QStringLiteral("%1: %2").arg(table, q.lastError().text());
    return -1;
}

namespace {

QString createSql(const Layout& l)
{
    QStringList cols;
    for (const Field& f : l.fields)
        cols << quoteName(f.name) + ' ' + sqlType(f);
    QStringList key;
    for (const char* k : l.key)
        key << quoteName(k);
    cols << QStringLiteral("PRIMARY KEY (%1)").arg(key.join(", "));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoteName(l.table), cols.join(", "));
}

// The statement a table was created with; empty when there is no such table.
QString storedCreateSql(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
    q.addBindValue(table);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

}  // namespace

bool createIfMissing(QSqlDatabase db, const Layout& l, QString* error)
{
    if (exists(db, l.table))
        return true;  // its cut was put on when the connection opened
    return run(db, createSql(l), error) && ScratchWidths::installTriggers(db, QString::fromLatin1(l.table), error);
}

bool recreate(QSqlDatabase db, const Layout& l, QString* error)
{
    const QString create = createSql(l);
    const QString stored = storedCreateSql(db, QString::fromLatin1(l.table));
    // A table made by this very statement is only emptied: dropping and creating it changes the
    // schema, which costs every statement on the scratch file a new parse; its cut stays.
    if (stored == create)
        return run(db, "DELETE FROM " + quoteName(l.table), error);
    if (!stored.isEmpty() && !run(db, "DROP TABLE " + quoteName(l.table), error))
        return false;
    return run(db, create, error) && ScratchWidths::installTriggers(db, QString::fromLatin1(l.table), error);
}

bool keepOrRenew(QSqlDatabase db, const Layout& l, const QString& why, QString* error)
{
    const QString stored = storedCreateSql(db, QString::fromLatin1(l.table));
    if (!stored.isEmpty() && stored == createSql(l))
        return true;
    logRows(db, QString::fromLatin1(l.table), why);
    return recreate(db, l, error);
}

void logRows(QSqlDatabase db, const QString& table, const QString& why,
             const std::function<bool(const QSqlRecord&)>& skip)
{
    if (!find(table) || !exists(db, table))
        return;
    QSqlQuery q(db);
    if (!q.exec("SELECT * FROM " + quoteName(table)))
        return;
    while (q.next()) {
        const QSqlRecord r = q.record();
        if (skip && skip(r))
            continue;
        QStringList parts;
        for (int i = 0; i < r.count(); ++i) {
            const QString v = r.value(i).toString();
            if (!v.isEmpty())
                parts << r.fieldName(i) + '=' + v;
        }
        try {
            Log_Err(QStringLiteral("%1 %2: %3").arg(table, why, parts.join(' ')));
        } catch (const std::exception&) {
            return;  // the log cannot be written: the start goes on
        }
    }
}

bool replaceWithCopy(QSqlDatabase db, const QString& from, const QString& to, QString* error)
{
    const Layout* src = find(from);
    const Layout* dst = find(to);
    if (!src || !dst) {
        if (error)
            *error = QStringLiteral("not a scratch table: %1 / %2").arg(from, to);
        return false;
    }
    if (!db.transaction()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // The copy takes the source's layout under the target's name and key.
    Layout copy = *src;
    copy.table = dst->table;
    copy.key = dst->key;
    if (!recreate(db, copy, error) || !copyRowsByName(db, from, to, error)) {
        db.rollback();
        return false;
    }
    if (!db.commit()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    return true;
}

bool copyRowsByName(QSqlDatabase db, const QString& from, const QString& to, QString* error, const QString& where,
                    const QVariantList& binds, const QVariantMap& fixed)
{
    if (!find(from) || !find(to)) {
        if (error)
            *error = QStringLiteral("not a scratch table: %1 / %2").arg(from, to);
        return false;
    }
    const QStringList target = fieldsOf(db, to);
    QStringList into, select;
    QVariantList fixedValues;
    for (auto it = fixed.begin(); it != fixed.end(); ++it) {
        if (!target.contains(it.key(), Qt::CaseInsensitive)) {
            if (error)
                *error = QStringLiteral("no field %1 in %2").arg(it.key(), to);
            return false;
        }
        into << quoteName(it.key());
        select << QStringLiteral("?");
        fixedValues << it.value();
    }
    for (const QString& f : fieldsOf(db, from))
        if (target.contains(f, Qt::CaseInsensitive) && !fixed.contains(f)) {
            bool fixedOther = false;
            for (auto it = fixed.begin(); it != fixed.end(); ++it)
                fixedOther = fixedOther || it.key().compare(f, Qt::CaseInsensitive) == 0;
            if (!fixedOther) {
                into << quoteName(f);
                select << quoteName(f);
            }
        }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                      .arg(quoteName(to), into.join(", "), select.join(", "), quoteName(from));
    if (!where.isEmpty())
        sql += " WHERE " + where;
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant& v : fixedValues)
        q.addBindValue(v);
    for (const QVariant& v : binds)
        q.addBindValue(v);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

const std::vector<GridColumn>& posDataGrid()
{
    using G = GridColumn;
    static const std::vector<G> g = {
        {"PRN_YN", "印", 1},          {"Ord_No", "序", 2, G::Center},     {"pdc_show_tmp", "商品名稱", 17},
        {"U_Price", "價", 5, G::Right}, {"Sal_Qty", "量", 3, G::Right},   {"Amt", "合計", 5, G::Right},
        {"TTT_Amt", "讓", 3},          {"Dis_Amt", "折", 3},              {"Sal_Code", "碼", 2, G::Center},
        {"Tag_PRN", "印", 1},          {"V_Code", "特", 2, G::Center},    {"POINT_YN", "點", 1},
        {"Drink_Type", "取用", 4},     {"Prn_Qty", "印張數", 5},          {"Temp_No", "冷熱", 14},
        {"Taste", "口味", 40},         {"Pdc_Name", "商品名稱", 12},      {"Bar_Code", "商品條碼", 9},
        {"TTT_Amt_N", "讓N", 3},       {"Per", "", 3, G::Right},          {"Per_Amt", "%Amt", 4},
        {"Dis_Per", "%", 2},           {"Dis_Share", ""},                 {"TTT_Share", ""},
        {"sTaste_No", ""},             {"Get_Key", ""},                   {"Get_Type", ""},
        {"CALORIE", ""},               {"CALORIE_ADD", ""},
    };
    return g;
}

const std::vector<GridColumn>& keyMapSubGrid()
{
    static const std::vector<GridColumn> g = {{"Ord_No", "序"},  {"Pdc_No", "品號"},  {"Pdc_Name", "品名"},
                                              {"sMemo", "備  註"}, {"sMark", "選"},  {"Sec_DIS", "續"},
                                              {"PSale_Price", "售  價"}};
    return g;
}

const std::vector<GridColumn>& vipInquSubGrid()
{
    static const std::vector<GridColumn> g = {{"Ord_No", "序"},        {"MEMBER_NAME", "會員名稱"}, {"CARD_ID", "卡號"},
                                              {"MEMBER_PHONE", "電話"}, {"ID_NO", "分機"},        {"MOBILE_PHONE", "手機"},
                                              {"MEMBER_ID", "代號"}};
    return g;
}

}  // namespace ScratchTables

// --- The data module's scratch-table methods.

QSqlDatabase TDM::Tmp_Database()
{
    if (m_closed) {
        m_lastError = QStringLiteral("scratch tables closed");
        return QSqlDatabase();
    }
    if (!QSqlDatabase::contains(TMP)) {
        // A missing scratch folder is made, so a fresh station starts.
        ProgramFolder::makePrivateFolder(StationSettings::scratchFolder());
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", TMP);
        db.setDatabaseName(ScratchTables::filePath());
    }
    QSqlDatabase db = QSqlDatabase::database(TMP, false);
    if (!db.isOpen()) {
        ProgramFolder::makePrivateFolder(StationSettings::scratchFolder());
        ScratchTables::makePrivate();
        if (!db.open()) {
            m_lastError = db.lastError().text();
        } else {
            // Every line change commits here: a write-ahead log without a disk flush per commit
            // keeps each commit whole when the program is killed, at a fraction of the cost. The
            // commits a power cut must not lose are flushed where they are made (SyncedCommits).
            QSqlQuery q(db);
            q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            q.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
            // Text fields are cut to their widths at every write of this connection; the tables
            // a previous run left get their cut again here.
            QString error;
            bool cutOn = true;
            for (const ScratchTables::Layout& l : ScratchTables::all())
                if (cutOn && ScratchTables::exists(db, l.table))
                    cutOn = ScratchWidths::installTriggers(db, QString::fromLatin1(l.table), &error);
            if (!cutOn) {
                m_lastError = error;
                db.close();
            }
        }
    }
    return db;
}

namespace {

bool newTable(TDM& dm, const char* table, bool keep, QString* error)
{
    QSqlDatabase db = dm.Tmp_Database();
    if (!db.isOpen()) {
        *error = dm.lastError();
        return false;
    }
    const ScratchTables::Layout* l = ScratchTables::find(table);
    return keep ? ScratchTables::createIfMissing(db, *l, error) : ScratchTables::recreate(db, *l, error);
}

// Whether the sale of an open-sale line (its date and daily sequence, under the register
// mchNo) is stored in one of the sale tables. A lookup that fails counts as not stored, so the
// line is logged.
bool saleStored(QSqlDatabase station, const QString& mchNo, const QString& date, const QString& seq)
{
    if (!station.isOpen() || date.trimmed().isEmpty() || seq.trimmed().isEmpty())
        return false;
    for (const SaleTables::Pair& p : SaleTables::pairs()) {
        QSqlQuery q(station);
        q.setForwardOnly(true);
        if (q.prepare(QStringLiteral("SELECT FIRST 1 1 FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?")
                          .arg(QLatin1String(p.header)))) {
            q.addBindValue(date);
            q.addBindValue(mchNo + seq);
            if (q.exec() && q.next())
                return true;
        }
    }
    return false;
}

}  // namespace

#define POS_NEW_TABLE(method, table, keep) \
    bool TDM::method() { return newTable(*this, table, keep, &m_lastError); }

POS_NEW_TABLE(NewTable_Prn_Data, "Prn_Data", false)
POS_NEW_TABLE(NewTable_Prn_Data3, "Prn_Data3", false)
POS_NEW_TABLE(NewTable_Pos_Data, "Pos_Data", false)
POS_NEW_TABLE(NewTable_Pos_Data1, "Pos_Data1", false)
POS_NEW_TABLE(NewTable_Ord_Data, "Ord_Data", false)
POS_NEW_TABLE(NewTable_Ord_Main, "Ord_Main", false)
POS_NEW_TABLE(NewTable_Ord_Mast, "Ord_Mast", false)
POS_NEW_TABLE(NewTable_Bar_Prin, "Bar_Prin", false)
POS_NEW_TABLE(NewTable_pdc_Type, "Pdc_Type", true)
POS_NEW_TABLE(NewTable_DisRol, "DisRol", true)
POS_NEW_TABLE(NewTable_KeyMap_Sub, "KeyMapS", false)
POS_NEW_TABLE(NewTable_VipInqu_Sub, "VipInqu", false)
POS_NEW_TABLE(NewTable_LIM_Data, "LIM_Data", false)
POS_NEW_TABLE(NewTable_MMS_Data, "MMS_Data", false)
POS_NEW_TABLE(NewTable_MMS_Data1, "MMS_Data1", false)
POS_NEW_TABLE(NewTable_Inv_Prin, "Inv_Prin", false)

#undef POS_NEW_TABLE

bool TDM::NewTable_StartUp()
{
    QSqlDatabase db = Tmp_Database();
    if (!db.isOpen())
        return false;
    // What a restart throws away is kept in the error log: the lines of a sale left open. The
    // lines of the last sale stay in the open-sale table after its save until the next entry:
    // a sale that is stored lost nothing and is not logged.
    // The start runs before the sign-on: the sale numbers are the station's own register's.
    QSqlDatabase station = Database1();
    const QString mchNo = Read_MchNo();
    QMap<QString, bool> stored;  // date + "|" + sequence
    ScratchTables::logRows(db, "Pos_Data", QStringLiteral("未結帳明細捨棄"), [&](const QSqlRecord& r) {
        const QString date = r.value(QStringLiteral("Sal_date")).toString();
        const QString seq = r.value(QStringLiteral("Sal_No")).toString();
        const QString key = date + '|' + seq;
        auto it = stored.find(key);
        if (it == stored.end())
            it = stored.insert(key, saleStored(station, mchNo, date, seq));
        return it.value();
    });

    bool ok = NewTable_KeyMap_Sub() && NewTable_VipInqu_Sub() && NewTable_MMS_Data() && NewTable_MMS_Data1()
        && NewTable_Pos_Data() && NewTable_Pos_Data1() && NewTable_Ord_Data();
    if (!ok)
        return false;
    // The print lines an earlier run queued and did not send go out after the sign-on: the
    // invoice numbers on them were taken from the roll, and the line-by-line paper's record
    // counts them as printed. Only a queue of an older layout is dropped (and logged).
    for (const char* queue : {"Prn_Data", "Prn_Data3"})
        if (!ScratchTables::keepOrRenew(db, *ScratchTables::find(queue), QStringLiteral("未列印資料捨棄"), &m_lastError))
            return false;
    // Held orders survive while at least one is held; a count that cannot be taken ends the
    // start rather than drop orders that may be held.
    QString countError;
    const int held = ScratchTables::exists(db, "Ord_Main") ? ScratchTables::rowCount(db, "Ord_Main", &countError) : 0;
    if (held < 0) {
        m_lastError = QStringLiteral("掛單筆數讀取失敗: ") + countError;
        return false;
    }
    if (held > 0)
        ok = ScratchTables::createIfMissing(db, *ScratchTables::find("Ord_Mast"), &m_lastError);
    else
        ok = NewTable_Ord_Main() && NewTable_Ord_Mast();
    // The print-server companion's rows are kept too: a row the stop left untaken is a kitchen
    // ticket still owed, and the start never writes a sale's row twice.
    return ok && NewTable_Inv_Prin() && NewTable_LIM_Data()
        && ScratchTables::keepOrRenew(db, *ScratchTables::find("Bar_Prin"), QStringLiteral("出單機資料捨棄"), &m_lastError)
        && NewTable_DisRol() && NewTable_pdc_Type();
}
