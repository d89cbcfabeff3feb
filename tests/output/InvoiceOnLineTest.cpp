// The line-by-line invoice: each item printed when the next one starts, numbers taken as
// pages open, the rest printed by the settle, and the end of an interrupted sale.
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "output/InvoiceOnLine.h"
#include "output/InvoicePrint.h"
#include "sale/ShetRules.h"
#include "tests/output/InvoiceGolden.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// Plays an open sale: enter() stores an item and print() calls the line-by-line printing, whose
// queue lines gather in out over all calls. takes is the supply of invoice numbers, so its size
// shows how many have been used.
class InvoiceOnLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("online_test"));
        db.setDatabaseName(dir.filePath(QStringLiteral("tmp.db")));
        ASSERT_TRUE(db.open());
        QString error;
        for (const char* t : {"Pos_Data", "MMS_Data"})
            ASSERT_TRUE(ScratchTables::recreate(db, *ScratchTables::find(QString::fromLatin1(t)), &error))
                << error.toStdString();
        const auto c = ShetRules::firstPrinterSet("1", 14);
        p.init = c->init;
        p.lf = c->lf;
        p.page = c->page;
        p.pageLines = c->pageLines;
        p.prnMode = 1;
        p.invKind = 0;
        p.lineMode = 0;
        s.date = "113/05/01";
        s.salNo = "00012";
        s.invSwitch = "Y";
        s.cashier = "A001";
        s.mchNo = "01";
        s.time = "10:15:30";
        // Also the first number in takes. The first item is stored before the head takes a number,
        // and so already carries the right one.
        s.nextInvNo = "AB00000100";
        s.saleAmt = "90";
        s.tenders.cash = "100";
        s.tenders.change = "10";
        Inv_Page = 0;
        Prn_Line_Count = 0;
        Inv_Head_Done = 0;
        Inv_OnLine_Open = 0;
        Inv_Prn_Busy = 0;
        Inv_Next_Taken = 0;
        Inv_Del_Done = 0;
        Inv_End_Mode = 0;
        Line_Co_Name.clear();
    }
    void TearDown() override
    {
        db.close();
        // The member must let go of the connection before it is removed, or Qt warns that it is
        // still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("online_test"));
        Inv_Head_Done = 0;
    }
    // A new item of the open sale, entered under the number Edit10 shows, then its printing.
    void enter(int n)
    {
        QSqlQuery q(db);
        q.prepare("INSERT INTO Pos_Data (Ord_No, PRN_Code, Bar_Code, INV_Name, Sal_Qty, U_Price, Amt, TAX_KIND, "
                  "PRN_SEND, Co_Name) VALUES (?, 'N', ?, ?, '1', '30', '30', ?, '01', ?)");
        // The values are bound in the order of the question marks. Ord_No is filled to two digits,
        // 01 for 1, so that sorting it as text keeps the order of entry.
        for (const QVariant& v : QVariantList{QStringLiteral("%1").arg(n, 2, 10, QChar('0')), QStringLiteral("B%1").arg(n),
                                              QStringLiteral("奶茶%1").arg(n), QStringLiteral("應稅"), s.nextInvNo})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
        // Neither the settle (1) nor a void (2): the call prints the items before this one, and
        // this one waits for the next entry.
        Inv_End_Mode = 0;
        print(n);
    }
    void print(int n)
    {
        QString error;
        // The callback both returns the number and stores it in nextInvNo, so the next item is
        // entered under it.
        out += Inv_OnLine_Lines(db, n, s, p, [this] { return s.nextInvNo = takes.takeFirst(); }, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }
    QStringList text() const { return readable(sentBytes(out), '\n'); }
    QStringList column(const char* field)
    {
        QSqlQuery q(db);
        // A column name cannot be bound as a value, so it is put into the statement's text.
        q.exec(QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY Ord_No").arg(QString::fromLatin1(field)));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
    InvParams p;
    InvSale s;
    QStringList takes{"AB00000100", "AB00000101", "AB00000102"};
    QList<PrintQueue::Line> out;
};

}  // namespace

TEST_F(InvoiceOnLineTest, ThreeItemsThenSettle)
{
    enter(1);
    EXPECT_EQ(Inv_Head_Done, 1);
    EXPECT_EQ(Inv_OnLine_Open, 0);
    EXPECT_EQ(takes.size(), 2);  // the head took the invoice's number
    const qsizetype afterHead = out.size();
    enter(2);
    // The second entry has printed the first item, while the second itself still waits.
    EXPECT_TRUE(text().join('|').contains(QStringLiteral("B1            奶茶1")));
    EXPECT_FALSE(text().join('|').contains(QStringLiteral("B2 ")));
    enter(3);
    EXPECT_EQ(column("PRN_Code"), QStringList({"Y", "Y", "N"}));
    EXPECT_GT(out.size(), afterHead);
    // The settle prints the last item and the end from the saved copy, with no head.
    InvSale saved = s;
    // Read back from the table for its print marks: Y, Y and N leave the third item to the settle.
    saved.lines = Inv_Read_Lines(db, QStringLiteral("Pos_Data"));
    Inv_End_Mode = 1;
    out += InvoiceComposer(saved, p).invoice();
    const QByteArray bytes = sentBytes(out);
    const QByteArray golden = goldenBytes(QStringLiteral("online_three_items.bin"), bytes);
    EXPECT_EQ(readable(bytes, '\n'), readable(golden, '\n'));
    EXPECT_EQ(bytes, golden);
    EXPECT_EQ(Inv_Head_Done, 0);
    // Still two numbers left, so the settle took none.
    EXPECT_EQ(takes.size(), 2);
}

TEST_F(InvoiceOnLineTest, AFullPageTakesTheNextNumberAheadAndBreaksAtTheNextItem)
{
    for (int n = 1; n <= 8; ++n)
        enter(n);  // the eighth entry prints the seventh item: 14 lines
    // Seven items of two lines fill the 14-line page. The next number is taken at once, although
    // the page is not closed until another item has to be printed.
    EXPECT_EQ(Inv_Next_Taken, 1);
    EXPECT_EQ(s.nextInvNo, "AB00000101");
    QStringList names(7, "AB00000100");
    // The eighth item was stored under the old number just before the new one was taken, so the
    // printing must have changed its row.
    names << "AB00000101";
    EXPECT_EQ(column("Co_Name"), names);
    EXPECT_FALSE(text().contains(QStringLiteral("CO:AB00000100")));
    enter(9);  // prints the eighth item on the second page
    const QStringList t = text();
    const int co = int(t.indexOf(QStringLiteral("CO:AB00000100")));
    ASSERT_GE(co, 0);
    EXPECT_EQ(t[co + 3], QStringLiteral("       接續頁...."));
    // The output ends with a line feed, which leaves an empty last entry after the split; the last
    // printed line is the one before it.
    EXPECT_TRUE(t[t.size() - 2].startsWith(QStringLiteral("01 ")));  // the eighth item's second line
    EXPECT_EQ(Inv_Next_Taken, 0);
    EXPECT_EQ(Line_Co_Name, "AB00000101");
    EXPECT_EQ(Inv_Page, 2);
}

TEST_F(InvoiceOnLineTest, AVoidEndsTheInvoiceWithTheBannerAndAGivenBackNumberIsTakenAgain)
{
    for (int n = 1; n <= 3; ++n)
        enter(n);
    // Drops what the three entries printed, so the checks below see the lines of the void alone.
    out.clear();
    Inv_End_Mode = 2;
    // Called without enter(), which would add a row and set the end mode back to 0. The waiting
    // third item is printed first, then the number and the banner.
    print(3);
    const QStringList t = text();
    EXPECT_TRUE(t.join('|').contains(QStringLiteral("B3            奶茶3")));
    EXPECT_TRUE(t.contains(QStringLiteral("CO:AB00000100")));
    EXPECT_TRUE(t.contains(QStringLiteral("<12>*(中段交易)作廢發票*<14>")));
    EXPECT_EQ(out.last().text, QByteArray("\x0c"));
    EXPECT_EQ(Inv_Head_Done, 0);
    // The printing puts the mode back itself, so the void does not carry over to the next item.
    EXPECT_EQ(Inv_End_Mode, 0);

    // Every item of an open invoice was deleted and its number went back: the next item takes one.
    Inv_Head_Done = 1;
    // With the head still marked as printed, this flag is what makes the next entry take a number;
    // the entry then clears it, so one number is taken and not one for each item.
    Inv_Del_Done = 1;
    const qsizetype before = takes.size();
    enter(4);
    EXPECT_EQ(takes.size(), before - 1);
    EXPECT_EQ(Inv_Del_Done, 0);
}
