/*
 * Builds the cash report of one date, register and shift as printer lines, for one cashier too
 * where the kind asks for it. Builder reads the sales first, then prints section after section
 * into one ReportLines. Later sections use what earlier ones left behind: the heading counts the
 * sales, the totals take the list sums, and the detail of earlier voids uses what the totals
 * collected. A section that fails returns false and ends the run. The kind sets which lists,
 * filters and optional lines appear.
 */
#include "reports/CashReport.h"

#include "core/Money.h"
#include "core/SaleTables.h"
#include "platform/Text950.h"
#include "reports/GiftVouchers.h"
#include "reports/InvoiceRanges.h"
#include "reports/ReportNames.h"
#include "reports/ReportText.h"
#include "reports/ReportViews.h"
#include "reports/VoidedSales.h"

#include <QSqlQuery>

#include <map>
#include <tuple>

namespace CashReport {

namespace {

using ReportText::Number;
using ReportText::shortest;
using ReportText::wholeValue;

QString stored(const QVariant& v) { return Money::storedText(v); }

// Conditions joined by AND with their bound values.
struct Where {
    QString sql;
    QVariantList binds;
    // Text and value are added together, so the binds stay in the order of the placeholders.
    // Conditions must therefore be added in the order they are to stand in the SQL.
    Where& add(const QString& condition, const QVariant& value)
    {
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition;
        binds << value;
        return *this;
    }
    // For a condition without a placeholder; a "?" in it would shift every value bound after it.
    Where& add(const QString& condition)
    {
        sql += (sql.isEmpty() ? QString() : QStringLiteral(" AND ")) + condition;
        return *this;
    }
};

// One header row of the main selection, already converted to numbers; visaMode decides which card
// total its visa amount joins.
struct Sale {
    Number amt, discount, allowance, health, coupons, gifts, storedValue, cashGifts, consumer, visa;
    QString visaMode;
};

// Serves a single run(). It refers to the caller's kind and input without copying them, so both
// must outlive it.
class Builder {
public:
    Builder(QSqlDatabase db, QSqlDatabase tmp, const Kind& kind, const Input& in)
        : db(db), tmp(tmp), k(kind), in(in), r(in.printer.init2)
    {
    }

    ReportLines run()
    {
        // A table name cannot be bound as a value and goes into the SQL as text, so only names
        // that isSaleTable accepts get that far.
        if (!SaleTables::isSaleTable(in.tabMain)) {
            r.error = QStringLiteral("銷售資料表名稱不正確: %1").arg(in.tabMain);
            return r;
        }
        // The order is both the print order and the order of need: mainSelection fills sales for
        // heading and totals, lists fills sums for totals, and totals fills voidedEarlier for
        // earlierVoids. The first false stops the chain, and the lines so far are returned without
        // the closing that finish adds.
        if (!mainSelection() || !heading() || !lists() || !totals() || !earlierVoids()
            || !appendVoidedSales(db, in.salDate, voidFilter().sql, voidFilter().binds, false, r) || !departments()
            || !vouchers() || !keyLog() || !ranges())
            return r;
        r.finish(in.printer.cmdSet, in.printer.cut);
        return r;
    }

private:
    QSqlDatabase db, tmp;
    const Kind& k;
    const Input& in;
    ReportLines r;
    QList<Sale> sales;
    // Indexed by the Sum enum. Each list that runs resets its slot, so when several lists share a
    // slot the last one run decides its value.
    qint64 sums[3] = {0, 0, 0};

    // For these answers the main selection is narrowed to sales with CO_CODE 'Y', which changes
    // the customer count and all totals drawn from it.
    bool invoiced() const { return k.invoicedAnswers.contains(in.answer); }

    // The main selection's conditions on the current mode's header table.
    Where mainWhere(const QString& alias) const
    {
        Where w;
        w.add(alias + QStringLiteral("SAL_DATE = ?"), in.salDate);
        if (k.cashier)
            w.add(alias + QStringLiteral("MAN_CODE = ?"), in.manCode);
        w.add(alias + QStringLiteral("MCH_NO = ?"), in.mchNo).add(alias + QStringLiteral("CLASS_NO = ?"), in.classNo);
        if (invoiced())
            w.add(alias + QStringLiteral("CO_CODE = 'Y'"));
        return w;
    }

    // Carries no date, because appendVoidedSales takes the date as an argument of its own.
    Where voidFilter() const
    {
        Where w;
        if (k.cashier)
            w.add(QStringLiteral("MAN_CODE = ?"), in.manCode);
        return w.add(QStringLiteral("MCH_NO = ?"), in.mchNo).add(QStringLiteral("CLASS_NO = ?"), in.classNo);
    }

    bool select(QSqlQuery& q, const QString& sql, const QVariantList& binds) { return reportQuery(q, sql, binds, r); }

    bool mainSelection()
    {
        const Where w = mainWhere(QString());
        QSqlQuery q(db);
        if (!select(q,
                    QStringLiteral("SELECT SAL_AMT, DISCOUNT, DIS_TTT, THEA_AMT, DISROL, GIVE, PDCSHET, ICASH_GIVE, "
                                   "CONSUMER, VISA, VISA_MODE FROM %1 WHERE %2 ORDER BY SAL_DATE, SAL_NO")
                        .arg(in.tabMain, w.sql),
                    w.binds))
            return false;
        while (q.next()) {
            Sale s;
            // Pointers in the order of the first ten SELECT columns; a column added or moved there
            // must move here too. Column 10, VISA_MODE, is read as text below.
            Number* fields[] = {&s.amt,         &s.discount,  &s.allowance, &s.health,   &s.coupons,
                                &s.gifts,       &s.storedValue, &s.cashGifts, &s.consumer, &s.visa};
            for (int i = 0; i < 10; ++i)
                *fields[i] = ReportText::value(q.value(i));
            s.visaMode = q.value(10).toString();
            sales.append(s);
        }
        return true;
    }

    bool heading()
    {
        // A kind with its own opening command sends that in place of the printer's usual start.
        if (k.opening.isEmpty())
            r.start(in.printer.cmdSet);
        else
            r.command(k.opening);
        r.printedAt(in.printer.now);
        // The title ends in 1 for answer 1 and in 3 for any other answer.
        r.text(QStringLiteral(" 日各班現金報表") + (in.answer == 1 ? QStringLiteral("1") : QStringLiteral("3")));
        r.dash();
        r.text(QStringLiteral("  日  期: ") + in.salDate);
        r.text(QStringLiteral("  機  號: ") + in.mchNo);
        QString name, error;
        if (!ReportNames::className(db, in.classNo, &name, &error)) {
            r.error = error;
            return false;
        }
        r.text(QStringLiteral("  班  別: ") + in.classNo + QStringLiteral("  ") + name);
        if (k.cashier) {
            if (!ReportNames::manName(db, in.manCode, &name, &error)) {
                r.error = error;
                return false;
            }
            r.text(QStringLiteral("  收銀員: ") + in.manCode + QStringLiteral("  ") + name);
        }
        // One header row counts as one customer, so mainSelection must have run before this line.
        r.text(QStringLiteral("  來客數: ") + QString::number(sales.size()) + QStringLiteral(" 人次"));
        r.empty();
        if (k.revenueLine)
            r.text(QStringLiteral("所有營收金額: ") + in.revenue);
        return true;
    }

    bool lists()
    {
        // A list skipped for this answer does not touch its sum, which keeps what an earlier list
        // put there, or 0.
        for (const List& l : k.lists)
            if (l.notForAnswer != in.answer && !list(l))
                return false;
        return true;
    }

    bool list(const List& l)
    {
        qint64& sum = sums[int(l.sum)];
        // Reset before the query, so a list without rows leaves 0 behind and not the sum of the
        // list before it.
        sum = 0;
        // Returns are listed by sale line and not by header. Their query joins LOC_MAST to
        // LOC_MAIN by name and does not use l.table.
        const bool lines = l.row == Row::Return;
        Where w;
        w.add(QStringLiteral("A.SAL_DATE = ?"), in.salDate);
        if (lines)
            w.add(QStringLiteral("B.SAL_DATE = ?"), in.salDate);
        if (k.cashier && l.cashier)
            w.add(QStringLiteral("A.MAN_CODE = ?"), in.manCode);
        w.add(QStringLiteral("A.MCH_NO = ?"), in.mchNo).add(QStringLiteral("A.CLASS_NO = ?"), in.classNo);
        // A condition with a value has one placeholder and is bound. An empty condition is left
        // out altogether, since adding it would leave an AND with nothing behind it.
        if (l.value)
            w.add(QString::fromUtf8(l.condition), QString::fromUtf8(l.value));
        else if (*l.condition)
            w.add(QString::fromUtf8(l.condition));
        // Both queries call the header table A, so the shared conditions fit either one; a list
        // condition on B works only with Row::Return.
        const QString sql =
            lines ? QStringLiteral("SELECT A.SAL_NO, B.AMT, B.PDC_NO FROM LOC_MAST B JOIN LOC_MAIN A ON A.SAL_DATE = "
                                   "B.SAL_DATE AND A.SAL_NO = B.SAL_NO WHERE %1 ORDER BY A.SAL_DATE, A.SAL_NO, B.ORD_NO")
                        .arg(w.sql)
                  : QStringLiteral("SELECT A.SAL_NO, A.SAL_AMT, A.DISCOUNT, A.IC_CARD, A.PDCSHET, A.CASH FROM %1 A "
                                   "WHERE %2 ORDER BY A.SAL_DATE, A.SAL_NO")
                        .arg(QLatin1String(l.table), w.sql);
        QSqlQuery q(db);
        if (!select(q, sql, w.binds))
            return false;
        qint64 count = 0;
        while (q.next()) {
            // The title waits for the first row, so an empty list prints neither title nor totals.
            if (count++ == 0) {
                r.empty();
                r.text(QString::fromUtf8(l.title));
            }
            const QString salNo = q.value(0).toString();
            switch (l.row) {
            case Row::Sale:
                r.text(QStringLiteral(" ") + salNo + QStringLiteral(" ..  ") + stored(q.value(1)));
                sum += wholeValue(q.value(1));
                break;
            case Row::NoInvoice: {
                // What is listed and summed is the amount less the discount: 500 with a discount
                // of 20 gives 480.
                const qint64 net = wholeValue(q.value(1)) - wholeValue(q.value(2));
                r.text(QStringLiteral(" ") + salNo + QStringLiteral(" ..  ") + QString::number(net));
                sum += net;
                break;
            }
            case Row::StoredValue:
                r.text(salNo + QStringLiteral(" ..  ") + stored(q.value(1)));
                r.text(QStringLiteral("  >") + stored(q.value(3)).trimmed() + QStringLiteral(" /") + stored(q.value(4))
                       + QStringLiteral(" /") + stored(q.value(5)));
                // Sums PDCSHET, the second figure of the detail line, and not the sale amount
                // printed above it.
                sum += wholeValue(q.value(4));
                break;
            case Row::Return:
                r.text(QStringLiteral(" ") + salNo + QStringLiteral(" ..  ") + stored(q.value(1)));
                r.text(QStringLiteral("   ..>") + q.value(2).toString());
                sum += wholeValue(q.value(1));
                break;
            }
        }
        if (count == 0)
            return true;
        r.dash();
        r.amount(9, QStringLiteral("**金額:"), QString::number(sum));
        r.count(5, QStringLiteral("********數:"), count);
        r.dash();
        return true;
    }

    // Invoices of earlier days voided on the report date: (date, number, amount) and their sum.
    QList<QStringList> voidedEarlier;
    qint64 earlier = 0;

    bool totals()
    {
        // Counts as success, so the sections after this one are still printed. The earlier voids
        // are not read in this case: earlier stays 0 and earlierVoids prints nothing.
        if (sales.isEmpty()) {
            r.text(QStringLiteral("         無資料.."));
            return true;
        }
        // 1. The sums of the main selection and its deleted lines.
        Number amt, discount, allowance, health, coupons, gifts, storedValue, cashGifts, consumer, card[3];
        for (const Sale& s : sales) {
            amt += s.amt;
            discount += s.discount;
            allowance += s.allowance;
            health += s.health;
            coupons += s.coupons;
            gifts += s.gifts;
            storedValue += s.storedValue;
            cashGifts += s.cashGifts;
            consumer += s.consumer;
            // Mode "1" goes to slot 0, "2" to slot 1 and everything else, an empty mode included,
            // to slot 2. A sale's card amount therefore lands in exactly one of the three lines
            // printed below.
            card[s.visaMode == QLatin1String("1") ? 0 : s.visaMode == QLatin1String("2") ? 1 : 2] += s.visa;
        }
        // The alias is needed because LOC_DELE has SAL_DATE and SAL_NO as well. The count is of
        // joined rows, so a sale with three deleted lines adds 3.
        const Where m = mainWhere(QStringLiteral("M."));
        QSqlQuery d(db);
        if (!select(d,
                    QStringLiteral("SELECT COUNT(*) FROM %1 M JOIN LOC_DELE D ON D.SAL_DATE = M.SAL_DATE AND D.SAL_NO = "
                                   "M.SAL_NO WHERE %2")
                        .arg(in.tabMain, m.sql),
                    m.binds))
            return false;
        const qint64 deleted = d.next() ? d.value(0).toLongLong() : 0;
        // 2. Invoices of earlier days voided on the date, of any register.
        Where v;
        // Selected by the date of voiding; the sale's own SAL_DATE is only shown and sorted by.
        v.add(QStringLiteral("CAN_DATE = ?"), in.salDate);
        if (k.cashier)
            v.add(QStringLiteral("MAN_CODE = ?"), in.manCode);
        v.add(QStringLiteral("CLASS_NO = ?"), in.classNo);
        QSqlQuery c(db);
        if (!select(c, QStringLiteral("SELECT SAL_DATE, SAL_NO, SAL_AMT FROM INVOICE_CANCEL WHERE %1 ORDER BY SAL_DATE, SAL_NO")
                           .arg(v.sql),
                    v.binds))
            return false;
        while (c.next()) {
            voidedEarlier.append(
                {stored(c.value(0)).trimmed(), stored(c.value(1)).trimmed(), stored(c.value(2)).trimmed()});
            earlier += wholeValue(c.value(2));
        }
        // 3-4. The special-price allowance of department "01" on VIEW_POS2's lines, read grouped
        // by the values it is worked out from.
        Where s;
        // A, B and D are aliases that ViewPos2From has to provide.
        s.add(QStringLiteral("A.SAL_DATE = ?"), in.salDate).add(QStringLiteral("B.SAL_DATE = ?"), in.salDate);
        s.add(QStringLiteral("A.MCH_NO = ?"), in.mchNo).add(QStringLiteral("A.CLASS_NO = ?"), in.classNo);
        if (k.cashier)
            s.add(QStringLiteral("A.MAN_CODE = ?"), in.manCode);
        s.add(QStringLiteral("D.PD_DEPID = '01'"));
        QSqlQuery p(db);
        if (!select(p,
                    QStringLiteral("SELECT B.STD_PRICE_BAS, B.U_PRICE, B.SAL_QTY, B.TTT_AMT_N, COUNT(*) ") + ReportViews::ViewPos2From
                        + QStringLiteral("WHERE %1 GROUP BY B.STD_PRICE_BAS, B.U_PRICE, B.SAL_QTY, B.TTT_AMT_N").arg(s.sql),
                    s.binds))
            return false;
        // The allowance is worked out once per group and multiplied by the group's line count: 5
        // on a group of 3 equal lines adds 15.
        qint64 special = 0;
        while (p.next())
            special += ReportViews::specialPriceAllowance(ReportText::value(p.value(0)), ReportText::value(p.value(1)),
                                                          ReportText::value(p.value(2)), ReportText::value(p.value(3)))
                       * p.value(4).toLongLong();
        // 5. Two-part invoices: the sales less the last lists of sums A and B.
        const qint64 a = sums[int(Sum::A)], b = sums[int(Sum::B)];
        // The line is left out only when both sums are 0. With sales of 1000, a = 0 and b = 200 it
        // shows 800.
        if (a != 0 || b != 0)
            r.amount(7, QStringLiteral("二聯發票:"), shortest(amt - Number(a) - Number(b)));
        // 6-7.
        r.dash();
        r.amount(9, QStringLiteral("銷售額:"), shortest(amt));
        r.amount(8, QStringLiteral("-折扣額:"), shortest(discount));
        r.amount(8, QStringLiteral("-折讓額:"), shortest(allowance));
        r.amount(8, QStringLiteral("+健康捐:"), shortest(health));
        r.dash();
        // Sales of 1000 with a discount of 50, an allowance of 30 and a health amount of 5 give
        // 925.
        const Number net = amt - discount - allowance + health;
        r.amount(9, QStringLiteral("合  計:"), shortest(net));
        r.empty();
        // 8. The cards by terminal.
        r.amount(9, QStringLiteral("信用卡:"), shortest(card[0]));
        r.amount(5, in.visaName1 + QStringLiteral("信用卡:"), shortest(card[1]));
        r.amount(5, in.visaName2 + QStringLiteral("信用卡:"), shortest(card[2]));
        // 9. The other tenders, each only when above 0.
        const std::tuple<int, QString, Number> others[] = {
            {9, QStringLiteral("折價券:"), coupons},      {9, QStringLiteral("禮  券:"), gifts},
            {9, QStringLiteral("儲值卡:"), storedValue},  {7, QStringLiteral("現金禮券:"), cashGifts},
            {7, QStringLiteral("消 費 券:"), consumer},   {7, QStringLiteral("它日作廢:"), Number(earlier)},
        };
        // Leaving out a zero line does not change the cash below, which subtracts all of these
        // values whether printed or not.
        for (const auto& [blanks, caption, value] : others)
            if (value > 0)
                r.amount(blanks, caption, shortest(value));
        // 10-11. What is left is cash.
        r.shortDash();
        // Cash is never read from the sales but is the remainder. From a net of 925, cards of 300,
        // coupons of 100 and earlier voids of 25 leave 500. A tender added to the list above must
        // be subtracted here too, or it would show up as cash. Nothing holds the result at 0, so
        // it can be negative.
        const Number cash = net - card[0] - card[1] - card[2] - coupons - gifts - storedValue - cashGifts - consumer
                            - Number(earlier);
        r.amount(9, QStringLiteral("現  金:"), shortest(cash));
        r.empty();
        // 12.
        r.amount(7, QStringLiteral("特價折讓:"), QString::number(special));
        r.text(QStringLiteral("    "));
        r.text(QStringLiteral("    "));
        r.count(5, QStringLiteral("異常刪除數:"), deleted);
        r.dash();
        return true;
    }

    bool earlierVoids()
    {
        // Tests the sum and not the number of invoices, so voids that add up to 0 are not listed.
        if (earlier <= 0)
            return true;
        r.text(QStringLiteral("它日(作廢)發票明細"));
        for (const QStringList& v : voidedEarlier)
            r.text(QStringLiteral(" ") + v.join(' '));
        r.dash();
        r.amount(9, QStringLiteral("作廢額:"), QString::number(earlier));
        return true;
    }

    // The department ledger of VIEW_POS2's lines of the whole date, read grouped by amount.
    bool departments()
    {
        r.text(QStringLiteral("部門帳"));
        QSqlQuery q(db);
        // Only the date limits this section: it covers all registers, shifts and cashiers, so its
        // total need not match the sales total above.
        if (!select(q,
                    QStringLiteral("SELECT D.PD_DEPID, D.PD_DEPNAME, B.AMT, COUNT(*) ") + ReportViews::ViewPos2From
                        + QStringLiteral("WHERE A.SAL_DATE = ? AND B.SAL_DATE = ? GROUP BY D.PD_DEPID, D.PD_DEPNAME, B.AMT"),
                    {in.salDate, in.salDate}))
            return false;
        // The map orders the printed lines by department id, then name; one id stored under two
        // names gives two lines.
        std::map<std::pair<QString, QString>, Number> groups;
        while (q.next()) {
            Number& sum = groups[{q.value(0).toString(), q.value(1).toString()}];
            const Number amt = ReportText::value(q.value(2));
            // Adds the amount once for each line of the group: 40 with a count of 3 adds 120. A
            // count of 0 adds nothing.
            for (qint64 n = q.value(3).toLongLong(); n > 0; --n)
                sum += amt;
        }
        if (groups.empty()) {
            r.text(QStringLiteral("         無資料.."));
        } else {
            qint64 total = 0;
            for (const auto& [key, amt] : groups) {
                r.encoded(departmentLine(key.first, key.second, amt.whole()));
                // Adds the whole figures as printed and not the exact sums, so the column adds up
                // to the total under it.
                total += amt.whole();
            }
            r.text(QString(22, '-'));
            r.amount(2, QStringLiteral("額:"), QString::number(total));
        }
        r.dash();
        return true;
    }

    bool vouchers()
    {
        Where w;
        w.add(QStringLiteral("G.SAL_DATE = ?"), in.salDate);
        if (k.cashier)
            w.add(QStringLiteral("G.MAN_CODE = ?"), in.manCode);
        w.add(QStringLiteral("G.CLASS_NO = ?"), in.classNo);
        // giftLinesAnswer 0 turns the gift lines on for every answer; any other value turns them
        // on for that answer alone.
        const bool giftLines = k.giftLinesAnswer == 0 || k.giftLinesAnswer == in.answer;
        int coupons = 0;
        if (!appendVoucherSection(db, GiftList, w.sql, w.binds, giftLines, r))
            return false;
        r.dash();
        if (!appendVoucherSection(db, CouponList, w.sql, w.binds, true, r, &coupons))
            return false;
        // coupons starts at 0 and is set by the call above; the short rule is printed only if it
        // is still 0.
        if (coupons == 0)
            r.text(QString(15, '-'));
        r.dash();
        Where c;
        c.add(QStringLiteral("SAL_DATE = ?"), in.salDate);
        // Without consumerByShift the consumer vouchers are those of the whole date; register and
        // cashier do not limit them in either case.
        if (k.consumerByShift)
            c.add(QStringLiteral("CLASS_NO = ?"), in.classNo);
        return appendConsumerVouchers(db, c.sql, c.binds, r);
    }

    bool keyLog()
    {
        if (in.keyDetail != QLatin1String("Y"))
            return true;
        QSqlQuery q(db);
        // Filtered by date and register only, so the keys of every shift and cashier appear; each
        // entry names its own.
        if (!select(q,
                    QStringLiteral("SELECT SAL_NO, SAL_TIME, CLASS_NO, MAN_CODE, KEY_NAME FROM LOC_KEY WHERE SAL_DATE = ? "
                                   "AND MCH_NO = ? ORDER BY SAL_DATE, SAL_NO, SAL_TIME"),
                    {in.salDate, in.mchNo}))
            return false;
        qint64 count = 0;
        while (q.next()) {
            if (count++ == 0) {
                r.empty();
                r.text(QStringLiteral("前台按鍵對照"));
            }
            r.text(QStringLiteral(" ") + q.value(0).toString() + QStringLiteral(".") + q.value(1).toString()
                   + QStringLiteral(" 班:") + q.value(2).toString());
            r.text(QStringLiteral("   ") + q.value(3).toString() + QStringLiteral(" -->") + q.value(4).toString());
        }
        if (count == 0)
            return true;
        r.dash();
        r.count(5, QStringLiteral("********數:"), count);
        r.dash();
        return true;
    }

    bool ranges()
    {
        // The braces fill the selection by position, so the order of these values must follow that
        // of its fields.
        return printInvoiceRanges(db, tmp, {k.rangeSelector, in.salDate, in.mchNo, in.manCode, in.classNo}, r);
    }
};

}  // namespace

QByteArray departmentLine(const QString& id, const QString& name, qint64 amount)
{
    // A name that is empty or only blanks is shown as 無分類. The dots fill out a short name before
    // the cut. The parts are joined as encoded bytes, which is why the caller passes the result to
    // encoded() and not to text().
    const QString shown = name.trimmed().isEmpty() ? QStringLiteral("無分類") : name;
    return Text950::encode(id + QStringLiteral(" ")) + ReportText::cut(shown + QStringLiteral("............. "), 6) + " "
           + QByteArray::number(amount);
}

// The order is the print order and also matters for the totals: three of these lists use Sum::B,
// so the last of them to run, normally the returns, sets the value that the totals subtract.
const QList<List>& sharedLists()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const QList<List> lists = {
        {"轉開三聯發票明細", "LOC_MAIN", "A.CO_CODE = 'Y' AND A.INV3_SW = '8'"},
        {"轉開手開二聯發票明細", "LOC_MAIN", "A.INV3_SW = '2'", nullptr, false},
        {"轉開手開三聯發票明細", "LOC_MAIN", "A.INV3_SW = '3'", nullptr, false},
        {"未開發票明細", "LOC_MAIN", "A.CO_CODE = 'N'", nullptr, true, Row::NoInvoice, Sum::B},
        // Compared as text: "05" is listed, "0", "" and "-5" are not.
        {"   IC卡明細", "LOC_MAIN", "A.PDCSHET > '0'", nullptr, true, Row::StoredValue, Sum::C},
        {"前台機關銷售_月結", "LOC_MAIN_S", "", nullptr, true, Row::Sale, Sum::B},
        {"前台退貨明細", "LOC_MAST", "B.SAL_CODE = ?", "退", true, Row::Return, Sum::B},
    };
    return lists;
}

// The result comes back after a failure as well, then holding only the lines made up to that
// point.
ReportLines build(QSqlDatabase db, QSqlDatabase tmp, const Kind& kind, const Input& in)
{
    return Builder(db, tmp, kind, in).run();
}

}  // namespace CashReport
