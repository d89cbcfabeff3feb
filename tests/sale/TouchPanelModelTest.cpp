/*
 * Checks the logic of the sale screen that needs neither a database nor a window: paging, the
 * action of a product press, button texts, the chosen options and the table pair a sale goes back
 * to. Most tests walk a table of cases and name the current one with SCOPED_TRACE, so a failure
 * tells which row broke. PagedList and TasteSelection keep state, so the order of calls matters: a
 * list is loaded before it is paged, and a topping is marked before its group's text is rebuilt.
 * The remaining functions are checked by their results alone.
 */
#include "sale/SalePair.h"
#include "sale/TasteSelection.h"
#include "sale/TouchPanelModel.h"

#include "platform/Text950.h"

#include <gtest/gtest.h>

#include <array>

using Touch::PagedList;
using Touch::PageView;

namespace {

// The code of an entry is its position counted from 1, so at(n)->code should read back as n.
std::vector<Touch::Entry> entries(int n, const QString& kind = QString())
{
    std::vector<Touch::Entry> v;
    for (int i = 1; i <= n; ++i)
        v.push_back({QString::number(i), QStringLiteral("E%1").arg(i), QString(), kind, QString(), false});
    return v;
}

// The positions a page puts on its buttons, trailing empty buttons left out.
std::vector<int> shown(const PageView& v)
{
    // Element 0 is skipped because buttons are numbered from 1.
    std::vector<int> out(v.positions.begin() + 1, v.positions.end());
    // Only zeros at the end are dropped; an empty button between filled ones stays in the result
    // and fails the comparison.
    while (!out.empty() && out.back() == 0)
        out.pop_back();
    return out;
}

// Both ends are included.
std::vector<int> range(int from, int to)
{
    std::vector<int> v;
    for (int i = from; i <= to; ++i)
        v.push_back(i);
    return v;
}

}  // namespace

TEST(TouchPaging, TwentyTypesPageForwardAndBack)
{
    PagedList types(14);
    types.load(entries(20));
    EXPECT_EQ(shown(types.firstPage()), range(1, 14));
    EXPECT_TRUE(types.firstPage().nextActive);
    EXPECT_FALSE(types.firstPage().prevActive);

    const PageView next = types.nextPage();
    EXPECT_EQ(shown(next), range(15, 20));
    EXPECT_FALSE(next.nextActive);
    EXPECT_TRUE(next.prevActive);
    EXPECT_EQ(types.pageIndex(), 1);
    // Type paging selects page index x 14 + 1; a press on button 3 is type 17.
    EXPECT_EQ(types.position(1), 15);
    EXPECT_EQ(types.at(types.position(3))->code, "17");

    // Going back must restore the index and both flags as well as the buttons, since later presses
    // are resolved through the page index.
    const PageView prev = types.prevPage();
    EXPECT_EQ(shown(prev), range(1, 14));
    EXPECT_FALSE(prev.prevActive);
    EXPECT_TRUE(prev.nextActive);
    EXPECT_EQ(types.pageIndex(), 0);
    EXPECT_EQ(types.lastShown(), 14);
}

TEST(TouchPaging, RuleAsWrittenCases)
{
    // (size, entries, paging count, operations "n"/"p") -> last page's buttons, flags, index.
    struct Case {
        // The operations are replayed from the first page, and the expected values describe the
        // state after the last one. A count of -1 pages by the number of entries; any other value
        // replaces that number for paging.
        const char* name;
        int size, n, count;
        const char* ops;
        std::vector<int> buttons;
        bool prev, next;
        int pageIndex, lastShown;
    };
    // With 7 entries on 5 buttons, one "next" shows 6 and 7. A second one shows an empty page,
    // where the index goes on to 2 but lastShown stays 7. In the case with 3 products and 3 added
    // entries, the buttons are filled from all six, while the "next" flag compares only the 3 with
    // the 5 buttons and stays off.
    const Case cases[] = {
        {"14 types: one page", 14, 14, -1, "", range(1, 14), false, false, 0, 14},
        {"7 products, next", 5, 7, -1, "n", {6, 7}, true, false, 1, 7},
        {"25 items, next", 22, 25, -1, "n", {23, 24, 25}, true, false, 1, 25},
        // Previous from the third page starts at (2 - 1) x 14 and keeps "previous" active.
        {"50 types, n n p", 14, 50, -1, "nnp", range(15, 28), true, true, 1, 28},
        {"50 types, n n p p", 14, 50, -1, "nnpp", range(1, 14), false, true, 0, 14},
        // Next past the end shows nothing and still counts a page.
        {"7 products, n n", 5, 7, -1, "nn", {}, true, false, 2, 7},
        // Products page by the product count only: 3 products and 3 promotion entries.
        {"3 products + 3 entries", 5, 6, 3, "", range(1, 5), false, false, 0, 5},
        {"3 products + 3 entries, next", 5, 6, 3, "n", {}, true, false, 1, 5},
        {"empty list", 5, 0, -1, "", {}, false, false, 0, 0},
        {"previous on the first page", 14, 20, -1, "p", range(1, 14), false, true, 0, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PagedList l(c.size);
        l.load(entries(c.n), c.count);
        // With no operations this view is the one compared; otherwise each step replaces it.
        PageView v = l.firstPage();
        for (const char* o = c.ops; *o; ++o)
            v = *o == 'n' ? l.nextPage() : l.prevPage();
        EXPECT_EQ(shown(v), c.buttons);
        EXPECT_EQ(v.prevActive, c.prev);
        EXPECT_EQ(v.nextActive, c.next);
        EXPECT_EQ(l.pageIndex(), c.pageIndex);
        EXPECT_EQ(l.lastShown(), c.lastShown);
    }
}

TEST(TouchPaging, PositionsOutsideTheListHaveNoEntry)
{
    PagedList l(5);
    l.load(entries(3));
    // Position 0 is what an empty button carries, so looking it up must give no entry instead of
    // the first one.
    EXPECT_EQ(l.at(0), nullptr);
    EXPECT_EQ(l.at(4), nullptr);
    // ASSERT ends the test here, because the next line dereferences the pointer.
    ASSERT_NE(l.at(3), nullptr);
    EXPECT_EQ(l.at(3)->code, "3");
    l.clear();
    EXPECT_EQ(l.at(1), nullptr);
}

TEST(TouchPress, ProductPressTable)
{
    using A = Touch::PressAction;
    struct Case {
        const char* kind;
        bool options, lines;
        A action;
    };
    // Without options, the kind does not matter: existing lines give ChangeLine and an empty sale
    // gives NewThenChange. With options, a plain product gives NewLine whether or not there are
    // lines, while an entry of kind "1" or "2" gives NewThenChange.
    const Case cases[] = {
        {"", true, true, A::NewLine},           {"", true, false, A::NewLine},
        {"", false, true, A::ChangeLine},       {"", false, false, A::NewThenChange},
        {"1", false, true, A::ChangeLine},      {"2", false, true, A::ChangeLine},
        {"1", false, false, A::NewThenChange},  {"2", false, false, A::NewThenChange},
        {"1", true, true, A::NewThenChange},    {"2", true, false, A::NewThenChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.options ? " options" : " none") + (c.lines ? " lines" : " empty"));
        EXPECT_EQ(Touch::productPress(QString::fromLatin1(c.kind), c.options, c.lines), c.action);
    }
}

TEST(TouchText, CaptionsDatesAndPriceColumns)
{
    const QString blanks(23, ' ');
    // 15 Chinese characters are 30 bytes; one more letter in front leaves the last one out.
    const QString fifteen = QString(15, QChar(0x8336));  // 茶
    EXPECT_EQ(Touch::caption30(fifteen), fifteen + blanks);
    // "A" and fifteen characters would need 31 bytes. The last character is dropped whole and not
    // split, which leaves 1 + 14 x 2 = 29 bytes before the blanks.
    EXPECT_EQ(Touch::caption30("A" + fifteen), "A" + QString(14, QChar(0x8336)) + blanks);
    EXPECT_EQ(Text950::byteWidth(Touch::caption30("A" + fifteen)), 29 + 23);
    EXPECT_EQ(Touch::caption30(QStringLiteral("紅茶(大)")), QStringLiteral("紅茶(大)") + blanks);

    // The year of the station's date counts from 1911: 115 + 1911 = 2026 and 99 + 1911 = 2010. A
    // year that is not a number gives an empty text.
    EXPECT_EQ(Touch::gregorian("115/12/15"), "2026/12/15");
    EXPECT_EQ(Touch::gregorian("099/01/02"), "2010/01/02");
    EXPECT_EQ(Touch::gregorian("x/01/02"), "");

    // A setting outside 1 to 4 gives an empty column name, not a null pointer.
    const std::pair<const char*, const char*> cols[] = {
        {"1", "GEN_PRICE"}, {"2", "STD_PRICE"}, {"3", "N_PRICE"}, {"4", "P_PRICE"}, {"5", ""}, {"", ""}};
    for (const auto& [a96, col] : cols)
        EXPECT_STREQ(Touch::priceColumn(a96), col) << a96;

    // A whole number loses its decimals, a fraction keeps them, and a null value gives an empty
    // text instead of "0".
    EXPECT_EQ(Touch::numberText(QVariant(35.0)), "35");
    EXPECT_EQ(Touch::numberText(QVariant(12.5)), "12.5");
    EXPECT_EQ(Touch::numberText(QVariant()), "");
}

TEST(TasteTexts, SugarIceAndToppingTexts)
{
    // The array has 55 places so that the index equals the option number; place 0 stays unused.
    std::array<QString, 55> cap;
    for (int n = 1; n <= 54; ++n)
        cap[size_t(n)] = QStringLiteral("o%1").arg(n);

    // The temp text holds sugar and ice, and taste holds the toppings. In tasteNo every chosen
    // option takes two digits.
    struct Case {
        const char* name;
        int sugar, ice;
        std::vector<int> toppings;
        const char *temp, *taste, *tasteNo;
    };
    // Sugar 3 and ice 11 give "0311". Sugar keeps its comma even when no ice follows. Toppings
    // come out in number order and not in the order pressed: 21 then 19 gives "1921".
    const Case cases[] = {
        {"sugar and ice", 3, 11, {}, "o3,o11", "", "0311"},
        {"ice, no sugar", 0, 11, {}, "o11", "", "11"},
        {"sugar, no ice", 3, 0, {}, "o3,", "", "03"},
        // Comma after each non-empty group of the first three, none after the fourth.
        {"two toppings of the first group", 0, 0, {21, 19}, "", "o19,o21,", "1921"},
        {"first and last group", 1, 0, {46, 20}, "o1,", "o20,o46", "012046"},
        {"second and third group", 0, 0, {37, 28}, "", "o28,o37,", "2837"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TasteSelection s;
        // Zero stands for no choice in this table, so the setter is not called at all.
        if (c.sugar)
            s.setSugar(c.sugar, cap[size_t(c.sugar)]);
        if (c.ice)
            s.setIce(c.ice, cap[size_t(c.ice)]);
        // Marking a topping and rebuilding its group are two steps; the second takes the captions
        // and produces the group's text.
        for (int t : c.toppings) {
            s.setChosen(t, true);
            s.rebuildGroup(TasteSelection::groupOf(t), cap);
        }
        EXPECT_EQ(s.temp(), c.temp);
        EXPECT_EQ(s.taste(), c.taste);
        EXPECT_EQ(s.tasteNo(), c.tasteNo);

        // A line's numbers give the same selection back.
        TasteSelection r;
        // The number string and the captions are enough to rebuild the texts, so a line that keeps
        // only its numbers can be opened again for changes.
        r.restore(s.tasteNo(), cap);
        EXPECT_EQ(r.temp(), s.temp());
        EXPECT_EQ(r.taste(), s.taste());
        EXPECT_EQ(r.tasteNo(), s.tasteNo());
        for (int t : c.toppings)
            EXPECT_TRUE(r.chosen(t));
    }
}

TEST(TasteTexts, UnchoosingAToppingAndOddInput)
{
    std::array<QString, 55> cap;
    cap[19] = "a";
    cap[20] = "b";
    TasteSelection s;
    s.setChosen(19, true);
    // Both toppings are marked before a single rebuild, which covers every mark in the group.
    s.setChosen(20, true);
    s.rebuildGroup(0, cap);
    EXPECT_EQ(s.taste(), "a,b,");
    // After the rebuild the topping is gone from the text and from the numbers alike.
    s.setChosen(19, false);
    s.rebuildGroup(0, cap);
    EXPECT_EQ(s.taste(), "b,");
    EXPECT_EQ(s.tasteNo(), "20");

    // Numbers outside 01-54 and a trailing single digit are ignored.
    TasteSelection r;
    // The digits are read in pairs: 00 and 99 are out of range, 20 is kept and the last 1 has no
    // partner.
    r.restore("0099201", cap);
    EXPECT_EQ(r.tasteNo(), "20");
    // These are the borders between the kinds: 9 is the last sugar, 10 the first ice.
    EXPECT_EQ(TasteSelection::kindOf(9), TasteSelection::Kind::Sugar);
    EXPECT_EQ(TasteSelection::kindOf(10), TasteSelection::Kind::Ice);
    EXPECT_EQ(TasteSelection::kindOf(19), TasteSelection::Kind::Topping);
    EXPECT_EQ(TasteSelection::groupOf(54), 3);
}

TEST(SalePairBack, ModeTable)
{
    struct Case {
        const char* name;
        int chg, inst;
        SalePair::Pair signOn;
        const char *main, *mast;
    };
    // The points exchange flag wins over the pair from sign-on, even over a training pair. The
    // institution flag counts only when it is exactly 1; with 2 the sign-on pair stays. An empty
    // sign-on pair falls back to the normal sale tables.
    const Case cases[] = {
        {"sale", 0, 0, {"Loc_Main", "Loc_Mast"}, "Loc_Main", "Loc_Mast"},
        {"training kept", 0, 0, {"Loc_Main_TEST", "Loc_Mast_Test"}, "Loc_Main_TEST", "Loc_Mast_Test"},
        {"return kept", 0, 0, {"Loc_Rtn", "Loc_RtnM"}, "Loc_Rtn", "Loc_RtnM"},
        {"points exchange", 1, 0, {"Loc_Main_TEST", "Loc_Mast_Test"}, "Loc_Main_Chg", "Loc_Mast_Chg"},
        {"institution sale", 0, 1, {"Loc_Main", "Loc_Mast"}, "Loc_Main_S", "Loc_Mast_S"},
        {"top-up flag is not institution sale", 0, 2, {"Loc_Rtn", "Loc_RtnM"}, "Loc_Rtn", "Loc_RtnM"},
        {"no sign-on pair", 0, 0, {"", ""}, "Loc_Main", "Loc_Mast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SalePair::Pair p = SalePair::backToSale(c.chg, c.inst, c.signOn);
        EXPECT_EQ(p.main, c.main);
        EXPECT_EQ(p.mast, c.mast);
    }
}
