/*
 * Fills the station's database with a small fixed set of sales whose totals the report tests
 * expect by number. The load routine describes each sale with only the values that differ from the
 * defaults. The writer turns that into a sale snapshot, has the application's own row builders
 * make the header and line rows, and inserts them. Staff, shifts, products, vouchers and states
 * the builders are not used for go in by direct SQL. Changing an amount here changes the expected
 * totals and golden files of the reports.
 */
#include "tests/reports/ReportSales.h"

#include "checkout/SaleRows.h"
#include "tests/checkout/SaleSample.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace ReportSales {

// Binds by position, so binds must follow the order of the question marks. A failed ASSERT returns
// from this function only: the test is marked failed, but the caller goes on with its next
// statement.
void exec(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.prepare(sql)) << qPrintable(q.lastError().text()) << qPrintable(sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds.at(i));
    ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text()) << qPrintable(sql);
}

namespace {

struct Line {
    // Amounts are text, as the sample line takes them. coName carries the line's invoice number,
    // so one sale can hold several.
    QString pdcNo, qty, price, amt, coName;
    double tttShare = 0, disShare = 0;
};

struct Sale {
    // The defaults place a sale in day 1, register 0001, cashier 001 and shift 1, the selection
    // most report tests use. seq has no default and must be set.
    QString date = Day1, mch = QStringLiteral("0001"), seq, man = QStringLiteral("001"), cls = QStringLiteral("1");
    QList<Line> lines;
    QString cash = QStringLiteral("0"), visa = QStringLiteral("0"), visaMode = QStringLiteral("1"),
            give = QStringLiteral("0"), pdcShet = QStringLiteral("0"), change = QStringLiteral("0"),
            consumer = QStringLiteral("0"), disCount = QStringLiteral("0"), disTtt = QStringLiteral("0");
    QString invoice = QStringLiteral("Y"), kind = QStringLiteral("7"), icCard;
    QString tabMain = QStringLiteral("Loc_Main"), tabMast = QStringLiteral("Loc_Mast");
};

void write(QSqlDatabase db, const Sale& x)
{
    // Starts from the sample sale, so a snapshot field not assigned below keeps the sample's
    // value.
    SaleSnapshot s = sampleSale(0);
    s.Edit1 = x.date;
    s.Edit6 = x.mch;
    s.Edit2 = x.seq;
    s.Edit4 = x.man;
    s.Edit8 = x.cls;
    s.Edit3 = x.invoice;
    s.Ed_Inv3_SW = x.kind;
    s.Tab_Main = x.tabMain;
    s.Tab_Mast = x.tabMast;
    s.IC_Card_No = x.icCard;
    qint64 total = 0;
    int ord = 0;
    // The header total is summed from the lines, so the two cannot disagree: the first sale gives
    // 90 + 30 = 120.
    for (const Line& l : x.lines) {
        SaleRecord r = sampleLine(++ord, l.pdcNo, l.qty, l.price, l.amt);
        r.set("Co_Name", l.coName);
        r.set("TTT_Share", l.tttShare);
        r.set("Dis_Share", l.disShare);
        r.set("Dis_Amt", 0.0);
        static const QHash<QString, QString> names = {{"P001", QStringLiteral("珍珠奶茶")}, {"P002", QStringLiteral("紅茶")},
                                                      {"P003", QStringLiteral("A菜包子")}, {"X999", QStringLiteral("神秘商品")}};
        // A code outside the table gets an empty name.
        r.set("Pdc_Name", names.value(l.pdcNo));
        s.lines << r;
        total += l.amt.toLongLong();
    }
    const QString t = QString::number(total);
    // The same total goes into four header fields without taking off discount or allowance; sale
    // 00008 keeps 45 here although its cash is 37.
    s.La_Sal_Amt = t;
    s.La_DisCount = x.disCount;
    s.La_DisTTT = x.disTtt;
    s.La_Rel_Sal = t;
    s.Ed_AccTOT = t;
    s.La_Cash = x.cash;
    s.La_Visa = x.visa;
    s.La_Visa_Mode = x.visaMode;
    s.La_Give = x.give;
    s.La_PdcShet = x.pdcShet;
    s.La_Consumer = x.consumer;
    s.La_Change = x.change;
    s.La_Rel_Rcv = t;
    const SaleRowResult h = saleHeaderRow(s);
    // Checked before the insert, so a header that cannot be built leaves no rows of this sale
    // behind.
    ASSERT_TRUE(h.ok()) << qPrintable(s.salNo());
    exec(db, saleInsertSql(s.Tab_Main, h.row.columns), h.row.values);
    for (const SaleRecord& l : s.lines) {
        const SaleRowResult r = saleLineRow(s, l);
        ASSERT_TRUE(r.ok()) << qPrintable(s.salNo());
        exec(db, saleInsertSql(s.Tab_Mast, r.row.columns), r.row.values);
    }
}

}  // namespace

void load(QSqlDatabase db)
{
    exec(db, "INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('001', '王小明', '1111', 'N')");
    exec(db, "INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('002', '陳大文', '2222', 'Y')");
    exec(db, "INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
    exec(db, "INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('2', '晚班')");
    exec(db, "INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, PD_DEPID, PD_DEPNAME) VALUES ('01', '茶類', 'D1', '飲料部')");
    exec(db, "INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, PD_DEPID, PD_DEPNAME) VALUES ('02', '點心', 'D2', '食品部')");
    // X999 is left out on purpose of this list: sales and deleted lines use it as the product that
    // the product table does not know.
    const char* products[][4] = {{"P001", "珍珠奶茶", "01", "45"}, {"P002", "紅茶", "01", "30"}, {"P003", "A菜包子", "02", "25"}};
    for (const auto& p : products)
        exec(db, "INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PDC_NAME, PDC_TYPE, STD_PRICE) VALUES (?, ?, ?, ?, ?)",
             {QString::fromUtf8(p[0]), QStringLiteral("471") + QString::fromUtf8(p[0]), QString::fromUtf8(p[1]),
              QString::fromUtf8(p[2]), QString::fromUtf8(p[3]).toDouble()});

    Sale s1;
    s1.seq = "00001";
    s1.lines = {{"P001", "2", "45", "90", "AB12345248"}, {"P002", "1", "30", "30", "AB12345248"}};
    s1.cash = "200";
    // 200 paid less 80 change is the sale's 120.
    s1.change = "80";
    write(db, s1);
    Sale s2;
    s2.seq = "00002";
    s2.lines = {{"P003", "3", "25", "75", "AB12345249"}};
    s2.visa = "75";
    // Modes 1, 2 and 3 on this and the next two sales put 75, 45 and 50 on three different card
    // lines of the detail report.
    s2.visaMode = "1";
    write(db, s2);
    Sale s3;
    s3.seq = "00003";
    s3.lines = {{"P001", "1", "45", "45", "AB12345250"}};
    s3.visa = "45";
    s3.visaMode = "2";
    write(db, s3);
    Sale s4;
    s4.seq = "00004";
    s4.lines = {{"X999", "1", "100", "100", "AB12345251"}};
    s4.visa = "50";
    s4.visaMode = "3";
    // Two tenders share this sale: 50 by card and 50 by gift voucher make its 100.
    s4.give = "50";
    write(db, s4);
    Sale s5;
    s5.seq = "00005";
    s5.lines = {{"P002", "5", "30", "150", "AB12399001"}};
    s5.pdcShet = "150";
    s5.icCard = "AB12";
    s5.kind = "3";
    write(db, s5);
    Sale s8;
    s8.seq = "00008";
    // The last two values are the allowance share 3 and the discount share 5, so 45 - 3 - 5 leaves
    // the 37 paid in cash.
    s8.lines = {{"P001", "1", "45", "45", "AB12345252", 3, 5}};
    s8.cash = "37";
    s8.disCount = "5";
    s8.disTtt = "3";
    write(db, s8);
    // Spoiled after the normal write, to give the reports an amount that is not a number. It
    // counts as 0, so the shift's sales come to 120 + 75 + 45 + 100 + 150 = 490.
    exec(db, "UPDATE LOC_MAIN SET SAL_AMT = '4a5' WHERE SAL_DATE = ? AND SAL_NO = '000100008'", {Day1});
    Sale s6;
    s6.seq = "00006";
    // Another cashier and shift: the detail report of cashier 001 leaves this sale out of its
    // count but still lists its consumption voucher.
    s6.man = "002";
    s6.cls = "2";
    s6.lines = {{"P001", "1", "45", "45", "AB12345253"}};
    s6.consumer = "45";
    s6.invoice = "N";
    write(db, s6);
    Sale s7;
    s7.seq = "00007";
    s7.mch = "0002";
    s7.man = "002";
    s7.cls = "2";
    s7.lines = {{"P002", "2", "30", "60", "AC00000001"}};
    s7.cash = "60";
    write(db, s7);
    Sale ret;
    ret.seq = "00009";
    // Returns go to their own tables with negative quantity and amount, so they stay out of the
    // normal sales totals.
    ret.tabMain = "Loc_Rtn";
    ret.tabMast = "Loc_RtnM";
    ret.lines = {{"P001", "-1", "45", "-45", ""}};
    ret.cash = "-45";
    write(db, ret);
    Sale training;
    training.seq = "00010";
    training.tabMain = "Loc_Main_TEST";
    training.tabMast = "Loc_Mast_Test";
    training.lines = {{"P002", "1", "30", "30", "AB12345254"}};
    training.cash = "30";
    write(db, training);
    Sale voided;
    voided.seq = "00011";
    voided.tabMain = "Loc_MaiD";
    voided.tabMast = "Loc_MasD";
    // Two invoice numbers in one sale: the report must count two voided invoices for a single
    // voided sale of 120.
    voided.lines = {{"P001", "2", "45", "90", "AB12345300"}, {"P002", "1", "30", "30", "AB12345301"}};
    voided.cash = "120";
    write(db, voided);
    // The cancel date is set afterwards because Sale has no field for it.
    exec(db, "UPDATE LOC_MAID SET CAN_DATE = ? WHERE SAL_NO = '000100011'", {Day1});
    Sale next;
    next.date = Day2;
    // Repeats day 1's first number, so a query that leaves out the date would mix the two sales.
    next.seq = "00001";
    next.lines = {{"P001", "1", "45", "45", "AB12345255"}};
    next.cash = "45";
    write(db, next);

    // Deleted lines, vouchers, coupons and an earlier day's void.
    exec(db, "INSERT INTO LOC_DELE (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT) VALUES (?, '000100003', '01', "
             "'P002', '3', ' 25.0', '75')", {Day1});
    // The price has a leading blank and a decimal part, and the report must still print it as 10.
    exec(db, "INSERT INTO LOC_DELE (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT) VALUES (?, '000100003', '02', "
             "'X999', '1', ' 10.0', '10')", {Day1});
    exec(db, "INSERT INTO LOC_GIVE (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
             "VALUES (?, '000100004', '001', '1', 50, 1, 50)", {Day1});
    // Belongs to cashier 002, so it must be missing from the shift list of 001 yet appear in the
    // product totals as 100 * 2 = 200.
    exec(db, "INSERT INTO LOC_GIVE (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
             "VALUES (?, '000200007', '002', '2', 100, 2, 200)", {Day1});
    exec(db, "INSERT INTO LOC_DISROL (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
             "VALUES (?, '000100001', '001', '1', 10, 1, 10)", {Day1});
    exec(db, "INSERT INTO POS_COST (SAL_DATE, SAL_NO) VALUES (?, '000100001')", {Day1});
    // Sold on 115/12/14 but cancelled on day 1. Its number also belongs to a day 1 sale, so number
    // alone does not identify it.
    exec(db, "INSERT INTO INVOICE_CANCEL (SAL_DATE, SAL_NO, SAL_AMT, CAN_DATE, MAN_CODE, CLASS_NO, MCH_NO) "
             "VALUES ('115/12/14', '000100003', '60', ?, '001', '1', '0001')", {Day1});
}

}  // namespace ReportSales
