/*
 * Checks the member search and the pure functions beside it that turn stored texts and amounts
 * into what the sale shows. The search tests fill MEMBER once, then run one table of codes through
 * MemberLookup::find with different Keys and compare the member numbers in order, so sorting is
 * tested along with matching. The remaining tests need no database: each runs short tables of
 * input and expected text through one function at a time. Amounts travel as qint64 millionths and
 * become text only at the end.
 */
#include "sale/MemberLookup.h"
#include "tests/support/StationFixture.h"

#include "core/dm_POS.h"

namespace {

using MemberLookup::Keys;

// Reduces rows to their member numbers and keeps their order, so one list comparison checks who
// was found, how many, and the sorting.
QStringList ids(const std::vector<MemberLookup::Member>& rows)
{
    QStringList out;
    for (const auto& m : rows)
        out << m.MEMBER_ID;
    return out;
}

}  // namespace

// Six members whose values overlap on purpose, so a search that reads one column too many or too
// few changes the expected list.
class MemberSearch : public StationFixture {
protected:
    // The base set-up runs first because the inserts go to the station it prepares.
    void SetUp() override
    {
        StationFixture::SetUp();
        const auto add = [this](const char* id, const char* card, const char* name, const char* phone,
                                const char* mobile, const char* idNo) {
            exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE, MOBILE_PHONE, ID_NO) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {id, card, name, phone, mobile, idNo});
        };
        // "123" occurs in this member's card, telephone and identity number, but for the next one
        // only in the mobile 0911000123. The third member's card equals this member's number, so
        // 0000100001 tells a search by card from one by member number.
        add("0000100001", "1230001", "Chen", "0221230000", "0911000001", "A123456789");
        add("0000100002", "5550002", "Amy", "0277770000", "0911000123", "B200000000");
        add("0000100003", "0000100001", "Bob", "0222222222", "0933000000", "C300000000");
        // These three differ only in the middle character of the card. If "_" acted as a wildcard,
        // X_Y would also find XAY.
        add("P1", "X%Y", "Pct", "", "", "");
        add("U1", "X_Y", "Under", "", "", "");
        add("U2", "XAY", "Ann", "", "", "");
    }
};

TEST_F(MemberSearch, KeysInForceDecideWhoIsFoundAndInWhatOrder)
{
    // One search: the code, the three settings that go into Keys, and the member numbers expected
    // in order. An empty list means the search must find nobody.
    struct Case {
        const char* code;
        int mode;
        bool partial;
        bool cardRead;
        QStringList found;
    };
    const Case cases[] = {
        // A26 0 with A33 "Y": any of five columns contains the code, by name.
        {"123", 0, true, false, {"0000100002", "0000100001"}},
        {"123", 0, false, false, {}},
        {"0000100001", 0, false, false, {"0000100003", "0000100001"}},
        {"0000100001", 0, true, false, {"0000100003", "0000100001"}},
        {"A123456789", 0, false, false, {"0000100001"}},
        // The card read's own lookup: the first by member number, identity number not searched.
        {"0000100001", 0, true, true, {"0000100001"}},
        {"0911000123", 0, true, true, {"0000100002"}},
        {"A123456789", 0, true, true, {}},
        // A26 1: card or member number, the first by member number.
        {"0000100001", 1, true, false, {"0000100001"}},
        {"0221230000", 1, true, false, {}},
        {"5550002", 1, false, true, {"0000100002"}},
        // A26 2: card, telephone or mobile, all by member number.
        {"0221230000", 2, true, false, {"0000100001"}},
        {"0000100001", 2, true, false, {"0000100003"}},
        {"A123456789", 2, false, false, {}},
        {"0911000123", 2, false, true, {"0000100002"}},
        // A wildcard in the code is only itself.
        {"%", 0, true, false, {"P1"}},
        {"_", 0, true, false, {"U1"}},
        {"X_Y", 0, false, false, {"U1"}},
        // A code longer than every column finds nothing and fails nothing.
        {"123456789012345678901234567890", 0, false, false, {}},
        {"123456789012345678901234567890", 1, true, false, {}},
    };
    for (const Case& c : cases) {
        // The braces fill Keys by position: mode, partial, cardRead. Swapping the two flags would
        // still compile.
        const Keys k{c.mode, c.partial, c.cardRead};
        EXPECT_EQ(ids(MemberLookup::find(DM->Database1(), c.code, k)), c.found)
            << c.code << " mode " << c.mode << " partial " << c.partial << " card " << c.cardRead;
    }
    // Even a partial search must be built without LIKE, which would give "%" and "_" in a code a
    // meaning of their own.
    EXPECT_FALSE(MemberLookup::searchStatement("x", {0, true, false}).sql.contains("LIKE"));
    // The code is one member's number and another's card. Getting 0000100003 shows that byCard
    // goes by the card column alone, and an unknown card gives an empty optional.
    ASSERT_TRUE(MemberLookup::byCard(DM->Database1(), "0000100001").has_value());
    EXPECT_EQ(MemberLookup::byCard(DM->Database1(), "0000100001")->MEMBER_ID, "0000100003");
    EXPECT_FALSE(MemberLookup::byCard(DM->Database1(), "nobody").has_value());
}

TEST(MemberFields, DiscountPriceFlagInvoiceKindAndBirthday)
{
    // "1" and anything from 100 up become "0", while 99, 90, 1.5 and the empty text come back
    // unchanged. So 1.5 passes although 1 does not.
    for (auto [in, out] : std::initializer_list<std::pair<const char*, const char*>>{
             {"1", "0"}, {"150", "0"}, {"100", "0"}, {"99", "99"}, {"90", "90"}, {"", ""}, {"1.5", "1.5"}})
        EXPECT_EQ(MemberLookup::discountPercent(in), out) << in;
    // Text that is no number, the empty one included, falls back to 2. Spaces around a number are
    // ignored, so " 3 " gives 3.
    for (auto [in, out] : std::initializer_list<std::pair<const char*, int>>{{"", 2}, {"x", 2}, {"1", 1}, {" 3 ", 3}})
        EXPECT_EQ(MemberLookup::priceFlag(in), out) << in;
    // The first switch wins when it is filled; the second counts only when the first is empty.
    EXPECT_EQ(MemberLookup::invoiceSwitch("", "Y"), "Y");
    EXPECT_EQ(MemberLookup::invoiceSwitch("N", "Y"), "N");
    // Joins code and name so that one comparison covers both; "-" stands for a switch that yields
    // no invoice kind.
    const auto kind = [](const char* sw) {
        const auto k = MemberLookup::invoiceKindFor(sw);
        return k ? k->kind + '|' + k->name : QString("-");
    };
    EXPECT_EQ(kind("N"), "0|不開");
    EXPECT_EQ(kind("NO"), "0|不開");
    EXPECT_EQ(kind("U"), "2|手開二聯");
    EXPECT_EQ(kind("Y"), "7|簡二聯發票");
    EXPECT_EQ(kind("X"), "-");
    EXPECT_EQ(kind(""), "-");
    // The birthday has a Gregorian year and the date a Republic of China year (114 is 2025), so
    // only month and day can agree. Outer spaces are ignored, but the unpadded 85/3/7 does not
    // match 03/07.
    struct B {
        const char* birthday;
        const char* date;
        bool greets;
    };
    for (const B& b : {B{"1985/03/07", "114/03/07", true}, B{" 1985/03/07 ", "114/03/07", true},
                       B{"85/3/7", "114/03/07", false}, B{"1985/03/08", "114/03/07", false},
                       B{"", "114/03/07", false}, B{"1985/03/07", "", false}})
        EXPECT_EQ(MemberLookup::isBirthday(b.birthday, b.date), b.greets) << b.birthday << " " << b.date;
}

TEST(MemberFigures, DatesDecimalsSpendAndPoints)
{
    // The year grows by 1911: 115 gives 2026, and 099 gives 2010 with its leading zero dropped. An
    // empty date stays empty.
    EXPECT_EQ(MemberLookup::gregorian("115/12/15"), "2026/12/15");
    EXPECT_EQ(MemberLookup::gregorian("099/01/02"), "2010/01/02");
    EXPECT_EQ(MemberLookup::gregorian(""), "");
    // In these cases the result is the later of the second date and the day before the first.
    // 2026/03/01 steps back over the month end to 02/28, while a second date equal to the first is
    // kept.
    EXPECT_EQ(MemberLookup::spendEnd("2026/03/01", "1911/01/01"), "2026/02/28");
    EXPECT_EQ(MemberLookup::spendEnd("2026/12/15", "2026/12/15"), "2026/12/15");
    EXPECT_EQ(MemberLookup::spendEnd("2026/12/15", "2026/12/14"), "2026/12/14");

    // Text, integer and floating values all pass through the same fixed-point form. Printing drops
    // trailing zeros, so 12.50 gives 12.5, and a null or non-numeric value counts as 0.
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant("12.50"))), "12.5");
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant(qint64(1200)))), "1200");
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant(3.25))), "3.25");
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant("-0.5"))), "-0.5");
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant())), "0");
    EXPECT_EQ(MemberLookup::plain(MemberLookup::micros(QVariant("abc"))), "0");

    const qint64 u = 1000000;
    // The available figure rounds halves to the even neighbour.
    struct S {
        // Yesterday's figure is a1 + b, and the available one takes used off that: 100 + 20 = 120,
        // then 120 - 30 = 90. The 5 in a2 is not part of either. The available figure may go below
        // zero, as 0 - 7 shows.
        qint64 a1, a2, b, used;
        const char *yesterday, *available;
    };
    for (const S& s : {S{2 * u + u / 2, 0, 0, 0, "2.5", "2"}, S{3 * u + u / 2, 0, 0, 0, "3.5", "4"},
                       S{100 * u, 5 * u, 20 * u, 30 * u, "120", "90"}, S{0, 0, 0, 7 * u, "0", "-7"}})
        EXPECT_EQ(MemberLookup::spendFigures(s.a1, s.a2, s.b, s.used).yesterday + '|' +
                      MemberLookup::spendFigures(s.a1, s.a2, s.b, s.used).available,
                  QString(s.yesterday) + '|' + s.available);
    EXPECT_EQ(MemberLookup::spendFigures(100 * u, 5 * u, 20 * u, 30 * u).text(),
              "昨日點數:120   今日點數:5   已兌點數:30   可兌點數:90");

    struct P {
        // The points are before + earned - used. Cash is the whole number of times po6 goes into
        // them: 1000 / 300 gives 3. It drops to 0 when that is below po5, so a po5 of 5 refuses 3
        // while a po5 of 3 allows it. With po6 zero or not a number, cash equals the points;
        // negative points give no cash.
        qint64 before, earned, used;
        const char *po6, *po5, *point, *cash;
    };
    for (const P& p : {P{0, 1000 * u, 0, "300", "0", "1000", "3"}, P{0, 1000 * u, 0, "300", "5", "1000", "0"},
                       P{100 * u, 0, 400 * u, "300", "0", "-300", "0"}, P{0, 1000 * u, 0, "0", "0", "1000", "1000"},
                       P{0, 1000 * u, 0, "x", "", "1000", "1000"}, P{0, 900 * u, 0, "300", "3", "900", "3"},
                       P{u / 2, 0, 0, "1", "0", "0.5", "0"}})
        EXPECT_EQ(MemberLookup::pointFigures(p.before, p.earned, p.used, p.po6, p.po5).point + '|' +
                      MemberLookup::pointFigures(p.before, p.earned, p.used, p.po6, p.po5).cash,
                  QString(p.point) + '|' + p.cash)
            << p.po6 << " " << p.po5;
    EXPECT_EQ(MemberLookup::pointFigures(0, 1000 * u, 0, "300", "0").text(), "本次可用點數: 1000     本次可用現金: 3");
}
