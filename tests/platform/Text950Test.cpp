/*
 * Checks text in the printer's double-byte code page, where widths are counted in bytes and not in
 * characters. Encoding, padding and cutting must agree on this, or printed columns shift and
 * characters break in half.
 */
#include "platform/Text950.h"

#include <gtest/gtest.h>

TEST(Text950, EncodesChineseAsTwoBytesEach)
{
    EXPECT_EQ(Text950::encode(QStringLiteral("中文")), QByteArray("\xA4\xA4\xA4\xE5"));
    EXPECT_EQ(Text950::byteWidth(QStringLiteral("奶茶L")), 5);
    EXPECT_EQ(Text950::decode(QByteArray("\xA4\xA4\xA4\xE5")), QStringLiteral("中文"));
}

TEST(Text950, PaddingAndCutting)
{
    struct Case {
        QString text;
        int n;
        QByteArray right;  // cut to n, blanks behind
        QByteArray left;   // right-aligned, never cut
    };
    // 中文字 is six bytes: cut to 5 it keeps two characters and gets one blank, while padLeft leaves
    // all six.
    const Case cases[] = {
        {"ab", 4, "ab  ", "  ab"},
        {"abcdef", 4, "abcd", "abcdef"},
        {QStringLiteral("中文字"), 5, QByteArray("\xA4\xA4\xA4\xE5 "), QByteArray("\xA4\xA4\xA4\xE5\xA6\x72")},
        {QStringLiteral("a中"), 2, "a ", QByteArray("a\xA4\xA4")},
        {"", 3, "   ", "   "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text950::padRight(c.text, c.n), c.right) << qPrintable(c.text);
        EXPECT_EQ(Text950::padLeft(c.text, c.n), c.left) << qPrintable(c.text);
    }
}

TEST(Text950, CutNeverSplitsADoubleByteCharacter)
{
    const QByteArray enc = Text950::encode(QStringLiteral("珍珠奶茶"));
    for (int n = 0; n <= enc.size(); ++n) {
        const QByteArray cut = Text950::cutBytes(enc, n);
        // Every character here is two bytes, so an odd limit gives one byte less: 5 yields 4.
        EXPECT_EQ(cut.size(), n - n % 2) << n;
        EXPECT_FALSE(Text950::decode(cut).contains(QChar::ReplacementCharacter)) << n;
    }
}
