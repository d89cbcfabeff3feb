/*
 * Builds the text of a product test by running a chain of small queries and appending one block of
 * lines after another. test() first tries the code as a package barcode, then looks for the
 * product under the package's PROD_ID or the code itself, and for a code that is no package adds
 * the packages found for it. Promotion and mix-and-match lines come from two helpers that both
 * blocks share. An empty list from a helper means that nothing was found, and appending it adds no
 * line.
 */
#include "office/PdcTestLines.h"

#include "core/FrmDataModHttp.h"
#include "core/SqlExec.h"
#include "core/dm_POS.h"

#include <QSqlQuery>
#include <QVariant>

namespace PdcTest {

namespace {

// A failed statement throws here, so the callers take a false next() to mean that there is no row.
QSqlQuery run(const QString& sql, const QVariantList& binds)
{
    return execBoundOrThrow(DM->Database1(), sql, binds);
}

// A NULL column comes out as empty text, so its caption is still shown with nothing behind it.
QString t(const QSqlQuery& q, int i) { return q.value(i).toString().trimmed(); }

// The newest promotion of the code running today; *price gets its price when its kind begins
// with "0".
QStringList promotionLines(const QString& code, const QString& today, QString* price)
{
    // Cleared before the query so that the caller can append it unconditionally: it stays empty
    // without a promotion, or when the kind is, say, "10" rather than "01".
    price->clear();
    QSqlQuery q = run(QStringLiteral("SELECT INI_DATE, END_DATE, PSALE_FLAG, G_PROD_ID, REASON, PSALE_PRICE "
                                     "FROM PROMOTION WHERE TEMPPRODID = ? AND INI_DATE <= ? AND END_DATE >= ? "
                                     "ORDER BY INI_DATE DESC"),
                      {code, today, today});
    if (!q.next())
        return {};
    if (t(q, 2).startsWith(QLatin1Char('0')))
        *price = QStringLiteral("   ^^^ 販促價:") + t(q, 5);
    return {QStringLiteral("起:") + t(q, 0), QStringLiteral("迄:") + t(q, 1), QStringLiteral("販促式:") + t(q, 2),
            QStringLiteral("      >") + t(q, 3), QStringLiteral("   --->") + t(q, 4)};
}

// Only the first row is shown: the latest start date wins, and among equal dates the highest
// MASTERBILLID. The heading is passed in because the package and product blocks word it
// differently.
QStringList mmsLines(const QString& code, const QString& today, const QString& heading)
{
    QSqlQuery q = run(QStringLiteral("SELECT INI_DATE, END_DATE, PTSALE_CLASS, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE "
                                     "FROM PTSALE WHERE TEMPPRODID = ? AND INI_DATE <= ? AND END_DATE >= ? "
                                     "ORDER BY INI_DATE DESC, MASTERBILLID DESC"),
                      {code, today, today});
    if (!q.next())
        return {};
    return {heading,
            QStringLiteral("起: ") + t(q, 0),
            QStringLiteral("迄: ") + t(q, 1),
            QStringLiteral("任選特價:") + t(q, 2),
            QStringLiteral("任選    >") + t(q, 3),
            QStringLiteral("售價  -->") + t(q, 4),
            QStringLiteral("   VIP-->") + t(q, 5)};
}

}  // namespace

QStringList packageBlock(const QString& code, const QString& today, QString* prodId)
{
    QSqlQuery q = run(QStringLiteral("SELECT SAL_BARCODE, PACK_QTY, PROD_ID, SAL_NAME, SAL_UNITNAME, SAL_PRICE, "
                                     "VIP_PRICE FROM PROD_SALE WHERE SAL_BARCODE = ?"),
                      {code});
    if (!q.next())
        return {};
    // Optional, because test() needs the PROD_ID only for the scanned code and not for the
    // packages it lists at the end.
    if (prodId)
        *prodId = t(q, 2);
    QStringList l = {QStringLiteral("包裝條碼:") + t(q, 0) + QStringLiteral(" ") + QStringLiteral("    包裝數:") +
                         t(q, 1) + QStringLiteral("  ") + QStringLiteral("      品號:") + t(q, 2),
                     QStringLiteral("      品名:") + t(q, 3) + QStringLiteral(" ") + QStringLiteral("  ") + t(q, 4)};
    // The promotion lines stand above the price line, but their price note belongs at its end, so
    // it is carried there in this variable.
    QString price;
    l << promotionLines(code, today, &price);
    l << QStringLiteral("      售價:") + t(q, 5) + QStringLiteral(" ") + QStringLiteral("    會員價:") + t(q, 6) +
             QStringLiteral(" ") + price;
    l << QString();
    l << mmsLines(code, today, QStringLiteral("任選 販促資料-->>>>"));
    l << QString() << QStringLiteral("-->");
    return l;
}

Lines test(const QString& code, const QString& today)
{
    Lines r;
    r.searchCode = code;
    QString prodId;
    r.lines = packageBlock(code, today, &prodId);
    // A package that was found gives at least its barcode and name lines, so an empty list can
    // only mean that the code is no package barcode.
    const bool package = !r.lines.isEmpty();
    if (package)
        r.searchCode = prodId;

    // One code is tried against three columns, and when several products match, the lowest PDC_NO
    // is the one shown.
    QSqlQuery q = run(QStringLiteral("SELECT BAR_CODE, PROD_ID, PDC_NO, PDC_NAME, PDC_UNIT, VIP_PRICE, GEN_PRICE, "
                                     "STD_PRICE, STOP_CODE FROM LOC_PDC WHERE BAR_CODE = ? OR PROD_ID = ? OR "
                                     "PROD_ID2 = ? ORDER BY PDC_NO"),
                      {r.searchCode, r.searchCode, r.searchCode});
    // Package lines already collected are still returned here, with product left false so that the
    // caller can tell that no product row followed.
    if (!q.next())
        return r;
    r.product = true;
    r.lines << QStringLiteral("商品條碼:") + t(q, 0) + QStringLiteral(" ") + QStringLiteral("  第二碼:") + t(q, 1)
            << QStringLiteral("      品號:") + t(q, 2)
            << QStringLiteral("      品名:") + t(q, 3) + QStringLiteral(" ") + QStringLiteral("  ") + t(q, 4) +
                   QStringLiteral("  ") + t(q, 5);
    QString price;
    r.lines << promotionLines(code, today, &price);
    QString line = QStringLiteral("      市價:") + t(q, 6) + QStringLiteral(" ") + QStringLiteral("    會員價:") +
                   t(q, 7) + QStringLiteral(" ");
    // Only the value "1" marks the product as discontinued; the mark goes before the promotion
    // price, which stays last on the line.
    if (t(q, 8) == QLatin1String("1"))
        line += QStringLiteral("   >>>>>") + QStringLiteral(" (為停用or淘汰品..)");
    r.lines << line + price << QString();
    // All columns have been read by now, so the result is released before the next queries run.
    q.finish();

    r.lines << mmsLines(code, today, QStringLiteral("任選MMS N 販促資料-->>>>")) << QString();

    if (!package) {
        QSqlQuery p = run(QStringLiteral("SELECT SAL_BARCODE FROM PROD_SALE WHERE PROD_ID = ?"), {code});
        QStringList barcodes;
        // The barcodes are gathered first because packageBlock runs up to three queries of its own
        // for each, which then do not overlap with the reading of this list.
        while (p.next())
            barcodes << t(p, 0);
        for (const QString& b : barcodes)
            r.lines << packageBlock(b, today);
    }
    return r;
}

// The 27 columns of the head-office search, with their captions, in order.
const std::pair<const char*, const char*> kSearch[] = {
    {"商品編號", "PROD_ID"},     {"商品名稱", "PROD_NAME"},   {"國際條碼", "PROD_BARCODE"}, {"現有數量", "NOW_QTY"},
    {"市價", "SALE_PRICE"},      {"門市價", "PSALE_PRICE"},   {"會員價", "VIP_PRICE"},      {"貸價", "CR_PRICE"},
    {"大批價", "P_PRICE"},       {"小批價", "P_PRICE2"},      {"一般價", "N_PRICE"},        {"基本單位", "UNITNAME"},
    {"稅別", "TAX_KIND"},        {"免稅額", "FREE_TAX"},      {"健康捐", "HEA_TAX"},        {"第二代碼", "PROD_ID2"},
    {"商品簡稱", "PROD_SNAME"},  {"供應商", "PROVIDER_ID"},   {"商品屬性", "PD_CLASSID"},   {"停止銷售", "SAL_TAG"},
    {"類別代號", "PD_ITEMID"},   {"浮動價格", "P_PU"},        {"浮動成本", "P_PU2"},        {"會員續折", "MEM_DISCOUNT"},
    {"點數計", "POINT_YN"},      {"固定成本", "STD_COST"},    {"變動成本", "AVG_COST"},
};

QList<QPair<QString, QString>> searchColumns()
{
    QList<QPair<QString, QString>> r;
    // The captions hold Chinese text and need UTF-8 decoding, while the column names are plain
    // ASCII. The table's order is passed on unchanged.
    for (const auto& [caption, column] : kSearch)
        r.append({QString::fromUtf8(caption), QString::fromLatin1(column)});
    return r;
}

// The code becomes part of the statement text instead of a bound value, so it must go through
// RemoteSql::quoted. The single arg() fills both places marked %1.
QString stockSql(const QString& searchCode)
{
    const QString c = RemoteSql::quoted(searchCode);
    return QStringLiteral("SELECT NOW_QTY FROM PRODUCT WHERE PROD_ID = %1 OR PROD_BARCODE = %1").arg(c);
}

QString costSql(const QString& searchCode)
{
    const QString c = RemoteSql::quoted(searchCode);
    return QStringLiteral("SELECT STD_COST, AVG_COST FROM PRODUCT WHERE PROD_ID = %1 OR PROD_BARCODE = %1").arg(c);
}

}  // namespace PdcTest
