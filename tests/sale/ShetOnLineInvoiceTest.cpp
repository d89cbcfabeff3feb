// Line-by-line invoices over consecutive sales typed and settled on the sale screen: every
// page takes a number of its own from the roll, each number is on the paper once, and the
// stored lines carry the number of the page they were printed on.
#include "checkout/UPos_RCV.h"
#include "platform/Text950.h"
#include "tests/sale/EntryFixture.h"

#include <QApplication>
#include <QRegularExpression>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ShetOnLineInvoice : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"},
                                          {"PRN", "1"}, {"A07", "14"}, {"INV", "0"}})
            param(QString::fromLatin1(code), QString::fromUtf8(value));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
        // Three for 100 over the group M1.
        exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
             "VALUES ('M1', 'X', 3, 100, 90)");
        for (int i = 1; i <= 8; ++i)
            product(QStringLiteral("P%1").arg(i), code(i), 35, QStringLiteral("品%1").arg(i));
        create();
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        Inv_Port = 0;
        Inv_Kind = 0;
        Prn_Mode = 0;
        Inv_Next_Taken = 0;
        Inv_Del_Done = 0;
        Inv_Head_Done = 0;
        EntryFixture::TearDown();
    }
    static QString code(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }
    void settle(const QString& cash)
    {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(cash);
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        ASSERT_EQ(Sal_New, 1) << boxes().join('|').toStdString();
    }
    // A line of the group M1 at 40, put in through the line fields as the touch panels do.
    void groupLine(const QString& name)
    {
        w->clear_Sub();
        w->Ed_Pdc_No->setText(name);
        w->Ed_Bar_Code->setText(name);
        w->Ed_Pdc_Name->setText(name);
        w->Ed_Inv_Name->setText(name);
        w->Ed_Qty->setText("1");
        w->ED_Price->setText("40");
        w->Ed_Std_Price->setText("40");
        w->Ed_Std_Price_O->setText("40");
        w->ED_TAX_KIND->setText(QStringLiteral("應稅"));
        w->Ed_Sal_Code->setText(QStringLiteral("銷"));
        w->Ed_V_Code->setText("*");
        w->Ed_MMS->setText("M1");
        Tmp_Upd = 0;
        w->App_PUB();
    }
    QStringList stored(const QString& seq)
    {
        QSqlQuery q(db());
        q.prepare("SELECT CO_NAME FROM LOC_MAST WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS INTEGER)");
        q.addBindValue(QStringLiteral("0001") + seq);
        EXPECT_TRUE(q.exec());
        QStringList r;
        while (q.next())
            r << q.value(0).toString().trimmed();
        return r;
    }
    QString roll() { return scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed(); }
    // What the printer got since the last call, without the drawer kick of each save, which
    // goes through the same printer.
    QString paper()
    {
        w->Timer_PrinTimer();
        QByteArray bytes = readFile("LPT1_DOC.TXT");
        QFile::remove(file("LPT1_DOC.TXT"));
        return Text950::decode(bytes.replace(Prn_Drawer, QByteArray()));
    }
    static QStringList coLines(const QString& paper)
    {
        QStringList r;
        for (const QString& l : paper.split('\n'))
            if (l.startsWith(QLatin1String("CO:")))
                r << l;
        return r;
    }
    static int printed(const QString& paper, const QString& barCode)
    {
        return int(paper.count(QRegularExpression(QStringLiteral("(^|\n)\\*?") + barCode + QStringLiteral(" "))));
    }
};

QStringList numbers(std::initializer_list<std::pair<int, const char*>> runs)
{
    QStringList r;
    for (const auto& [count, no] : runs)
        for (int i = 0; i < count; ++i)
            r << QString::fromLatin1(no);
    return r;
}

}  // namespace

TEST_F(ShetOnLineInvoice, ConsecutiveSalesTakeEachPageItsOwnNumber)
{
    // 1. Eight two-line items on pages of 14 lines: the eighth goes onto the second page at
    // the settle, under the number taken when the seventh was printed.
    for (int i = 1; i <= 8; ++i)
        type(code(i));
    settle("300");
    EXPECT_EQ(stored("00001"), numbers({{7, "AB00000100"}, {1, "AB00000101"}}));
    EXPECT_EQ(roll(), "AB00000102");
    QString p = paper();
    EXPECT_EQ(coLines(p), QStringList({"CO:AB00000100", QStringLiteral("CO:AB00000101 共:02 頁")})) << p.toStdString();

    // 2. The next sale that fills a page takes a number for its second page too.
    for (int i = 1; i <= 8; ++i)
        type(code(i));
    settle("300");
    EXPECT_EQ(stored("00002"), numbers({{7, "AB00000102"}, {1, "AB00000103"}}));
    EXPECT_EQ(roll(), "AB00000104");
    p = paper();
    EXPECT_EQ(coLines(p), QStringList({"CO:AB00000102", QStringLiteral("CO:AB00000103 共:02 頁")})) << p.toStdString();

    // 3. The eighth item, which the next page's number was taken for, is deleted: that number
    // goes back at the settle, and only that one.
    for (int i = 1; i <= 8; ++i)
        type(code(i));
    EXPECT_EQ(roll(), "AB00000106");
    w->Key_Fun(4003);
    ASSERT_EQ(lines().size(), 7);
    settle("300");
    EXPECT_EQ(stored("00003"), numbers({{7, "AB00000104"}}));
    EXPECT_EQ(roll(), "AB00000105");
    p = paper();
    EXPECT_EQ(coLines(p), QStringList({"CO:AB00000104"})) << p.toStdString();

    // 4. A group repriced after its first lines were printed, completed by the item that
    // opens the second page: the printed lines keep their page's number and print once.
    type(code(1));
    groupLine("G1");
    groupLine("G2");
    for (int i = 2; i <= 5; ++i)
        type(code(i));
    groupLine("G3");
    ASSERT_EQ(col("TTT_Amt_N").filter(QRegularExpression("^[1-9]")).size(), 3) << col("TTT_Amt_N").join(',').toStdString();
    settle("400");
    EXPECT_EQ(stored("00004"), numbers({{7, "AB00000105"}, {1, "AB00000106"}}));
    EXPECT_EQ(roll(), "AB00000107");
    p = paper();
    EXPECT_EQ(coLines(p), QStringList({"CO:AB00000105", QStringLiteral("CO:AB00000106 共:02 頁")})) << p.toStdString();
    for (const char* g : {"G1", "G2", "G3"})
        EXPECT_EQ(printed(p, QString::fromLatin1(g)), 1) << g << p.toStdString();

    // 5. The sale after takes the next number: none was given twice.
    type(code(1));
    settle("100");
    EXPECT_EQ(stored("00005"), numbers({{1, "AB00000107"}}));
    EXPECT_EQ(roll(), "AB00000108");
    EXPECT_EQ(w->Edit10->text(), "AB00000108");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// A held sale's printed lines belong to its own paper: the next sale's first page counts from
// its own head, so three items held and eight paid put seven on page 1.
TEST_F(ShetOnLineInvoice, AHeldSalesLinesDoNotFillTheNextSalesPage)
{
    for (int i = 1; i <= 3; ++i)
        type(code(i));
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);  // hold
    ASSERT_EQ(w->Ed_Mess->text(), QStringLiteral("掛單..完畢."));
    ASSERT_TRUE(lines().isEmpty());
    const QString held = paper();
    ASSERT_EQ(coLines(held), QStringList{"CO:AB00000100"}) << held.toStdString();

    for (int i = 1; i <= 8; ++i)
        type(code(i));
    settle("300");
    EXPECT_EQ(stored("00001"), numbers({{7, "AB00000101"}, {1, "AB00000102"}}));
    QString p = paper();
    EXPECT_EQ(coLines(p), QStringList({"CO:AB00000101", QStringLiteral("CO:AB00000102 共:02 頁")})) << p.toStdString();

    // The sale after: one page, the next number.
    for (int i = 1; i <= 5; ++i)
        type(code(i));
    settle("200");
    EXPECT_EQ(stored("00002"), numbers({{5, "AB00000103"}}));
    EXPECT_EQ(roll(), "AB00000104");
    p = paper();
    EXPECT_EQ(coLines(p), QStringList{"CO:AB00000103"}) << p.toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}
