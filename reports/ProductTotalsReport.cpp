/*
 * Builds the product totals as a list of printable lines, which the caller receives together with
 * any error text. productTotalsReport writes the header, then runs the product section, the
 * voucher summary and the voucher detail in that order, all appending to the same ReportLines. A
 * step that fails ends the report at once, and the closing feed and cut are added only when every
 * step has succeeded. The header, customer count and voucher detail go by the business date, while
 * the product section and voucher summary go by the selected date.
 */
#include "reports/ProductTotalsReport.h"

#include "core/SaleTables.h"
#include "reports/GiftVouchers.h"
#include "platform/Text950.h"
#include "reports/ReportText.h"
#include "reports/ReportViews.h"

#include <QSqlQuery>

#include <map>

using ReportText::Number;
using ReportText::right;
using ReportText::shortest;

namespace {

// Running totals of one product code; both must start at zero because the map creates entries on
// first use.
struct Product {
    qint64 qty = 0;
    Number amt;
};

// 6. Products of the selection, the totals and the discount sums of the selected date.
bool productSection(QSqlDatabase db, const ProductTotalsInput& in, ReportLines& r)
{
    QList<ViewPosRow> lines;
    if (!ReportViews::viewPos(db, in.selDate, {in.selMchNo, in.selManCode, in.selClassNo}, &lines, &r.error))
        return false;
    // The map is ordered by code, which is also the printing order.
    std::map<QString, Product> products;
    for (const ViewPosRow& l : lines) {
        Product& p = products[l.PDC_NO];
        p.qty += l.SAL_QTY;
        // The net amount is the line's amount less its two shares: 100 with shares of 5 and 3 adds
        // 92.
        p.amt += Number(l.AMT) - l.TTT_SHARE - l.DIS_SHARE;
    }
    // Names are read apart from the sales, so a product sold without a LOC_PDC row still prints,
    // as "Not Found..". The join limits the names to products on that date's lines, and DISTINCT
    // drops the repeats it causes.
    QSqlQuery names(db);
    if (!reportQuery(names,
             QStringLiteral("SELECT DISTINCT P.PDC_NO, P.PDC_NAME FROM LOC_PDC P JOIN LOC_MAST B ON B.PDC_NO = P.PDC_NO "
                            "WHERE B.SAL_DATE = ?"),
             {in.selDate}, r))
        return false;
    std::map<QString, QString> known;
    while (names.next())
        known[names.value(0).toString()] = names.value(1).toString();
    if (products.empty()) {
        r.text(QStringLiteral("         無資料.."));
    } else {
        qint64 qty = 0;
        Number amt;
        for (const auto& [code, p] : products) {
            qty += p.qty;
            amt += p.amt;
            const auto it = known.find(code);
            r.text(it == known.end() ? QStringLiteral("Not Found..") : it->second);
            r.text(QStringLiteral("   ") + code + QStringLiteral(" > ") + QString::number(p.qty) + QStringLiteral("      ")
                   + shortest(p.amt));
        }
        // 22 hyphens match the total line below: 3 bytes of caption, 6 of quantity, 2 blanks, 3 of
        // caption and 8 of amount, as long as the figures fit their columns.
        r.encoded(QByteArray(22, '-'));
        r.encoded(Text950::encode(QStringLiteral("量:")) + right(shortest(qty), 6) + "  "
                  + Text950::encode(QStringLiteral("額:")) + right(shortest(amt), 8));
    }
    QSqlQuery d(db);
    // A table name cannot be a bound parameter, so it is put into the text; productTotalsReport
    // has checked it with isSaleTable by then. These sums cover the whole date, whatever register,
    // cashier or shift is selected.
    if (!reportQuery(d, QStringLiteral("SELECT DISCOUNT, DIS_TTT FROM %1 WHERE SAL_DATE = ?").arg(in.tabMain), {in.selDate}, r))
        return false;
    qint64 disCount = 0, disTtt = 0;
    while (d.next()) {
        // Each as the database takes it as an integer, as the totals inquiry sums them.
        disCount += ReportText::asInteger(d.value(0));
        disTtt += ReportText::asInteger(d.value(1));
    }
    // 9 blanks, 7 bytes of caption and 8 of amount fill the 24-byte width.
    r.amount(9, QStringLiteral("折扣額:"), shortest(disCount));
    r.amount(9, QStringLiteral("折讓額:"), shortest(disTtt));
    return true;
}

// 8. Gift vouchers of the selected date by shift and cashier.
bool giftSummary(QSqlDatabase db, const ProductTotalsInput& in, ReportLines& r)
{
    QSqlQuery q(db);
    // The left join keeps vouchers whose shift is not in LOC_WRK.
    if (!reportQuery(q,
             QStringLiteral("SELECT G.CLASS_NO, G.MAN_CODE, G.PRICE, G.QTY, W.WRK_NO, W.WRK_NAME FROM LOC_GIVE G "
                            "LEFT JOIN LOC_WRK W ON W.WRK_NO = G.CLASS_NO WHERE G.SAL_DATE = ? "
                            "ORDER BY G.CLASS_NO, G.MAN_CODE"),
             {in.selDate}, r))
        return false;
    struct Group {
        qint64 price = 0, qty = 0;
        bool shiftKnown = false;
        QString shiftName;
    };
    std::map<std::pair<QString, QString>, Group> groups;
    while (q.next()) {
        Group& g = groups[{q.value(0).toString(), q.value(1).toString()}];
        g.price += ReportText::whole(q.value(2));
        g.qty += ReportText::whole(q.value(3));
        // A null WRK_NO means the join found no shift, which a null or empty name alone would not
        // prove. The line then shows the shift code without a name.
        g.shiftKnown = !q.value(4).isNull();
        g.shiftName = q.value(5).toString();
    }
    if (!groups.empty()) {
        r.text(QStringLiteral(".(禮券總計)..."));
        qint64 qty = 0, price = 0;
        for (const auto& [key, g] : groups) {
            QByteArray line = Text950::encode(key.first);
            if (g.shiftKnown)
                line += "_" + ReportText::cut(g.shiftName, 6);
            line += ReportText::cut(key.second, 4) + right(shortest(g.qty), 4) + right(shortest(g.price), 6);
            r.encoded(line);
            qty += g.qty;
            price += g.price;
        }
        r.shortDash();
        r.encoded(ReportText::blanks(9) + Text950::encode(QStringLiteral("數量:")) + right(shortest(qty), 8));
        r.encoded(ReportText::blanks(9) + Text950::encode(QStringLiteral("合計:")) + right(shortest(price), 8));
    }
    // Printed even without vouchers, so the detail that follows is still set apart.
    r.dash();
    return true;
}

}  // namespace

ReportLines productTotalsReport(QSqlDatabase db, const ProductTotalsInput& in)
{
    ReportLines r(in.printer.init2);
    // Checked before anything else because the name goes straight into the SQL of this function
    // and of productSection.
    if (!SaleTables::isSaleTable(in.tabMain)) {
        r.error = QStringLiteral("銷售資料表名稱不正確: %1").arg(in.tabMain);
        return r;
    }
    // 1. Customers of the business date at the sale screen's register.
    QSqlQuery c(db);
    if (!reportQuery(c, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = ? AND MCH_NO = ?").arg(in.tabMain),
             {in.bizDate, in.bizMchNo}, r))
        return r;
    const qint64 customers = c.next() ? c.value(0).toLongLong() : 0;
    // 2-3.
    r.start(in.printer.cmdSet);
    r.printedAt(in.printer.now);
    r.text(QStringLiteral("    (日銷售商品合計)"));
    r.dash();
    r.text(QStringLiteral("  日  期: ") + in.bizDate);
    r.text(QStringLiteral("  機  號: ") + in.bizMchNo);
    r.text(QStringLiteral("  來客數: ") + QString::number(customers) + QStringLiteral(" 人次"));
    r.empty();
    // No customers at the sale screen's register skips the voucher parts as well, whatever the
    // selection holds.
    if (customers == 0) {
        r.text(QStringLiteral("         無資料.."));
    } else {
        if (!productSection(db, in, r))
            return r;
        r.dash();
        // Needed only to receive what appendGiftDetail hands back; this report does not print
        // them.
        qint64 qty = 0, amt = 0;
        int rows = 0;
        if (!giftSummary(db, in, r)
            || !appendGiftDetail(db, QStringLiteral("G.SAL_DATE = ?"), {in.bizDate}, r, &qty, &amt, &rows))
            return r;
        r.dash();
    }
    // 10. No closing message.
    r.finish(in.printer.cmdSet, in.printer.cut);
    return r;
}
