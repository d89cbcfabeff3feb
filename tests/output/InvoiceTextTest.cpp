#include "output/InvoiceText.h"
#include "platform/Text950.h"

#include <gtest/gtest.h>

using namespace InvText;

TEST(InvoiceText, WholeNumbersReadNonNumbersAsZero)
{
    const struct {
        const char* text;
        qint64 value;
    } cases[] = {{"35", 35}, {" 35 ", 35}, {"35.0", 35}, {"31.5", 31}, {"-5", -5}, {"", 0}, {"abc", 0}, {"1e3", 0},
                 {"3x", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(whole(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(InvoiceText, DiscountedPriceFollowsTheRoundingParameter)
{
    const struct {
        qint64 price;
        const char* percent;
        bool nearest;
        const char* shown;
    } cases[] = {
        {35, "90", false, "    31"},  // 31.5 cut off
        {35, "90", true, "    32"},   // 31.5: half to the even neighbour
        {25, "90", true, "    22"},   // 22.5: half to even gives 22, not 23
        {25, "90", false, "    22"},
        {99, "87", true, "    86"},   // 86.13
        {100, "x", true, "     0"},   // a percent that is no number counts 0
        {1234567, "100", false, "1234567"},  // longer than the width: printed whole
    };
    for (const auto& c : cases)
        EXPECT_EQ(DIS_Change(c.price, 6, QString::fromLatin1(c.percent), c.nearest), QByteArray(c.shown))
            << c.price << " at " << c.percent;
}

TEST(InvoiceText, NetAndTaxAddUpToTheTotal)
{
    EXPECT_EQ(netTax(100).net, 95);
    EXPECT_EQ(netTax(100).tax, 5);
    EXPECT_EQ(netTax(21).net, 20);
    EXPECT_EQ(netTax(21).tax, 1);
    EXPECT_EQ(netTax(0).net, 0);
    for (qint64 t = 1; t <= 200000; ++t) {
        const NetTax n = netTax(t);
        ASSERT_EQ(n.net + n.tax, t) << t;
        ASSERT_LE(qAbs(n.net * 105 - t * 100), 53) << t;  // within half a unit of total / 1.05
    }
}

TEST(InvoiceText, CheckCodeOfTheInvoiceNumber)
{
    const struct {
        const char* no;
        const char* code;
    } cases[] = {
        {"AB12345678", "22"},  // 225 / 10 = 22.5, half to even
        {"AB00000012", "02"},  // 2.6: "0" and its first digit
        {"AB00000000", "00"},
        {"AB99999999", "35"},  // 351 / 10 = 35.1
        {"AB1234", "03"},      // padded with zeros: 1 + 4 + 9 + 16 = 30
        {"ABx2345678", "22"},  // a non-digit counts 0: 224 / 10 = 22.4
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkCode(QString::fromLatin1(c.no)), QString::fromLatin1(c.code)) << c.no;
}

TEST(InvoiceText, CapitalNumerals)
{
    EXPECT_EQ(capitalNumerals(1234), QStringLiteral(" 壹 仟 貳 佰 參 拾 肆 元整"));
    EXPECT_EQ(capitalNumerals(1005), QStringLiteral(" 壹 仟 零 佰 零 拾 伍 元整"));
    EXPECT_EQ(capitalNumerals(7), QStringLiteral(" 柒 元整"));
    EXPECT_EQ(capitalNumerals(12345678), QStringLiteral(" 壹 千萬 貳 百萬 參 拾萬 肆 萬 伍 仟 陸 佰 柒 拾 捌 元整"));
    // Beyond eight digits the leading digits have no unit.
    EXPECT_TRUE(capitalNumerals(123456789).startsWith(QStringLiteral(" 壹  貳 千萬")));
}

TEST(InvoiceText, CutsKeepWholeCharacters)
{
    // "奶茶" is four bytes: cut to 3 keeps the first character and a blank.
    EXPECT_EQ(cut(QStringLiteral("奶茶"), 3), Text950::encode(QStringLiteral("奶")) + " ");
    EXPECT_EQ(cut(QStringLiteral("ab"), 4), QByteArray("ab  "));
    EXPECT_EQ(right(QStringLiteral("12345"), 3), QByteArray("12345"));
    EXPECT_EQ(right(qint64(7), 3), QByteArray("  7"));
}
