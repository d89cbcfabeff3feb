// The shift handover and day total reports over the saved-sales fixture: exact bytes against
// golden files, the lists, sums and totals the cashier reads, and small fixtures for the
// rules that decide whether a line is printed.
#include "reports/CashReport.h"
#include "reports/DayTotal.h"
#include "reports/ReportLines.h"
#include "reports/ReportText.h"
#include "reports/ShiftHandover.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "tests/reports/CashSales.h"
#include "tests/reports/ReportGolden.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

namespace {

// The texts of the lines without Prn_Init2 (printer commands as they are).
QStringList texts(const ReportLines& r, int init2Bytes)
{
    QStringList out;
    for (const PrintQueue::Line& l : r.lines())
        out << Text950::decode(l.echo.isEmpty() ? l.text : l.text.mid(init2Bytes));
    return out;
}

}  // namespace

TEST(CashReport, FigureWidthsWholeAndNumericValuesAndDepartmentNames)
{
    // A figure is right-aligned in 8 and never cut.
    const struct {
        const char* amount;
        const char* line;
    } figures[] = {{"1234567", "         銷售額: 1234567"}, {"12345678", "         銷售額:12345678"},
                   {"123456789", "         銷售額:123456789"}, {"-45", "         銷售額:     -45"}};
    for (const auto& f : figures) {
        ReportLines r{QByteArray()};
        r.amount(9, QStringLiteral("銷售額:"), QString::fromLatin1(f.amount));
        EXPECT_EQ(Text950::decode(r.lines().at(0).text), QString::fromUtf8(f.line));
    }
    // Lists add whole values, totals exact numeric ones; neither fails on a text.
    const struct {
        const char* stored;
        qint64 whole;
        const char* numeric;
    } values[] = {{"12.5", 0, "12.5"}, {"abc", 0, "0"}, {" 45.0", 45, "45"}, {"-3", -3, "-3"}, {"", 0, "0"}};
    for (const auto& v : values) {
        EXPECT_EQ(ReportText::wholeValue(QString::fromLatin1(v.stored)), v.whole) << v.stored;
        EXPECT_EQ(ReportText::shortest(ReportText::value(QString::fromLatin1(v.stored))), QString::fromLatin1(v.numeric));
    }
    EXPECT_EQ(ReportText::wholeValue(QVariant(2.5)), 0);
    EXPECT_EQ(ReportText::wholeValue(QVariant(3.0)), 3);
    // Department names: filled up with dots or cut to 6 bytes, whole characters only.
    const struct {
        const char* name;
        const char* line;
    } names[] = {{"飲料", "01 飲料.. 120"}, {"飲料部", "01 飲料部 120"}, {"飲料部門", "01 飲料部 120"},
                 {"A菜包子", "01 A菜包  120"}, {"  ", "01 無分類 120"}, {"", "01 無分類 120"}};
    for (const auto& n : names)
        EXPECT_EQ(Text950::decode(CashReport::departmentLine("01", QString::fromUtf8(n.name), 120)),
                  QString::fromUtf8(n.line));
}

class CashReportTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        CashSales::load(db());
        ASSERT_TRUE(DM->NewTable_StartUp());
    }
    ReportLines handover(const CashReport::Input& in)
    {
        return CashReport::build(db(), DM->Tmp_Database(), ShiftHandover::kind(), in);
    }
    ReportLines dayTotal(const CashReport::Input& in)
    {
        return CashReport::build(db(), DM->Tmp_Database(), DayTotal::kind(), in);
    }
};

TEST_F(CashReportTest, HandoverGoldenFiles)
{
    const struct {
        int answer;
        const char* ksp;
        const char* set;
        const char* man;
    } cases[] = {{1, "N", "1", "001"}, {3, "Y", "2", "001"}, {4, "N", "1", "001"}, {1, "Y", "2", "003"}};
    for (const auto& c : cases) {
        CashReport::Input in = CashSales::input(c.answer, c.ksp, c.set);
        in.manCode = c.man;
        const ReportLines r = handover(in);
        EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_REPORT_GOLDEN(QStringLiteral("handover_answer%1_ksp%2_set%3_man%4.bin").arg(c.answer).arg(c.ksp, c.set, c.man),
                             r.printed(), '\n');
    }
}

TEST_F(CashReportTest, HandoverListsSumsAndTotalsOfTheCashier)
{
    const QStringList t = texts(handover(CashSales::input(1, "N", "1")), 0);
    EXPECT_EQ(t.first(), QString::fromLatin1("\x1b\x21\x00", 3));
    EXPECT_TRUE(t.contains(" 日各班現金報表1"));
    EXPECT_TRUE(t.contains("  收銀員: 001  王小明"));
    // The six fixture sales and the sale without invoice; cashier 002's hand-written invoice is not counted.
    EXPECT_TRUE(t.contains("  來客數: 7 人次"));
    // S4 and S5 list every cashier's hand-written invoices.
    EXPECT_TRUE(t.contains(" 000100012 ..  60"));
    EXPECT_TRUE(t.contains(" 000100005 ..  150"));
    // The sale without invoice: whole values, so the 2.5 discount counts 0 in the list.
    EXPECT_TRUE(t.contains(" 000100013 ..  100"));
    // The stored-value card "05" is listed (compared as text), its card number trimmed.
    EXPECT_TRUE(t.contains("000100013 ..  100"));
    EXPECT_TRUE(t.contains("  >1234 /05 /92.5"));
    EXPECT_TRUE(t.contains("  >AB12 /150 /0"));
    // The institution sale of "12.5" adds 0 to its whole sum.
    EXPECT_TRUE(t.contains(" 000100014 ..  12.5"));
    EXPECT_TRUE(t.contains("         **金額:       0"));
    EXPECT_TRUE(t.contains(" 000100004 ..  -30"));
    EXPECT_TRUE(t.contains("   ..>P002"));
    // Sales 490 + 100 ("4a5" counts 0); less S5 150 and S9 -30.
    EXPECT_TRUE(t.contains("       二聯發票:     470"));
    EXPECT_TRUE(t.contains("         銷售額:     590"));
    EXPECT_TRUE(t.contains("        -折扣額:     7.5"));
    EXPECT_TRUE(t.contains("        -折讓額:       3"));
    EXPECT_TRUE(t.contains("        +健康捐:       0"));
    EXPECT_TRUE(t.contains("         合  計:   579.5"));
    EXPECT_TRUE(t.contains("         信用卡:      75"));
    EXPECT_TRUE(t.contains("     台新信用卡:      45"));
    EXPECT_TRUE(t.contains("     聯合信用卡:      50"));
    EXPECT_TRUE(t.contains("         禮  券:      50"));
    EXPECT_TRUE(t.contains("         儲值卡:     155"));
    EXPECT_TRUE(t.contains("       它日作廢:      60"));
    EXPECT_FALSE(t.contains("         折價券:       0"));
    // Cash: 579.5 - 170 cards - 50 gift - 155 stored value - 60 voided earlier; CASH is not read.
    EXPECT_TRUE(t.contains("         現  金:   144.5"));
    EXPECT_TRUE(t.contains("       特價折讓:      10"));
    EXPECT_TRUE(t.contains("     異常刪除數:    2 筆"));
    EXPECT_TRUE(t.contains(" 115/12/14 000100003 60"));
    EXPECT_TRUE(t.contains("   NO:AB12345300"));
    // The department ledger of the whole date, the unknown product without a department.
    EXPECT_TRUE(t.contains(" 無分類 100"));
    EXPECT_TRUE(t.contains("01 飲料.. 435"));
    // Gift voucher lines only for answer 3; the coupon lines always; consumption vouchers of the date.
    EXPECT_TRUE(t.contains(".(禮券明細)..."));
    EXPECT_FALSE(t.contains("         >50 * 1 = 50"));
    EXPECT_TRUE(t.contains("000100001>0"));
    EXPECT_TRUE(t.contains("         >10 * 1 = 10"));
    EXPECT_TRUE(t.contains("000100006>45"));
    EXPECT_FALSE(t.contains("前台按鍵對照"));
    EXPECT_TRUE(t.contains(" AB12345248->249   2 張"));
    EXPECT_EQ(t.last(), QString::fromLatin1("\x1b\x7a\x01"));

    // Answer 3: invoiced sales only in the totals, and the gift voucher lines: one sale line for
    // two vouchers of a sale.
    exec("INSERT INTO LOC_GIVE (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
         "VALUES (?, '000100004', '001', '1', 100, 1, 100)",
         {ReportSales::Day1});
    const QStringList t3 = texts(handover(CashSales::input(3, "Y", "1")), 0);
    EXPECT_TRUE(t3.contains(" 日各班現金報表3"));
    EXPECT_TRUE(t3.contains("  來客數: 6 人次"));
    EXPECT_TRUE(t3.contains("(印二聯單)明細"));
    const qsizetype sale = t3.indexOf("000100004>50");
    ASSERT_GT(sale, 0);
    QStringList vouchers = t3.mid(sale + 1, 2);
    vouchers.sort();
    EXPECT_EQ(vouchers, QStringList({"         >100 * 1 = 100", "         >50 * 1 = 50"}));
    EXPECT_EQ(t3.value(sale + 3), "         ---------------");
    EXPECT_TRUE(t3.contains("         數量:       2"));
    EXPECT_TRUE(t3.contains(" 00001.09:30:00 班:1"));
    EXPECT_TRUE(t3.contains("   001 -->MGR(管理)"));
    EXPECT_FALSE(t3.contains(" 00001.09:31:00 班:2"));
    // Answer 4: no two-part list, no gift voucher lines.
    const QStringList t4 = texts(handover(CashSales::input(4, "N", "1")), 0);
    EXPECT_TRUE(t4.contains(" 日各班現金報表3"));
    EXPECT_FALSE(t4.contains("(印二聯單)明細"));
    EXPECT_FALSE(t4.contains("000100004>50"));
}

TEST_F(CashReportTest, HandoverOfACashierWithoutSalesAndOfAnotherMode)
{
    CashReport::Input in = CashSales::input(1, "N", "2");
    in.manCode = "003";
    QStringList t = texts(handover(in), 4);
    EXPECT_TRUE(t.contains("  收銀員: 003  ********"));
    EXPECT_TRUE(t.contains("  來客數: 0 人次"));
    EXPECT_TRUE(t.contains("         無資料.."));
    EXPECT_TRUE(t.contains(" 000100012 ..  60"));  // S4: every cashier
    EXPECT_FALSE(t.contains("         銷售額:       0"));
    EXPECT_FALSE(t.contains("它日(作廢)發票明細"));
    EXPECT_TRUE(t.contains(".....(無)..."));
    EXPECT_TRUE(t.contains("01 飲料.. 435"));
    EXPECT_TRUE(t.contains(".(無禮券資料)..."));
    EXPECT_TRUE(t.contains(".(無折價券資料)..."));
    EXPECT_TRUE(t.contains("000100006>45"));

    // The return mode counts its own sale; the lists still read the sale tables.
    in = CashSales::input(1, "N", "2");
    in.tabMain = "Loc_Rtn";
    t = texts(handover(in), 4);
    EXPECT_TRUE(t.contains("  來客數: 1 人次"));
    EXPECT_TRUE(t.contains("         銷售額:     -45"));
    EXPECT_TRUE(t.contains(" 000100005 ..  150"));
    in.tabMain = "LOC_PUBL";
    EXPECT_FALSE(handover(in).error.isEmpty());
}

TEST_F(CashReportTest, DayTotalGoldenFilesAndEveryCashierOfTheShift)
{
    for (int answer : {1, 3}) {
        CashReport::Input in = CashSales::input(answer, answer == 1 ? "N" : "Y", answer == 1 ? "1" : "2");
        in.manCode.clear();
        in.revenue = answer == 1 ? "35800" : "約3萬";
        const ReportLines r = dayTotal(in);
        EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_REPORT_GOLDEN(QStringLiteral("day_total_answer%1.bin").arg(answer), r.printed(), '\n');
    }
    CashReport::Input in = CashSales::input(1, "N", "1");
    in.revenue = "35800";
    const QStringList t = texts(dayTotal(in), 0);
    EXPECT_EQ(t.mid(0, 2), QStringList({QString::fromLatin1("\x1b\x40"), QString::fromLatin1("\x1b\x63\x30\x02")}));
    EXPECT_FALSE(t.contains("  收銀員: 001  王小明"));
    EXPECT_TRUE(t.contains("所有營收金額: 35800"));
    // Cashier 002's hand-written invoice is among the shift's sales.
    EXPECT_TRUE(t.contains("  來客數: 8 人次"));
    EXPECT_TRUE(t.contains("         銷售額:     650"));
    EXPECT_FALSE(t.contains("(印二聯單)明細"));
    EXPECT_FALSE(t.contains("賒帳(印二聯單)明細"));
    // Gift vouchers of the shift with every line; consumption vouchers of the shift only.
    EXPECT_TRUE(t.contains("         >50 * 1 = 50"));
    EXPECT_FALSE(t.contains("000100006>45"));
    EXPECT_TRUE(t.contains(".(無消費券資料)..."));
    // The register's whole day of invoice ranges.
    EXPECT_TRUE(t.contains(" AB12345248->249   2 張"));
}

TEST_F(CashReportTest, RowsOfOtherCashiersShiftsAndDaysAndEveryTenderCountWhereTheyBelong)
{
    const QString day = ReportSales::Day1;
    // Earlier-day voids of another cashier of the shift, of the cashier's other shift and of
    // another void date.
    const char* cancel = "INSERT INTO INVOICE_CANCEL (SAL_DATE, SAL_NO, SAL_AMT, CAN_DATE, MAN_CODE, CLASS_NO, MCH_NO) "
                         "VALUES ('115/12/13', ?, ?, ?, ?, ?, '0002')";
    exec(cancel, {"000100002", "7", day, "002", "1"});
    exec(cancel, {"000100004", "11", day, "001", "2"});
    exec(cancel, {"000100005", "13", ReportSales::Day2, "001", "1"});
    // Another cashier's special price on the shift: 2 at 30 instead of 32.
    exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, STD_PRICE_BAS, TTT_AMT_N) "
         "VALUES (?, '000100012', '1', 'P002', '2', '30', '60', 32, 0)",
         {day});
    // The cashier's sale on the second card terminal without a mode, with cash gift and
    // consumption vouchers, and coupons of a sale taken on two coupon rows.
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, DISCOUNT, CO_CODE, INV3_SW, "
         "VISA, VISA_MODE, ICASH_GIVE, CONSUMER) VALUES (?, '000100015', '0001', '001', '1', '40', '0', 'Y', '7', "
         "'20', '', 5, 7)",
         {day});
    exec("UPDATE LOC_MAIN SET DISROL = '30' WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {day});
    exec("INSERT INTO LOC_DISROL (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
         "VALUES (?, '000100001', '001', '1', 20, 1, 20)",
         {day});

    const QStringList h = texts(handover(CashSales::input(1, "N", "1")), 0);
    EXPECT_TRUE(h.contains("       它日作廢:      60"));
    EXPECT_TRUE(h.contains(" 115/12/14 000100003 60"));
    EXPECT_FALSE(h.contains(" 115/12/13 000100002 7"));
    EXPECT_TRUE(h.contains("       特價折讓:      10"));
    EXPECT_TRUE(h.contains("         銷售額:     630"));
    EXPECT_TRUE(h.contains("         合  計:   619.5"));
    EXPECT_TRUE(h.contains("     聯合信用卡:      70"));
    EXPECT_TRUE(h.contains("         折價券:      30"));
    EXPECT_TRUE(h.contains("       現金禮券:       5"));
    EXPECT_TRUE(h.contains("       消 費 券:       7"));
    // 619.5 - 190 cards - 30 coupons - 50 gift - 155 stored value - 5 - 7 - 60 voided earlier.
    EXPECT_TRUE(h.contains("         現  金:   122.5"));
    // The coupon sale once, with both its coupons; the consumption vouchers of every cashier.
    EXPECT_EQ(h.count("000100001>30"), 1);
    EXPECT_TRUE(h.contains("         >10 * 1 = 10"));
    EXPECT_TRUE(h.contains("         >20 * 1 = 20"));
    EXPECT_TRUE(h.contains("000100006>45"));
    EXPECT_TRUE(h.contains("000100015>7"));
    EXPECT_TRUE(h.contains("         合計:      52"));

    CashReport::Input in = CashSales::input(1, "N", "1");
    in.manCode.clear();
    in.revenue = "35800";
    const QStringList d = texts(dayTotal(in), 0);
    // Every cashier of the shift, no other shift or void date.
    EXPECT_TRUE(d.contains("       它日作廢:      67"));
    EXPECT_TRUE(d.contains(" 115/12/13 000100002 7"));
    EXPECT_TRUE(d.contains("       特價折讓:      14"));
    EXPECT_TRUE(d.contains("         折價券:      30"));
    EXPECT_TRUE(d.contains("000100015>7"));
    EXPECT_FALSE(d.contains("000100006>45"));
}

TEST_F(CashReportTest, TwoPartInvoiceLineOnlyWhenHandWrittenOrReturnsHaveATotal)
{
    // A fresh day with one sale of 1000 on an electronic invoice (its list's sum A is set
    // again by the hand-written lists after it).
    const QString day = "115/12/20";
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, CO_CODE, INV3_SW) "
         "VALUES (?, '000100001', '0001', '001', '1', '1000', 'Y', '8')",
         {day});
    CashReport::Input in = CashSales::input(1, "N", "1");
    in.salDate = day;
    QStringList t = texts(handover(in), 0);
    EXPECT_TRUE(t.contains(" 000100001 ..  1000"));
    EXPECT_TRUE(t.filter("二聯發票:").isEmpty());
    exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, AMT, SAL_CODE) VALUES (?, '000100001', '1', 'P001', "
         "'200', '退')",
         {day});
    t = texts(handover(in), 0);
    EXPECT_TRUE(t.contains("       二聯發票:     800"));
    // Sums of other cashiers' hand-written invoices count in the cashier's two-part line.
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, CO_CODE, INV3_SW) "
         "VALUES (?, '000100002', '0001', '002', '1', '300', 'Y', '3')",
         {day});
    t = texts(handover(in), 0);
    EXPECT_TRUE(t.contains("       二聯發票:     500"));
}

TEST_F(CashReportTest, ADatabaseErrorKeepsTheLinesBeforeIt)
{
    exec("DROP TABLE LOC_DISROL");
    const ReportLines r = handover(CashSales::input(1, "N", "1"));
    EXPECT_FALSE(r.error.isEmpty());
    const QStringList t = texts(r, 0);
    EXPECT_TRUE(t.contains(".(禮券明細)..."));
    EXPECT_FALSE(t.contains(".(無消費券資料)..."));
    EXPECT_NE(t.last(), QString::fromLatin1("\x1b\x7a\x01"));
}
