#pragma once
// The amounts of one line of the open sale from its quantity, unit price, line kind, item
// discount and health surcharge, exact to the unit.
#include "sale/PosLine.h"

namespace LineAmounts {

struct Rules {
    int a47 = 1;  // 1: the discount is taken off the unit price; any other: off the line amount
    int a24 = 1;  // 1: rounded to the nearest unit; any other: cut to the whole part
};

// Works on the line's Sal_Qty, U_Price, Sal_Code, PSale_Flag, N_Qty, Psale_Price, Dis_Per,
// TTT_Amt, Rdd_Price, HEA_TAX and V_Sal_Qty and sets Sal_Qty (a return's quantity becomes
// negative), U_Price ("0" on a gift), N_Qty_Unit, Psale_Amt, Sub_Amt, Dis_Amt, TTT_Amt_N,
// HEA_AMT and Amt. A group size N_Qty of 0 gives no groups; a quantity of 0 gives no discount.
void compute(PosLine& line, const Rules& rules);

// The item discount of a line amount `sub` (price x quantity) at `percent` to pay
// (a decimal text, e.g. "90"), for `qty` pieces, by the rules. Always 0 or positive.
qint64 itemDiscount(qint64 sub, const QString& percent, qint64 qty, const Rules& rules);

}  // namespace LineAmounts
