/*
 * Builds the sale report of one shift as a list of print lines in memory; queueing them is left to
 * the caller. The sales and their deleted lines are read completely first, then one pass over the
 * sales adds up the totals and writes the detail, and the totals, voided sales and vouchers
 * follow. Type "1" prints figures for each sale, while type "2" leaves these out; both list
 * deleted lines when the flag is "Y". A failed query ends the report early with the lines so far
 * kept, so a caller must check r.error even when there are lines.
 */
#include "reports/DayDetailReport.h"

#include "core/SaleTables.h"
#include "reports/GiftVouchers.h"
#include "platform/Text950.h"
#include "reports/ReportText.h"
#include "reports/VoidedSales.h"

#include <QSqlQuery>

#include <map>

using ReportText::Number;
using ReportText::right;
using ReportText::shortest;

namespace {

// One row of the sale header table. visaMode decides which of the three card totals the visa
// amount is added to.
struct Sale {
    QString salNo;
    Number amt, disCount, disTtt, cash, visa, disRol, give, pdcShet, cashGive, consumer, change;
    QString visaMode;
};

// The figures stay as stored text until they are printed. known is false when the product is no
// longer in LOC_PDC, which an empty name alone would not prove.
struct Deleted {
    QString pdcNo, amt, qty, price, name;
    bool known = false;
};

// Writes two print lines, the figures and then the name. Above a quantity of 1 the figures take 3
// + 2 + 4 + 5 = 14 places for quantity, X, price and amount; otherwise 8 blanks and a 6-place
// amount also make 14, so the amounts line up as long as they fit.
void deletedLines(ReportLines& r, const Deleted& d)
{
    QByteArray first = ReportText::cut(d.pdcNo, 10);
    if (ReportText::whole(d.qty) > 1)
        first += right(shortest(ReportText::value(d.qty)), 3) + " X" + right(shortest(ReportText::value(d.price)), 4)
                 + right(shortest(ReportText::value(d.amt)), 5);
    else
        first += ReportText::blanks(8) + right(shortest(ReportText::value(d.amt)), 6);
    r.encoded(first);
    // A missing product shows its number in place of the name. The text is encoded before it is
    // cut because the 24 counts bytes, and a Chinese character takes two: a name of three
    // characters is 6 bytes, with 19 blanks 25, cut to 24.
    const QString name = d.known ? d.name : d.pdcNo + QString(16, ' ');
    r.encoded(Text950::cutBytes(Text950::encode(name + QString(19, ' ')), 24));
}

}  // namespace

ReportLines dayDetailReport(QSqlDatabase db, const DayDetailInput& in)
{
    ReportLines r(in.printer.init2);
    const ReportShift& s = in.shift;
    // A placeholder cannot stand for a table name, so the name is put into the SQL text itself. It
    // must therefore be checked before either query is built.
    if (!SaleTables::isSaleTable(in.tabMain)) {
        r.error = QStringLiteral("銷售資料表名稱不正確: %1").arg(in.tabMain);
        return r;
    }
    // 1. The shift's sales in the current mode's header table.
    QSqlQuery q(db);
    if (!reportQuery(q,
             QStringLiteral("SELECT SAL_NO, SAL_AMT, DISCOUNT, DIS_TTT, CASH, VISA, VISA_MODE, DISROL, GIVE, PDCSHET, "
                            "ICASH_GIVE, CONSUMER, CHANGE FROM %1 WHERE SAL_DATE = ? AND MAN_CODE = ? AND MCH_NO = ? "
                            "AND CLASS_NO = ? ORDER BY SAL_DATE, SAL_NO")
                 .arg(in.tabMain),
             {s.salDate, s.manCode, s.mchNo, s.classNo}, r))
        return r;
    QList<Sale> sales;
    while (q.next()) {
        Sale x;
        x.salNo = q.value(0).toString();
        // Columns are read by position: 1 to 5 into this array, 6 as the card mode, 7 to 12 into
        // the second array. A change to the SELECT list has to be matched in both.
        Number* fields[] = {&x.amt, &x.disCount, &x.disTtt, &x.cash, &x.visa};
        for (int i = 0; i < 5; ++i)
            *fields[i] = ReportText::value(q.value(1 + i));
        x.visaMode = q.value(6).toString();
        Number* more[] = {&x.disRol, &x.give, &x.pdcShet, &x.cashGive, &x.consumer, &x.change};
        for (int i = 0; i < 6; ++i)
            *more[i] = ReportText::value(q.value(7 + i));
        sales.append(x);
    }
    // The deleted lines of those sales, in one statement.
    QSqlQuery d(db);
    // The date is bound twice, once for the deleted lines and once for the inner list of sales.
    // The LEFT JOIN keeps lines whose product is gone; P.PDC_NO is then null, and that sets known
    // to false.
    if (!reportQuery(d,
             QStringLiteral("SELECT D.SAL_NO, D.PDC_NO, D.AMT, D.SAL_QTY, D.U_PRICE, P.PDC_NAME, P.PDC_NO FROM LOC_DELE D "
                            "LEFT JOIN LOC_PDC P ON P.PDC_NO = D.PDC_NO WHERE D.SAL_DATE = ? AND D.SAL_NO IN "
                            "(SELECT SAL_NO FROM %1 WHERE SAL_DATE = ? AND MAN_CODE = ? AND MCH_NO = ? AND CLASS_NO = ?) "
                            "ORDER BY D.SAL_DATE, D.SAL_NO, D.ORD_NO")
                 .arg(in.tabMain),
             {s.salDate, s.salDate, s.manCode, s.mchNo, s.classNo}, r))
        return r;
    // Grouped by sale number so that the loop below can pick up each sale's lines; within a sale
    // they keep the ORD_NO order of the query.
    std::map<QString, QList<Deleted>> deleted;
    while (d.next())
        deleted[d.value(0).toString()].append({d.value(1).toString(), Money::storedText(d.value(2)),
                                               Money::storedText(d.value(3)), Money::storedText(d.value(4)),
                                               d.value(5).toString(), !d.value(6).isNull()});

    // 2-3. Commands and header.
    r.start(in.printer.cmdSet);
    r.printedAt(in.printer.now);
    r.dash();
    r.text(QStringLiteral("  日  期: ") + s.salDate);
    r.text(QStringLiteral("  機  號: ") + s.mchNo);
    r.text(QStringLiteral("  班  別: ") + s.classNo + QStringLiteral("  ") + s.className);
    r.text(QStringLiteral("  收銀員: ") + s.manCode + QStringLiteral("  ") + s.manName);
    // Each sale header row counts as one customer.
    r.text(QStringLiteral("  來客數: ") + QString::number(sales.size()) + QStringLiteral(" 人次"));
    r.empty();

    if (sales.isEmpty()) {
        r.text(QStringLiteral("         無資料.."));
    } else {
        // 5. The sales.
        Number amt, disCount, disTtt, cash, visa1, visa2, visa3, disRol, give, pdcShet, cashGive, consumer, change;
        qint64 deletedCount = 0;
        const bool list = in.deleFlag == QLatin1String("Y");
        for (const Sale& x : sales) {
            amt += x.amt;
            disCount += x.disCount;
            disTtt += x.disTtt;
            cash += x.cash;
            (x.visaMode == QLatin1String("1") ? visa1 : x.visaMode == QLatin1String("2") ? visa2 : visa3) += x.visa;
            disRol += x.disRol;
            give += x.give;
            pdcShet += x.pdcShet;
            cashGive += x.cashGive;
            consumer += x.consumer;
            change += x.change;
            if (in.type == QLatin1String("1")) {
                // mid(4, 5) takes the fifth to ninth characters, so "123456789" prints as 56789.
                // The second figure is the running total including this sale: sales of 100 and 50
                // print 100 and 100, then 50 and 150.
                r.encoded(" " + x.salNo.mid(4, 5).toLatin1() + "=" + right(shortest(x.amt), 8) + right(shortest(amt), 8));
                r.encoded(Text950::encode(QStringLiteral("  >扣=")) + right(shortest(x.disCount), 6)
                          + Text950::encode(QStringLiteral(" 讓=")) + right(shortest(x.disTtt), 6));
            }
            // The map's operator adds an empty list for a sale without deleted lines, so no
            // separate lookup is needed.
            const QList<Deleted>& lines = deleted[x.salNo];
            // Counted whatever the flag says, so the total shows deletions even when they are not
            // listed.
            deletedCount += lines.size();
            // Only type "2" needs this heading, since type "1" has already printed the sale's
            // number.
            if (!lines.isEmpty() && in.type == QLatin1String("2") && list)
                r.text(QStringLiteral(" ") + x.salNo + QStringLiteral(" ........"));
            if (list)
                for (const Deleted& l : lines)
                    deletedLines(r, l);
        }
        // 6. Totals.
        r.dash();
        r.amount(9, QStringLiteral("銷售額:"), shortest(amt));
        r.amount(9, QStringLiteral("折扣額:"), shortest(disCount));
        r.amount(9, QStringLiteral("折讓額:"), shortest(disTtt));
        r.dash();
        r.amount(9, QStringLiteral("合  計:"), shortest(amt));
        r.empty();
        r.amount(9, QStringLiteral("現  金:"), shortest(cash));
        // Mode "1" is the line without a name, mode "2" goes under visaName1, and every other
        // mode, an empty one included, under visaName2.
        r.amount(9, QStringLiteral("信用卡:"), shortest(visa1));
        r.amount(5, in.visaName1 + QStringLiteral("信用卡:"), shortest(visa2));
        r.amount(5, in.visaName2 + QStringLiteral("信用卡:"), shortest(visa3));
        const std::tuple<int, QString, Number> optional[] = {
            {9, QStringLiteral("折價券:"), disRol},   {9, QStringLiteral("禮  券:"), give},
            {9, QStringLiteral("提貨單:"), pdcShet},  {7, QStringLiteral("現金禮券:"), cashGive},
            {7, QStringLiteral("消 費 券:"), consumer},
        };
        // A means of payment that comes to zero or less gets no line, but it still enters the sum
        // below.
        for (const auto& [blanks, caption, value] : optional)
            if (value > 0)
                r.amount(blanks, caption, shortest(value));
        r.amount(9, QStringLiteral("找  零:"), shortest(change));
        r.shortDash();
        // Everything received less the change given: 1000 in cash with 150 change gives 850, the
        // amount of the sale.
        r.amount(9, QStringLiteral("合  計:"),
                 shortest(cash + visa1 + visa2 + visa3 + disRol + give + pdcShet + cashGive + consumer - change));
        r.count(9, QStringLiteral("刪除數:"), deletedCount);
        r.dash();
    }
    // 7. The voided sales, 8. the gift vouchers of the shift, 9. the consumption vouchers of the
    // business date, of every cashier, register and shift.
    if (!appendVoidedSales(db, s.salDate, QStringLiteral("MAN_CODE = ? AND MCH_NO = ? AND CLASS_NO = ?"),
                           {s.manCode, s.mchNo, s.classNo}, true, r)
        || !appendVoucherSection(db, GiftList, QStringLiteral("G.SAL_DATE = ? AND G.MAN_CODE = ? AND G.CLASS_NO = ?"),
                                 {s.salDate, s.manCode, s.classNo}, true, r)
        || !appendConsumerVouchers(db, QStringLiteral("SAL_DATE = ?"), {s.salDate}, r))
        return r;
    // 10.
    r.finish(in.printer.cmdSet, in.printer.cut);
    // The sections above run for a shift without sales too, and the first one that fails stops the
    // rest. Such an early return skips finish, so a report cut short by an error lacks the closing
    // commands.
    return r;
}
