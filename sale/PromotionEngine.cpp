/*
 * Reprices the lines of an open sale for group (mix-and-match) and amount-threshold promotions,
 * changing them in place. One pass takes back old group shares, gathers group lines into group
 * rows and applies or withdraws thresholds. Group discounts are spread after that pass, since
 * quantities and lowest prices are final only then. The new total then decides which thresholds
 * still hold, as group discounts may have lowered it. The caller's totals function is called
 * before, between and, if threshold lines exist, after these steps.
 */
#include "sale/PromotionEngine.h"

#include "core/Money.h"
#include "sale/OpenSaleTable.h"

#include <algorithm>

namespace PromotionEngine {

namespace {

qint64 W(const QString& t) { return Money::whole(t); }
QString T(qint64 v) { return Money::text(v); }

// A share of the group discount: rounded half away from zero (A24 = 1) or cut.
qint64 divide(__int128 num, __int128 den, int a24)
{
    // The 128-bit operands let two amounts be multiplied before dividing without overflow. For 7/2
    // the result is 4 with A24 = 1 and 3 otherwise.
    return a24 == 1 ? Money::roundHalfAway(num, den) : Money::cut(num, den);
}

PosLine* findLine(std::vector<PosLine>& lines, const QString& ordNo)
{
    // The pointer refers into the vector, so it is good only until lines are added or removed.
    for (PosLine& l : lines)
        if (l.Ord_No == ordNo)
            return &l;
    return nullptr;
}

// Step 2.2: the line joins its group's row.
void joinGroup(std::vector<GroupRow>& rows, const PosLine& l, const GroupDef& def, const Input& in, qint64* sums)
{
    const QString bill = l.MMS.trimmed();
    auto it = std::find_if(rows.begin(), rows.end(), [&](const GroupRow& r) { return r.billId == bill; });
    qint64 old = 0;
    if (it != rows.end()) {
        // The discount before this line joined, so that the sums below can take just the change.
        old = it->E_Dis;
        it->ordNos << l.Ord_No;
        it->Y_Qty += 1;
        it->C_Qty += W(l.Sal_Qty);
        it->D_Amt += W(l.Sub_Amt);
        // Keeps the lowest unit price in the group, which prices the items left over from full
        // sets.
        if (it->H_Price > W(l.U_Price))
            it->H_Price = W(l.U_Price);
    } else {
        GroupRow r;
        r.billId = bill;
        r.ordNos << l.Ord_No;
        r.A_Qty = W(def.qty);
        // Set size and set price are fixed by the first line that opens the row; later lines add
        // only to quantities and amounts.
        r.B_Price = in.member.member ? W(def.vipPrice) : W(def.price);
        r.C_Qty = W(l.Sal_Qty);
        r.D_Amt = W(l.Sub_Amt);
        r.E_Dis = 0;
        r.F_Amt = r.A_Qty * W(l.U_Price) - r.B_Price;
        r.Y_Qty = 1;
        r.H_Price = W(l.U_Price);
        rows.push_back(r);
        it = rows.end() - 1;
    }
    // A group size of 0 makes no group.
    it->G_Bas = it->A_Qty == 0 ? 0 : it->C_Qty / it->A_Qty;
    // Example with 3 for 100: lines of 2 at 40 and 2 at 35 give C_Qty 4, D_Amt 150, H_Price 35 and
    // one full set. The discount is 150 - 100 - 1 * 35 = 15. Before the second line there was no
    // full set and it stayed 0.
    if (it->G_Bas != 0)
        it->E_Dis = it->D_Amt - it->G_Bas * it->B_Price - (it->C_Qty - it->G_Bas * it->A_Qty) * it->H_Price;
    // Adding the difference counts each group once although its discount is worked out anew at
    // every join.
    sums[0] += it->E_Dis - old;
    if (it->E_Dis + old >= 0)
        sums[1] += it->E_Dis - old;
    else
        sums[2] += it->E_Dis - old;
}

// Step 5 for one group: each line's share of the discount, the last line the rest.
void spreadGroup(std::vector<PosLine>& lines, const GroupRow& g, int a24)
{
    // This is the divisor of the shares. It is 0 when no full set was reached, and the lines then
    // keep their amounts.
    const qint64 base = g.A_Qty * g.G_Bas * g.H_Price;
    if (base == 0)
        return;
    qint64 rest = g.E_Dis;
    const qint64 cap = g.E_Dis < 0 ? -g.E_Dis : g.E_Dis;
    qint64 k = 0;
    for (const QString& ordNo : g.ordNos) {
        // Counted before the lookup, so a line that is not found still takes its place and the
        // last position stays Y_Qty.
        ++k;
        PosLine* l = findLine(lines, ordNo);
        if (!l)
            continue;
        // In the 3 for 100 example the base is 105, so the first line gets 15 * 80 / 105 = 11 and
        // the last takes the remaining 4.
        qint64 share = divide(__int128(g.E_Dis) * W(l->Sub_Amt), base, a24);
        // Sub_Amt can exceed the base, because the base leaves out odd items and uses the lowest
        // price; a share is therefore held to the whole discount.
        if ((share < 0 ? -share : share) > cap)
            share = g.E_Dis;
        const qint64 given = k != g.Y_Qty ? share : rest;
        l->TTT_Amt_N = T(given);
        qint64 amt = W(l->Amt) - given;
        // The line's own discount is given back, as the group share replaces it: 72 (80 less 8)
        // with a share of 11 becomes 72 - 11 + 8 = 69.
        amt += W(l->Dis_Amt);
        l->Dis_Amt = QStringLiteral("0");
        l->Amt = T(amt);
        rest -= share;
    }
}

}  // namespace

QString GroupRow::txtData() const
{
    QString s;
    for (const QString& n : ordNos)
        s += n + ',';
    // Each number is followed by a comma, the last one too: "01,02,".
    return s;
}

const PromotionRow* thresholdFor(const std::vector<PromotionRow>& rows, const QString& moment, qint64 rest)
{
    const PromotionRow* best = nullptr;
    QString bestKey;
    for (const PromotionRow& r : rows) {
        if (!r.PSALE_FLAG.startsWith('5'))
            continue;
        // A missing end of the window matches nothing, as the joined text would be NULL.
        if (r.INI_DATE.isNull() || r.INI_TIME.isNull() || r.END_DATE.isNull() || r.END_TIME.isNull())
            continue;
        // Both ends of the window count as inside. Date and time are compared as joined text, so
        // the moment must be written in the same fixed-width form as the rows.
        if (r.INI_DATE + r.INI_TIME > moment || r.END_DATE + r.END_TIME < moment)
            continue;
        const Money::Frac over = Money::parse(r.OVER_AMT);
        // Cross-multiplied to avoid rounding: a threshold held as 995/10 is met by 100, since 995
        // <= 1000. A NULL threshold matches nothing.
        if (r.OVER_AMT.isNull() || __int128(over.num) > __int128(rest) * over.den)
            continue;
        // Among the rows that fit, the latest start date wins, then the highest bill number in
        // text order.
        const QString key = r.INI_DATE + r.MASTERBILLID;
        if (!best || key > bestKey) {
            best = &r;
            bestKey = key;
        }
    }
    return best;
}

void stampLine(PosLine& line, const PosLine& sale)
{
#define POS_LINE_STAMP(column, field) line.column = sale.column;
    POS_LINE_SALE_FIELDS(POS_LINE_STAMP)
#undef POS_LINE_STAMP
    line.Prn_Qty = line.Sal_Qty;
    // Composed last, so that the text is built from the line as just stamped.
    line.Pdc_Show_Tmp = OpenSaleTable::gridText(line);
}

Result run(std::vector<PosLine>& lines, const Input& in, const std::function<qint64(const std::vector<PosLine>&)>& totals)
{
    Result res;
    res.instSale = in.instSale;
    // The total change of group discounts, then its non-negative and negative parts. Groups of +20
    // and -20 cancel in the first, yet the other two still cause the shares to be spread.
    qint64 sums[3] = {0, 0, 0};

    // 1.
    const qint64 due = totals(lines);

    // 2.
    for (PosLine& l : lines) {
        // 2.1 Old group shares are taken back first.
        const qint64 oldShare = W(l.TTT_Amt_N);
        if (oldShare != 0) {
            // Without this a second run would take the share off again: 69 with an old share of 11
            // goes back to 80 before the groups are formed.
            l.Amt = T(W(l.Amt) + oldShare);
            l.TTT_Amt_N = QStringLiteral("0");
        }
        const bool mixMatch = !l.MMS.isEmpty() && l.V_Code == "*";
        if (mixMatch) {
            // 2.2
            auto def = in.groups.constFind(l.MMS.trimmed());
            // A line whose group is not defined is left as it is, and is not tried for a threshold
            // either.
            if (def != in.groups.constEnd())
                joinGroup(res.groupRows, l, *def, in, sums);
        } else {
            // 2.3 Threshold promotions.
            const PromotionRow* row = nullptr;
            if (in.promotionsOn) {
                auto rows = in.thresholds.constFind(l.Bar_Code);
                // The line's own amount does not help to reach its threshold: with 500 due and a
                // line of 120, the other 380 must suffice. The amount due is the one taken before
                // this loop.
                if (rows != in.thresholds.constEnd())
                    row = thresholdFor(*rows, in.moment, due - W(l.Amt));
            }
            if (row) {
                Promotions::apply(l, *row, QStringLiteral("#"), in.member);
                stampLine(l, in.sale);
                res.storedThroughWrite = true;
            } else if (l.V_Code.trimmed() == "#" && l.PSale_Flag.startsWith('5')) {
                // The line was priced by a threshold that no longer fits, or promotions are off,
                // so its amounts are worked out by the ordinary rules again.
                LineAmounts::compute(l, in.rules);
                stampLine(l, in.sale);
                res.storedThroughWrite = true;
            }
        }
        // 2.4 Stored-value top-ups.
        if (!in.topUpItem.isEmpty() && l.Pdc_No == in.topUpItem) {
            res.topUpShown = true;
            res.topUp += W(l.Amt);
            res.instSale = 2;
            // The balance after each top-up in turn: a card with 300 and top-ups of 100 and 200
            // gives 400, then 600.
            res.topUpAvail.push_back(W(in.cardBalance) + res.topUp);
        }
    }
    // 3.
    if (res.instSale == 2 && res.topUp == 0) {
        // Also reached when the sale came in with mode 2 and its top-up line has since gone.
        res.instSale = 0;
        res.topUpCleared = true;
    }
    // 4.
    res.groupDiscount = sums[0];
    // 5.
    if (sums[0] != 0 || sums[1] != 0 || sums[2] != 0)
        for (const GroupRow& g : res.groupRows)
            spreadGroup(lines, g, in.rules.a24);
    // 6.
    qint64 dueNow = totals(lines);
    // 7. Threshold re-check in table order: each line that still holds uses up its threshold.
    bool anyThreshold = false;
    qint64 used = 0;
    for (PosLine& l : lines) {
        if (l.PSale_Flag.trimmed() != "5")
            continue;
        anyThreshold = true;
        // With 1000 due and two lines of 100 that each need 500, the first sees 900 and holds. The
        // second sees 1000 - 100 - 500 = 400 and loses its price.
        const qint64 rest = dueNow - W(l.Amt) - used;
        const bool member = in.member.appliesTo(l);
        if (W(l.OVER_AMT) > rest) {
            // The threshold is not met, so the line returns to the prices kept in the _O columns.
            l.U_Price = member ? l.VIP_Price_O : l.STD_Price_O;
        } else {
            l.U_Price = l.STD_Price;
            // A member pays GEN_PRICE or VIP_Price according to cpm; with another cpm value the
            // standard price set above stands.
            if (member && in.member.cpm == "0")
                l.U_Price = l.GEN_PRICE;
            else if (member && in.member.cpm == "1")
                l.U_Price = l.VIP_Price;
            used += W(l.OVER_AMT);
        }
        const qint64 sub = W(l.Sal_Qty) * W(l.U_Price);
        l.Sub_Amt = T(sub);
        const Money::Frac p = Money::parse(l.Dis_Per);
        // Dis_Per is the percentage still paid: 85 on 250 gives 37.5, stored as 38 or 37 depending
        // on A24. With 0 the existing Dis_Amt is kept.
        if (p.num != 0)
            l.Dis_Amt = T(divide(__int128(sub) * (__int128(100) * p.den - p.num), __int128(100) * p.den, in.rules.a24));
        // Comes after the discount is renewed, because it subtracts it along with the other
        // reductions from the new subtotal.
        l.Amt = T(sub - W(l.Dis_Amt) - W(l.TTT_Amt) - W(l.TTT_Amt_N) - W(l.Rdd_Price));
    }
    if (anyThreshold)
        totals(lines);
    return res;
}

}  // namespace PromotionEngine
