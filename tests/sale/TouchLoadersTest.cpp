/*
 * Checks the queries that fill the sale screen's buttons, and the option rows stored for a sale
 * line, against a real database. The loader tests insert rows through the helpers or exec, pass
 * the station's settings, date and time to a TouchLoad function as plain arguments, and compare
 * codes, captions and prices in panel order. Several of them insert rows in another order than the
 * expected one, so a lost sort shows up. The last test goes the other way: TasteRows writes, sums
 * and deletes rows under a line key, and a second line shows that nothing outside the key is
 * touched.
 */
#include "tests/support/StationFixture.h"

#include "sale/TasteRows.h"
#include "sale/TouchLoaders.h"

#include <QStringList>

namespace {

class TouchLoaders : public StationFixture {
protected:
    // A type is visible unless the test passes another M_SHOW; "N" is the value TouchLoad::types
    // has to leave out.
    void type(const QString& no, const QString& name, int sort, const QString& show = "Y")
    {
        exec("INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, SORT_ORD, M_SHOW) VALUES (?, ?, ?, ?)", {no, name, sort, show});
    }
    // A DM_YN of "Y" is what comes back as the entry's emphasised flag.
    void cls(const QString& id, const QString& name, int sort, const QString& dm = "N")
    {
        exec("INSERT INTO PROD_CLASS (PD_CLASSID, PD_CLASSNAME, SORT_ORD, DM_YN) VALUES (?, ?, ?, ?)",
             {id, name, sort, dm});
    }
    // The four price columns get the base price plus 0, 1, 2 and 3, so the price on a button tells
    // which column was read: 25 is stored as 25, 26, 27 and 28. The stop code is a QVariant
    // because QVariant() stores NULL, which a plain string default could not express.
    void pdc(const QString& no, const QString& name, const QString& type, const QString& cls, double price,
             const QVariant& stop = "0", int sort = 0)
    {
        exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PDC_NAME, PDC_TYPE, PD_CLASSID, GEN_PRICE, STD_PRICE, N_PRICE, "
             "P_PRICE, STOP_CODE, SORT_ORD) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {no, no, name, type, cls, price, price + 1, price + 2, price + 3, stop, sort});
    }
    // Joins code and kind into one text, "P1" for a product and "P1/1" for a kind 1 entry, so a
    // single list comparison checks order and kind together.
    static QStringList codes(const std::vector<Touch::Entry>& v)
    {
        QStringList out;
        for (const auto& e : v)
            out << e.code + (e.kind.isEmpty() ? QString() : "/" + e.kind);
        return out;
    }
};

}  // namespace

TEST_F(TouchLoaders, TypesSkipIncomeCodesAndHiddenRowsInTheChosenOrder)
{
    // SORT_ORD falls from 19 to 6 while the code rises from T01 to T14, so the two orders are
    // exact opposites. The padding to two digits makes text order equal number order; without it
    // T10 would sort before T2.
    for (int i = 1; i <= 14; ++i)
        type(QStringLiteral("T%1").arg(i, 2, 10, QChar('0')), QStringLiteral("類%1").arg(i), 20 - i);
    // With SORT_ORD 0 these three would lead the list in sort order if they were not skipped.
    type("ZZ01", "收支", 0);
    type("YY01", "其他", 0);
    type("T99", "不顯示", 0, "N");
    const auto byCode = TouchLoad::types(db(), "1");
    EXPECT_EQ(byCode.size(), 14u);
    EXPECT_EQ(byCode.front().code, "T01");
    EXPECT_EQ(byCode.front().caption, QStringLiteral("類1"));
    const auto bySort = TouchLoad::types(db(), "2");
    ASSERT_EQ(bySort.size(), 14u);
    EXPECT_EQ(bySort.front().code, "T14");
    EXPECT_EQ(bySort.back().code, "T01");
}

TEST_F(TouchLoaders, ClassesOfATypeWithAProductNotStopped)
{
    // The sort numbers put C2 before C1, against the order of the codes.
    cls("C1", "紅茶", 2);
    cls("C2", "奶茶", 1, "Y");
    cls("C3", "停售", 3);
    // Two products of the same class must still give only one class button.
    pdc("P1", "紅茶(小)", "01", "C1", 25);
    pdc("P2", "紅茶(大)", "01", "C1", 35);
    pdc("P3", "奶茶", "01", "C2", 40, QVariant());  // no stop code: on sale
    pdc("P4", "停售品", "01", "C3", 40, "1");
    pdc("P5", "無類別", "01", "C9", 40);           // no PROD_CLASS row
    // C3 does have a product on sale, but under type 02. It must stay out of type 01, where its
    // only product is stopped.
    pdc("P6", "別的類型", "02", "C3", 40);
    const auto v = TouchLoad::classes(db(), "01");
    EXPECT_EQ(codes(v), (QStringList{"C9", "C2", "C1"}));  // a missing SORT_ORD sorts first
    ASSERT_EQ(v.size(), 3u);
    // The class without a PROD_CLASS row is kept with a blank caption, so its product can still be
    // reached.
    EXPECT_EQ(v[0].caption, "");
    EXPECT_TRUE(v[1].emphasised);
    EXPECT_EQ(v[1].caption, QStringLiteral("奶茶"));
    EXPECT_FALSE(v[2].emphasised);
    EXPECT_EQ(v[2].typeNo, "01");
}

TEST_F(TouchLoaders, ProductPanelDefaultSizeOrderAndPrices)
{
    // In C1 the codes rise with the price while SORT_ORD falls, so reading by SORT_ORD reverses
    // the list. In C2 the first code is the dearer product, which shows that A88 "1" orders by
    // code and not by price.
    pdc("P1", "紅茶(小)", "01", "C1", 25, "0", 3);
    pdc("P2", "紅茶(中)", "01", "C1", 30, "0", 2);
    pdc("P3", "紅茶(大)", "01", "C1", 35, "0", 1);
    pdc("Q1", "綠茶(中)", "01", "C2", 30);
    pdc("Q2", "綠茶(小)", "01", "C2", 25);
    // The a88 value chooses the order of the products and a96 the price column; firstPrice belongs
    // to whichever product that order puts first.
    struct Case {
        const char *cls, *a88, *a96;
        QStringList codes;
        const char *def, *firstPrice;
    };
    // In the second row, order "3" puts P3 (SORT_ORD 1) in front, and column "2" reads its
    // STD_PRICE, 35 + 1 = 36. A96 "9" names no column, so only the "$" is left. The default stays
    // P3 in every C1 row because its name holds "大", wherever the order places it.
    const Case cases[] = {
        {"C1", "1", "1", {"P1", "P2", "P3"}, "P3", "$25"},
        {"C1", "3", "2", {"P3", "P2", "P1"}, "P3", "$36"},
        {"C1", "2", "3", {"P1", "P2", "P3"}, "P3", "$27"},
        {"C1", "1", "4", {"P1", "P2", "P3"}, "P3", "$28"},
        {"C1", "1", "9", {"P1", "P2", "P3"}, "P3", "$"},
        {"C2", "1", "1", {"Q1", "Q2"}, "Q1", "$30"},  // no "大": the first of the panel order
        {"C9", "1", "1", {}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " A88=" + c.a88 + " A96=" + c.a96);
        const auto p = TouchLoad::products(db(), c.cls, "01", c.a88, c.a96, "2026/12/15", "09:00");
        EXPECT_EQ(codes(p.entries), c.codes);
        EXPECT_EQ(p.productCount, c.codes.size());
        EXPECT_EQ(p.defaultCode, c.def);
        // The C9 case has no products, and front() on an empty vector is undefined.
        if (!p.entries.empty()) {
            EXPECT_EQ(p.entries.front().price, c.firstPrice);
            EXPECT_TRUE(p.entries.front().caption.endsWith(QString(23, ' ')));
        }
    }
}

TEST_F(TouchLoaders, PromotionAndMixAndMatchEntriesFollowTheProducts)
{
    pdc("P1", "紅茶(小)", "01", "C1", 25);
    pdc("P2", "紅茶(中)", "01", "C1", 30);
    pdc("P3", "紅茶(大)", "01", "C1", 35);
    // The date and time arguments come in pairs, first the start and then the end.
    auto promo = [&](const char* id, const char* prod, const char* flag, const char* d1, const char* t1,
                     const char* d2, const char* t2, double price) {
        exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, PSALE_FLAG, INI_DATE, INI_TIME, END_DATE, END_TIME, "
             "PSALE_PRICE) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
             {id, prod, flag, d1, t1, d2, t2, price});
    };
    // Date and time compare as one text, both ends included: a promotion ending at 09:00
    // today still holds at 09:00, one starting 09:01 does not yet.
    promo("M1", "P1", "B1", "2026/12/01", "00:00", "2026/12/15", "09:00", 19.6);
    promo("M2", "P2", "B2", "2026/12/15", "09:01", "2026/12/31", "23:59", 20);
    promo("M3", "P2", "A1", "2026/12/01", "00:00", "2026/12/31", "23:59", 21);  // not a "B" flag
    // Date-and-time as one text: every day from 12/14 08:00 to 12/16 08:00, so 09:00 on 12/15 is in.
    promo("M4", "P3", "B1", "2026/12/14", "08:00", "2026/12/16", "08:00", 30);
    promo("M5", "P3", "B1", "2026/12/10", "08:00", "2026/12/20", "08:00", 31);  // a later bill first
    // PTSALE rows are given dates without times here; S1 starts and ends on the same day and holds
    // for that day.
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE) VALUES ('S1', 'P2', '2026/12/15', "
         "'2026/12/15')");
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE) VALUES ('S2', 'P1', '2026/12/16', "
         "'2026/12/31')");
    const auto p = TouchLoad::products(db(), "C1", "01", "1", "1", "2026/12/15", "09:00");
    // P2 has no "/1" entry because M2 starts a minute later and M3 has the wrong flag. P3 has one
    // entry although M4 and M5 both hold, and P1 has no "/2" because S2 starts the next day.
    EXPECT_EQ(codes(p.entries), (QStringList{"P1", "P2", "P3", "P1/1", "P3/1", "P2/2"}));
    // The count leaves out the three added entries; it is the kind of number PagedList::load takes
    // as its paging count.
    EXPECT_EQ(p.productCount, 3);
    ASSERT_EQ(p.entries.size(), 6u);
    // 19.6 is cut to 19, where rounding would give 20.
    EXPECT_EQ(p.entries[3].price, "$19");  // the whole part of PSALE_PRICE
    EXPECT_EQ(p.entries[4].price, "$30");  // INI_DATE || MASTERBILLID descending: M4 first
    EXPECT_EQ(p.entries[5].price, "$30");  // the product's own price
    EXPECT_EQ(p.entries[5].caption, p.entries[1].caption);
}

TEST_F(TouchLoaders, IncomeItemsAndOptionTable)
{
    exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, PDC_TYPE, PD_CLASSID, GEN_PRICE) VALUES ('ZZ0201', '零用金支出', "
         "'ZZ01', 'ZZ02', 100)");
    exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, PDC_TYPE, PD_CLASSID, GEN_PRICE, STOP_CODE) VALUES ('ZZ0202', "
         "'停用', 'ZZ01', 'ZZ02', 100, '1')");
    QString typeNo;
    // Only the class is passed in; the type of the items comes back through the last argument.
    const auto items = TouchLoad::incomeItems(db(), "ZZ02", "1", "1", &typeNo);
    EXPECT_EQ(typeNo, "ZZ01");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].price, "$100");

    // Eleven levels go in from last to first, with blanks around the names. This tests the sort by
    // SUGAR_ID, the limit of nine and the trimming in one go.
    for (int i = 11; i >= 1; --i)
        exec("INSERT INTO PROD_SUGAR (PROD_ID, SUGAR_ID, SUGAR_NAME, CALORIE) VALUES ('P1', ?, ?, ?)",
             {QStringLiteral("%1").arg(i, 2, 10, QChar('0')), QStringLiteral(" 糖%1 ").arg(i), i * 10});
    exec("INSERT INTO PROD_ICE (PROD_ID, ICE_ID, ICE_NAME, CALORIE) VALUES ('P1', '02', '少冰', 0)");
    exec("INSERT INTO PROD_ICE (PROD_ID, ICE_ID, ICE_NAME, CALORIE) VALUES ('P1', '01', '正常冰', 0)");
    exec("INSERT INTO PROD_FEED (PROD_ID, FEED_ID, FEED_NAME, FEED_PRICE, CALORIE) VALUES ('P1', 'F1', '椰果', 10, 40)");
    exec("INSERT INTO PROD_FEED (PROD_ID, FEED_ID, FEED_NAME, FEED_PRICE, CALORIE) VALUES ('P1', 'F2', '布丁', 15, 90)");
    exec("INSERT INTO PROD_FEED (PROD_ID, FEED_ID, FEED_NAME, FEED_PRICE, CALORIE) VALUES ('P1', 'F3', '多多', NULL, 0)");
    // The index is the option number the buttons use: sugar from 1, ice from 10 and toppings from
    // 19. A kind with fewer rows leaves blank entries, so the next kind still starts at its own
    // number.
    const auto t = TouchLoad::options(db(), "P1");
    EXPECT_EQ(t[1].code, "01");
    EXPECT_EQ(t[1].caption, QStringLiteral("糖1"));
    EXPECT_EQ(t[9].code, "09");  // only the first nine sugar levels by SUGAR_ID
    EXPECT_EQ(t[10].caption, QStringLiteral("正常冰"));
    EXPECT_EQ(t[11].caption, QStringLiteral("少冰"));
    EXPECT_EQ(t[12].caption, "");
    EXPECT_EQ(t[19].caption, QStringLiteral("布丁"));  // dearest topping first
    EXPECT_EQ(t[19].price, 15);
    EXPECT_EQ(t[19].calorie, 90);
    EXPECT_EQ(t[20].caption, QStringLiteral("椰果"));
    EXPECT_EQ(t[21].price, 0);  // an empty price is 0
    EXPECT_EQ(t[22].caption, "");
    EXPECT_EQ(t[1].price, 0);
}

TEST_F(TouchLoaders, OptionRowsOnePerKindAndCode)
{
    // With no saved sale number, the key is the first number followed by the next sale number:
    // "0001" + "00007".
    const TasteRows::LineKey key = TasteRows::lineKey("115/12/15", "0001", "", "00007", "01");
    EXPECT_EQ(key.salNo, "000100007");
    EXPECT_EQ(TasteRows::salNo("0001", "00003", "00007"), "000100003");  // a saved sale being changed
    // Writing the same kind and code twice must leave one row; a second one would raise the
    // calories from 80 to 100.
    TasteRows::write(db(), key, {"1", "01", "正常糖", "P1", 0, 20});
    TasteRows::write(db(), key, {"1", "01", "正常糖", "P1", 0, 20});
    TasteRows::write(db(), key, {"3", "F1", "珍珠", "P1", 10, 60});
    TasteRows::write(db(), key, {"3", "E3", "環保杯", "P1", -5, 0});
    TasteRows::write(db(), {"115/12/15", "000100007", "02"}, {"3", "F1", "珍珠", "P2", 10, 60});
    EXPECT_EQ(TasteRows::rows(db(), key).size(), 3u);
    const TasteRows::Sums s = TasteRows::sums(db(), key);
    EXPECT_EQ(s.price, 5);      // toppings and the eco-cup, whatever the kind
    EXPECT_EQ(s.calorie, 80);   // sugar rows count their calories too
    EXPECT_EQ(scalar("SELECT SAL_QTY FROM LOC_MAST_ADD WHERE ORD_NO = '01' AND PDC_NO = 'F1'").toInt(), 1);

    TasteRows::remove(db(), key, "1", "01");
    TasteRows::remove(db(), key, "1", "01");  // nothing left to delete is fine
    // Here the code alone finds the row, without its kind; with the sugar already gone, only F1
    // remains.
    TasteRows::removeCode(db(), key, "E3");
    EXPECT_EQ(TasteRows::rows(db(), key).size(), 1u);
    TasteRows::removeLine(db(), key);
    EXPECT_TRUE(TasteRows::rows(db(), key).empty());
    // An SQL SUM over no rows is NULL, and it has to arrive here as 0.
    EXPECT_EQ(TasteRows::sums(db(), key).price, 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE ORD_NO = '02'").toInt(), 1);  // other lines stay
}
