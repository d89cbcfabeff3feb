// The three-part and the dot-matrix invoice, and the pages each composition prints.
#include "core/Globals.h"
#include "output/InvoiceLQ.h"
#include "output/InvoicePages.h"
#include "output/InvoicePrint3.h"
#include "output/InvoiceText.h"
#include "sale/ShetRules.h"
#include "tests/output/InvoiceGolden.h"

#include <gtest/gtest.h>

namespace {

// Prn_Code N marks a line not printed yet; printing line by line turns it to Y. Co_Name holds the
// invoice number, which sale() replaces for its own lines.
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
    l.Prn_Code = "N";
    l.Co_Name = "AB12345678";
    return l;
}

// An unprinted sale of equal items at 35, paid in cash without change: seven items make 245.
// accTot stays 100 whatever the number of items; a test that wants no amount due sets it to 0.
InvSale sale(int items)
{
    InvSale s;
    s.date = "113/05/01";
    s.salNo = "00012";
    s.invSwitch = "Y";
    s.cashier = "A001";
    s.mchNo = "01";
    s.time = "10:15:30";
    s.buyerNo = "12345675";
    s.memberCode = "M0001";
    s.accTot = "100";
    s.inv3Mode = "1";
    for (int i = 1; i <= items; ++i) {
        InvLine l = item(QStringLiteral("烏龍茶%1").arg(i), QStringLiteral("47200%1").arg(i), "1", "35", "35");
        // Six items of two lines fill a 12-line page in layout 0, so the seventh carries the
        // number of the second page, ending in 9 instead of 8.
        l.Co_Name = QStringLiteral("AB1234567%1").arg(i <= 6 ? 8 : 9);
        s.lines << l;
    }
    s.lineNo = items;
    s.saleLineCount = items;
    s.saleAmt = QString::number(35 * items);
    s.tenders.cash = s.saleAmt;
    s.tenders.change = "0";
    return s;
}

// The three-part printer on set 3 (pre-printed forms: blank captions).
InvParams threePart(int lineMode)
{
    InvParams p;
    ShetRules::SecondSet set;
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(ShetRules::applySecondPrinterSet("3", &set));
    p.init3 = set.init;
    p.lf3 = set.lf;
    p.page3 = set.page;
    p.pageLines3 = set.pageLines;
    // value(i) gives an empty string past the end of the list, so a set with fewer than six
    // captions leaves the rest blank.
    for (int i = 0; i < 6; ++i)
        p.labels3[i] = set.labels.value(i);
    p.lineMode = lineMode;
    p.invKind = 2;
    p.SGY = "Y";
    p.titles[0] = QStringLiteral("快樂茶坊 中山店");
    return p;
}

// The first printer on set 4 (the dot-matrix form with its captions).
InvParams dotMatrix(int lineMode)
{
    InvParams p;
    const auto c = ShetRules::firstPrinterSet("4", 0);
    p.cmdSet = "4";
    p.init = c->init;
    p.lf = c->lf;
    p.page = c->page;
    p.pageLines = c->pageLines;
    // The captions come from a call of their own; the command set above supplies just the control
    // bytes and the page length.
    const QStringList labels = ShetRules::threePartLabels("4");
    for (int i = 0; i < 6; ++i)
        p.labels[i] = labels.value(i);
    p.lineMode = lineMode;
    p.invKind = 3;
    p.SGY = "Y";
    p.titles[0] = QStringLiteral("快樂茶坊 中山店");
    return p;
}

// The composers keep their page and number state in globals, so each case must start from here or
// it would go on from the pages of the one before. End mode 1 is the settle, which prints the
// invoice to its end.
void resetState()
{
    Inv_Page = 0;
    Prn_Line_Count = 0;
    Inv_Prn_Busy = 0;
    Inv_End_Mode = 1;
    Line_Co_Name.clear();
    LQ_Page_Total = 0;
}

}  // namespace

TEST(InvoiceForms, ThreePartAndDotMatrixGoldenBytes)
{
    InvSale mode2 = sale(3);
    mode2.inv3Mode = "2";
    mode2.inv3ModeName = QStringLiteral("文具一批");
    InvSale twoPages = sale(7);  // layout 1 on 12 lines a page: 7 items fit; layout 0 breaks
    // sale() leaves these line fields unset; with them on three different items, the golden bytes
    // are compared with each in use.
    twoPages.lines[1].TTT_Amt_N = "5";
    twoPages.lines[1].Dis_Amt = "3";
    twoPages.lines[1].Dis_Per = "90";
    twoPages.lines[2].POINT_YN = "N";
    twoPages.lines[3].Sal_Code = QStringLiteral("退");
    twoPages.visaNo = "4311222233334444";
    // 145 in cash and 100 by card still add up to the 245 of seven items.
    twoPages.tenders.cash = "145";
    twoPages.tenders.card = "100";
    twoPages.memberDisc = "95";
    twoPages.vipPoint = "120";
    twoPages.pointAmt = "2";
    const struct {
        const char* file;
        InvSale s;
        bool lq;
        InvParams p;
        int pages;
    } cases[] = {
        {"threepart_set3.bin", sale(3), false, threePart(1), 1},
        {"threepart_mode2.bin", mode2, false, threePart(1), 1},
        {"dotmatrix_set4_two_pages.bin", twoPages, true, dotMatrix(0), 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        resetState();
        // Both composers are built, but invoice() runs on one of them, so the pages in the globals
        // are counted once.
        DotMatrixComposer lq(c.s, c.p);
        ThreePartComposer three(c.s, c.p);
        // The dot-matrix form comes as finished bytes, the three-part form as queue lines that are
        // joined the way a drain sends them.
        const QByteArray bytes = c.lq ? lq.invoice() : sentBytes(three.invoice());
        const QByteArray golden = goldenBytes(QString::fromLatin1(c.file), bytes);
        // The readable comparison gives a failure message one can follow; the byte comparison
        // after it is the strict one. While golden files are being written, goldenBytes returns
        // the bytes it was given and both hold by themselves.
        EXPECT_EQ(readable(bytes, '\n'), readable(golden, '\n'));
        EXPECT_EQ(bytes, golden);
        EXPECT_EQ(Inv_Page, c.pages);
        // The form's head ends with it; the line-by-line paper's state is not the form's.
        EXPECT_FALSE(c.lq ? lq.headOpen() : three.headOpen());
        if (c.lq) {
            EXPECT_EQ(LQ_Page_Total, c.pages);
        }
    }
}

TEST(InvoiceForms, ThreePartFormFillsToTwelveAndKeepsThreeTenderSlots)
{
    resetState();
    InvSale s = sale(3);
    s.saleAmt = "100";
    // Clears the cash and the change that sale() filled in; 60 and 40 then cover the 100. The
    // change is still printed as 0 below, though its text is empty.
    s.tenders = {};
    s.tenders.cash = "60";
    s.tenders.card = "40";
    InvParams p = threePart(1);
    p.pageLines3 = 14;  // the filling goes to 12 whatever the page length
    const QList<PrintQueue::Line> lines = ThreePartComposer(s, p).invoice();
    QStringList text;
    for (const PrintQueue::Line& l : lines)
        text << Text950::decode(l.text);
    // The dashed rule is the anchor for the rows around it. If it is missing the index is -1, and
    // the assertion stops the test before the loop could read at a negative index.
    const int dashes = int(text.indexOf(QString(35, '-')));
    ASSERT_GE(dashes, 9);
    for (int i = dashes - 9; i < dashes; ++i)
        EXPECT_EQ(text[i], QString()) << i;  // three items, then nine empty lines
    EXPECT_EQ(text[dashes + 1], QStringLiteral("共 03 項  "));
    // The left column splits the 100 into 95 and 5. On the right the card comes before the cash,
    // and the change takes the third slot.
    EXPECT_EQ(text[dashes + 2], QStringLiteral("             95   信用卡:      40"));
    EXPECT_EQ(text[dashes + 3], QStringLiteral("              5     現金:      60"));
    EXPECT_EQ(text[dashes + 4], QStringLiteral("            100     找零:       0"));
    EXPECT_EQ(lines.last(), (PrintQueue::Line{"\x0c", {}}));

    // A fourth tender text replaces the third; the first two stay.
    Prn_End1.clear();
    // Inv_Prin_chg puts its text into the first free of these three globals, so they must be empty
    // before the first call.
    Prn_End2.clear();
    Prn_End3.clear();
    for (const char* t : {"  現金:", "折扣額:", "信用卡:", "折價券:"})
        Inv_Prin_chg(QString::fromUtf8(t));
    EXPECT_EQ(Prn_End1, QStringLiteral("  現金:"));
    EXPECT_EQ(Prn_End2, QStringLiteral("折扣額:"));
    EXPECT_EQ(Prn_End3, QStringLiteral("折價券:"));
}

TEST(InvoiceForms, EachDotMatrixPageHeadCarriesItsOwnNumber)
{
    resetState();
    Line_Co_Name = "ZZ99999999";  // left by an earlier sale
    InvSale s = sale(7);
    const QByteArray job = DotMatrixComposer(s, dotMatrix(0)).invoice();
    const QStringList text = readable(job, '\n');
    // The second head takes its number from the seventh line, the first on that page, and the
    // check code goes with it from 22 to 23. The filter also proves that no third head was
    // printed.
    EXPECT_EQ(text.filter(QStringLiteral("發票號碼:")),
              (QStringList{QStringLiteral("發票號碼:AB12345678 檢碼22 統編:12345675  <0d>"),
                           QStringLiteral("發票號碼:AB12345679 檢碼23 統編:12345675  <0d>")}));
    // The first head already shows the total of 02, not a count that grows with the pages.
    EXPECT_TRUE(text.contains(QStringLiteral("快樂茶坊 中山店                   頁01/02<0d>")));
    EXPECT_TRUE(text.contains(QStringLiteral("快樂茶坊 中山店                   頁02/02<0d>")));
    // No amount due: no number and no check code.
    resetState();
    // The lines still carry their numbers, so it is the amount that decides. Blanks of the same
    // width replace number and code, which keeps the buyer's number in its column.
    s.accTot = "0";
    EXPECT_TRUE(readable(DotMatrixComposer(s, dotMatrix(1)).invoice(), '\n')
                    .contains(QStringLiteral("發票號碼:           檢碼   統編:12345675  <0d>")));
}

TEST(InvoiceForms, PagesOfEachComposition)
{
    InvParams roll;
    roll.invKind = 0;
    roll.pageLines = 14;  // two lines an item in layout 0
    // pages has one entry for each line of the sale: the page it is printed on. On the roll seven
    // items fill the 14 lines and the eighth goes to page 2; the forms have 12 lines, so layout 0
    // breaks after six items.
    const struct {
        const char* name;
        InvDoc doc;
        InvSale s;
        InvParams p;
        QList<int> pages;
    } cases[] = {
        {"roll, eight items", InvDoc::Roll, sale(8), roll, {1, 1, 1, 1, 1, 1, 1, 2}},
        {"three-part layout 0", InvDoc::ThreePart, sale(7), threePart(0), {1, 1, 1, 1, 1, 1, 2}},
        {"three-part layout 1", InvDoc::ThreePart, sale(7), threePart(1), {1, 1, 1, 1, 1, 1, 1}},
        {"dot-matrix layout 0", InvDoc::DotMatrix, sale(7), dotMatrix(0), {1, 1, 1, 1, 1, 1, 2}},
        {"dot-matrix six items", InvDoc::DotMatrix, sale(6), dotMatrix(0), {1, 1, 1, 1, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        resetState();
        Inv_Page = 3;  // pages count from the state the save finds
        Line_Co_Name = "keep";
        RollState paper;
        paper.page = 3;
        // Counting the pages must not disturb the printing state: the page, the number and the end
        // mode are the same afterwards.
        EXPECT_EQ(Inv_Line_Pages(c.doc, c.s, c.p, paper), c.pages);
        EXPECT_EQ(Inv_Page, 3);
        EXPECT_EQ(Line_Co_Name, "keep");
        EXPECT_EQ(Inv_End_Mode, 1);
    }
    // The three-part and dot-matrix forms list every line of the sale, also one printed on a
    // line-by-line roll paper (that paper ended voided when the kind turned to the form); a
    // content mode prints one line.
    InvSale printed = sale(3);
    printed.lines[1].Prn_Code = "Y";
    EXPECT_EQ(Inv_Line_Pages(InvDoc::ThreePart, printed, threePart(1), {}), (QList<int>{1, 1, 1}));
    EXPECT_EQ(Inv_Line_Pages(InvDoc::DotMatrix, printed, dotMatrix(1), {}), (QList<int>{1, 1, 1}));
    InvSale content = sale(3);
    content.inv3Mode = "3";
    // A line that is not printed gets page 0.
    EXPECT_EQ(Inv_Line_Pages(InvDoc::ThreePart, content, threePart(0), {}), (QList<int>{1, 0, 0}));
}
