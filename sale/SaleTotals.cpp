/*
 * Computes the sale's totals in one pass over the lines, then derives points, member discount,
 * amount due and the free-cup allowance from the sums. The discount must come before the amount
 * due, and the amount due before the average cup price, because each feeds the next. The result is
 * a plain value: nothing is written back to the lines or the input.
 */
#include "sale/SaleTotals.h"

#include "core/Money.h"

namespace SaleTotals {

namespace {
const QString kEco = QStringLiteral("環保杯");
const QString kOwn = QStringLiteral("自帶杯");

const CupOption* optionOf(const std::vector<CupOption>& rows, const PosLine& l, const QString& name)
{
    for (const CupOption& o : rows)
        if (o.name == name && o.ordNo == l.Ord_No && o.pdcNo == l.Bar_Code)
            return &o;
    return nullptr;
}
}  // namespace

// An average of 47 gives 45 and 40 stays 40; 9 and 90 both give 0, and with it no allowance.
qint64 bandPrice(qint64 r) { return r >= 10 && r <= 89 ? r - r % 5 : 0; }

Result compute(const std::vector<PosLine>& lines, const Input& in)
{
    Result r;
    qint64 eco = 0, own = 0, nonCup = 0, noFurther = 0;
    for (const PosLine& l : lines) {
        const qint64 amt = Money::whole(l.Amt);
        const qint64 qty = Money::whole(l.Sal_Qty);
        ++r.lines;
        r.total += amt;
        r.pieces += qty;
        if (l.POINT_YN == "Y")
            r.pointBase += amt;
        if (l.Taste.contains(kEco)) {
            if (l.Pdc_Name.contains(QStringLiteral("大"))) {
                // The line's amount leaves the cup average, and its pieces are taken off here to
                // offset the count added further down for a cup line.
                eco += amt;
                r.cups -= qty;
            } else if (const CupOption* o = optionOf(in.cupOptions, l, kEco)) {
                // Kept negative so that subtracting eco later adds the option price back: price 5
                // on 2 pieces makes eco -10 and raises the cup amount by 10.
                eco -= Money::whole(o->price) * qty;
            }
        }
        if (const CupOption* o = optionOf(in.cupOptions, l, kOwn))
            own -= Money::whole(o->price) * qty;
        const QString mark = l.V_Code.trimmed();
        if (mark == "*" || mark == "#" || l.Pdc_No.startsWith(QStringLiteral("XX")) || l.Pdc_No.startsWith("08")
            || l.Pdc_No.startsWith("88"))
            nonCup += amt;
        else
            r.cups += qty;
        r.surcharge += Money::whole(l.HEA_AMT);
        if (l.SEC_DIS == "N" || l.MEM_DISCOUNT == "N")
            noFurther += amt;
    }

    // Points: a rate that is not a number counts 1, a rate of 0 earns none.
    bool rateOk = false;
    Money::Frac rate = Money::parse(in.po2, &rateOk);
    if (!rateOk)
        rate = {1, 1};
    // Multiplying by the denominator before dividing keeps a fractional rate exact. With rate 30,
    // multiplier 2 and base 100 the result is 200 / 30, cut to 6.
    r.points = rate.num == 0 ? 0 : Money::cut(__int128(in.pointMult) * r.pointBase * rate.den, rate.num);

    // Four digits after the sign: a return of three pieces reads "-0003".
    r.panel1 = QStringLiteral("  %1%2   PCS")
                   .arg(r.pieces < 0 ? QStringLiteral("-") : QString())
                   .arg(r.pieces < 0 ? -r.pieces : r.pieces, 4, 10, QLatin1Char('0'));
    r.panel0 = QStringLiteral("共     %1      項").arg(r.lines, 2, 10, QLatin1Char('0'));

    // Any other cpt leaves the base at 0, so no member discount arises.
    if (in.cpt == "0")
        r.discountBase = r.total;
    else if (in.cpt == "1")
        r.discountBase = r.total - noFurther;
    else if (in.cpt == "2")
        r.discountBase = noFurther;

    r.percentUsed = in.percent;
    if (!in.classId.isEmpty() && r.total > 0) {
        for (const LevelBand& b : in.bands) {
            const Money::Frac lo = Money::parse(b.lo), hi = Money::parse(b.hi);
            const __int128 base = r.discountBase;
            // Both ends of a band are inclusive and the first match wins. Cross-multiplying
            // compares exactly, without rounding the limits.
            if (base * lo.den >= lo.num && base * hi.den <= hi.num) {
                r.bandPercent = b.discount;
                r.percentUsed = *r.bandPercent;
                break;
            }
        }
    }
    // The percent is the share still paid: base 105 at 95 is 99.75, so rounding pays 100 and
    // discounts 5, while cutting pays 99 and discounts 6. A percent below 1 means no discount.
    if (Money::whole(r.percentUsed) >= 1) {
        const Money::Frac p = Money::parse(r.percentUsed);
        const __int128 num = __int128(r.discountBase) * p.num, den = __int128(100) * p.den;
        const qint64 g = in.a25 == 1 ? Money::roundHalfAway(num, den) : Money::cut(num, den);
        r.discount = r.discountBase - g;
    }

    r.due = r.total - r.discount - in.allowanceShown + r.surcharge;
    r.labelSend = QStringLiteral("買五送一:");
    r.label65 = QStringLiteral("總    計: ") + Money::text(r.due);

    // The allowance already shown is added back, so it does not lower the average it is itself
    // worked out from.
    const qint64 j = in.allowanceShown + r.due - nonCup - eco - own;
    if (j > 0 && r.pieces > 0) {
        // Avoids dividing by zero when the sale has pieces but no counted cups.
        const qint64 c = r.cups == 0 ? 1 : r.cups;
        r.bandPrice = bandPrice(Money::roundHalfAway(j, c));
        r.label67 = QStringLiteral("均單價: ") + Money::oneDecimal(j, c);
    } else {
        r.label67 = QStringLiteral("均單價: 0");
    }
    r.labelTot = QStringLiteral("總杯數: ") + Money::text(r.pieces);

    // A delivery sale counts its free cups by the same rule.
    r.freeCups = r.cups / 6;
    // Thirteen cups give 13 / 6 = 2 free ones, at band price 45 an allowance of 90. It is only
    // reported here: the amount due used the allowance passed in.
    if (r.freeCups >= 1) {
        r.allowance = r.freeCups * r.bandPrice;
        r.labelSend = QStringLiteral("買五送一:  折") + Money::text(r.allowance) + QStringLiteral(" 元");
    }
    return r;
}

}  // namespace SaleTotals
