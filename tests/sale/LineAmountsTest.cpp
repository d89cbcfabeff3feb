/*
 * Checks the money arithmetic of a sale line, the Money helpers for rounding and reading numbers,
 * and the text a line shows in the grid. LineAmounts::compute reads the quantity, price, code and
 * percentage texts of a PosLine and writes the results back into the same line, so a second call
 * starts from what the first one left. The two numbers passed with it choose what the discount is
 * taken from and how fractions are treated. Quantities and amounts of returns are negative, but
 * their discount stays positive.
 */
#include "core/Money.h"
#include "sale/LineAmounts.h"
#include "sale/OpenSaleTable.h"
#include "platform/Text950.h"

#include <gtest/gtest.h>

namespace {

struct AmountCase {
    const char* name;
    const char* qty;
    const char* price;
    const char* code;
    // The share still to be paid: "90" takes 10 percent off and "92.5" takes 7.5. "0" means no
    // discount, not a free item.
    const char* percent;
    // a47 1 discounts the unit price and then multiplies, 2 discounts the subtotal; a24 1 rounds,
    // 2 cuts. For 3 x 35 at 90: 31.5 becomes 32 or 31, giving 96 or 93; 10.5 off becomes 11 or 10,
    // giving 94 or 95.
    int a47, a24;
    const char* wantQty;
    const char* wantSub;
    const char* wantDis;
    const char* wantAmt;
};

// The group fields get a neutral 1, so only the quantity, price, code and percentage differ
// between cases.
PosLine lineOf(const AmountCase& c)
{
    PosLine l;
    l.Sal_Qty = QString::fromUtf8(c.qty);
    l.U_Price = QString::fromUtf8(c.price);
    l.Sal_Code = QString::fromUtf8(c.code);
    l.Dis_Per = QString::fromUtf8(c.percent);
    l.V_Sal_Qty = "1";
    l.N_Qty = "1";
    return l;
}

}  // namespace

TEST(LineAmounts, CaseTable)
{
    const AmountCase cases[] = {
        // price after discount: u = 31.5, to the even neighbour 32, or cut to 31
        {"unit price, rounded", "3", "35", "銷", "90", 1, 1, "3", "105", "9", "96"},
        {"unit price, cut", "3", "35", "銷", "90", 1, 2, "3", "105", "12", "93"},
        // discount amount: d = 10.5
        {"amount, rounded", "3", "35", "銷", "90", 2, 1, "3", "105", "11", "94"},
        {"amount, cut", "3", "35", "銷", "90", 2, 2, "3", "105", "10", "95"},
        // a return: the quantity turns negative and the discount makes the amount smaller
        {"return", "2", "50", "退", "90", 2, 2, "-2", "-100", "10", "-90"},
        {"return typed negative", "-2", "50", "退", "90", 2, 1, "-2", "-100", "10", "-90"},
        // exact where binary floating point is not: 105 x 0.1 and -100 x 0.1
        {"10.5 rounds up", "1", "105", "銷", "90", 2, 1, "1", "105", "11", "94"},
        {"exactly 10 cut", "1", "100", "退", "90", 2, 2, "-1", "-100", "10", "-90"},
        {"return at unit price", "3", "35", "退", "90", 1, 1, "-3", "-105", "9", "-96"},
        {"no discount", "2", "40", "銷", "0", 1, 1, "2", "80", "0", "80"},
        {"decimal percent", "1", "100", "銷", "92.5", 2, 1, "1", "100", "8", "92"},
        {"quantity 0, unit price", "0", "35", "銷", "90", 1, 1, "0", "0", "0", "0"},
        {"quantity not a number", "x", "35", "銷", "90", 1, 1, "x", "0", "0", "0"},
        {"price with decimals cut", "2", "35.9", "銷", "0", 1, 1, "2", "70", "0", "70"},
    };
    for (const AmountCase& c : cases) {
        SCOPED_TRACE(c.name);
        PosLine l = lineOf(c);
        LineAmounts::compute(l, {c.a47, c.a24});
        // The quantity is an output too: a return turns "2" into "-2" but leaves "-2" alone, so
        // computing a line again does not flip its sign. Text that is no number stays as typed and
        // counts as 0.
        EXPECT_EQ(l.Sal_Qty, QString::fromUtf8(c.wantQty));
        EXPECT_EQ(l.Sub_Amt, QString::fromUtf8(c.wantSub));
        EXPECT_EQ(l.Dis_Amt, QString::fromUtf8(c.wantDis));
        EXPECT_EQ(l.Amt, QString::fromUtf8(c.wantAmt));
    }
}

TEST(LineAmounts, GiftKeepsQuantityTextButCountsNothing)
{
    PosLine l;
    l.Sal_Qty = "2";
    l.U_Price = "50";
    l.Sal_Code = QStringLiteral("贈");
    l.Dis_Per = "90";
    l.HEA_TAX = "3";
    l.V_Sal_Qty = "1";
    LineAmounts::compute(l, {1, 1});
    EXPECT_EQ(l.Sal_Qty, "2");
    // The price on the line itself is overwritten, so the 50 is gone after the call.
    EXPECT_EQ(l.U_Price, "0");
    EXPECT_EQ(l.Sub_Amt, "0");
    EXPECT_EQ(l.HEA_AMT, "0");
    EXPECT_EQ(l.Amt, "0");
}

TEST(LineAmounts, AllowancesSurchargeAndGroups)
{
    PosLine l;
    l.Sal_Qty = "7";
    l.U_Price = "30";
    l.Sal_Code = QStringLiteral("銷");
    l.TTT_Amt = "5";
    l.Rdd_Price = "2";
    l.TTT_Amt_N = "9";
    l.HEA_TAX = "1.5";
    l.V_Sal_Qty = "1";
    l.PSale_Flag = "2";
    l.N_Qty = "3";
    l.Psale_Price = "80";
    LineAmounts::compute(l, {2, 1});
    EXPECT_EQ(l.Amt, "203");         // 210 - 5 - 2
    // The old 9 is not taken off either: subtracting it as well would give 194 instead of 203.
    EXPECT_EQ(l.TTT_Amt_N, "0");     // the group share comes from the next promotion run
    EXPECT_EQ(l.HEA_AMT, "11");      // 10.5 away from zero
    EXPECT_EQ(l.N_Qty_Unit, "2");    // 7 / 3 cut
    // Two full groups at 80 each; the seventh piece belongs to no group.
    EXPECT_EQ(l.Psale_Amt, "160");

    // A group size of 0 gives no group instead of a division by zero.
    l.N_Qty = "0";
    LineAmounts::compute(l, {2, 1});
    EXPECT_EQ(l.N_Qty_Unit, "0");
    EXPECT_EQ(l.Psale_Amt, "0");

    // A return's allowances make its amount smaller in size.
    l.Sal_Code = QStringLiteral("退");
    l.PSale_Flag.clear();
    LineAmounts::compute(l, {2, 1});
    // -210 + 5 + 2. The earlier calls left TTT_Amt and Rdd_Price as they were, so they count again
    // here.
    EXPECT_EQ(l.Amt, "-203");
}

TEST(Money, RoundingAndReading)
{
    EXPECT_EQ(Money::roundHalfAway(5, 2), 3);
    EXPECT_EQ(Money::roundHalfAway(-5, 2), -3);
    EXPECT_EQ(Money::roundHalfEven(63, 2), 32);
    // 32.5 goes down to the even 32, where rounding away from zero would give 33.
    EXPECT_EQ(Money::roundHalfEven(65, 2), 32);
    EXPECT_EQ(Money::roundHalfEven(-63, 2), -32);
    // Cutting goes toward zero, so -3.5 becomes -3 and not -4. A divisor of 0 gives 0.
    EXPECT_EQ(Money::cut(-7, 2), -3);
    EXPECT_EQ(Money::cut(7, 0), 0);
    EXPECT_EQ(Money::whole(" -3.7 "), -3);
    EXPECT_EQ(Money::whole("abc"), 0);
    EXPECT_EQ(Money::whole(""), 0);
    EXPECT_EQ(Money::whole("1e3"), 0);
    // wholeOr falls back to its second argument for a decimal text, while whole cuts the decimals
    // off.
    EXPECT_EQ(Money::wholeOr("2.5", 1), 1);
    EXPECT_EQ(Money::oneDecimal(96, 10), "9.6");
    EXPECT_EQ(Money::oneDecimal(55, 1), "55.0");
}

TEST(OpenSaleTable, GridTextPadsShortNamesTo10Bytes)
{
    PosLine l;
    l.V_Code = " # ";
    l.Temp_No = QStringLiteral("冰");
    l.Taste = QStringLiteral("少糖 ");
    l.Drink_Type = QStringLiteral("外帶");
    l.Pdc_Name = QStringLiteral("紅茶");
    const QString t = OpenSaleTable::gridText(l);
    // Each Chinese character takes 2 bytes, so the 4 bytes of the name need three full-width
    // blanks to reach 10. The blanks around V_Code and Taste are trimmed.
    EXPECT_EQ(t, QStringLiteral("#紅茶　　　_冰_少糖/外帶"));
    const QString name = t.mid(1, t.indexOf('_') - 1);
    EXPECT_EQ(Text950::byteWidth(name), 10);

    l.Pdc_Name = QStringLiteral("珍珠奶茶綠茶");  // 12 bytes: shown whole
    EXPECT_TRUE(OpenSaleTable::gridText(l).startsWith(QStringLiteral("#珍珠奶茶綠茶_")));
    l.Pdc_Name = QStringLiteral("ABC");  // odd width: one blank makes up the tenth byte
    EXPECT_TRUE(OpenSaleTable::gridText(l).startsWith(QStringLiteral("#ABC　　　 _")));
    EXPECT_EQ(OpenSaleTable::ordNoText(1), "01");
    EXPECT_EQ(OpenSaleTable::ordNoText(100), "100");
}
