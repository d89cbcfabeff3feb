/*
 * Checks the rules for changing a line's quantity by key or by typing, and the small decisions
 * taken from flag texts. The sign of a quantity marks a return, so the steps treat negative counts
 * differently from positive ones.
 */
#include "sale/LineCodes.h"

#include <gtest/gtest.h>

TEST(LineCodes, QuantitySteps)
{
    struct Case {
        qint64 qty;
        const char* salCode;
        qint64 plus, minus;
    };
    // plusOne turns a count below 1 into 1, even -2. minusOne stops at 1 for a sale, lets a gift
    // reach 0 and makes a return larger, -2 to -3.
    const Case cases[] = {
        {1, "銷", 2, 1},   {3, "銷", 4, 2},    {-2, "退", 1, -3}, {-1, "退", 1, -2},
        {1, "贈", 2, 0},   {0, "銷", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        EXPECT_EQ(LineCodes::plusOne(c.qty), c.plus);
        EXPECT_EQ(LineCodes::minusOne(c.qty, QString::fromUtf8(c.salCode)), c.minus);
    }
}

TEST(LineCodes, TypedQuantity)
{
    struct Case {
        const char* answer;
        qint64 current;
        std::optional<qint64> result;
    };
    // Non-digits are dropped, leading zeros do not count toward the five-digit limit, and the
    // current quantity lends its sign: "2" typed over -3 gives -2.
    const Case cases[] = {
        {"3", 1, 3},          {"2", -3, -2},      {"0", 1, 1},        {"123456", 1, std::nullopt},
        {"99999", 1, 99999},  {"abc", 1, std::nullopt}, {"1a2", 1, 12}, {"000012", 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(LineCodes::typedQuantity(QString::fromLatin1(c.answer), c.current), c.result);
    }
}

TEST(LineCodes, LinkedLineAndCardFlag)
{
    for (const char* f : {"1", "3", "4", "12"})
        EXPECT_TRUE(LineCodes::dragsLinkedLine(QString::fromLatin1(f))) << f;
    for (const char* f : {"", "2", "5", "9"})
        EXPECT_FALSE(LineCodes::dragsLinkedLine(QString::fromLatin1(f))) << f;
    EXPECT_EQ(LineCodes::nextCardFlag("N"), "Y");
    EXPECT_EQ(LineCodes::nextCardFlag("Y"), "N");
    EXPECT_EQ(LineCodes::nextCardFlag(""), "N");
}
