// The customer displays' bytes by model and mode, and the second screen's two lines.
#include "output/CustDisplay.h"
#include "platform/Text950.h"

#include <gtest/gtest.h>

namespace {

// The amounts agree with each other: 2 at 50 make the item's 100, and 200 received less the total
// of 150 leaves 50 change. lineNo and lineCount are both 3, so a 3 in an expected row does not
// tell which of them it came from.
CustDisplay::Fields sample()
{
    CustDisplay::Fields f;
    f.lineNo = 3;
    f.saleQtyTotal = 5;
    f.lineCount = 3;
    f.salNo = "00123";
    f.tot = "150";
    f.accTot = "150";
    f.qty = "2";
    f.price = "50";
    f.amt = "100";
    f.pdcName = QStringLiteral("紅茶拿鐵");
    f.relRcv = "200";
    f.change = "50";
    f.buyerNo = "12345678";
    f.cardNo = "C1234567890123";
    f.upointAmt = "10";
    f.npoint = "3";
    f.icAvail = "500";
    return f;
}

QByteArray b5(const QString& s) { return Text950::encode(s); }
// Frames one row of the four-line model: ESC q, the row's letter, the text, then the line feed
// before the carriage return.
QByteArray wd(char line, const QByteArray& text) { return QByteArray("\x1bq", 2) + line + text + "\n\r"; }

}  // namespace

TEST(CustDisplay, TwoLineModelsShowTheItemInModeOneAndTheChangeOtherwise)
{
    const CustDisplay::Fields f = sample();
    // The quantity 5 is filled to 0005 and the total is right-aligned in 7 places, which makes the
    // upper row 20 characters without the control bytes around it.
    const QByteArray geHead = QByteArray("\x1bI\r\x16\r\x1bH_", 8) + "03 0005  TOT:    150" + "\x1bH\x14\r" + "\x1bH_";
    EXPECT_EQ(CustDisplay::typeGE(1, f), geHead + "    2 *    50=   100");
    for (int mode : {2, 3, 4, 5, 6})
        EXPECT_EQ(CustDisplay::typeGE(mode, f), geHead + "         -->      50") << mode;

    // The upper row is 18 characters and its line break brings it to 20; the lower row is 20 with
    // no break after it. The total has 5 places here, not the 7 of typeGE.
    EXPECT_EQ(CustDisplay::typeFJ(1, f), QByteArray("03 0005  TOT:  150\n\r   2 *   50=   100  "));
    EXPECT_EQ(CustDisplay::typeFJ(2, f), QByteArray("03 0005  TOT:  150\n\r         -->      50"));
    // One write of 40 bytes even when the values are too wide.
    CustDisplay::Fields wide = f;
    // Both values lose their last digits: the total keeps 5 of 7 and the change 6 of 8 behind two
    // spaces.
    wide.tot = "1234567";
    wide.change = "12345678";
    EXPECT_EQ(CustDisplay::typeFJ(2, wide).size(), 40);
    EXPECT_EQ(CustDisplay::typeFJ(2, wide), QByteArray("03 0005  TOT:12345\n\r         -->  123456"));
}

TEST(CustDisplay, FourLineModelWritesTwentyNineBytesPerLineForEveryMode)
{
    const CustDisplay::Fields f = sample();
    // 18 bytes of plain text, 6 for the caption (two characters of two bytes, a colon and a space)
    // and 5 for the total give 29.
    const QByteArray a = "00123    0003     " + b5(QStringLiteral("總計: ")) + "  150";
    const QByteArray dashes(29, '-');
    // Row A does not depend on the mode, so the table holds rows B, C and D.
    struct Case {
        int mode;
        QByteArray b, c, d;
    } cases[] = {
        {1, QByteArray(29, ' '), "03==>     2  *     50=    100", b5(QStringLiteral("紅茶拿鐵")) + QByteArray(21, ' ')},
        {2, b5(QStringLiteral("                  實收:")) + "   200", "                  -----------",
         b5(QStringLiteral("  謝謝光臨!!...   找錢:")) + "    50"},
        {3, QByteArray(29, ' '), dashes, b5(QStringLiteral("     統一編號: ")) + "12345678      "},
        {4, QByteArray(29, ' '), dashes, b5(QStringLiteral("  購物卡號: ")) + "C1234567890123 C1"},
        {5, QByteArray(29, ' '), dashes, b5(QStringLiteral("可兌數: ")) + "10" + b5(QStringLiteral("  今日數:")) + "3" +
                                             QByteArray(9, ' ')},
        {6, QByteArray(29, ' '), dashes, b5(QStringLiteral("IC晶片卡可用餘額: ")) + "500" + QByteArray(8, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(CustDisplay::typeWD(c.mode, f), wd('A', a) + wd('B', c.b) + wd('C', c.c) + wd('D', c.d));
        // Checks the expected rows themselves: with two bytes to a Chinese character, a miscounted
        // space is hard to see in the table.
        for (const QByteArray& line : {a, c.b, c.c, c.d})
            EXPECT_EQ(line.size(), 29);
    }
    // The name is cut to 29 bytes without splitting a character.
    CustDisplay::Fields longName = f;
    // Fifteen characters are 30 bytes; fourteen take 28, and a space fills the last byte.
    longName.pdcName = QStringLiteral("一二三四五六七八九十壹貳參肆伍");
    EXPECT_TRUE(CustDisplay::typeWD(1, longName).contains(wd('D', b5(QStringLiteral("一二三四五六七八九十壹貳參肆")) + " ")));
}

TEST(CustDisplay, ModelsWithoutADriverSendNothing)
{
    for (int type : {0, 4, 6, -1})
        EXPECT_FALSE(CustDisplay::bytesFor(type, 1, sample()).has_value()) << type;
    EXPECT_EQ(CustDisplay::bytesFor(5, 2, sample()), CustDisplay::typeWD(2, sample()));
}

TEST(CustDisplay, SecondScreenShowsTheItemOrThePayment)
{
    const CustDisplay::Fields f = sample();
    const auto one = CustDisplay::secondScreen(1, f);
    ASSERT_TRUE(one);
    // The name is padded by its encoded width: 8 bytes and 21 spaces make 29.
    EXPECT_EQ(one->label1, QStringLiteral("03=>紅茶拿鐵") + QString(21, ' '));
    EXPECT_EQ(one->label2, QStringLiteral("    2  *   50=  100  單號:00123  共003筆  總計:  150"));
    const auto two = CustDisplay::secondScreen(2, f);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->label1, QStringLiteral("         謝謝光臨!!...      找錢:   50"));
    // The count has four digits here, 0003, but three in the item's text, 003.
    EXPECT_EQ(two->label2, QStringLiteral(" 單號:00123  共0003筆   總計:  150    實收:  200"));
    for (int mode : {3, 4, 5, 6})
        EXPECT_FALSE(CustDisplay::secondScreen(mode, f)) << mode;
}
