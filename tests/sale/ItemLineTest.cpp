/*
 * Checks how ItemLine builds a sale line from a product row and a pricing context, and how it
 * works out an open price. The caller first asks needsClassDiscount whether a class-discount row
 * is wanted, then hands that row, or nullopt, to fill. fill works on a PosLine that already holds
 * values: the DISYN_VIP left by the line shown before takes part in the pricing, then is written
 * anew, and leftovers such as OVER_AMT are reset. openPrice needs no line; it multiplies a base by
 * a typed prefix or falls back to asking for the amount.
 */
#include "sale/ItemLine.h"

#include <gtest/gtest.h>

namespace {

// The seven price columns hold seven different values, so an expected price points to exactly one
// column, and a mix-up such as pPrice with pPrice2 (60 against 65) fails.
ProductRow drink()
{
    ProductRow p;
    p.barCode = p.pdcNo = "P1";
    p.pdcName = p.invName = "Tea";
    p.stdPrice = "100";
    p.vipPrice = "80";
    p.genPrice = "90";
    p.nPrice = "70";
    p.pPrice = "60";
    p.pPrice2 = "65";
    p.crPrice = "85";
    p.memDiscount = "Y";
    p.pdClassId = "C1";
    p.taxKind = QStringLiteral("應稅");
    return p;
}

}  // namespace

TEST(ItemLine, PriceLevelMemberAndClassPrices)
{
    struct Case {
        const char* name;
        // "1" to "4" pick genPrice, stdPrice, nPrice and pPrice. Another value keeps stdPrice, and
        // in these cases a member's own price is charged only then.
        const char* a96;
        const char* cpd;
        // For a member without class discount, "1" charges vipPrice (80) and "0" charges genPrice
        // (90). Once a class discount applies, "0" still gives 90 but "1" gives the standard
        // price, 100, with the percentage kept apart in Dis_Per.
        const char* cpm;
        bool member;
        const char* prevDisyn;  // DISYN_VIP of the line shown before
        const char* discount;   // the class-discount row's DISCOUNT, nullptr: no row
        const char* memDiscount;
        // Expected:
        const char* price;
        const char* vipPrice;
        const char* disPer;
        // The flag acts one step late. With cpd "Y" and no class row, a line filled after "N"
        // still costs 100 but leaves "Y" behind; a line filled after that "Y" costs the member
        // price, 80.
        const char* disyn;
        bool applies;
    } cases[] = {
        {"general level", "1", "N", "1", false, "N", nullptr, "Y", "90", "80", "0", "N", false},
        {"standard level", "2", "N", "1", false, "N", nullptr, "Y", "100", "80", "0", "N", false},
        {"N level", "3", "N", "1", false, "N", nullptr, "Y", "70", "80", "0", "N", false},
        {"P level", "4", "N", "1", false, "N", nullptr, "Y", "60", "80", "0", "N", false},
        {"other level keeps the column", "5", "N", "1", false, "N", nullptr, "Y", "100", "80", "0", "N", false},
        {"member price", "5", "N", "1", true, "N", nullptr, "Y", "80", "80", "0", "N", false},
        {"member at general price (CPM 0)", "5", "N", "0", true, "N", nullptr, "Y", "90", "80", "0", "N", false},
        {"level 1-4 drops the member price", "1", "N", "1", true, "N", nullptr, "Y", "90", "80", "0", "N", false},
        {"class discount applies", "5", "Y", "0", true, "N", "90", "Y", "90", "80", "90", "N", true},
        {"class discount, member price mode", "5", "Y", "1", true, "N", "90", "Y", "100", "80", "90", "N", true},
        {"no class row: the flag is set", "5", "Y", "1", true, "N", nullptr, "Y", "100", "80", "0", "Y", false},
        {"line shown before had the flag", "5", "Y", "1", true, "Y", nullptr, "Y", "80", "80", "0", "Y", false},
        {"product without member discount", "5", "Y", "0", true, "N", "90", "N", "100", "80", "0", "N", false},
        {"no member: no class discount", "5", "Y", "0", false, "N", "90", "Y", "100", "80", "0", "N", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProductRow p = drink();
        p.memDiscount = c.memDiscount;
        ItemLine::Context ctx;
        ctx.a96 = c.a96;
        ctx.cpd = c.cpd;
        ctx.cpm = c.cpm;
        ctx.member = c.member ? "1234567" : "";
        ctx.memberClass = "M1";
        PosLine l;
        l.DISYN_VIP = c.prevDisyn;
        const std::optional<QString> row = c.discount ? std::optional<QString>(c.discount) : std::nullopt;
        // The product's memDiscount plays no part in this answer. In the case with memDiscount "N"
        // the answer is still true and the row with 90 is passed on, so fill itself has to turn
        // the discount down.
        EXPECT_EQ(ItemLine::needsClassDiscount(ctx, p), QString(c.cpd) == "Y" && c.member);
        const bool applies = ItemLine::fill(l, p, nullptr, ctx, ItemLine::needsClassDiscount(ctx, p) ? row : std::nullopt);
        EXPECT_EQ(l.U_Price.toStdString(), c.price);
        EXPECT_EQ(l.Price_ADD, l.U_Price);
        EXPECT_EQ(l.VIP_Price.toStdString(), c.vipPrice);
        EXPECT_EQ(l.Dis_Per.toStdString(), c.disPer);
        EXPECT_EQ(l.DISYN_VIP.toStdString(), c.disyn);
        EXPECT_EQ(applies, c.applies);
        EXPECT_EQ(l.PD_ITEMID_DIS, "0");
    }
}

TEST(ItemLine, FieldsOfANewLine)
{
    ProductRow p = drink();
    p.stdPrice = "99.5";  // the unit price keeps the column's text, the others are whole numbers
    p.heaTax = "x";
    ItemLine::Context ctx;
    ctx.a96 = "9";
    ctx.cpd = "Y";  // with the flag of the line before "N": no member price
    ctx.member = "1234567";
    ctx.vipTaxYN = "N";
    ctx.enteredCode = "#P1";
    // Stale values are put in first, so the checks below prove that fill clears them and does not
    // merely rely on a fresh PosLine.
    PosLine l;
    l.Taste = "old taste";
    l.PSale_Flag = "3";
    l.OVER_AMT = "5";
    ItemLine::fill(l, p, nullptr, ctx, std::nullopt);
    EXPECT_EQ(l.U_Price, "99.5");
    // "99.5" is not a whole number, so the result is "0" rather than 99 or 100. The "x" in heaTax
    // ends as "0" in the same way.
    EXPECT_EQ(l.STD_Price, "0");
    EXPECT_EQ(l.V_U_Price, "0");
    EXPECT_EQ(l.HEA_TAX, "0");
    // A member together with vipTaxYN "N" replaces the tax kind, while TAX_KIND_Org keeps the
    // product's own.
    EXPECT_EQ(l.TAX_KIND, QStringLiteral("會員免稅"));
    EXPECT_EQ(l.TAX_KIND_Org, QStringLiteral("應稅"));
    EXPECT_EQ(l.TEMPPRODID, "#P1");
    EXPECT_EQ(l.Sal_Qty, "1");
    EXPECT_EQ(l.Sal_Code, QStringLiteral("銷"));
    EXPECT_EQ(l.Taste, "");
    EXPECT_EQ(l.PSale_Flag, "");
    EXPECT_EQ(l.OVER_AMT, "0");
    EXPECT_EQ(l.N_Qty, "1");
    EXPECT_EQ(l.V_Sal_Qty, "1");
    EXPECT_EQ(l.BAT_Code, "");

    // The option texts stay for the two option carriers.
    p.barCode = "ZZZZ";
    // Set again because the first fill emptied it; otherwise the check could not tell kept from
    // cleared.
    l.Taste = "half sugar";
    ItemLine::fill(l, p, nullptr, ctx, std::nullopt);
    EXPECT_EQ(l.Taste, "half sugar");
}

TEST(ItemLine, OpenPrice)
{
    auto ask = [](QString answer) { return [answer] { return answer; }; };
    struct Case {
        const char* unit;
        const char* prefix;
        bool present;
        const char* asked;
        bool ok;
        qint64 price;
    } cases[] = {
        {"1", "35", true, "", true, 35},
        {"0", "35", true, "", true, 35},        // a base of 0 counts as 1
        {"12", "3", true, "", true, 36},
        {"1", "", false, "250", true, 250},     // no prefix: the amount asked
        {"1", "0", true, "40", true, 40},       // a prefix below 1: asked as well
        {"1", "", false, "", true, 0},          // nothing typed: price 0 (the zero-price warning follows)
        {"1", "3x", true, "", false, 0},        // a prefix that is no whole number
        {"1", "99999999999999999999", true, "", false, 0},
        {"4611686018427387904", "4", true, "", false, 0},  // the product beyond qint64
    };
    // The last case guards the multiplication: 4611686018427387904 is 2^62, and times 4 it is
    // 2^64, which cut to 64 bits would be 0 and look like a valid price of 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.prefix + " " + c.asked);
        const ItemLine::OpenPrice r = ItemLine::openPrice(c.unit, c.prefix, c.present, ask(c.asked));
        EXPECT_EQ(r.ok, c.ok);
        // The price is compared only on success. A failure has to carry a message ending in the
        // prompt to press Enter.
        if (c.ok)
            EXPECT_EQ(r.price, c.price);
        else
            EXPECT_TRUE(r.error.endsWith(QStringLiteral("\r\r請按 [Enter] 鍵繼續."))) << r.error.toStdString();
    }
}
