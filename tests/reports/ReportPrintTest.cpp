// The printed reports of the report window over the saved-sales fixture: exact bytes against
// golden files, and the layouts the cashier reads.
#include "reports/DailyRanking.h"
#include "reports/DayDetailReport.h"
#include "reports/ProductTotalsReport.h"
#include "platform/Text950.h"
#include "tests/reports/ReportGolden.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>

namespace {

const QByteArray kInit2Set2("\x1b\x21\x00", 3);  // a Prn_Init2 of command set 2
const QDateTime kNow(QDate(2026, 12, 15), QTime(21, 5, 9));

ReportPrinter printer(const QString& set)
{
    return {set, set == "2" ? kInit2Set2 : QByteArray(), QByteArray("\x1b\x69", 2), kNow};
}

DayDetailInput detail(const QString& type, const QString& dele, const QString& set)
{
    DayDetailInput in;
    in.type = type;
    in.deleFlag = dele;
    in.visaName1 = "台新";
    in.visaName2 = "中國";
    in.shift = {ReportSales::Day1, "001", "王小明", "0001", "1", "早班"};
    in.printer = printer(set);
    return in;
}

QStringList texts(const ReportLines& r, int init2Bytes = 0)
{
    QStringList out;
    for (const PrintQueue::Line& l : r.lines())
        out << Text950::decode(l.echo.isEmpty() ? l.text : l.text.mid(init2Bytes));
    return out;
}

}  // namespace

class ReportPrintTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
    }
};

TEST_F(ReportPrintTest, SaleDetailGoldenFiles)
{
    struct Case {
        const char* type;
        const char* dele;
        const char* set;
    } cases[] = {{"1", "Y", "1"}, {"1", "N", "2"}, {"2", "Y", "2"}, {"2", "N", "1"}};
    for (const Case& c : cases) {
        const ReportLines r = dayDetailReport(db(), detail(c.type, c.dele, c.set));
        EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
        EXPECT_REPORT_GOLDEN(QStringLiteral("detail_type%1_a18%2_set%3.bin").arg(c.type, c.dele, c.set), r.printed(), '\n');
    }
}

TEST_F(ReportPrintTest, SaleDetailSumsDeletedLinesAndSections)
{
    const QStringList t = texts(dayDetailReport(db(), detail("1", "Y", "1")));
    // Six sales of cashier 001 in shift 1; the bad amount counts 0 and the report goes on.
    EXPECT_TRUE(t.contains("  來客數: 6 人次"));
    EXPECT_TRUE(t.contains(" 00008=       0     490"));
    EXPECT_TRUE(t.contains("  >扣=     5 讓=     3"));
    // The deleted line of A1-style layout: code, quantity, " X", price, amount in 24 bytes.
    EXPECT_TRUE(t.contains("P002" + QString(8, ' ') + "3 X  25   75"));
    EXPECT_TRUE(t.contains("X999" + QString(18, ' ') + "10"));
    EXPECT_TRUE(t.contains("X999" + QString(20, ' ')));  // an unknown product: its code
    EXPECT_TRUE(t.contains("紅茶" + QString(19, ' ')));
    EXPECT_TRUE(t.contains("         合  計:     490"));
    EXPECT_TRUE(t.contains("         信用卡:      75"));
    EXPECT_TRUE(t.contains("     台新信用卡:      45"));
    EXPECT_TRUE(t.contains("     中國信用卡:      50"));
    EXPECT_TRUE(t.contains("         禮  券:      50"));
    EXPECT_TRUE(t.contains("         提貨單:     150"));
    EXPECT_FALSE(t.contains("         折價券:       0"));
    // Cash 237 + cards 170 + gift 50 + stored-value 150 - change 80.
    EXPECT_TRUE(t.contains("         合  計:     527"));
    EXPECT_TRUE(t.contains("         刪除數:    2 筆"));
    // The voided sale with two invoice numbers.
    EXPECT_TRUE(t.contains(" 000100011 ........"));
    EXPECT_TRUE(t.contains("   NO:AB12345300"));
    EXPECT_TRUE(t.contains("   NO:AB12345301"));
    EXPECT_TRUE(t.contains("         作廢額:     120"));
    EXPECT_TRUE(t.contains("     發票作廢數:    2 筆"));
    // Gift vouchers of the shift; consumption vouchers of every cashier of the date.
    EXPECT_TRUE(t.contains("000100004>50"));
    EXPECT_TRUE(t.contains("         >50 * 1 = 50"));
    EXPECT_FALSE(t.contains("         >100 * 2 = 200"));
    EXPECT_TRUE(t.contains("000100006>45"));
    EXPECT_EQ(t.last(), QString::fromLatin1("\x1b\x7a\x01"));
}

TEST_F(ReportPrintTest, SaleDetailCountsEveryTenderOnceUnderItsOwnLine)
{
    // The cashier's sale on a card without a mode, with cash gift and consumption vouchers, and
    // coupons on the first sale: each tender on its own line and once in the final total.
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, DISCOUNT, CO_CODE, INV3_SW, "
         "VISA, VISA_MODE, ICASH_GIVE, CONSUMER) VALUES (?, '000100015', '0001', '001', '1', '40', '0', 'Y', '7', "
         "'20', '', 5, 7)",
         {ReportSales::Day1});
    exec("UPDATE LOC_MAIN SET DISROL = '30' WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {ReportSales::Day1});
    for (const char* type : {"1", "2"}) {
        const QStringList t = texts(dayDetailReport(db(), detail(type, "N", "1")));
        EXPECT_TRUE(t.contains("  來客數: 7 人次")) << type;
        // An empty mode goes to the second terminal's line, not to the first card line.
        EXPECT_TRUE(t.contains("         信用卡:      75")) << qPrintable(t.join('\n'));
        EXPECT_TRUE(t.contains("     台新信用卡:      45"));
        EXPECT_TRUE(t.contains("     中國信用卡:      70"));
        EXPECT_TRUE(t.contains("         折價券:      30"));
        EXPECT_TRUE(t.contains("       現金禮券:       5"));
        EXPECT_TRUE(t.contains("       消 費 券:       7"));
        // Cash 237 + cards 190 + coupons 30 + gift 50 + stored value 150 + cash gift 5
        // + consumption 7 - change 80.
        EXPECT_TRUE(t.contains("         合  計:     589")) << qPrintable(t.join('\n'));
        EXPECT_EQ(t.count("         合  計:     589"), 1);
    }
}

TEST_F(ReportPrintTest, SaleDetailOfAnEmptyShiftAndOfTheReturnTable)
{
    DayDetailInput in = detail("2", "Y", "2");
    in.shift.classNo = "3";
    QStringList t = texts(dayDetailReport(db(), in), 3);
    EXPECT_TRUE(t.contains("  來客數: 0 人次"));
    EXPECT_TRUE(t.contains("         無資料.."));
    EXPECT_FALSE(t.contains("         刪除數:    0 筆"));
    EXPECT_TRUE(t.contains(".....(無)..."));
    EXPECT_TRUE(t.contains(".(無禮券資料)..."));
    EXPECT_TRUE(t.contains("000100006>45"));

    in = detail("2", "Y", "2");
    in.tabMain = "Loc_Rtn";
    t = texts(dayDetailReport(db(), in), 3);
    EXPECT_TRUE(t.contains("  來客數: 1 人次"));
    EXPECT_TRUE(t.contains("         銷售額:     -45"));
    // The void section still reads the void tables.
    EXPECT_TRUE(t.contains(" 000100011 ........"));

    in.tabMain = "Loc_Main_TEST";
    t = texts(dayDetailReport(db(), in), 3);
    EXPECT_TRUE(t.contains("  來客數: 1 人次"));
    EXPECT_TRUE(t.contains("         現  金:      30"));

    in.tabMain = "LOC_PUBL";
    EXPECT_FALSE(dayDetailReport(db(), in).error.isEmpty());
}

TEST_F(ReportPrintTest, SaleDetailKeepsTheLinesBeforeADatabaseError)
{
    exec("DROP TABLE LOC_GIVE");
    const ReportLines r = dayDetailReport(db(), detail("1", "Y", "1"));
    EXPECT_FALSE(r.error.isEmpty());
    const QStringList t = texts(r);
    EXPECT_TRUE(t.contains("     發票作廢數:    2 筆"));
    EXPECT_FALSE(t.contains(".(無禮券資料)..."));
}

TEST_F(ReportPrintTest, ProductTotalsGoldenAndLayout)
{
    ProductTotalsInput in;
    in.bizDate = ReportSales::Day1;
    in.bizMchNo = "0001";
    in.selDate = ReportSales::Day1;
    in.selMchNo = "0001";
    in.selManCode = "001";
    in.selClassNo = "1";
    in.printer = printer("1");
    const ReportLines r = productTotalsReport(db(), in);
    EXPECT_TRUE(r.error.isEmpty()) << qPrintable(r.error);
    EXPECT_REPORT_GOLDEN("product_totals_set1.bin", r.printed(), '\n');
    const QStringList t = texts(r);
    EXPECT_TRUE(t.contains("  來客數: 7 人次"));
    // 45 less its allowance 3 and discount 5 share: 37; with sale 000100003's 45 and 90.
    EXPECT_TRUE(t.contains("   P001 > 4      172"));
    EXPECT_TRUE(t.contains("   X999 > 1      100"));
    EXPECT_TRUE(t.contains("Not Found.."));
    EXPECT_TRUE(t.contains("A菜包子"));
    EXPECT_TRUE(t.contains("         折扣額:       5"));
    EXPECT_TRUE(t.contains("1_早班  001    1    50"));
    EXPECT_TRUE(t.contains("2_晚班  002    2   100"));
    EXPECT_TRUE(t.contains("         >100 * 2 = 200"));

    // Another selected date: the header stays the business date's.
    in.selDate = ReportSales::Day2;
    const QStringList t2 = texts(productTotalsReport(db(), in));
    EXPECT_TRUE(t2.contains("  日  期: 115/12/15"));
    EXPECT_TRUE(t2.contains("   P001 > 1      45"));

    // The discount sums take every register, cashier and shift of the date, each value as the
    // database takes it as an integer (2.5 is 3, 0.4 is 0): as the totals inquiry shows them.
    in.selDate = ReportSales::Day1;
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, DISCOUNT, DIS_TTT) "
         "VALUES (?, '000300001', '0003', '003', '3', '10', '2.5', '1.5')",
         {ReportSales::Day1});
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, DISCOUNT, DIS_TTT) "
         "VALUES (?, '000100020', '0001', '002', '2', '10', '1.5', '0.4')",
         {ReportSales::Day1});
    const QStringList td = texts(productTotalsReport(db(), in));
    EXPECT_TRUE(td.contains("         折扣額:      10")) << qPrintable(td.join('\n'));
    EXPECT_TRUE(td.contains("         折讓額:       5"));
    // An emptied selection field selects the rows holding the empty text: here none.
    in.selManCode.clear();
    const QStringList te = texts(productTotalsReport(db(), in));
    EXPECT_TRUE(te.contains("         無資料.."));
    EXPECT_TRUE(te.filter(" > ").isEmpty());
    in.selManCode = "001";

    // No sale of the business date at the register: no view, no sections.
    in.bizMchNo = "0009";
    const QStringList t3 = texts(productTotalsReport(db(), in));
    EXPECT_TRUE(t3.contains("  來客數: 0 人次"));
    EXPECT_TRUE(t3.contains("         無資料.."));
    EXPECT_FALSE(t3.contains(".(無禮券資料)..."));
}

TEST_F(ReportPrintTest, RankingGoldenAndLayout)
{
    QList<RankingRow> rows;
    QString error;
    ASSERT_TRUE(rankingRows(db(), ReportSales::Day1, &rows, &error)) << qPrintable(error);
    const QByteArray job = rankingJob(ReportSales::Day1, "0001", kNow, rows);
    EXPECT_REPORT_GOLDEN("ranking.bin", job, '\n');
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].pdcNo, "P002");  // 30 + 150 + 60 = 240
    EXPECT_EQ(rows[0].amt, 240);
    EXPECT_EQ(rows[0].qty, 8);

    // Name field, average and the empty day.
    // A Chinese character across byte 20 leaves a blank; 200 / 3 is cut to 66.
    const QByteArray one = rankingJob("115/12/17", "0001", kNow,
                                      {{"P9", "  茶葉 ", 3, 100}, {"P8", "ABCD", 4, 1000}, {"P7", "零", 0, 5},
                                       {"P6", "ABCDEFGHIJKLMNOPQRS珍珠", 3, 200}, {"P5", "退", -3, -200}});
    const QList<QByteArray> lines = one.split('\n');
    EXPECT_EQ(lines[8], Text950::encode("茶葉  ..............") + "     3     100      33");
    EXPECT_EQ(lines[9], QByteArray("ABCD  ..............") + "     4    1000     250");
    EXPECT_TRUE(lines[10].endsWith("     0       5       0"));
    EXPECT_EQ(lines[11], QByteArray("ABCDEFGHIJKLMNOPQRS ") + "     3     200      66");
    EXPECT_EQ(lines[12], Text950::encode("退  ................") + "    -3    -200      66");
    const QByteArray empty = rankingJob("115/12/17", "0001", kNow, {});
    EXPECT_TRUE(empty.contains(Text950::encode("         無資料..\n")));
    EXPECT_FALSE(empty.contains(Text950::encode("銷售量:")));
    EXPECT_TRUE(empty.endsWith(QByteArray("\n\n\n\x1d\x21\x00\n\n\n\n\x1d\x56\x01\n", 14)));
}
