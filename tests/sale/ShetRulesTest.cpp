/*
 * Pins the rules behind the sale screen to exact values, without a window or database. Most tests
 * walk a small table and call one rule per row, comparing printer bytes, page lengths, counter
 * numbers or display texts with literals. Rules that can refuse answer with an empty optional or
 * false, and the tests check that outcome next to the accepted inputs. State is carried only where
 * it matters: one printer set loaded repeatedly, one counter file rewritten, and an invoice kind
 * fed back into its own step.
 */
#include "sale/ShetRules.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace ShetRules;

TEST(ShetRules, FirstPrinterCommandSetsByteForByte)
{
    struct Case {
        const char* code;
        int a07;
        // Rows fill these fields by position. Swapping two of the byte arrays still compiles, but
        // checks one command against another's bytes.
        QByteArray init, init2, drawer, cut, page, feed, lf;
        int lines;
    };
    // For code 1 the page length follows A07: 0 gives 14 and 20 gives 20. Codes 3 and 4 also get
    // 20 here, yet expect 12.
    const Case cases[] = {
        {"1", 0, "", "", QByteArray("\x1b\x70\x30\x32\xfa", 5), "\x1d\x56\x31", "\x0c", "\x1b\x64\x04", "\x0a", 14},
        {"1", 20, "", "", QByteArray("\x1b\x70\x30\x32\xfa", 5), "\x1d\x56\x31", "\x0c", "\x1b\x64\x04", "\x0a", 20},
        {"2", 0, "\x1b\x50\x42\x31", "\x1b\x50\x52\x31", "\x1b\x47", "\x1b\x43", "\x1b\x56\x42", "\x1b\x4c\x42\x34",
         "\x0d", 14},
        {"3", 20, "", "", QByteArray("\x1b\x70\x30\x96\x96", 5), "\x1b\x56\x31", "\x0c", "\x1b\x64\x04", "\x0a", 12},
        {"4", 20, "", "", "\x0d", "", "\x0c", "\x0a\x0d\x0a\x0d\x0a\x0d\x0a\x0d", "\x0d\x0a", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " A07=" + std::to_string(c.a07));
        const auto s = firstPrinterSet(QString::fromLatin1(c.code), c.a07);
        // Stops the test here, since the lines below dereference the optional.
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->init, c.init);
        EXPECT_EQ(s->init2, c.init2);
        EXPECT_EQ(s->drawer, c.drawer);
        EXPECT_EQ(s->cut, c.cut);
        EXPECT_EQ(s->page, c.page);
        EXPECT_EQ(s->feed, c.feed);
        EXPECT_EQ(s->lf, c.lf);
        EXPECT_EQ(s->pageLines, c.lines);
    }
    // Codes match exactly: "1 " with its trailing space is refused, not trimmed to "1".
    for (const char* other : {"", "0", "5", "1 "})
        EXPECT_FALSE(firstPrinterSet(QString::fromLatin1(other), 0).has_value()) << other;
}

TEST(ShetRules, SecondPrinterTakesSetsOneToThreeOnly)
{
    // One object takes all the loads in turn, so values left by the previous set are part of what
    // is tested.
    SecondSet s;
    EXPECT_TRUE(applySecondPrinterSet("1", &s));
    EXPECT_EQ(s.lf, QByteArray("\x0a"));
    EXPECT_EQ(s.pageLines, 14);
    EXPECT_TRUE(s.labels.isEmpty());
    EXPECT_TRUE(applySecondPrinterSet("3", &s));
    EXPECT_EQ(s.pageLines, 12);
    // The count follows the set, also when an earlier load left another one.
    EXPECT_TRUE(applySecondPrinterSet("2", &s));
    EXPECT_EQ(s.init, QByteArray("\x1b\x50\x42\x31"));
    EXPECT_EQ(s.page, QByteArray("\x1b\x56\x42"));
    EXPECT_EQ(s.pageLines, 14);
    EXPECT_TRUE(applySecondPrinterSet("3", &s));
    EXPECT_EQ(s.pageLines, 12);
    // These labels are runs of spaces, not empty strings, so the length of each one counts in the
    // comparison.
    EXPECT_EQ(s.labels, QStringList({"     ", "       ", "         ", "       ", "       ", "       "}));
    // A refused code must leave the loaded set alone. "4" is refused here although the first
    // printer accepts it.
    const SecondSet before = s;
    for (const char* keeps : {"4", "", "x"}) {
        EXPECT_FALSE(applySecondPrinterSet(QString::fromLatin1(keeps), &s)) << keeps;
        EXPECT_EQ(s.init, before.init);
        EXPECT_EQ(s.pageLines, before.pageLines);
    }
}

TEST(ShetRules, ThreePartLabelsAndDrawerLineEnd)
{
    EXPECT_EQ(threePartLabels("4"), QStringList({"日期:", "買受人:", "信用卡NO:", "銷售額:", "營業稅:", "總  計:"}));
    EXPECT_EQ(threePartLabels("3").size(), 6);
    EXPECT_TRUE(threePartLabels("1").isEmpty());
    const QByteArray kick("\x1b\x47");
    EXPECT_EQ(drawerKick(kick, true), QByteArray("\x1b\x47\x0d"));
    // The inner call returns the two bytes unchanged and the outer one appends 0x0d, so the result
    // has a single line end.
    EXPECT_EQ(drawerKick(drawerKick(kick, false), true), QByteArray("\x1b\x47\x0d"));
    EXPECT_EQ(drawerKick(kick, false), kick);
}

TEST(ShetRules, CounterFileLastLineCounts)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Prn_Head.TXT");
    // The last line decides: "1\r\n0" gives 0 even without a final line end, and a blank last line
    // also gives 0. Spaces around the number are ignored, and text that is no number counts as 0.
    const std::pair<QByteArray, int> cases[] = {
        {"1\r\n", 1}, {"1\r\n1\r\n", 1}, {"0\r\n1\r\n", 1}, {"1\r\n0", 0}, {"abc\r\n", 0}, {"", 0}, {" 7 \r\n", 7},
        {"1\r\n\r\n", 0}};
    for (const auto& [content, expected] : cases) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closing flushes the buffered bytes, so the read below sees the whole content.
        f.close();
        EXPECT_EQ(readCounterFile(path), expected) << content.toStdString();
    }
    EXPECT_EQ(readCounterFile(dir.filePath("missing.TXT")), 0);

    ASSERT_TRUE(writeCounterFile(path, 1));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The loop left "1\r\n\r\n" in this file, so an exact match also shows that the write replaces
    // the old content instead of appending.
    EXPECT_EQ(f.readAll(), QByteArray("1\r\n"));
    // A file that cannot be replaced reports it, and the earlier content stays.
    EXPECT_FALSE(writeCounterFile(dir.filePath("no/such/folder/Prn_DEL.TXT"), 0));
}

TEST(ShetRules, CounterCodeFromAddress)
{
    // Only the last part picks the letter here: 11 gives A, 13 gives C and 17 gives G, whatever
    // the network. 10, 20 and malformed addresses fall back to B.
    const std::pair<const char*, const char*> cases[] = {
        {"192.168.1.11", "A"}, {"192.168.1.13", "C"}, {"10.0.0.17", "G"}, {"192.168.1.20", "B"},
        {"192.168.1.10", "B"}, {"", "B"},             {"1.2.3", "B"},     {"1.2.3.x", "B"}};
    for (const auto& [ip, code] : cases)
        EXPECT_EQ(counterCodeFor(QString::fromLatin1(ip)), QString::fromLatin1(code)) << ip;
}

TEST(ShetRules, DatesTakeTypesStatusTexts)
{
    // The year gains 1911: 102 becomes 2013. An empty date stays empty.
    EXPECT_EQ(rocToGregorian("102/05/01"), "2013/05/01");
    EXPECT_EQ(rocToGregorian("115/12/15"), "2026/12/15");
    EXPECT_EQ(rocToGregorian(""), "");

    // Each row holds the code, the text before and the text expected after. The rows for "4" and
    // the empty code expect their text back unchanged, and "21" gives the same text as "2".
    const std::tuple<const char*, const char*, const char*> takes[] = {
        {"1", "內用", "自取"}, {"2", "自取", "外送"}, {"3", "自取", "內用"},
        {"4", "外送", "外送"}, {"", "內用", "內用"},   {"21", "", "外送"}};
    for (const auto& [a89, before, after] : takes)
        EXPECT_EQ(takeTypeFor(QString::fromUtf8(a89), QString::fromUtf8(before)), QString::fromUtf8(after)) << a89;

    EXPECT_EQ(invoiceStatusText(0, 0), "");
    EXPECT_EQ(invoiceStatusText(1, 0), "(0.印發票)發票機/錢櫃/");
    EXPECT_EQ(invoiceStatusText(2, 1), "(1.印收據發票機/錢櫃/");
    EXPECT_EQ(invoiceStatusText(1, 2), "(2.印三聯發票發票機/錢櫃/");
    // The second argument selects the text, and 3 has none, so the result is empty rather than a
    // default.
    EXPECT_EQ(invoiceStatusText(1, 3), "");
}

TEST(ShetRules, InvoiceKindCycle)
{
    // From kind 7, five steps: 8, 0, 2, 3 and back to 7.
    int kind = 7;
    QStringList switches;
    QList<int> kinds;
    for (int i = 0; i < 5; ++i) {
        const auto step = nextInvKind(kind);
        ASSERT_TRUE(step.has_value());
        // Feeding the result back in shows that the steps form a closed ring, not just five
        // separate answers.
        kind = step->kind;
        kinds << kind;
        switches << step->invSwitch;
    }
    EXPECT_EQ(kinds, QList<int>({8, 0, 2, 3, 7}));
    EXPECT_EQ(switches, QStringList({"Y", "N", "U", "U", "Y"}));
    // Kind 1 lies outside the ring and gives no step, so a caller has to test the optional before
    // using it.
    EXPECT_FALSE(nextInvKind(1).has_value());
    EXPECT_EQ(*invKindName(8), "電子二三聯發票");
    EXPECT_FALSE(invKindName(9).has_value());
    EXPECT_EQ(*contentModeName(5), "電腦耗材一批");
    EXPECT_FALSE(contentModeName(0).has_value());
}
