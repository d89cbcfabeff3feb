// What the shift and day reports share: stored values, report lines, invoice ranges, the
// report views and the name look-ups, over the saved-sales fixture.
#include "reports/InvoiceRanges.h"
#include "reports/RecordedShifts.h"
#include "reports/ReportLines.h"
#include "reports/ReportNames.h"
#include "reports/ReportText.h"
#include "reports/ReportViews.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "sale/ListRows.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>
#include <QSqlQuery>

using ReportText::Number;

// Each stored text is read by value() and printed again by shortest(), so reading and printing are
// checked as a pair; whole() is checked on the same text. It drops the fraction towards zero:
// "-2.50" gives -2, where rounding down would give -3.
TEST(ReportText, StoredValuesAreExactAndNonNumbersCountZero)
{
    // A text counts only if all of it is a plain number. "4a5" gives 0, not its leading 4, and
    // "1e3" gives 0 although a floating-point parser would read 1000. The empty text is 0 as well.
    struct Case {
        const char* stored;
        const char* shortest;
        qint64 whole;
    } cases[] = {
        {" 45.0", "45", 45}, {"12.5", "12.5", 12}, {"-3", "-3", -3}, {"-2.50", "-2.5", -2},
        {"4a5", "0", 0},     {"", "0", 0},         {"1e3", "0", 0},  {"0.125", "0.125", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReportText::shortest(ReportText::value(QString::fromUtf8(c.stored))), QString::fromUtf8(c.shortest))
            << c.stored;
        EXPECT_EQ(ReportText::whole(QString::fromUtf8(c.stored)), c.whole) << c.stored;
    }
    // A stored double column and a sum that floating point would not keep exact.
    EXPECT_EQ(ReportText::shortest(ReportText::value(QVariant(1.5))), "1.5");
    // The sum relies on a new Number starting at zero. Added up as doubles, ten times 0.1 gives
    // 0.9999999999999999, so the "1" below shows that the digits are kept in decimal.
    Number sum;
    for (int i = 0; i < 10; ++i)
        sum += ReportText::value(QStringLiteral("0.1"));
    EXPECT_EQ(ReportText::shortest(sum), "1");
    // The three kinds of operand mix in one expression: an integer, a stored text and a double
    // column, 50 - 5 - 3 = 42.
    EXPECT_EQ(ReportText::shortest(Number(50) - ReportText::value(QStringLiteral("5")) - ReportText::value(QVariant(3.0))), "42");
}

TEST(ReportLines, TextEmptyCommandAndFigureLinesAsQueued)
{
    // The length is given because the last byte is zero: built from the bare literal, the array
    // would end before it and the prefix would be two bytes long. This prefix opens each line
    // below except the command, which goes out as given.
    ReportLines r(QByteArray("\x1b\x21\x00", 3));
    r.text(QStringLiteral("合計"));
    r.empty();
    r.command(QByteArray("\x1b\x40", 2));
    r.amount(9, QStringLiteral("銷售額:"), QStringLiteral("123"));
    r.amount(5, QString() + QStringLiteral("信用卡:"), QStringLiteral("123456789"));
    r.count(9, QStringLiteral("刪除數:"), 2);
    const QList<PrintQueue::Line>& l = r.lines();
    // One call makes one line, so l[n] belongs to the n-th call counted from zero. The size stops
    // the test here if it is wrong, before an index runs past the list.
    ASSERT_EQ(l.size(), 6);
    EXPECT_EQ(l[0].text, QByteArray("\x1b\x21\x00", 3) + Text950::encode(QStringLiteral("合計")));
    EXPECT_EQ(l[0].echo, QByteArray("\r\n"));
    EXPECT_EQ(l[1].text, QByteArray("\x1b\x21\x00", 3));
    EXPECT_EQ(l[2].text, QByteArray("\x1b\x40", 2));
    EXPECT_TRUE(l[2].echo.isEmpty());
    // 9 blanks and a 7-byte caption: 16 bytes, then the amount in 8.
    EXPECT_EQ(l[3].text.mid(3), QByteArray(9, ' ') + Text950::encode(QStringLiteral("銷售額:")) + "     123");
    // A figure wider than its column is printed whole.
    EXPECT_EQ(l[4].text.mid(3), QByteArray(5, ' ') + Text950::encode(QStringLiteral("信用卡:")) + "123456789");
    // The count stands right-aligned in five columns, four blanks and the 2, and the unit follows
    // it. mid(3) skips the prefix.
    EXPECT_EQ(l[5].text.mid(3), QByteArray(9, ' ') + Text950::encode(QStringLiteral("刪除數:")) + "    2"
                                    + Text950::encode(QStringLiteral(" 筆")));
}

// The answer is a text, and an empty one means there is nothing to tell. A first number of 0 or
// below gives a text even when the second is 0; with a positive first number, 1 and 3 give one
// while 7 and 2 do not.
TEST(ReportLines, UndrainedQueueIsNamed)
{
    EXPECT_FALSE(reportQueueUndrained(0, 0).isEmpty());
    EXPECT_FALSE(reportQueueUndrained(-1, 1).isEmpty());
    EXPECT_FALSE(reportQueueUndrained(1, 3).isEmpty());
    EXPECT_TRUE(reportQueueUndrained(1, 0).isEmpty());
    EXPECT_TRUE(reportQueueUndrained(7, 2).isEmpty());
}

namespace {

// Both ends are included: 0 to 119 makes 120 numbers, AB12345000 to AB12345119. Padding does not
// cut, so a value above 999 would make the number longer than ten characters.
QStringList numbers(const QString& head, int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << head + QString::number(i).rightJustified(3, '0');
    return out;
}

// Sends the ranges through the same line builder as the reports and decodes the bytes, so the
// cases can compare printed text. The empty prefix keeps printer codes out of it.
QStringList rangeLines(const QList<InvRange>& ranges)
{
    // Braces are needed: with round brackets this would declare a function named r.
    ReportLines r{QByteArray()};
    appendInvoiceRanges(r, ranges);
    QStringList out;
    for (const PrintQueue::Line& l : r.lines())
        out << Text950::decode(l.text);
    return out;
}

}  // namespace

// A roll runs from the first number met to the last one met, not from lowest to highest: 010, 003,
// 005 prints 010->005 with a count of 3. Callers must therefore pass the numbers in sale order.
// 249 and 250 fall into different rolls, and a roll of one number leaves its end blank.
TEST(InvoiceRanges, RollsInSaleOrder)
{
    // One table checks the grouping and the printing together. A list opens with a blank line and
    // the caption and closes with the rule; without ranges nothing is printed, not even the
    // caption.
    struct Case {
        const char* what;
        QStringList numbers;
        QStringList lines;
    } cases[] = {
        {"one roll of 120", numbers("AB12345", 0, 119),
         {"", "起-迄發票..", " AB12345000->119 120 張", "------------------------"}},
        {"across two rolls", numbers("AB12345", 248, 252),
         {"", "起-迄發票..", " AB12345248->249   2 張", " AB12345250->252   3 張", "------------------------"}},
        {"one number", {"AB12345777"}, {"", "起-迄發票..", " AB12345777->   1 張", "------------------------"}},
        {"repeats and empty numbers count once, the last met closes the roll",
         {"AB12345010", "AB12345010", "", "AB12345003", "AB12345005", "AB12345005"},
         {"", "起-迄發票..", " AB12345010->005   3 張", "------------------------"}},
        {"heads in index order", {"CD00000001", "AB12345001"},
         {"", "起-迄發票..", " AB12345001->   1 張", " CD00000001->   1 張", "------------------------"}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rangeLines(invoiceRanges(c.numbers)), c.lines) << c.what;
}

// Blanks and a leading zero in the setting do not matter: "02" and " 3 " still find their names. A
// setting without a name gives back the second argument as it is, even when that is empty.
TEST(ReportNames, AcquirerByBankSetting)
{
    EXPECT_EQ(ReportNames::visaName("1", "x"), "台新");
    EXPECT_EQ(ReportNames::visaName("02", "x"), "聯合");
    EXPECT_EQ(ReportNames::visaName(" 3 ", "x"), "中國");
    EXPECT_EQ(ReportNames::visaName("4", "x"), "x");
    EXPECT_EQ(ReportNames::visaName("A", ""), "");
}

class ReportSalesTest : public StationFixture {
protected:
    void SetUp() override
    {
        // The base comes first because load() writes through the db() it provides. The sales are
        // loaded again for each test.
        StationFixture::SetUp();
        ReportSales::load(db());
    }
};

TEST_F(ReportSalesTest, InvoiceNumbersOfTwoPartInvoicesOnly)
{
    QStringList out;
    QString error;
    ASSERT_TRUE(invoiceNumbers(db(), {"5", ReportSales::Day1, "0001", "", ""}, &out, &error)) << qPrintable(error);
    // Kind 3 (AB12399001), no invoice (000100006), other registers, modes and days stay out; a
    // number carried by two lines of a sale comes once.
    EXPECT_EQ(out, QStringList({"AB12345248", "AB12345249", "AB12345250", "AB12345251", "AB12345252"}));
    ASSERT_TRUE(invoiceNumbers(db(), {"9", ReportSales::Day1, "0002", "002", "2"}, &out, &error));
    // The list still held the five numbers of the first call, so this also shows that a call
    // replaces the list and does not add to it.
    EXPECT_EQ(out, QStringList({"AC00000001"}));
    // No matching sale is a success with an empty list; false is kept for errors, so callers must
    // test both.
    ASSERT_TRUE(invoiceNumbers(db(), {"9", ReportSales::Day1, "0002", "001", "2"}, &out, &error));
    EXPECT_TRUE(out.isEmpty());
    ASSERT_TRUE(invoiceNumbers(db(), {"4", ReportSales::Day1, "0001", "", ""}, &out, &error));
    EXPECT_TRUE(out.isEmpty());
    // The ranges are kept in the scratch table.
    ASSERT_TRUE(DM->NewTable_Inv_Prin());
    // 248 and 250 lie on both sides of the roll boundary, which makes two ranges of one number
    // each.
    QList<InvRange> ranges = invoiceRanges(QStringList{"AB12345248", "AB12345250"});
    ASSERT_TRUE(storeInvoiceRanges(DM->Tmp_Database(), ranges, &error)) << qPrintable(error);
    // Storing the same ranges again must replace the earlier rows. The query below finds two rows,
    // where adding would have left four.
    ASSERT_TRUE(storeInvoiceRanges(DM->Tmp_Database(), ranges, &error));
    QSqlQuery q(DM->Tmp_Database());
    ASSERT_TRUE(q.exec("SELECT Inv_S, Inv_Key, sData, eData, iQty FROM Inv_Prin ORDER BY Inv_S, Inv_Key"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "1");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), "2");
    EXPECT_EQ(q.value(4).toInt(), 1);
    EXPECT_FALSE(q.next());
}

TEST_F(ReportSalesTest, ViewPos2JoinsDepartmentsAndKeepsUnknownProducts)
{
    QList<ViewPos2Row> rows;
    QString error;
    // The nine lines are the seven of cashier 001 on register 0001, the consumption voucher sale
    // 000100006 and 000200007 of the other register.
    ASSERT_TRUE(ReportViews::viewPos2(db(), ReportSales::Day1, &rows, &error)) << qPrintable(error);
    // Every line of the day in Loc_Main/Loc_Mast, whatever the register; not the return,
    // training or voided sales, nor the second day.
    ASSERT_EQ(rows.size(), 9);
    const ViewPos2Row& first = rows[0];
    EXPECT_EQ(first.SAL_NO, "000100001");
    EXPECT_EQ(first.PDC_NO, "P001");
    EXPECT_EQ(first.PD_DEPID, "D1");
    EXPECT_EQ(first.PD_DEPNAME, "飲料部");
    EXPECT_EQ(ReportText::shortest(first.U_PRICE), "45");
    EXPECT_EQ(ReportText::shortest(first.SAL_QTY), "2");
    // X999 has no product row, yet its line must stay, with type and department empty; otherwise
    // its money would be missing from the totals. The iterator is checked against the end before
    // it is used.
    const auto unknown = std::find_if(rows.begin(), rows.end(), [](const ViewPos2Row& r) { return r.PDC_NO == "X999"; });
    ASSERT_NE(unknown, rows.end());
    EXPECT_TRUE(unknown->PDC_TYPE.isEmpty());
    EXPECT_TRUE(unknown->PD_DEPID.isEmpty());
    // The special-price allowance: (base 45 - price 40) * 3 + 2.5 = 17.5, rounded away from zero.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("UPDATE LOC_MAST SET U_PRICE = ' 40.0', SAL_QTY = '3', TTT_AMT_N = 2.5 "
                       "WHERE SAL_DATE = '115/12/15' AND SAL_NO = '000100003'"));
    ASSERT_TRUE(ReportViews::viewPos2(db(), ReportSales::Day1, &rows, &error));
    // The search takes the first match, so it would meet the old row if the second call had added
    // to the list instead of refilling it.
    const auto s3 = std::find_if(rows.begin(), rows.end(), [](const ViewPos2Row& r) { return r.SAL_NO == "000100003"; });
    ASSERT_NE(s3, rows.end());
    EXPECT_EQ(s3->iSPC_AMT, 18);
}

TEST_F(ReportSalesTest, ViewPosFiltersTheSelection)
{
    QList<ViewPosRow> rows;
    QString error;
    ASSERT_TRUE(ReportViews::viewPos(db(), ReportSales::Day1, {"0001", "001", "1"}, &rows, &error)) << qPrintable(error);
    QStringList sales;
    for (const ViewPosRow& r : rows)
        sales << r.SAL_NO + ":" + r.PDC_NO;
    // Lines come in sale order, then line order. 000100006 is left out by its cashier and shift,
    // 000200007 by its register.
    EXPECT_EQ(sales, QStringList({"000100001:P001", "000100001:P002", "000100002:P003", "000100003:P001",
                                  "000100004:X999", "000100005:P002", "000100008:P001"}));
    // The last row is the only line of 000100008, so it carries that sale's whole allowance of 3.
    EXPECT_EQ(ReportText::shortest(rows.last().TTT_SHARE), "3");
    // A quote in the date is a value like any other.
    ASSERT_TRUE(ReportViews::viewPos(db(), "1' OR 'a'=", {}, &rows, &error)) << qPrintable(error);
    EXPECT_TRUE(rows.isEmpty());
}

TEST_F(ReportSalesTest, NamesOfCashiersAndShifts)
{
    QString name, error;
    ASSERT_TRUE(ReportNames::manName(db(), "002", &name, &error));
    EXPECT_EQ(name, "陳大文");
    // An unknown code is not an error: the call succeeds and gives eight asterisks. They also
    // replace the name left from the call before.
    ASSERT_TRUE(ReportNames::manName(db(), "099", &name, &error));
    EXPECT_EQ(name, "********");
    ASSERT_TRUE(ReportNames::className(db(), "1", &name, &error));
    EXPECT_EQ(name, "早班");
    ASSERT_TRUE(ReportNames::className(db(), "3", &name, &error));
    EXPECT_EQ(name, "********");
}

// The shifts are kept in memory: the statement that read them has ended with its transaction.
TEST_F(ReportSalesTest, RecordedShiftsEndOnTheLatestDay)
{
    ListRows m;
    QString error;
    ASSERT_TRUE(RecordedShifts::load(db(), &m, &error)) << qPrintable(error);
    // Counts the other transactions of this connection. The counting statement runs in a
    // transaction of its own, which is excluded, so a read left open by load() would show as 1.
    QSqlQuery open(db());
    ASSERT_TRUE(open.exec("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
                          "AND MON$TRANSACTION_ID <> CURRENT_TRANSACTION") &&
                open.next());
    EXPECT_EQ(open.value(0).toInt(), 0);
    ASSERT_EQ(m.rowCount(), 4);  // day 1: 001/1, 002/2 on two registers; day 2: 001/1
    const RecordedShifts::Row last = RecordedShifts::rowAt(&m, m.rowCount() - 1);
    EXPECT_EQ(last.SAL_DATE, ReportSales::Day2);
    EXPECT_EQ(last.MAN_CODE, "001");
    const RecordedShifts::Row second = RecordedShifts::rowAt(&m, 1);
    EXPECT_EQ(second.CLASS_NO, "2");
    EXPECT_EQ(second.MCH_NO, "0001");
    // An index past the end gives an empty row, so callers can tell it by the empty date.
    EXPECT_TRUE(RecordedShifts::rowAt(&m, 9).SAL_DATE.isEmpty());
}
