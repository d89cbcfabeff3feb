#include "sale/LineAmounts.h"

#include "core/Money.h"

namespace LineAmounts {

namespace {
const QString kReturn = QStringLiteral("退");
const QString kGift = QStringLiteral("贈");
const QString kSale = QStringLiteral("銷");
}  // namespace

qint64 itemDiscount(qint64 sub, const QString& percent, qint64 qty, const Rules& rules)
{
    const Money::Frac p = Money::parse(percent);
    if (p.num == 0)
        return 0;
    qint64 d = 0;
    if (rules.a47 == 1) {
        // Price after discount: the discounted unit price u = sub * p / 100 / qty is rounded
        // (halves to even) or cut, then multiplied back. No pieces, no unit price to discount.
        const qint64 n = qty;
        if (n == 0)
            return 0;
        const __int128 num = __int128(sub) * p.num;
        const __int128 den = __int128(100) * p.den * n;
        const qint64 u = rules.a24 == 1 ? Money::roundHalfEven(num, den) : Money::cut(num, den);
        d = sub - u * n;
    } else {
        // Discount amount: |sub * (1 - p / 100)| = |sub * (100 * den - num)| / (100 * den).
        __int128 num = __int128(sub) * (__int128(100) * p.den - p.num);
        if (num < 0)
            num = -num;
        const __int128 den = __int128(100) * p.den;
        d = rules.a24 == 1 ? Money::roundHalfAway(num, den) : Money::cut(num, den);
    }
    return d < 0 ? -d : d;
}

void compute(PosLine& line, const Rules& rules)
{
    // 1. Quantity by line kind.
    qint64 q = Money::whole(line.Sal_Qty);
    if (line.Sal_Code == kReturn && q > 0) {
        q = -q;
        line.Sal_Qty = Money::text(q);
    }
    if (line.Sal_Code == kGift) {
        line.U_Price = QStringLiteral("0");
        q = 0;
    }
    // 2. N-for-price groups (not part of the line amount).
    line.Psale_Amt = QStringLiteral("0");
    if (Money::whole(line.PSale_Flag) == 2 && line.Sal_Code == kSale) {
        const qint64 size = Money::whole(line.N_Qty);
        const qint64 units = size == 0 ? 0 : q / size;
        line.N_Qty_Unit = Money::text(units);
        line.Psale_Amt = Money::text(units * Money::whole(line.Psale_Price));
    }
    // 3.
    const qint64 sub = Money::whole(line.U_Price) * q;
    line.Sub_Amt = Money::text(sub);
    // 4. The quantity text as a whole number, 1 when it is none.
    line.Dis_Amt = QStringLiteral("0");
    const qint64 n = Money::wholeOr(line.Sal_Qty, 1);
    line.Dis_Amt = Money::text(itemDiscount(sub, line.Dis_Per, n, rules));
    // 5. The group share is given again by the next promotion run.
    line.TTT_Amt_N = QStringLiteral("0");
    // 6. Health surcharge per piece times pieces per unit.
    const Money::Frac tax = Money::parse(line.HEA_TAX);
    const qint64 pieces = Money::whole(line.V_Sal_Qty);
    line.HEA_AMT = Money::text(Money::roundHalfAway(__int128(q) * tax.num * pieces, tax.den));
    // 7.
    const qint64 s = line.Sal_Code == kReturn ? -1 : 1;
    const qint64 amt = sub - s * Money::whole(line.Dis_Amt) - s * Money::whole(line.TTT_Amt)
                       - s * Money::whole(line.Rdd_Price);
    line.Amt = Money::text(amt);
}

}  // namespace LineAmounts
