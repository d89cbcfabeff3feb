/*
 * Checks the sale's sums as a pure calculation, with no database or window: lines and an Input go
 * into SaleTotals::compute, and amounts and finished label texts come out. The two helpers build
 * plain drink lines, and a test changes just the fields its rule depends on. The allowance works
 * over two computations: one finds it, and the next takes it off the amount due once it is passed
 * in as allowanceShown.
 */
#include "sale/SaleTotals.h"

#include <gtest/gtest.h>

namespace {
// Quantity and amount are text in a line, and amt is for the whole line, not for one piece. The
// default code D1 counts as a cup; fields not set here keep the defaults of PosLine.
PosLine cup(const QString& ord, qint64 qty, qint64 amt, const QString& code = QStringLiteral("D1"))
{
    PosLine l;
    l.Ord_No = ord;
    l.Pdc_No = code;
    l.Sal_Qty = QString::number(qty);
    l.Amt = QString::number(amt);
    l.POINT_YN = "Y";
    return l;
}
// One piece a line, so n is at once the number of lines, pieces and cups, and the total is n *
// price.
std::vector<PosLine> drinks(int n, qint64 price)
{
    std::vector<PosLine> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(cup(QString::number(i), 1, price));
    return v;
}
}  // namespace

TEST(SaleTotals, BuyFiveGetOneTable)
{
    // Every full six cups give one free: 5 give 0, 11 give 1, 12 give 2. The allowance is free
    // cups times the band price, 2 * 55 = 110. The band price is the average cut to a multiple of
    // 5, so 48 becomes 45; an average of 90 has no band, and its free cup is worth 0.
    struct Case {
        int drinks;
        qint64 price;
        qint64 shown;  // allowance shown when the computation starts
        qint64 band, free, allowance;
        const char* label67;
    } cases[] = {
        {6, 55, 0, 55, 1, 55, "均單價: 55.0"},
        {11, 55, 0, 55, 1, 55, "均單價: 55.0"},
        {12, 55, 0, 55, 2, 110, "均單價: 55.0"},
        {6, 90, 0, 0, 1, 0, "均單價: 90.0"},
        {5, 48, 0, 45, 0, 0, "均單價: 48.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drinks);
        SaleTotals::Input in;
        in.allowanceShown = c.shown;
        const auto r = SaleTotals::compute(drinks(c.drinks, c.price), in);
        EXPECT_EQ(r.bandPrice, c.band);
        EXPECT_EQ(r.freeCups, c.free);
        EXPECT_EQ(r.allowance, c.allowance);
        EXPECT_EQ(r.label67, QString::fromUtf8(c.label67));
    }
    // The next computation takes the allowance shown: 330 - 55.
    SaleTotals::Input in;
    in.allowanceShown = 55;
    const auto r = SaleTotals::compute(drinks(6, 55), in);
    EXPECT_EQ(r.due, 275);
    EXPECT_EQ(r.label65, QStringLiteral("總    計: 275"));
    EXPECT_EQ(r.labelSend, QStringLiteral("買五送一:  折55 元"));
    EXPECT_EQ(r.labelTot, QStringLiteral("總杯數: 6"));
    // The panels pad with zeros to fixed widths, four digits here and two below.
    EXPECT_EQ(r.panel1, QStringLiteral("  0006   PCS"));
    EXPECT_EQ(r.panel0, QStringLiteral("共     06      項"));

    EXPECT_EQ(SaleTotals::bandPrice(10), 10);  // an average of 9.6 rounds to 10
    EXPECT_EQ(SaleTotals::bandPrice(89), 85);
    // Outside 10 to 89 there is no band: 9 gives 0, not 5, and 90 gives 0 although 89 still gives
    // 85.
    EXPECT_EQ(SaleTotals::bandPrice(9), 0);
    EXPECT_EQ(SaleTotals::bandPrice(90), 0);
}

TEST(SaleTotals, PromotionAndOtherLinesAreNoCups)
{
    // Six cups make 300, and the three lines added below bring the amount to 600. They count as
    // pieces but not as cups, and their 300 must leave the average, or the band price would be
    // wrong.
    std::vector<PosLine> v = drinks(6, 50);
    v.push_back(cup("7", 1, 100, "XX01"));
    v.push_back(cup("8", 1, 100, "0801"));
    // The code D1 would make this a cup; the asterisk in V_Code alone, with blanks around it,
    // takes it out.
    PosLine g = cup("9", 1, 100);
    g.V_Code = " * ";
    v.push_back(g);
    const auto r = SaleTotals::compute(v, {});
    EXPECT_EQ(r.cups, 6);
    EXPECT_EQ(r.pieces, 9);
    EXPECT_EQ(r.bandPrice, 50);  // (600 - 300) / 6
    EXPECT_EQ(r.allowance, 50);
    // With no cups there is nothing to divide by, and the label shows a bare 0 without a decimal.
    EXPECT_EQ(SaleTotals::compute({}, {}).label67, QStringLiteral("均單價: 0"));
}

TEST(SaleTotals, MemberDiscountBaseRoundingAndBands)
{
    // 200 with further discount and 100 without.
    PosLine a = cup("1", 1, 200), b = cup("2", 1, 100);
    b.SEC_DIS = "N";
    // cpt picks the lines the discount is taken on: "0" all 300, "1" the 200, "2" the 100, and "9"
    // none. At 95 % that leaves discounts of 15, 10 and 5. A percent of "0" means no discount, not
    // a free sale.
    struct Case {
        const char* cpt;
        int a25;
        const char* percent;
        bool band;
        qint64 discount;
    } cases[] = {
        {"1", 1, "", true, 10},   // band A 0..9999 at 95: 200 - 190
        {"0", 1, "95", false, 15},
        {"2", 1, "95", false, 5},
        {"9", 1, "95", false, 0},
        {"1", 1, "0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cpt);
        SaleTotals::Input in;
        in.cpt = c.cpt;
        in.a25 = c.a25;
        in.percent = c.percent;
        // The band case has an empty percent, so its discount of 10 can come only from the band.
        if (c.band) {
            in.classId = "A";
            in.bands = {{"0", "9999", "95"}};
        }
        const auto r = SaleTotals::compute({a, b}, in);
        EXPECT_EQ(r.discount, c.discount);
        EXPECT_EQ(r.bandPercent.has_value(), c.band);
        EXPECT_EQ(r.due, 300 - c.discount);
    }
    // A base of 150 at 95 %: 142.5 rounds to 143 (discount 7) or is cut to 142 (discount 8).
    for (auto [a25, want] : {std::pair{1, 7}, std::pair{2, 8}}) {
        // a25 works on the amount left to pay, so cutting instead of rounding makes the discount
        // larger.
        SaleTotals::Input in;
        in.cpt = "0";
        in.a25 = a25;
        in.percent = "95";
        EXPECT_EQ(SaleTotals::compute({cup("1", 1, 150)}, in).discount, want);
    }
}

TEST(SaleTotals, PointsCutTowardZero)
{
    // 100 / 30 = 3.33 gives 3, and -100 gives -3 where rounding down would give -4, so a return
    // takes back what the sale gave. A po2 of 0 gives no points instead of a division by zero, and
    // one that is no number gives 100, as a divisor of 1 would.
    struct Case {
        qint64 amt;
        int mult;
        const char* po2;
        qint64 points;
    } cases[] = {{100, 1, "30", 3}, {100, 2, "30", 6}, {-100, 1, "30", -3}, {-100, 2, "30", -6},
                 {100, 1, "0", 0},  {100, 1, "x", 100}};
    for (const Case& c : cases) {
        SaleTotals::Input in;
        in.pointMult = c.mult;
        in.po2 = c.po2;
        EXPECT_EQ(SaleTotals::compute({cup("1", 1, c.amt)}, in).points, c.points) << c.amt << " " << c.po2;
    }
    PosLine noPoints = cup("1", 1, 100);
    noPoints.POINT_YN = "N";
    EXPECT_EQ(SaleTotals::compute({noPoints}, {}).points, 0);
}

TEST(SaleTotals, EcoAndOwnCupOptions)
{
    PosLine big = cup("01", 1, 60, "B1");
    big.Bar_Code = "B1";
    big.Taste = QStringLiteral("環保杯");
    big.Pdc_Name = QStringLiteral("紅茶(大)");
    PosLine own = cup("02", 2, 100, "S1");
    own.Bar_Code = "S1";
    SaleTotals::Input in;
    // An option needs both the line's number and its bar code to match. The second one has only
    // the number; if it counted too, the average would be 40.
    in.cupOptions = {{"02", "S1", QStringLiteral("自帶杯"), "-5"}, {"02", "OTHER", QStringLiteral("自帶杯"), "-5"}};
    const auto r = SaleTotals::compute({big, own}, in);
    // The large eco-cup line counts no cup and its amount leaves the average; the own-cup
    // option (-5 a piece) is taken out as well: (160 - 60 - 10) / 2.
    EXPECT_EQ(r.cups, 2);
    EXPECT_EQ(r.label67, QStringLiteral("均單價: 45.0"));
}
