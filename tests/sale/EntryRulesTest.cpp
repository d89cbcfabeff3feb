#include "sale/EntryRules.h"
#include "sale/ScanFraming.h"

#include <gtest/gtest.h>

using namespace EntryRules;

TEST(EntryRules, CleanUpTable)
{
    const CleanParams none{false, false, false, 0};
    const CleanParams ln2{false, true, false, 0};
    const CleanParams ln7{false, false, true, 0};
    const CleanParams upa{false, false, false, 1};
    const CleanParams a42{true, false, false, 0};
    const CleanParams all{true, true, true, 1};
    const struct {
        const char* in;
        CleanParams p;
        const char* out;
        bool card;
    } cases[] = {
        {"", all, "", false},
        {"4710001", none, "4710001", false},
        // "#" + twelve digits: the "#" goes; LN2 adds a 13th character only before a "0".
        {"#471234567890", ln2, "471234567890", false},
        {"#012345678905", ln2, "0012345678905", false},
        {"#012345678905", none, "012345678905", false},
        // Member cards keep their shape: rules 4 to 7 do not touch them.
        {"WL1234567", all, "WL1234567", true},
        {"@1234567", all, "@1234567", true},
        {"#WL1234567", all, "WL1234567", true},
        // "FF" on 15 or 10 characters; the letter rule is skipped after it.
        {"FF4712345678901", none, "4712345678901", false},
        {"FF12345678", none, "12345678", false},
        {"FF123456789", none, "FF123456789", false},
        // A capital "A".."Y" before 9 or 14 characters; "Z" stays.
        {"A12345678", none, "12345678", false},
        {"Y1234567890123", none, "1234567890123", false},
        {"Z12345678", none, "Z12345678", false},
        {"a12345678", none, "a12345678", false},
        // LN7 on seven characters not beginning "0".
        {"1234567", ln7, "01234567", false},
        {"0123456", ln7, "0123456", false},
        {"1234567", none, "1234567", false},
        // A42 on eight characters beginning "0": characters 2 to 7.
        {"01234567", a42, "123456", false},
        {"11234567", a42, "11234567", false},
        // UPA: "00" or "#" loses its first character, "0000" stays.
        {"0012345", upa, "012345", false},
        {"#0012345", upa, "012345", false},
        {"#1234", upa, "1234", false},
        {"0000", upa, "0000", false},
        {"0012345", none, "0012345", false},
        // Lengths count code page 950 bytes: two Chinese characters and three digits are seven.
        {"測試123", ln7, "0測試123", false},
        {"測試1234", ln7, "測試1234", false},
    };
    for (const auto& c : cases) {
        const Cleaned r = cleanUp(QString::fromUtf8(c.in), c.p);
        EXPECT_EQ(r.text, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(r.memberCard, c.card) << c.in;
    }
}

TEST(EntryRules, MemberCodeIsTheSevenCharactersAfterThePrefix)
{
    EXPECT_EQ(memberCode("WL1234567"), "1234567");
    EXPECT_EQ(memberCode("@1234567"), "1234567");
    EXPECT_FALSE(isMemberCard("WL123456"));
    EXPECT_FALSE(isMemberCard("@12345678"));
}

TEST(EntryRules, AmountPrefixAndWholeNumbers)
{
    const struct {
        const char* in;
        bool present;
        const char* prefix;
        const char* code;
    } cases[] = {
        {"35!2999", true, "35", "2999"},
        {"!2999", false, "", "!2999"},
        {"2999", false, "", "2999"},
        {"3!4!5", true, "3", "4!5"},
        {"x!2999", true, "x", "2999"},
    };
    for (const auto& c : cases) {
        const AmountPrefix a = splitAmountPrefix(c.in);
        EXPECT_EQ(a.present, c.present) << c.in;
        EXPECT_EQ(a.prefix, QString(c.prefix)) << c.in;
        EXPECT_EQ(a.code, QString(c.code)) << c.in;
    }
    EXPECT_EQ(wholeNumber("0085"), 85);
    EXPECT_EQ(wholeNumber("-3"), -3);
    EXPECT_EQ(wholeNumber("9223372036854775807"), Q_INT64_C(9223372036854775807));
    for (const char* bad : {"", "-", "12a", "1.5", "9223372036854775808", "1 2"})
        EXPECT_FALSE(wholeNumber(bad).has_value()) << bad;
    EXPECT_EQ(wholeOr0("35.5"), 0);
}

TEST(EntryRules, PriceBarcodeAndA50)
{
    const PriceBarcode six = splitPriceBarcode("2100123000857", 6);
    EXPECT_EQ(six.lookup, "001230");
    EXPECT_EQ(six.priceText, "0085");
    const PriceBarcode eight = splitPriceBarcode("2100123000857", 8);
    EXPECT_EQ(eight.lookup, "21001230");
    EXPECT_EQ(eight.priceText, "0085");
    EXPECT_EQ(a50Code("12345678"), "000001234567");
    EXPECT_EQ(a50Code("1234567"), "1234567");
}

TEST(EntryRules, ScannerRoutesHaveTheirOwnCleanUp)
{
    // Route 1, product test: 12 characters beginning "0" always get a "0" in front.
    const struct {
        const char* in;
        int upa;
        const char* out;
    } test[] = {
        {"012345678905", 0, "0012345678905"}, {"FF4712345678901", 0, "4712345678901"},
        {"A12345678", 0, "12345678"},         {"Z12345678", 0, "Z12345678"},
        {"0012345", 1, "012345"},             {"0000", 1, "0000"},
        {"", 1, ""},
    };
    for (const auto& c : test)
        EXPECT_EQ(scanProductTest(c.in, c.upa), QString(c.out)) << c.in;

    // Route 2, member inquiry: an issuer code at characters 3 to 10 keeps characters 3 to 18.
    EXPECT_EQ(scanMember("#M0001", "12345678", ""), "M0001");
    EXPECT_EQ(scanMember("XY12345678ABCDEFGHIJ", "12345678", ""), "12345678ABCDEFGH");
    EXPECT_EQ(scanMember("XY87654321ABCDEFGHIJ", "12345678", "87654321"), "87654321ABCDEFGH");
    EXPECT_EQ(scanMember("XY12345678ABCDEFGHIJ", "", ""), "XY12345678ABCDEFGHIJ");
    EXPECT_EQ(scanMember("XY", "", ""), "XY");  // an empty issuer never matches an empty middle

    // Route 3, input dialog.
    const struct {
        const char* in;
        const char* out;
    } input[] = {
        {"WL1234567", "1234567"}, {"@1234567", "1234567"}, {"FF12345678", "12345678"},
        {"A12345678", "12345678"}, {"Z12345678", "Z12345678"}, {"012345678905", "012345678905"},
        {"", ""},
    };
    for (const auto& c : input)
        EXPECT_EQ(scanInput(c.in), QString(c.out)) << c.in;
}

TEST(ScanFraming, CarriageReturnEndsACodeAndPartsWait)
{
    QString buf;
    EXPECT_EQ(ScanFraming::feed(buf, "4710"), QStringList());
    EXPECT_EQ(buf, "4710");
    EXPECT_EQ(ScanFraming::feed(buf, "001\r\n"), QStringList{"4710001"});
    EXPECT_EQ(buf, "");
    EXPECT_EQ(ScanFraming::feed(buf, "A\rB\n\rC"), (QStringList{"A", "B"}));
    EXPECT_EQ(buf, "C");
    EXPECT_EQ(ScanFraming::feed(buf, "\r"), QStringList{"C"});
    EXPECT_EQ(ScanFraming::feed(buf, "\r"), QStringList{""});  // a lone carriage return: an empty code
    EXPECT_EQ(ScanFraming::feed(buf, "\n\n"), QStringList());
    EXPECT_EQ(buf, "");
    // A double-byte character split over two reads is joined before it is decoded.
    const QByteArray big5 = QByteArray("\xac\xf5");  // one Chinese character in code page 950
    EXPECT_EQ(ScanFraming::feed(buf, big5.left(1)), QStringList());
    const QStringList got = ScanFraming::feed(buf, big5.mid(1) + "1\r");
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].size(), 2);
    EXPECT_EQ(got[0].right(1), "1");
}
