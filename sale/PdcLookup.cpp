/*
 * Looks up products, packages, class discounts and LOC_PUBL texts by code. Each public lookup
 * clears its result, skips codes that are too long to bind, and reads at most one row through
 * firstRow, whose values columnText turns into texts. A result of false means the read failed;
 * true with an empty result means nothing matched, so callers have to check both.
 */
#include "sale/PdcLookup.h"

#include "sale/EntryRules.h"

#include <QLocale>
#include <QVariant>

#include <cmath>

namespace {

// Values are compared as wide texts so that a code longer than a column does not raise a
// truncation error: it matches nothing. A code beyond this width is not looked up at all.
constexpr int kBindWidth = 255;
// A macro, so that it joins the neighbouring string literals into one statement. Its 255 has to be
// kept equal to kBindWidth by hand.
#define CODE "CAST(? AS VARCHAR(255))"

// MATCH_ORDER is the 25th column, which ORDER BY 25 refers to: an exact BAR_CODE beats PROD_ID,
// then PROD_ID2, then a bar code that starts with the entry, then the entry less its last
// character. PDC_NO settles ties. A column added before it moves that number.
const char* kProductSql =
    "SELECT FIRST 1 BAR_CODE, PDC_NO, PROD_ID, PROD_ID2, PDC_NAME, INV_NAME, STOP_CODE, P_PU, P_PU2, "
    "MEM_DISCOUNT, POINT_YN, HEA_TAX, FREE_TAX, STD_PRICE, VIP_PRICE, CR_PRICE, GEN_PRICE, P_PRICE, P_PRICE2, "
    "N_PRICE, PD_CLASSID, PDC_TYPE, CALORIE, TAX_KIND, "
    "CASE WHEN BAR_CODE = " CODE " THEN 1 WHEN PROD_ID = " CODE " THEN 2 WHEN PROD_ID2 = " CODE " THEN 3 "
    "WHEN BAR_CODE STARTING WITH " CODE " THEN 4 ELSE 5 END AS MATCH_ORDER "
    "FROM LOC_PDC WHERE BAR_CODE = " CODE " OR PROD_ID = " CODE " OR PROD_ID2 = " CODE
    " OR BAR_CODE STARTING WITH " CODE " OR BAR_CODE = " CODE " ORDER BY 25, PDC_NO";
// The selected 1 is only a marker; whether a row comes back is the answer.
const char* kHoldsSql =
    "SELECT FIRST 1 1 FROM LOC_PDC WHERE BAR_CODE = " CODE " OR PROD_ID = " CODE " OR PROD_ID2 = " CODE;
const char* kPackageSql =
    "SELECT SAL_BARCODE, PROD_ID, SAL_NAME, SAL_UNITNAME, PACK_QTY, SAL_PRICE, VIP_PRICE, SALE_PRICE, P_PRICE, "
    "P_PRICE2 FROM PROD_SALE WHERE SAL_BARCODE = " CODE;
const char* kClassSql =
    "SELECT FIRST 1 DISCOUNT FROM MEMLEVEL_PDCLASS_DIS WHERE MEM_CLASSID = " CODE " AND PD_CLASSID = " CODE;
const char* kPublSql = "SELECT FIRST 1 SDATA FROM LOC_PUBL WHERE ID_NO = " CODE;
#undef CODE

// 255 characters still pass; 256 do not.
bool tooLong(const QString& s) { return s.size() > kBindWidth; }

// A null makes its comparisons in the statement unknown, so that route matches nothing while the
// number of placeholders stays the same.
QVariant bindOrNull(bool use, const QString& s) { return use ? QVariant(s) : QVariant(QMetaType(QMetaType::QString)); }

}  // namespace

QString columnText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // 35.0 becomes "35" and 12.5 stays "12.5". The limit keeps the cast within the range of
        // qint64; larger values are written below without an exponent.
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e18)
            return QString::number(qint64(d));
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    return v.toString();
}

PdcLookup::PdcLookup(QSqlDatabase db) : m_reads(std::move(db)) {}
PdcLookup::~PdcLookup() = default;

// *row is left untouched when nothing is found, so *found has to be read first.
bool PdcLookup::firstRow(const char* sql, const QVariantList& binds, QVariantList* row, bool* found, QString* error)
{
    std::vector<QVariantList> rows;
    *found = false;
    if (!m_reads.select(sql, binds, 1, &rows, error))
        return false;
    if (!rows.empty()) {
        *row = std::move(rows.front());
        *found = true;
    }
    return true;
}

bool PdcLookup::findProduct(const ProductQuery& pq, std::optional<ProductRow>* row, QString* error)
{
    row->reset();
    const int len = EntryRules::byteLength(pq.entryText);
    // An entry of 7 or 12 bytes may be the start of a longer stored bar code.
    const bool usePrefix = (len == 7 || len == 12) && !tooLong(pq.entryText);
    // With a39 set, an entry of 8 or 13 bytes is also tried without its last character, so
    // thirteen characters can find a stored code of twelve.
    const bool useCheck = pq.a39 && (len == 8 || len == 13) && !tooLong(pq.entryText);
    const bool useKey = !tooLong(pq.key);
    if (!useKey && !usePrefix && !useCheck)
        return true;
    const QVariant key = bindOrNull(useKey, pq.key);
    const QVariant prefix = bindOrNull(usePrefix, pq.entryText);
    const QVariant check = bindOrNull(useCheck, pq.entryText.left(pq.entryText.size() - 1));
    QVariantList v;
    bool found = false;
    // Nine values for nine placeholders in the order of the text: four for the CASE, five for the
    // condition. The prefix stands in both.
    if (!firstRow(kProductSql, {key, key, key, prefix, key, key, key, prefix, check}, &v, &found, error))
        return false;
    if (found) {
        // Filled by position: t(0) to t(23) follow the select list, so that list and ProductRow
        // must change together. MATCH_ORDER only sorts and is not taken.
        auto t = [&](int i) { return columnText(v.value(i)); };
        *row = ProductRow{t(0),  t(1),  t(2),  t(3),  t(4),  t(5),  t(6),  t(7),  t(8),  t(9),  t(10), t(11),
                          t(12), t(13), t(14), t(15), t(16), t(17), t(18), t(19), t(20), t(21), t(22), t(23)};
    }
    return true;
}

// Asks for exact matches only; the prefix and shortened forms that findProduct accepts do not
// count here.
bool PdcLookup::productHolds(const QString& code, bool* holds, QString* error)
{
    *holds = false;
    if (tooLong(code))
        return true;
    QVariantList v;
    return firstRow(kHoldsSql, {code, code, code}, &v, holds, error);
}

bool PdcLookup::findPackage(const QString& barcode, std::optional<PackageRow>* row, QString* error)
{
    row->reset();
    if (tooLong(barcode))
        return true;
    QVariantList v;
    bool found = false;
    if (!firstRow(kPackageSql, {barcode}, &v, &found, error))
        return false;
    if (found) {
        auto t = [&](int i) { return columnText(v.value(i)); };
        *row = PackageRow{t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), t(8), t(9)};
    }
    return true;
}

// A missing row leaves *text without a value, whereas a row holding NULL gives an empty text, so
// the two can be told apart.
bool PdcLookup::firstText(const char* sql, const QVariantList& binds, std::optional<QString>* text, QString* error)
{
    text->reset();
    QVariantList v;
    bool found = false;
    if (!firstRow(sql, binds, &v, &found, error))
        return false;
    if (found)
        *text = columnText(v.value(0));
    return true;
}

bool PdcLookup::classDiscount(const QString& memClass, const QString& pdClass, std::optional<QString>* discount,
                              QString* error)
{
    discount->reset();
    // A code that is too long ends the expression with true before any read, leaving the discount
    // without a value, just as when no row matches.
    return tooLong(memClass) || tooLong(pdClass) || firstText(kClassSql, {memClass, pdClass}, discount, error);
}

bool PdcLookup::publData(const QString& idNo, std::optional<QString>* sdata, QString* error)
{
    sdata->reset();
    return tooLong(idNo) || firstText(kPublSql, {idNo}, sdata, error);
}
