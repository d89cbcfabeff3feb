/*
 * Builds fixed sales in memory, runs them through InvoiceComposer and checks the resulting bytes
 * against golden files or as decoded lines. The composer writes its page, line count, open head
 * and health sum back into the RollState it is given, so the tests read those fields after
 * composing. That state and the global Inv_End_Mode outlive a composition, so each one here starts
 * with resetState(). The tests go from whole invoices and receipts, through the end block alone,
 * down to single item blocks with their remarks.
 */
#include "core/Globals.h"
#include "output/InvoicePrint.h"
#include "output/InvoiceText.h"
#include "sale/ShetRules.h"
#include "tests/output/InvoiceGolden.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// The set must be one that firstPrinterSet knows, because its result is used directly. An invKind
// of 1 gives the receipt, which stays on one page; 0 gives the paged invoice. lineMode picks the
// item layout that the block tests call 0, 1 and 2.
InvParams params(const char* set, int invKind, int lineMode, int a07 = 0)
{
    InvParams p;
    const auto c = ShetRules::firstPrinterSet(QString::fromLatin1(set), a07);
    p.cmdSet = QString::fromLatin1(set);
    p.init = c->init;
    p.lf = c->lf;
    p.page = c->page;
    p.feed = c->feed;
    p.cut = c->cut;
    p.pageLines = c->pageLines;
    p.invKind = invKind;
    p.lineMode = lineMode;
    p.SGY = "Y";
    p.titles[0] = QStringLiteral("快樂茶坊 中山店");
    p.titles[1] = QStringLiteral("統編:12345675");
    p.A28 = "Y";
    p.MMS = "Y";
    p.A24 = "1";
    p.A44 = QStringLiteral("謝謝光臨");
    return p;
}

// Sub_Amt starts equal to Amt and every line gets the same page number, so a plain sale stays on
// one page. A test that needs another subtotal, a discount or a page break changes the line
// afterwards.
InvLine item(const QString& name, const QString& bar, const char* qty, const char* price, const char* amt)
{
    InvLine l;
    l.Inv_Name = name;
    l.Pdc_Name = name;
    l.bar_code = bar;
    l.Sal_Qty = QString::fromLatin1(qty);
    l.U_price = QString::fromLatin1(price);
    l.Amt = QString::fromLatin1(amt);
    l.Sub_Amt = l.Amt;
    l.Tax_Kind = QStringLiteral("應稅");
    l.PRN_SEND = QStringLiteral("01");
    l.Prn_Code = "N";
    l.Co_Name = "AB12345678";
    return l;
}

// The figures must agree, as the amounts are given and not computed here: 100 + 25 + 95 = 220,
// paid by 200 cash and 20 card. The third line is 3 x 35 = 105 less the discount of 10, and its
// tax-free kind leaves 125 taxable and 95 free. nextInvNo is one above the number on the lines, so
// the two can be told apart.
InvSale sale()
{
    InvSale s;
    s.date = "113/05/01";
    s.salNo = "00012";
    s.invSwitch = "Y";
    s.cashier = "A001";
    s.mchNo = "01";
    s.time = "10:15:30";
    s.nextInvNo = "AB12345679";
    s.lines << item(QStringLiteral("珍珠奶茶大杯"), "4710001", "2", "50", "100")
            << item(QStringLiteral("紅茶"), "4710002", "1", "25", "25")
            << item(QStringLiteral("綠茶"), "4710003", "3", "35", "95");
    s.lines[2].Dis_Amt = "10";
    s.lines[2].Dis_Per = "90";
    s.lines[2].Tax_Kind = QStringLiteral("免稅");
    s.lineNo = 3;
    s.saleAmt = "220";
    s.accTot = "220";
    s.tenders.cash = "200";
    s.tenders.card = "20";
    s.tenders.cardMode = "2";
    s.tenders.change = "0";
    s.visaNo = "4311222233334444";
    return s;
}

// The paper the compositions go on.
RollState st;

// Inv_End_Mode starts at 1, not 0, so that the later check for 0 proves the composer cleared it.
void resetState()
{
    st = RollState();
    Inv_Prn_Busy = 0;
    Inv_End_Mode = 1;
}

}  // namespace

TEST(InvoicePrint, ComposesTheGoldenBytes)
{
    struct Case {
        const char* file;
        InvSale sale;
        InvParams params;
        // The byte at which readable() splits the output into lines for the comparison; the set 2
        // case uses a carriage return.
        char lineEnd;
        int pages;
    };
    // Eight items of 30 make 240, paid with 300 and 60 back. The tenders and card number of the
    // base sale are cleared first, or its 20 by card would remain. In layout 0 an item takes two
    // lines, so seven of them put 14 lines on the first page.
    InvSale eight = sale();
    eight.lines.clear();
    for (int i = 1; i <= 8; ++i) {
        InvLine l = item(QStringLiteral("奶茶%1號").arg(i), QStringLiteral("47100%1").arg(i), "1", "30", "30");
        // The page's number: the first seven on one page, the eighth on the next.
        l.Co_Name = i < 8 ? "AB12345678" : "AB12345679";
        eight.lines << l;
    }
    eight.lineNo = 8;
    eight.saleAmt = "240";
    eight.tenders = {};
    eight.tenders.cash = "300";
    eight.tenders.change = "60";
    eight.visaNo.clear();
    InvSale twoPart = sale();
    twoPart.buyerNo = "12345675";
    InvParams twoPartParams = params("2", 0, 2);
    twoPartParams.A56 = "1";
    twoPartParams.A59 = "Y";
    const Case cases[] = {
        {"receipt_set1.bin", sale(), params("1", 1, 1), '\n', 1},
        {"twopart_set2.bin", twoPart, twoPartParams, '\r', 1},
        {"eight_items_layout0.bin", eight, params("1", 0, 0, 14), '\n', 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        resetState();
        const QByteArray bytes = sentBytes(InvoiceComposer(c.sale, c.params, st).invoice());
        const QByteArray golden = goldenBytes(QString::fromLatin1(c.file), bytes);
        // The decoded lines are compared first so that a difference can be read; the byte
        // comparison after it is the exact one.
        EXPECT_EQ(readable(bytes, c.lineEnd), readable(golden, c.lineEnd));
        EXPECT_EQ(bytes, golden);
        // invoice() closes the head but leaves the page number in the state, so the last page
        // reached can still be read here.
        EXPECT_EQ(st.page, c.pages);
        EXPECT_FALSE(st.headOpen);
        EXPECT_EQ(Inv_End_Mode, 0);
    }
}

TEST(InvoicePrint, EightSingleItemsBreakBeforeTheEighth)
{
    resetState();
    InvSale s = sale();
    s.lines.clear();
    for (int i = 1; i <= 8; ++i)
        s.lines << item(QStringLiteral("茶%1").arg(i), QStringLiteral("B%1").arg(i), "1", "30", "30");
    s.lines[7].Co_Name = "AB12345679";
    const QStringList text = readable(sentBytes(InvoiceComposer(s, params("1", 0, 0, 14), st).invoice()), '\n');
    // indexOf matches whole strings, so this finds the foot of the first page. The checks below
    // count from it: the seventh item just above, the machine line two below and the continuation
    // note four below.
    const int co = int(text.indexOf(QStringLiteral("CO:AB12345678")));
    ASSERT_GE(co, 0);
    EXPECT_TRUE(text[co - 1].startsWith(QStringLiteral("01")));  // the seventh item's second line
    EXPECT_TRUE(text[co - 2].startsWith(QStringLiteral("B7")));
    EXPECT_EQ(text[co + 2], QStringLiteral("機:01 收銀:A001  頁:01"));
    EXPECT_EQ(text[co + 4], QStringLiteral("       接續頁...."));
    EXPECT_TRUE(text.contains(QStringLiteral("CO:AB12345679 共:02 頁")));
    EXPECT_TRUE(text.contains(QStringLiteral("機:01 收銀:A001  頁:02")));
    // A receipt never breaks pages and ends with two feeds and a cut.
    resetState();
    // The same sale, with the eighth line still under another number, must stay on page 1 as a
    // receipt.
    const auto receipt = InvoiceComposer(s, params("1", 1, 0, 14), st).invoice();
    EXPECT_EQ(st.page, 1);
    // Stops the test before the indexes below could fall in front of the list.
    ASSERT_GE(receipt.size(), 3);
    EXPECT_EQ(receipt[receipt.size() - 3].text, QByteArray("\x1b\x64\x04"));
    EXPECT_EQ(receipt[receipt.size() - 2].text, QByteArray("\x1b\x64\x04"));
    EXPECT_EQ(receipt.last().text, QByteArray("\x1d\x56\x31"));
}

TEST(InvoicePrint, InterruptedEndIsBannerBetweenTheBytes12And14)
{
    InvSale s = sale();
    for (int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        resetState();
        st.page = 2;
        // Mode 2 asks for the interrupted end and must come after resetState(), which sets 1.
        // end() runs without a head or items, so the page is set by hand above.
        Inv_End_Mode = 2;
        InvoiceComposer c(s, params("1", kind, 1), st);
        c.end();
        const QByteArray bytes = sentBytes(c.take());
        const QByteArray golden = goldenBytes(QStringLiteral("interrupted_kind%1.bin").arg(kind), bytes);
        EXPECT_EQ(readable(bytes, '\n'), readable(golden, '\n'));
        EXPECT_EQ(bytes, golden);
        // Checked apart from the golden file, so a golden file lacking these bytes would fail too.
        EXPECT_TRUE(bytes.contains("\x12"));
        EXPECT_TRUE(bytes.contains("\x14"));
    }
}

TEST(InvoicePrint, ItemBlocksByLayoutQuantityGiftAndSubtotal)
{
    // Layout 0 uses two lines even for a quantity of 1, while layouts 1 and 2 add the second line
    // only from 2 upwards. A gift stays on one line, with its quantity in brackets when above 1. A
    // line is 24 columns wide: in layout 0 the bar code takes 14, leaving 10 for five double-width
    // characters, so the sixth is cut.
    const struct {
        int layout;
        const char* qty;
        bool gift;
        bool subtotal;
        QStringList lines;
        int counted;
    } cases[] = {
        {0, "1", false, false, {QStringLiteral("4710001       珍珠奶茶大"), QStringLiteral("01                   50T")}, 2},
        {0, "2", false, false, {QStringLiteral("4710001       珍珠奶茶大"), QStringLiteral("01    2 X     50    100T")}, 2},
        {1, "1", false, false, {QStringLiteral("珍珠奶茶大杯         50T")}, 1},
        {1, "2", false, true, {QStringLiteral("珍珠奶茶大杯            "), QStringLiteral("01    2 X     50     90T")}, 2},
        {2, "1", false, false, {QStringLiteral("#4710001             50")}, 1},
        {2, "2", false, false, {QStringLiteral("#4710001                "), QStringLiteral("01    2 X     50    100")}, 2},
        {2, "1", true, false, {QStringLiteral("#4710001             贈")}, 1},
        {2, "3", true, false, {QStringLiteral("#4710001        (  3)贈")}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << "/" << c.qty << "/" << c.gift << "/" << c.subtotal);
        resetState();
        InvSale s = sale();
        InvLine l = item(QStringLiteral("珍珠奶茶大杯"), "4710001", c.qty, "50",
                         QString::number(50 * InvText::whole(QString::fromLatin1(c.qty))).toLatin1().constData());
        l.V_code = "#";
        l.STD_price_Ini = "50";  // no promotion saving: the remark still prints
        // Differs from the amount of 2 x 50 = 100, so the case with A58 on shows that the subtotal
        // was printed instead.
        l.Sub_Amt = "90";
        if (c.gift)
            l.Sal_Code = QStringLiteral("贈");
        InvParams p = params("1", 0, c.layout);
        p.A28 = "N";
        p.A58 = c.subtotal ? "Y" : "N";
        InvoiceComposer comp(s, p, st);
        comp.itemBlock(l);
        // The filter drops empty strings, leaving the printed text; the lines counted towards the
        // page are checked separately below.
        EXPECT_EQ(readable(sentBytes(comp.take()), '\n').filter(QRegularExpression(".")), c.lines);
        EXPECT_EQ(st.lineCount, c.counted);
    }
}

TEST(InvoicePrint, RemarksCountOneLineEachAndMixAndMatchTakesThePromotionPlace)
{
    resetState();
    InvSale s = sale();
    // Three for 99 against 3 x 35 = 105 saves 6, the figure in the mix-and-match remark. The item
    // names its rule as "R1 " with a trailing blank and must still find it.
    s.rules << InvRule{"R1", "3", "99"};
    InvLine l = item(QStringLiteral("綠茶"), "4710003", "3", "35", "105");
    l.V_code = "#";
    l.STD_price_Ini = "40";
    l.TTT_Amt_N = "6";
    l.MMS = "R1 ";
    l.TTT_Amt = "2";
    l.Dis_Amt = "10";
    l.Dis_Per = "90";
    l.Rdd_Price = "3";
    // With a quantity of 3 this gives the 6 shown in the last remark and added to the roll's
    // health sum.
    l.FREE_TAX = "2";
    l.V_Sal_Qty = "1";
    InvParams p = params("1", 0, 1);
    p.A40 = "Y";
    p.A41 = "Y";
    InvoiceComposer comp(s, p, st);
    comp.itemBlock(l);
    const QStringList text = readable(sentBytes(comp.take()), '\n').filter(QRegularExpression("."));
    EXPECT_EQ(text, (QStringList{QStringLiteral("綠茶                    "), QStringLiteral("01    3 X     35    105T"),
                                  QStringLiteral(" 任3 優 99  折>6(105)"), QStringLiteral(" 折讓2"),
                                  QStringLiteral(" 折扣10( 90 %)"), QStringLiteral(" 印花3"),
                                  QStringLiteral("(內含健康捐6)")}));
    // Two item lines and six remarks: the promotion remark counts though its place was taken.
    EXPECT_EQ(st.lineCount, 8);
    EXPECT_EQ(st.health, 6);
    // The page number comes from the item line, not from the sale's nextInvNo, which ends in 9.
    EXPECT_EQ(st.coName, QStringLiteral("AB12345678"));
}
