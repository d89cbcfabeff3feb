// The line-by-line paper's owner on a scratch database of its own: each item printed when the
// next one starts, numbers taken as pages open, the rest printed by the settle, the end of an
// interrupted sale, the differences of repriced printed lines, and what a start after a stop
// finds (the state read back, an unconfirmed take, a damaged state, a stored sale due).
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "output/InvoicePaper.h"
#include "output/InvoicePrint.h"
#include "sale/ShetRules.h"
#include "tests/output/InvoiceGolden.h"
#include "tests/support/PrintedQueue.h"

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// A stop of the station at the instant the roll's write came back: the act goes no further.
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};

class InvoicePaperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("paper_test"));
        db.setDatabaseName(dir.filePath(QStringLiteral("tmp.db")));
        ASSERT_TRUE(db.open());
        QString error;
        for (const char* t : {"Pos_Data", "MMS_Data", "Prn_Data", "Prn_Data3"})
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
        s.nextInvNo = "AB00000100";
        s.saleAmt = "90";
        s.tenders.cash = "100";
        s.tenders.change = "10";
        Inv_End_Mode = 0;
        paper.resetForTest();
        paper.load(db);
        roll.next = [this] { return number(next); };
        roll.take = [this] {
            const QString n = number(next++);
            shown = n;
            ++taken;
            if (stopAtTake)
                throw Stopped();
            return n;
        };
        roll.giveBack = [this] { --next; };
    }
    void TearDown() override
    {
        paper.resetForTest();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("paper_test"));
    }
    static QString number(int n) { return QStringLiteral("AB%1").arg(n, 8, 10, QLatin1Char('0')); }
    // A new item of the open sale at amount, entered under the number the screen shows (the
    // last one taken, else the roll's next), then the paper told of it.
    void enter(int n, const char* amount = "30", const char* tax = "應稅")
    {
        QSqlQuery q(db);
        q.prepare("INSERT INTO Pos_Data (Ord_No, PRN_Code, Bar_Code, INV_Name, Sal_Qty, U_Price, Amt, TAX_KIND, "
                  "PRN_SEND, Co_Name) VALUES (?, 'N', ?, ?, '1', ?, ?, ?, '01', ?)");
        for (const QVariant& v :
             QVariantList{QStringLiteral("%1").arg(n, 2, 10, QChar('0')), QStringLiteral("B%1").arg(n),
                          QStringLiteral("奶茶%1").arg(n), amount, amount, QString::fromUtf8(tax),
                          shown.isEmpty() ? number(next) : shown})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
        QString error;
        EXPECT_TRUE(paper.printLine(db, n, s, p, roll, &error)) << error.toStdString();
    }
    void setAmount(int n, const char* amount)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Pos_Data SET Amt = '%1' WHERE Ord_No = '%2'")
                               .arg(QString::fromLatin1(amount))
                               .arg(n, 2, 10, QChar('0'))));
    }
    InvSale saved(const char* total)
    {
        InvSale v = s;
        v.saleAmt = QString::fromLatin1(total);
        v.lines = Inv_Read_Lines(db, QStringLiteral("Pos_Data"));
        return v;
    }
    // Everything queued for the first printer, as text, and emptied.
    QStringList printed() { return readable(sentBytes(PrintedQueue::takeRows(db)), '\n'); }
    QStringList column(const char* field)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT %1 FROM Pos_Data ORDER BY Ord_No").arg(QString::fromLatin1(field)));
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // A second run of the station on the same scratch file: what the first held in memory is gone.
    InvoicePaper::StartReport restart(bool stored = false)
    {
        paper.resetForTest();
        InvoicePaper::StartReport r = paper.load(db);
        paper.finishAtStart(
            db, p, roll,
            [stored](const QJsonObject&, bool* isStored, QString*) {
                *isStored = stored;
                return true;
            },
            false, &r);
        return r;
    }

    QTemporaryDir dir;
    QSqlDatabase db;
    InvParams p;
    InvSale s;
    InvoicePaper& paper = InvoicePaper::station();
    PaperRoll roll;
    int next = 100, taken = 0;
    QString shown;
    bool stopAtTake = false;
};

}  // namespace

TEST_F(InvoicePaperTest, ThreeItemsThenSettle)
{
    enter(1);
    EXPECT_TRUE(paper.headOpen());
    EXPECT_FALSE(paper.itemsOn());
    EXPECT_EQ(taken, 1);  // the head took the invoice's number
    enter(2);
    enter(3);
    EXPECT_EQ(column("PRN_Code"), QStringList({"Y", "Y", "N"}));
    EXPECT_TRUE(paper.linePrinted("01"));
    EXPECT_FALSE(paper.linePrinted("03"));
    // The settle prints the last item and the end, with no head.
    QString error;
    ASSERT_TRUE(paper.endSettled(db, saved("90"), p, roll, &error)) << error.toStdString();
    QList<PrintQueue::Line> lines;
    for (const PrintQueue::Row& r : PrintQueue::rows(db, QString::fromLatin1(PrintQueue::First)))
        lines << PrintQueue::Line{r.text, r.echo};
    const QByteArray bytes = sentBytes(lines);
    const QByteArray golden = goldenBytes(QStringLiteral("online_three_items.bin"), bytes);
    EXPECT_EQ(readable(bytes, '\n'), readable(golden, '\n'));
    EXPECT_EQ(bytes, golden);
    EXPECT_FALSE(paper.headOpen());
    EXPECT_EQ(Inv_Head_Done, 0);  // the view follows
    EXPECT_EQ(taken, 1);
}

TEST_F(InvoicePaperTest, AFullPageTakesTheNextNumberAheadAndBreaksAtTheNextItem)
{
    for (int n = 1; n <= 8; ++n)
        enter(n);  // the eighth entry prints the seventh item: 14 lines
    EXPECT_TRUE(paper.aheadTaken());
    EXPECT_EQ(paper.aheadNo(), "AB00000101");
    EXPECT_TRUE(paper.state().intent.isEmpty());  // the take is confirmed: a start finds nothing to settle
    QStringList names(7, "AB00000100");
    names << "AB00000101";
    EXPECT_EQ(column("Co_Name"), names);
    EXPECT_FALSE(printed().contains(QStringLiteral("CO:AB00000100")));
    enter(9);  // prints the eighth item on the second page
    const QStringList t = printed();
    const int co = int(t.indexOf(QStringLiteral("CO:AB00000100")));
    ASSERT_GE(co, 0);
    EXPECT_EQ(t[co + 3], QStringLiteral("       接續頁...."));
    EXPECT_TRUE(t[t.size() - 2].startsWith(QStringLiteral("01 ")));  // the eighth item's second line
    EXPECT_FALSE(paper.aheadTaken());
    EXPECT_EQ(paper.roll().coName, "AB00000101");
    EXPECT_EQ(paper.roll().page, 2);
}

TEST_F(InvoicePaperTest, AVoidEndsThePaperWithTheBannerAndAGivenBackNumberIsTakenAgain)
{
    for (int n = 1; n <= 3; ++n)
        enter(n);
    printed();
    QString error;
    s.nextInvNo.clear();  // the paper's own number, whatever the screen shows
    ASSERT_TRUE(paper.endInterrupted(db, 3, s, p, roll, &error)) << error.toStdString();
    const QStringList t = printed();
    EXPECT_TRUE(t.join('|').contains(QStringLiteral("B3            奶茶3")));
    EXPECT_TRUE(t.contains(QStringLiteral("CO:AB00000100")));
    EXPECT_TRUE(t.contains(QStringLiteral("<12>*(中段交易)作廢發票*<14>")));
    EXPECT_FALSE(paper.headOpen());
    EXPECT_EQ(Inv_End_Mode, 0);

    // Every item of an open paper deleted: its number goes back, and the next item takes one.
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM Pos_Data"));
    enter(1);
    QSqlQuery(db).exec(QStringLiteral("DELETE FROM Pos_Data"));
    ASSERT_TRUE(paper.giveBack(db, p, roll, &error));
    EXPECT_TRUE(paper.givenBack());
    EXPECT_EQ(next, 101);
    ASSERT_TRUE(paper.giveBack(db, p, roll, &error));  // once only
    EXPECT_EQ(next, 101);
    enter(2);
    EXPECT_FALSE(paper.givenBack());
    EXPECT_EQ(paper.headNo(), "AB00000101");
    EXPECT_TRUE(paper.state().intent.isEmpty());
}

// A line that comes back with another paper's number (a recalled order) is printed and stored
// under the number of the page it goes on.
TEST_F(InvoicePaperTest, ALineIsStoredWithTheNumberOfThePageItIsPrintedOn)
{
    enter(1);
    enter(2);
    QSqlQuery(db).exec(QStringLiteral("UPDATE Pos_Data SET Co_Name = 'AB00000077' WHERE Ord_No = '02'"));
    enter(3);
    EXPECT_EQ(column("Co_Name").mid(0, 2), QStringList({"AB00000100", "AB00000100"}));
    QString error;
    ASSERT_TRUE(paper.endSettled(db, saved("90"), p, roll, &error)) << error.toStdString();
    const QStringList t = printed();
    EXPECT_TRUE(t.contains(QStringLiteral("CO:AB00000100"))) << t.join('\n').toStdString();
    EXPECT_FALSE(t.join('\n').contains(QStringLiteral("AB00000077")));
}

// A printed line repriced by a later one (a group completed) gets a difference line, always
// printed, in the sums under its tax kind; the paper adds up to what the sale stored. The tax
// sums cover every item and difference of the paper, not its last print only.
TEST_F(InvoicePaperTest, APrintedLineRepricedGetsADifferenceAndTheSumsCoverThePaper)
{
    p.A59 = "Y";
    p.MMS = "N";  // the remarks switched off: the difference still prints
    enter(1, "35");
    enter(2, "35", "免稅");
    enter(3, "35");
    setAmount(1, "30");
    enter(4, "30");  // prints line 3 and the difference of line 1
    const QStringList t = printed();
    EXPECT_TRUE(t.contains(QStringLiteral("  差額               -5T"))) << t.join('\n').toStdString();
    QString error;
    ASSERT_TRUE(paper.endSettled(db, saved("130"), p, roll, &error)) << error.toStdString();
    const QStringList end = printed();
    // 30 + 30 taxable (35, 35, -5 ... with the 30 of line 4), 35 tax-free.
    EXPECT_TRUE(end.contains(QStringLiteral("應稅:    95  未稅:   35"))) << end.join('\n').toStdString();
    EXPECT_EQ(paper.roll(), RollState());
}

TEST_F(InvoicePaperTest, TheHealthSurchargeEndsWithItsPaper)
{
    QSqlQuery(db).exec(QStringLiteral("UPDATE Pos_Data SET FREE_TAX = '10', V_Sal_Qty = '1'"));
    enter(1);
    QSqlQuery(db).exec(QStringLiteral("UPDATE Pos_Data SET FREE_TAX = '10', V_Sal_Qty = '1'"));
    enter(2);
    EXPECT_EQ(paper.roll().health, 10);
    QString error;
    ASSERT_TRUE(paper.endInterrupted(db, 0, s, p, roll, &error));
    EXPECT_EQ(paper.roll().health, 0);
    EXPECT_EQ(Hea_Tax_Tot, 0);
}

// Each change is on disk with its lines: a second run reads the state back as it was, the
// printed marks and the queue agreeing with it.
TEST_F(InvoicePaperTest, TheStateComesBackAfterAStop)
{
    for (int n = 1; n <= 3; ++n)
        enter(n);
    const InvoicePaper::State before = paper.state();
    const int queued = int(PrintQueue::rows(db, QString::fromLatin1(PrintQueue::First)).size());
    paper.resetForTest();
    EXPECT_TRUE(paper.load(db).told.isEmpty());
    EXPECT_EQ(paper.state(), before);
    EXPECT_EQ(int(PrintQueue::rows(db, QString::fromLatin1(PrintQueue::First)).size()), queued);
    EXPECT_EQ(Inv_OnLine_Open, 1);
}

// A stop right after the roll handed out a head's number, before the paper recorded it: the
// next start ends that number on a voided paper of its own; a stop before the roll moved leaves
// the number to the next head.
TEST_F(InvoicePaperTest, AStopDuringATakeEndsTheNumberOnAVoidedPaperOfItsOwn)
{
    stopAtTake = true;
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Pos_Data (Ord_No, PRN_Code, Amt) VALUES ('01', 'N', '30')")));
    QString error;
    EXPECT_THROW(paper.printLine(db, 1, s, p, roll, &error), Stopped);
    EXPECT_TRUE(printed().join(QString()).isEmpty());
    stopAtTake = false;
    const InvoicePaper::StartReport r = restart();
    const QStringList t = printed();
    EXPECT_TRUE(t.contains(QStringLiteral("CO:AB00000100"))) << t.join('\n').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("<12>*(中段交易)作廢發票*<14>")));
    EXPECT_TRUE(r.told.join(' ').contains(QStringLiteral("AB00000100")));
    EXPECT_FALSE(paper.headOpen());

    // The intent on disk, the roll not moved: nothing to end, the number stays the roll's.
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Inv_Paper SET state = replace(state, '\"intent\":\"\"', "
                                      "'\"intent\":\"take\"')")));
    ASSERT_TRUE(q.exec(QStringLiteral("UPDATE Inv_Paper SET state = replace(state, '\"intentNo\":\"\"', "
                                      "'\"intentNo\":\"AB00000101\"')")));
    restart();
    EXPECT_TRUE(printed().join(QString()).isEmpty());
    EXPECT_EQ(next, 101);
}

// A state that does not read (a disk fault, a hand edit) is told at the start, and the paper it
// may describe ends voided; the next head starts a paper of its own.
TEST_F(InvoicePaperTest, ADamagedStateIsToldAndThePaperEnded)
{
    enter(1);
    enter(2);
    printed();
    for (const char* damage : {"{\"layout\":1,\"head\":tr", "garbage", "{\"layout\":99}"}) {
        SCOPED_TRACE(damage);
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE Inv_Paper SET state = ?"));
        q.addBindValue(QByteArray(damage));
        ASSERT_TRUE(q.exec());
        const InvoicePaper::StartReport r = restart();
        EXPECT_FALSE(r.told.isEmpty());
        EXPECT_TRUE(printed().contains(QStringLiteral("<12>*(中段交易)作廢發票*<14>")));
        EXPECT_FALSE(paper.headOpen());
        EXPECT_TRUE(restart().told.isEmpty());  // told once: the state is sound again
    }
}

// A sale recorded as due before its commit: stored, the start completes its paper as its settle
// would have (the lines not printed, the end block with its number, no banner) and tells it;
// not stored, its paper ends voided.
TEST_F(InvoicePaperTest, AStartCompletesTheStoredSalesPaperAndVoidsOnlyAnUnstoredOne)
{
    for (bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        QSqlQuery(db).exec(QStringLiteral("DELETE FROM Pos_Data"));
        enter(1);
        enter(2);
        QString error;
        InvSale due = saved("60");
        due.lines[0].Co_Name = due.lines[1].Co_Name = paper.headNo();
        ASSERT_TRUE(paper.recordDue(db, due, "Inv_Prin", "Loc_Main", 0, {}, &error)) << error.toStdString();
        printed();
        const InvoicePaper::StartReport r = restart(stored);
        const QStringList t = printed();
        const QString joined = t.join('\n');
        EXPECT_EQ(joined.contains(QStringLiteral("奶茶2")), stored) << joined.toStdString();
        EXPECT_EQ(joined.contains(QStringLiteral("銷貨合計")), stored) << joined.toStdString();
        EXPECT_EQ(joined.contains(QStringLiteral("中段交易")), !stored) << joined.toStdString();
        EXPECT_EQ(r.told.join(' ').contains(QStringLiteral("補印完成")), stored);
        EXPECT_FALSE(paper.hasDue());
        EXPECT_FALSE(paper.headOpen());
    }
}
