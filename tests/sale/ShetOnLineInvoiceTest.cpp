// Line-by-line invoices over consecutive sales typed and settled on the sale screen: every
// page takes a number of its own from the roll, each number is on the paper once, and the
// stored lines carry the number of the page they were printed on.
#include "app/SignalShutdown.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/ScriptedDialogs.h"
#include "core/ui/GradBtn.h"
#include "output/CupLabel.h"
#include "output/PrintQueue.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "reports/InvoiceRanges.h"
#include "reports/SavedSaleVoid.h"
#include "reports/VoidedSales.h"
#include "sale/Chk_MchIP.h"
#include "office/UVip_Inqu.h"
#include "tests/sale/ChildStation.h"
#include "tests/sale/EntryFixture.h"
#include "tests/support/CutDisk.h"
#include "tests/support/FakeLabelPrinter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QThread>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ShetOnLineInvoice : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"},
                                          {"PRN", "1"}, {"A07", "14"}, {"INV", "0"}, {"K26", "Y"},
                                          {"B15", "0"}})
            param(QString::fromLatin1(code), QString::fromUtf8(value));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
        // Three for 100 over the group M1.
        exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
             "VALUES ('M1', 'X', 3, 100, 90)");
        for (int i = 1; i <= 8; ++i)
            product(QStringLiteral("P%1").arg(i), code(i), 35, QStringLiteral("品%1").arg(i));
        start();
    }
    // The sale screen as the program's start makes it.
    void start()
    {
        create();
        w->show();
        QApplication::setActiveWindow(w);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        InvoicePapers::forgetPrinterState();
        Chg_Mode = 0;
        Tab_Main = Sign_Tab_Main = QStringLiteral("Loc_Main");
        Tab_Mast = Sign_Tab_Mast = QStringLiteral("Loc_Mast");
        EntryFixture::TearDown();
    }
    static QString code(int i) { return itemCode(i); }
    // Signs on as the sign-on timer does, without arming it again.
    void signOn()
    {
        w->Timer_OpenTimer();
        w->Timer_Open->stop();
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
        bool read = false;
        const QStringList r = InvoicePapers::storedNumbers(db(), QStringLiteral("0001") + seq, QStringLiteral("LOC_MAST"), &read);
        EXPECT_TRUE(read);
        return r;
    }
    QString roll() { return scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed(); }
    // Settles a sale of the given number of items on cash and returns its stored lines' numbers.
    QStringList sell(int items)
    {
        for (int i = 1; i <= items; ++i)
            type(code(i));
        const QString seq = w->Edit2->text();
        settle("500");
        return stored(seq);
    }
    // What the printer got since the last call, without the drawer kick of each save, which
    // goes through the same printer.
    QString paper()
    {
        w->Timer_PrinTimer();
        return InvoicePapers::take(file("LPT1_DOC.TXT"));
    }
    static QStringList coLines(const QString& paper) { return InvoicePapers::coLines(paper); }
    static int printed(const QString& paper, const QString& barCode) { return InvoicePapers::printed(paper, barCode); }
    // Settles the open sale of items 1 to n on cash (stored under seq, else the sale's own
    // number): each item is printed once on a paper that ends with the one number, which every
    // stored line carries.
    void settleUnder(int n, const QString& number, QString seq = {})
    {
        if (seq.isEmpty())
            seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(stored(seq).join(' ').toStdString(), QStringList(n, number).join(' ').toStdString());
        const QString p = paper();
        EXPECT_EQ(coLines(p).join('|').toStdString(), ("CO:" + number).toStdString()) << p.toStdString();
        for (int i = 1; i <= n; ++i)
            EXPECT_EQ(printed(p, code(i)), 1) << i << p.toStdString();
    }
    // The station run in a child process on this folder, its items typed (and, with settle,
    // settled on cash), then killed with SIGKILL: once typed, or while the print choice waits.
    // *out gets what the child printed; the data module is connected again after.
    void killChild(int items, bool settle, QByteArray* out);
    // The station run in a child process (the test `filter` of this program, with env) on the
    // program folder until it prints its READY line and `at` (when given) holds too, then stopped
    // with signo; afterStop runs once it has ended; as killChild. The wait runs this process's
    // events, so a fake device here answers the child.
    void stopChild(QProcessEnvironment env, const QString& filter, int signo, QByteArray* out,
                   const std::function<bool()>& at = {}, const std::function<void()>& afterStop = {});
    // The data module connected (again) on the program folder.
    void reconnect()
    {
        DM = new TDM();
        int code = 0;
        ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    }
    int rounds = 0;
};

// The roll's number n places after AB00000100.
QString no(int n) { return QStringLiteral("AB%1").arg(100 + n, 8, 10, QLatin1Char('0')); }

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

// A group completed by a later line reprices lines already on the paper: the paper prints the
// difference of each as a line of its own, so its items and differences add up to what the
// customer pays and the sale stores.
TEST_F(ShetOnLineInvoice, AGroupCompletedByALaterLinePrintsTheDifferencesOfItsPrintedLines)
{
    type(code(1));
    groupLine("G1");
    groupLine("G2");
    groupLine("G3");  // three for 100: G1 (and G2) are on the paper at 40 already
    const QString seq = w->Edit2->text();
    settle("500");
    const QString p = paper();
    EXPECT_TRUE(p.contains(QStringLiteral("  差額"))) << p.toStdString();
    qint64 listed = 0;
    static const QRegularExpression amount(QStringLiteral("\\s(-?\\d+)[TN]$"));
    for (const QString& l : p.left(p.indexOf(QStringLiteral("銷貨合計"))).split('\n'))
        if (const QRegularExpressionMatch m = amount.match(l); m.hasMatch())
            listed += m.captured(1).toLongLong();
    EXPECT_EQ(listed, 135) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("銷貨合計:     135"))) << p.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SUM(CAST(AMT AS INTEGER)) FROM LOC_MAST WHERE SAL_NO = '0001%1'").arg(seq)).toLongLong(), 135);
    EXPECT_EQ(coLines(p).size(), 1) << p.toStdString();
}

// A void or a hold of an invoice whose last item fills its first page: that item and the banner
// end the paper there, and no number is taken for a second page that will not come. The next
// two sales (two pages, then one) take the following numbers, each once on the paper.
TEST_F(ShetOnLineInvoice, AVoidOrHoldOfAFullPageTakesNoNumberForAPageToCome)
{
    struct Case {
        const char* name;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"void", [this] { QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); }},
        {"hold", [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); }},
    };
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : cases) {
        // Seven two-line items: the first six are on the paper, the seventh fills the page.
        for (int i = 1; i <= 7; ++i)
            type(code(i));
        EXPECT_EQ(text(roll()), text(no(base + 1))) << c.name;
        paper();
        c.press();
        ASSERT_TRUE(lines().isEmpty()) << c.name << text(boxes().join('|'));
        QString p = paper();
        EXPECT_EQ(printed(p, code(7)), 1) << c.name << text(p);
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + no(base))) << c.name << text(p);
        EXPECT_EQ(int(p.count(InvoicePapers::kInterrupted)), 1) << c.name << text(p);
        EXPECT_EQ(text(roll()), text(no(base + 1))) << c.name;
        EXPECT_EQ(text(w->Edit10->text()), text(no(base + 1))) << c.name;

        // The sales after: two pages, then one.
        EXPECT_EQ(text(sell(8).join(' ')), text((QStringList(7, no(base + 1)) << no(base + 2)).join(' '))) << c.name;
        p = paper();
        EXPECT_EQ(text(coLines(p).join('|')),
                  text("CO:" + no(base + 1) + "|CO:" + no(base + 2) + QStringLiteral(" 共:02 頁")))
            << c.name << text(p);
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 3))) << c.name;
        p = paper();
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + no(base + 3))) << c.name << text(p);
        EXPECT_EQ(text(roll()), text(no(base + 4))) << c.name;
        base += 4;
    }
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// A held sale whose paper was ended at the hold, recalled by its button: its invoice starts
// again on a paper of its own, as item entry starts one (the head and a number of its own, every
// line printed once, page breaks and the next page's number as entered), and is settled under
// that paper's numbers. Held over one page (one more item typed after the recall) and over two.
TEST_F(ShetOnLineInvoice, ARecalledSaleIsInvoicedOnAPaperOfItsOwn)
{
    struct Case {
        int held, added;
    };
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : {Case{3, 1}, Case{8, 0}}) {
        SCOPED_TRACE(c.held);
        const int heldPages = c.held > 7 ? 2 : 1;
        for (int i = 1; i <= c.held; ++i)
            type(code(i));
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        QString p = paper();
        EXPECT_EQ(text(coLines(p).last()),
                  text("CO:" + no(base + heldPages - 1) + (heldPages > 1 ? QStringLiteral(" 共:02 頁") : QString())))
            << text(p);
        base += heldPages;
        ASSERT_EQ(text(roll()), text(no(base)));

        // The recall prints the head and every line but the last, and takes the paper's number.
        ASSERT_EQ(w->OrderInq[1]->text(), "00001");
        QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
        ASSERT_EQ(lines().size(), c.held) << text(boxes().join('|'));
        p = paper();
        for (int i = 1; i <= c.held; ++i)
            EXPECT_EQ(printed(p, code(i)), i < c.held ? 1 : 0) << i << text(p);
        EXPECT_TRUE(coLines(p).isEmpty()) << text(p);
        QStringList marks(c.held - 1, QStringLiteral("Y")), numbersOnLines(qMin(c.held, 7), no(base));
        marks << QStringLiteral("N");
        if (c.held > 7)
            numbersOnLines << no(base + 1);  // the page is full: the next page's number, taken now
        EXPECT_EQ(text(col("PRN_Code").join(' ')), text(marks.join(' ')));
        EXPECT_EQ(text(col("Co_Name").join(' ')), text(numbersOnLines.join(' ')));
        EXPECT_EQ(text(roll()), text(no(base + (c.held > 7 ? 2 : 1))));

        // An item typed after it prints the last recalled line; the settle prints the rest.
        for (int i = 1; i <= c.added; ++i)
            type(code(c.held + i));
        const QString seq = w->Edit2->text();
        settle("500");
        p += paper();
        const int items = c.held + c.added, pages = items > 7 ? 2 : 1;
        for (int i = 1; i <= items; ++i)
            EXPECT_EQ(printed(p, code(i)), 1) << i << text(p);
        const QString ends = pages == 1 ? "CO:" + no(base)
                                        : "CO:" + no(base) + "|CO:" + no(base + 1) + QStringLiteral(" 共:02 頁");
        EXPECT_EQ(text(coLines(p).join('|')), text(ends)) << text(p);
        EXPECT_EQ(text(stored(seq).join(' ')),
                  text((QStringList(qMin(items, 7), no(base)) << QStringList(items - qMin(items, 7), no(base + 1)))
                           .join(' ')));
        base += pages;
        EXPECT_EQ(text(roll()), text(no(base)));
        EXPECT_EQ(w->OrderInq[1]->text(), "");

        // The sale after takes the next number.
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base)));
        p = paper();
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + no(base)));
        ++base;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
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

// A hold right after the first item leaves the head on the paper with the number it took: the
// next sale's items go under that head and number, and the roll moves on only at the next head.
// Held and recalled at once, held over a sign-off and a sign-on, and held over a sign-off and a
// restart of the program: each time the two sales after take the head's number, then the next.
TEST_F(ShetOnLineInvoice, AHeadLeftOpenKeepsItsNumberForTheSalesAfter)
{
    param("B01", "N");
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const auto hold = [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); };
    const auto signOff = [this] {
        QTest::keyClick(w->Ed_ID, Qt::Key_F11);
        ASSERT_TRUE(w->Timer_Open->isActive()) << boxes().join('|').toStdString();
        EXPECT_EQ(readFile("Prn_Head.TXT"), QByteArray("1\r\n"));
        // The head alone, on page 1, left by the sign-off.
        const InvoicePaper::State& st = InvoicePaper::station().state();
        EXPECT_TRUE(st.roll.headOpen && st.kept && st.lines.isEmpty() && st.roll.page == 1);
    };
    struct Case {
        const char* name;
        std::function<void()> road;
        int recalled;  // lines the first sale after starts with
    };
    const Case cases[] = {
        {"hold and recall",
         [&] {
             hold();
             QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
         },
         1},
        {"hold", hold, 0},
        {"hold, sign-off and sign-on",
         [&] {
             hold();
             signOff();
             signOn();
         },
         0},
        {"hold, sign-off, restart and sign-on",
         [&] {
             hold();
             signOff();
             delete w;
             w = nullptr;
             Inv_Head_Done = 0;  // what a new process knows before it reads its files
             Inv_Head_No.clear();
             start();
             signOn();
         },
         0},
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(code(1));  // the head goes to the paper and takes its number
        ASSERT_EQ(text(roll()), text(no(base + 1)));
        c.road();
        ASSERT_EQ(lines().size(), c.recalled) << text(boxes().join('|'));
        EXPECT_EQ(text(w->Edit10->text()), text(no(base)));
        EXPECT_EQ(text(roll()), text(no(base + 1)));
        EXPECT_TRUE(coLines(paper()).isEmpty());

        // The first sale after goes under the open head, the second takes the next number.
        for (int i = c.recalled + 1; i <= 2; ++i)
            type(code(i));
        settleUnder(2, no(base));
        EXPECT_EQ(text(roll()), text(no(base + 1)));
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 1)));
        EXPECT_EQ(text(coLines(paper()).join('|')), text("CO:" + no(base + 1)));
        EXPECT_EQ(text(roll()), text(no(base + 2)));
        EXPECT_EQ(text(w->Edit10->text()), text(no(base + 2)));
        base += 2;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

// The open head's state kept in part, or kept at a sign-off and gone stale as the shift sold on,
// then the station switched off and started again: the held head ends on its own paper at the
// start, each sale after is stored under the number on its own paper, and no number is on two
// sales or two papers. Roads: the paper's
// state refused at the sign-off (the counters fit), Prn_DEL.TXT refused, the same with a sale and a
// new head held after the refusal, and a sign-off and sign-on with a sale and a new head after.
TEST_F(ShetOnLineInvoice, AHeadsStateKeptInPartOrGoneStalePutsNoNumberOnTwoSalesAfterARestart)
{
    param("B01", "N");
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const QString refused =
        QStringLiteral("發票狀態檔(Prn_Head.TXT/Prn_DEL.TXT)無法寫入, 未登出.\r\r請按 [Enter] 鍵繼續.");
    QStringList used;  // every number stored with a sale or ended on a paper so far
    const auto sellOne = [&] {
        type(code(1));
        const QString seq = w->Edit2->text();
        settle("500");
        const QStringList s = stored(seq);
        ASSERT_EQ(s.size(), 1);
        EXPECT_EQ(text(coLines(paper()).join('|')), text("CO:" + s.first()));
        EXPECT_FALSE(used.contains(s.first())) << text(s.first()) << " on two sales";
        used << s.first();
    };
    const auto headHeld = [&] {
        type(code(1));  // the head goes to the paper and takes its number
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        EXPECT_TRUE(coLines(paper()).isEmpty());
    };
    // The sign-off with one file refused: by a file-size limit of `room` bytes, or (0) by a
    // folder where the file should be; the paper's state row refused by a trigger.
    const auto signOffRefused = [&](const char* name, rlim_t room) {
        dlg.shown.clear();
        const bool state = QByteArray(name) == "Inv_Paper";
        const QString path = file(QString::fromLatin1(name));
        std::optional<FileSizeLimit> limit;
        if (state) {
            ASSERT_TRUE(QSqlQuery(DM->Tmp_Database())
                            .exec(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Inv_Paper BEGIN "
                                                 "SELECT RAISE(ABORT, 'database or disk is full'); END")));
        } else if (room) {
            limit.emplace(room);
        } else {
            QFile::remove(path);
            ASSERT_TRUE(QDir().mkpath(path));
        }
        QTest::keyClick(w->Ed_ID, Qt::Key_F11);
        limit.reset();
        if (state) {
            ASSERT_TRUE(QSqlQuery(DM->Tmp_Database()).exec(QStringLiteral("DROP TRIGGER refused")));
        } else if (!room) {
            ASSERT_TRUE(QDir().rmdir(path));
        }
        EXPECT_EQ(text(boxes().join('|')), text(refused));
        EXPECT_FALSE(w->Timer_Open->isActive());
        dlg.shown.clear();
    };
    struct Case {
        const char* name;
        std::function<void()> road;
    };
    const Case cases[] = {
        {"the paper's state refused", [&] { signOffRefused("Inv_Paper", 0); }},
        {"Prn_DEL.TXT refused", [&] { signOffRefused("Prn_DEL.TXT", 0); }},
        {"Prn_DEL.TXT refused, then a sale and a head held",
         [&] {
             signOffRefused("Prn_DEL.TXT", 0);
             sellOne();
             headHeld();
         }},
        {"a sign-off and a sign-on, then a sale and a head held",
         [&] {
             QTest::keyClick(w->Ed_ID, Qt::Key_F11);
             ASSERT_TRUE(w->Timer_Open->isActive()) << text(boxes().join('|'));
             signOn();
             sellOne();
             headHeld();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headHeld();
        c.road();
        // Switched off, started again and signed on.
        delete w;
        w = nullptr;
        Inv_Head_Done = Inv_Del_Done = 0;  // what a new process knows before it reads its files
        Inv_Head_No.clear();
        start();
        // The held head, which no sign-off left, ends on its own paper under its own number.
        const QString ended = paper();
        const QStringList co = coLines(ended);
        ASSERT_EQ(co.size(), 1) << text(ended);
        EXPECT_EQ(int(ended.count(QStringLiteral("*(中段交易)作廢發票*"))), 1) << text(ended);
        EXPECT_FALSE(used.contains(co.first().mid(3))) << text(co.first()) << " on two papers";
        used << co.first().mid(3);
        signOn();
        sellOne();
        sellOne();
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

const char* const kStopHomeVar = "POS_ONLINE_STOP_HOME";
const char* const kStopItemsVar = "POS_ONLINE_STOP_ITEMS";
const char* const kStopSettleVar = "POS_ONLINE_STOP_SETTLE";

void ShetOnLineInvoice::killChild(int items, bool settle, QByteArray* out)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kStopItemsVar, QString::number(items));
    if (settle)
        env.insert(kStopSettleVar, "1");
    stopChild(env, QStringLiteral("ShetOnLineInvoiceStopChild.TypesItemsThenWaitsToBeKilled"), SIGKILL, out);
}

void ShetOnLineInvoice::stopChild(QProcessEnvironment env, const QString& filter, int signo, QByteArray* out,
                                  const std::function<bool()>& at, const std::function<void()>& afterStop)
{
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    delete DM;  // the child opens the database alone
    DM = nullptr;
    env.insert(kStopHomeVar, ProgramFolder::home());
    QProcess child;
    ASSERT_TRUE(startStationChild(child, env, file(QStringLiteral("lock%1").arg(++rounds)), filter));
    const auto ready = [out, &at] {
        return out->contains("READY") && out->indexOf('\n', out->indexOf("READY")) > 0 && (!at || at());
    };
    for (const QDeadlineTimer t(90000); !ready() && !t.hasExpired() && child.state() == QProcess::Running;) {
        child.waitForReadyRead(10);
        *out += child.readAllStandardOutput();
        QCoreApplication::processEvents();
    }
    if (signo == SIGKILL) {
        child.kill();
        child.waitForFinished(10000);
    } else if (child.state() == QProcess::Running) {
        ::kill(pid_t(child.processId()), signo);
        if (!child.waitForFinished(30000)) {
            child.kill();
            child.waitForFinished(5000);
            ADD_FAILURE() << "the signal did not end the station";
        }
    }
    *out += child.readAllStandardOutput();
    ASSERT_TRUE(ready()) << out->constData();
    EXPECT_EQ(child.exitStatus(), signo == SIGKILL ? QProcess::CrashExit : QProcess::NormalExit) << out->constData();
    if (afterStop)
        afterStop();
    reconnect();
}

}  // namespace

// The station killed by the test below: the sale screen on that test's folder, its items typed
// (the head on the paper, and item 1 with two items), the paper sent to the printer; then it
// waits to be killed.
TEST(ShetOnLineInvoiceStopChild, TypesItemsThenWaitsToBeKilled)
{
    const QString home = qEnvironmentVariable(kStopHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run by ShetOnLineInvoice.AStationStoppedWithItsPaperOpenEndsItAtTheNextStart";
    ChildStation station(home);
    ASSERT_TRUE(station.loaded) << qPrintable(DM->lastError());
    RecordingSound snd;
    setSound(&snd);
    TFPos_Shet* w = nullptr;
    const auto ready = [&] {
        std::fputs(qPrintable(QStringLiteral("READY %1 %2\n").arg(w->Edit10->text(), station.dlg.texts().join('|'))),
                   stdout);
        std::fflush(stdout);
    };
    // With a settle, the child stops while the print choice waits for the cashier: the sale is
    // stored, its invoice not queued yet.
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (d->objectName() == QLatin1String("FInputPRN")) {
            w->Timer_PrinTimer();
            ready();
            QThread::sleep(60);  // the parent kills the process here
            std::_Exit(3);
        }
        return 0;
    };
    w = new TFPos_Shet();
    FPos_Shet = w;
    w->Timer_Open->stop();
    w->show();
    for (int i = 1; i <= qEnvironmentVariableIntValue(kStopItemsVar); ++i) {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(itemCode(i));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    if (qEnvironmentVariableIsSet(kStopSettleVar)) {
        w->Ed_ID->setText(QStringLiteral("500"));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    }
    w->Timer_PrinTimer();
    ready();
    QThread::sleep(60);  // the parent kills the process here; the sleep only bounds a lost parent
    std::_Exit(3);
}

namespace {

const char* const kStopAtVar = "POS_ONLINE_STOP_AT";
const QString kWaitsChild = QStringLiteral("ShetOnLineInvoiceStopChild.WaitsWhereAShutdownMeetsIt");

// A child station's dialogs: answered as scripted, except the box whose text holds `waitsAt`,
// which waits on the screen as for a cashier until the station is stopped (`before` runs first).
struct BoxWaits : ScriptedDialogs {
    QString waitsAt;
    std::function<void()> before;
    void msgBox(const QString& t) override
    {
        ScriptedDialogs::msgBox(t);
        if (waitsAt.isEmpty() || !t.contains(waitsAt))
            return;
        if (before)
            before();
        std::fputs("READY box\n", stdout);
        std::fflush(stdout);
        QEventLoop wait;  // a shutdown signal ends it with every other loop
        wait.exec();
    }
};

QProcessEnvironment stopAt(const char* at)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kStopAtVar, QString::fromLatin1(at));
    return env;
}

}  // namespace

// The station stopped by the tests below where a shutdown meets it, with the shutdown signals
// taken as the program takes them. "choice": items 1 and 2 (the head and item 1 on the paper),
// cash, F10, the print choice waiting with the settle's label job done; "labels": the same, the
// label job left to the label timer, which runs it while the print choice waits; "copy": item 5
// sold, then items 1 and 2 settled with the print copy refused, the print choice waiting; "box":
// the same, the box that tells the refused copy waiting; "start": the start's word of an invoice
// it completed waiting.
TEST(ShetOnLineInvoiceStopChild, WaitsWhereAShutdownMeetsIt)
{
    const QString home = qEnvironmentVariable(kStopHomeVar);
    const QString at = qEnvironmentVariable(kStopAtVar);
    if (home.isEmpty() || at.isEmpty())
        GTEST_SKIP() << "run by the ShetOnLineInvoiceRoads tests of a stop";
    const bool refused = at == QLatin1String("copy") || at == QLatin1String("box");
    BoxWaits dlg;
    dlg.waitsAt = at == QLatin1String("start") ? QStringLiteral("補印完成")
                  : at == QLatin1String("box") ? QStringLiteral("列印資料無法複製")
                                               : QString();
    ChildStation station(home);
    ASSERT_TRUE(station.loaded) << qPrintable(DM->lastError());
    ASSERT_TRUE(Install_Signal_Shutdown());
    setDialogs(&dlg);
    RecordingSound snd;
    setSound(&snd);
    TFPos_Shet* w = nullptr;
    bool choiceWaits = false;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (!choiceWaits || d->objectName() != QLatin1String("FInputPRN"))
            return 0;
        w->Timer_PrinTimer();  // the paper so far reaches the printer
        if (at == QLatin1String("choice") && w->Timer_Cash->isActive())
            w->Timer_CashTimer();  // the drawer kick and the labels, as 200 ms into the wait
        QTimer::singleShot(0, [] {
            std::fputs("READY print choice\n", stdout);
            std::fflush(stdout);
        });
        return d->exec();
    };
    w = new TFPos_Shet();
    FPos_Shet = w;
    w->Timer_Open->stop();
    w->show();
    dlg.before = [w] { w->Timer_PrinTimer(); };  // what is queued reaches the printer
    const auto key = [w](const QString& text, Qt::Key k) {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(text);
        QTest::keyClick(w->Ed_ID, k);
    };
    if (refused) {
        key(itemCode(5), Qt::Key_Return);
        key(QStringLiteral("500"), Qt::Key_F10);
    }
    if (at != QLatin1String("start")) {
        key(itemCode(1), Qt::Key_Return);
        key(itemCode(2), Qt::Key_Return);
        if (refused) {
            QSqlQuery t(DM->Tmp_Database());
            ASSERT_TRUE(t.exec("CREATE TRIGGER refuse_copy BEFORE INSERT ON Pos_Data1 "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        }
        choiceWaits = true;
        key(QStringLiteral("500"), Qt::Key_F10);
    }
    // Only the signal ends the waits above; the run ends as the program ends after its loop.
    delete w;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
    setSound(nullptr);
}

// A station stopped with its line-by-line paper open, started again and signed on: killed for
// real (a station child process, SIGKILL) and closed by its window, each with the head and item 1
// on the paper and with the head alone. The start ends that paper as a void ends it, under the
// number its head took, before any new head; the plain sale after has a paper of its own (its
// item alone, its total, one number) and is stored with that number, the roll moving on by one.
TEST_F(ShetOnLineInvoice, AStationStoppedWithItsPaperOpenEndsItAtTheNextStart)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const QString banner = QStringLiteral("*(中段交易)作廢發票*");
    int base = 0;  // numbers taken so far, counted from AB00000100
    // The station ends in a child process killed with SIGKILL once its items are typed.
    const auto kill = [&](int items) {
        QByteArray out;
        killChild(items, false, &out);
        if (HasFatalFailure())
            return;
        // The head took its number, and its state was written (no refusal told).
        EXPECT_TRUE(out.contains("READY " + no(base).toLatin1() + " ")) << out.constData();
        EXPECT_FALSE(out.contains(QStringLiteral("逐筆列印資料讀寫失敗").toUtf8())) << out.constData();
    };
    // The window closed with its items typed, confirmed as the cashier confirms it.
    const auto close = [&](int items) {
        for (int i = 1; i <= items; ++i)
            type(code(i));
        w->Timer_PrinTimer();
        QPointer<TFPos_Shet> screen(w);
        w->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 5000)) << text(boxes().join('|'));
        w = nullptr;
        delete DM;  // the close disconnected it; the next start connects anew
        DM = new TDM();
        int code = 0;
        ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    };
    struct Case {
        const char* name;
        std::function<void(int)> stop;
        int items;
    };
    const Case cases[] = {
        {"killed, item 1 on the paper", kill, 2},
        {"killed, the head alone", kill, 1},
        {"closed, item 1 on the paper", close, 2},
        {"closed, the head alone", close, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paper();
        c.stop(c.items);
        if (HasFatalFailure())
            return;
        // Started again as a new process starts: nothing of the paper known but its files.
        Inv_Head_Done = Inv_Del_Done = Inv_OnLine_Open = Inv_Page = 0;
        Inv_Head_No.clear();
        dlg.shown.clear();
        start();
        signOn();
        type(code(3));
        const QString seq = w->Edit2->text();
        settle("500");

        QStringList papers = paper().split(QStringLiteral("\x0c\n"));
        ASSERT_EQ(papers.size(), 3) << text(papers.join("|<page>|"));
        const QString& ended = papers[0];
        EXPECT_EQ(printed(ended, code(1)), c.items == 2 ? 1 : 0) << text(ended);
        EXPECT_EQ(printed(ended, code(2)), 0) << text(ended);
        EXPECT_EQ(text(coLines(ended).join('|')), text("CO:" + no(base))) << text(ended);
        EXPECT_EQ(int(ended.count(banner)), 1) << text(ended);
        const QString& next = papers[1];
        EXPECT_EQ(printed(next, code(3)), 1) << text(next);
        EXPECT_EQ(printed(next, code(1)) + printed(next, code(2)), 0) << text(next);
        EXPECT_EQ(int(next.count(QStringLiteral("銷貨合計:"))), 1) << text(next);
        EXPECT_EQ(text(coLines(next).join('|')), text("CO:" + no(base + 1))) << text(next);
        EXPECT_EQ(int(next.count(banner)), 0) << text(next);
        EXPECT_EQ(text(stored(seq).join(' ')), text(no(base + 1)));
        EXPECT_EQ(text(roll()), text(no(base + 2)));
        EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
        base += 2;
    }
}

// Stopped while the print choice waits (killed for real): the sale is stored and paid, its
// invoice not yet queued. The next start completes its paper from the stored sale as its settle
// would have (the item not printed yet, the end block with its number, no banner), on a
// line-by-line and on a whole-invoice station, and tells the cashier once which sale and number
// it finished; no drawer, print choice or kitchen ticket again. The sale after has a paper of
// its own.
TEST_F(ShetOnLineInvoice, AStationStoppedDuringThePrintChoiceCompletesTheStoredSalesPaper)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    int base = 0;
    for (const char* prn : {"1", "0"}) {
        SCOPED_TRACE(prn);
        param("PRN", prn);
        paper();
        QByteArray out;
        killChild(2, true, &out);
        if (HasFatalFailure())
            return;
        dlg.shown.clear();
        start();
        const QString done = paper();
        EXPECT_EQ(printed(done, code(1)), 1) << text(done);
        EXPECT_EQ(printed(done, code(2)), 1) << text(done);
        EXPECT_EQ(int(done.count(QStringLiteral("銷貨合計:"))), 1) << text(done);
        EXPECT_EQ(text(coLines(done).join('|')), text("CO:" + no(base))) << text(done);
        EXPECT_FALSE(done.contains(QStringLiteral("中段交易"))) << text(done);
        ASSERT_EQ(boxes().size(), 1) << text(boxes().join('|'));
        EXPECT_TRUE(boxes().first().contains(QStringLiteral("補印完成")) && boxes().first().contains(no(base)))
            << text(boxes().first());
        EXPECT_FALSE(dlg.texts().join('|').contains(QStringLiteral("印表控制")));
        // Told once: a second start finds nothing to finish.
        dlg.shown.clear();
        delete w;
        w = nullptr;
        start();
        EXPECT_TRUE(paper().isEmpty());
        EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
        signOn();
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 1)));
        const QString next = paper();
        EXPECT_EQ(text(coLines(next).join('|')), text("CO:" + no(base + 1))) << text(next);
        EXPECT_EQ(printed(next, code(2)), 0) << text(next);
        base += 2;
    }
}

// The paper's state refused as the head goes out (the scratch database full): the head is not
// printed and no number leaves the roll, told with its reason each time; the sale goes on, and
// once the database takes the state again the paper opens and lists every item of the sale.
TEST_F(ShetOnLineInvoice, AStateTheDatabaseRefusesRefusesThePrintItDescribes)
{
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Inv_Paper (id INTEGER PRIMARY KEY, state BLOB NOT NULL)")));
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Inv_Paper BEGIN "
                                      "SELECT RAISE(ABORT, 'database or disk is full'); END")));
    type(code(1));
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("逐筆列印資料讀寫失敗: "))) << boxes().first().toStdString();
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("database or disk is full"))) << boxes().first().toStdString();
    EXPECT_EQ(roll().toStdString(), no(0).toStdString());  // nothing taken
    EXPECT_FALSE(InvoicePaper::station().headOpen());
    w->Timer_PrinTimer();
    EXPECT_TRUE(paper().isEmpty()) << paper().toStdString();

    ASSERT_TRUE(t.exec(QStringLiteral("DROP TRIGGER refused")));
    dlg.shown.clear();
    type(code(2));  // the head now, under the number the roll hands out
    settleUnder(2, no(0));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// A settle refused once an allowance took the due below zero (no invoice for nothing due) leaves
// the sale its invoice: the items keyed after are paid for, and their invoice is printed.
TEST_F(ShetOnLineInvoice, ASettleRefusedOverNothingDueLeavesTheSaleItsInvoice)
{
    type(code(1));
    dlg.inputAnswers = {"1", "40"};  // 35 of goods, 40 off
    QTest::keyClick(w->Ed_ID, Qt::Key_F9, Qt::ControlModifier);
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS Inv_Paper (id INTEGER PRIMARY KEY, state BLOB NOT NULL)")));
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Inv_Paper BEGIN "
                                      "SELECT RAISE(ABORT, 'database or disk is full'); END")));
    dlg.shown.clear();
    w->Ed_ID->clear();
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_TRUE(t.exec(QStringLiteral("DROP TRIGGER refused")));
    ASSERT_EQ(Sal_New, 0) << boxes().join('|').toStdString();
    EXPECT_FALSE(boxes().isEmpty());
    EXPECT_EQ(w->Edit3->text(), QStringLiteral("Y"));
    type(code(2));
    type(code(3));  // 105 of goods, 65 due
    settle("500");
    // (Stored under the sequence after the one the refused settle took.)
    const QString salNo = scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString();
    EXPECT_EQ(scalar("SELECT CO_CODE FROM LOC_MAIN WHERE SAL_NO = ?", {salNo}).toString().trimmed(), QStringLiteral("Y"));
    const QStringList numbers = stored(salNo.mid(4));
    ASSERT_EQ(numbers.size(), 3);
    EXPECT_FALSE(numbers.first().isEmpty());
    EXPECT_EQ(numbers.count(numbers.first()), 3) << numbers.join(' ').toStdString();
    const QString p = paper();
    EXPECT_TRUE(coLines(p).contains("CO:" + numbers.first())) << p.toStdString();
}

// A head whose number went back (its items all deleted) takes one again for the sale keyed on
// under it, also where the disk refused that take at first: no number goes on two sales.
TEST_F(ShetOnLineInvoice, ANumberGivenBackIsTakenAgainAfterARefusedTake)
{
    type(code(1));
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);  // no item left: the head's number goes back
    ASSERT_EQ(roll().toStdString(), no(0).toStdString());
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER refused BEFORE INSERT ON Inv_Paper BEGIN "
                                      "SELECT RAISE(ABORT, 'database or disk is full'); END")));
    type(code(2));
    ASSERT_TRUE(t.exec(QStringLiteral("DROP TRIGGER refused")));
    EXPECT_FALSE(boxes().isEmpty());
    dlg.shown.clear();
    settle("500");
    const QString first = scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString();
    type(code(3));
    settle("500");
    const QString second = scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString();
    EXPECT_EQ(stored(first.mid(4)).join(' ').toStdString(), no(0).toStdString());
    EXPECT_EQ(stored(second.mid(4)).join(' ').toStdString(), no(1).toStdString());
    EXPECT_EQ(roll().toStdString(), no(2).toStdString());
    const QString p = paper();
    EXPECT_EQ(coLines(p).join('|').toStdString(), ("CO:" + no(0) + "|CO:" + no(1)).toStdString()) << p.toStdString();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// The order inquiry and the points exchange start a new sale: over an open sale whose invoice is
// partly on the paper both are refused and the sale stays whole, to be settled under its one
// number; over a saved sale left on the screen both run.
TEST_F(ShetOnLineInvoice, NoNewSaleOverAPartlyPrintedInvoice)
{
    param("K03", "Y");
    param("K09", "Y");
    w->Ini_Data();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    struct Case {
        const char* name;
        Qt::KeyboardModifier modifier;
        Qt::Key key;
        std::function<bool()> ran;
    };
    const Case cases[] = {
        {"order inquiry", Qt::ControlModifier, Qt::Key_F11,
         [this] { return modals.contains(QStringLiteral("TFChk_MchIP|查詢作業...")); }},
        {"points exchange", Qt::AltModifier, Qt::Key_F1, [] { return Chg_Mode == 1; }},
    };
    int base = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        modals.clear();
        for (int i = 1; i <= 3; ++i)
            type(code(i));  // the head, items 1 and 2 on the paper
        dlg.shown.clear();
        QTest::keyClick(w->Ed_ID, c.key, c.modifier);
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續.")});
        EXPECT_FALSE(c.ran());
        EXPECT_EQ(lines().size(), 3);
        dlg.shown.clear();
        settleUnder(3, no(base));

        // The saved sale stays on the screen: the key runs.
        ASSERT_EQ(lines().size(), 3);
        QTest::keyClick(w->Ed_ID, c.key, c.modifier);
        EXPECT_TRUE(c.ran()) << text(boxes().join('|'));
        if (Chg_Mode == 1)
            QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::AltModifier);  // back to sale
        ASSERT_EQ(Chg_Mode, 0);
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 1)));
        EXPECT_EQ(text(coLines(paper()).join('|')), text("CO:" + no(base + 1)));
        EXPECT_EQ(text(roll()), text(no(base + 2)));
        base += 2;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

// A paid order changed on a station that clears the screen after each save: its saved lines come
// back onto a paper of their own (the head and its number at once, as a recalled order's), and
// every line of the changed sale is stored with the number of the page it went on, which the
// invoice ranges and, once the sale is voided, the voided-sales list show.
TEST_F(ShetOnLineInvoice, AChangedOrderIsStoredUnderTheNumberOfItsNewPaper)
{
    param("A95", "Y");
    param("K09", "Y");
    exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '001', 'Y') MATCHING (LAB_NO, PG_NO)");
    w->Ini_Data();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    QString order;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (auto* inq = dynamic_cast<TFChk_MchIP*>(d)) {
            inq->FormShow();
            inq->EdKeyIn->setText(order);
            inq->Reason[1]->click();
            inq->GradBtn1->click();  // 改單確認
        }
        return 0;
    };
    int base = 0;
    for (const int added : {1, 0}) {
        SCOPED_TRACE(added);
        const QStringList paid = sell(2);
        ASSERT_EQ(text(paid.join(' ')), text(QStringList(2, no(base)).join(' ')));
        const QString salNo = scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString();
        order = salNo.mid(4);
        paper();

        QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
        ASSERT_EQ(lines().size(), 2) << text(boxes().join('|'));
        EXPECT_EQ(text(roll()), text(no(base + 2)));
        EXPECT_EQ(text(col("Co_Name").join(' ')), text(QStringList(2, no(base + 1)).join(' ')));
        for (int i = 1; i <= added; ++i)
            type(code(2 + i));
        settleUnder(2 + added, no(base + 1), order);
        EXPECT_EQ(text(roll()), text(no(base + 2)));

        QStringList ranges;
        QString error;
        ASSERT_TRUE(invoiceNumbers(db(), {"5", "115/12/15", "0001", {}, {}}, &ranges, &error)) << text(error);
        EXPECT_EQ(text(ranges.last()), text(no(base + 1)));
        EXPECT_FALSE(ranges.contains(QString()));
        ASSERT_EQ(SavedSaleVoid::run(db(), SavedSaleVoid::saleVoid("115/12/15", salNo, "115/12/15"), &error),
                  SavedSaleVoid::Outcome::Moved)
            << text(error);
        ReportLines voided{QByteArray()};
        ASSERT_TRUE(appendVoidedSales(db(), "115/12/15", "SAL_NO = ?", {salNo}, false, voided));
        const QString list = Text950::decode(voided.printed());
        EXPECT_EQ(int(list.count(QStringLiteral("NO:"))), 1) << text(list);
        EXPECT_TRUE(list.contains(QStringLiteral("   NO:") + no(base + 1))) << text(list);

        // The sale after takes the next number.
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 2)));
        EXPECT_EQ(text(coLines(paper()).join('|')), text("CO:" + no(base + 2)));
        base += 3;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

// The roads to a settle that prints no line-by-line end, after the sale's first items are on
// the paper, and the one that prints it.
enum class Road { None, MemberU, MemberN, Kind8, Kind0, Kind2, Kind3, KindList2, KindList3, NothingDue };
struct SettleRoad {
    const char* name;
    Road road;
    bool ended;     // the sale's paper ends as an interrupted sale, its lines stored unnumbered
    int items = 2;  // typed before the road: with one, only the head is on the paper
};
void PrintTo(const SettleRoad& r, std::ostream* os) { *os << r.name; }
const SettleRoad kSettleRoads[] = {
    {"None", Road::None, false},         {"MemberU", Road::MemberU, true},     {"MemberN", Road::MemberN, true},
    {"Kind8", Road::Kind8, true},        {"Kind0", Road::Kind0, true},         {"Kind2", Road::Kind2, true},
    {"KindList2", Road::KindList2, true}, {"NothingDue", Road::NothingDue, true},
    {"HeadOnlyMemberU", Road::MemberU, true, 1}, {"HeadOnlyKind8", Road::Kind8, true, 1},
};

// Members whose invoice setting is "U" and "N", and the invoice kind keys switched on.
class ShetOnLineInvoiceRoads : public ShetOnLineInvoice {
protected:
    void SetUp() override
    {
        ShetOnLineInvoice::SetUp();
        param("K08", "Y");
        param("A45", "7");
        param("K13", "1");
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, Tax_Code) VALUES ('U1', 'U1', '手開', 'U')");
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, Tax_Code) VALUES ('N1', 'N1', '不開', 'N')");
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, Tax_Code) VALUES ('Y1', 'Y1', '一般', 'Y')");
        w->Ini_Data();
    }
    // The paper just printed ends as an interrupted sale under the roll's number n, with items 1
    // to `items` on it.
    void endedPaper(int items, int n)
    {
        const QString p = paper();
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(printed(p, code(i)), i <= items ? 1 : 0) << i << p.toStdString();
        EXPECT_EQ(coLines(p).join('|').toStdString(), ("CO:" + no(n)).toStdString()) << p.toStdString();
        EXPECT_EQ(int(p.count(kBanner)), 1) << p.toStdString();
    }
    // The sale after, keyed as a cashier does (one item, cash, F10): its own item alone on a
    // paper of its own with its total, under the roll's number n, stored with it.
    void nextSaleOnItsOwnPaper(int n)
    {
        EXPECT_EQ(sell(1).join(' ').toStdString(), no(n).toStdString());
        ownInvoice(paper(), {1}, n);
        EXPECT_EQ(roll().toStdString(), no(n + 1).toStdString());
    }
    // A valid invoice of the given items alone: each printed once, their total, the one number
    // n and no interrupted-sale banner.
    static void ownInvoice(const QString& p, const QList<int>& items, int n)
    {
        for (int i = 1; i <= 8; ++i)
            EXPECT_EQ(printed(p, code(i)), items.contains(i) ? 1 : 0) << i << p.toStdString();
        QStringList totals;
        for (const QString& l : p.split('\n'))
            if (l.contains(QStringLiteral("銷貨合計:")))
                totals << l.section(QStringLiteral("銷貨合計:"), 1).trimmed();
        EXPECT_EQ(totals.join('|').toStdString(), std::to_string(35 * items.size())) << p.toStdString();
        EXPECT_EQ(coLines(p).join('|').toStdString(), ("CO:" + no(n)).toStdString()) << p.toStdString();
        EXPECT_EQ(int(p.count(kBanner)), 0) << p.toStdString();
    }
    static inline const QString kBanner = InvoicePapers::kInterrupted;
    // As the cashier picks the invoice kind from the list.
    void pick(const QString& kind)
    {
        w->Ed_Inv3_SW->setCurrentText(kind);
        emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
    }
    void take(Road road)
    {
        switch (road) {
        case Road::None: break;
        case Road::MemberU:
        case Road::MemberN:
            w->Ed_ID->setText(road == Road::MemberU ? QStringLiteral("U1") : QStringLiteral("N1"));
            QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
            break;
        case Road::Kind8:
        case Road::Kind0:
        case Road::Kind2:
        case Road::Kind3: {
            const int presses = road == Road::Kind8 ? 1 : road == Road::Kind0 ? 2 : road == Road::Kind2 ? 3 : 4;
            for (int i = 0; i < presses; ++i)
                QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier);
            break;
        }
        case Road::KindList2: pick(QStringLiteral("2")); break;
        case Road::KindList3: pick(QStringLiteral("3")); break;
        case Road::NothingDue:
            dlg.inputAnswers = {"70"};  // the whole amount as an allowance
            QTest::keyClick(w->Ed_ID, Qt::Key_F9, Qt::ControlModifier);
            break;
        }
    }
};

class ShetOnLineInvoiceSettle : public ShetOnLineInvoiceRoads, public ::testing::WithParamInterface<SettleRoad> {};
class ShetOnLineInvoiceHoldOrVoid : public ShetOnLineInvoiceRoads,
                                    public ::testing::WithParamInterface<SettleRoad> {};

}  // namespace

// A settle that prints no line-by-line end (the sale's invoice switch or kind changed after its
// first items were on the paper, or nothing due): the open paper, also a head alone, ends as an
// interrupted sale with the number it took (a head alone lists none of the sale's items), the sale is stored with no number, and the next
// sale starts a paper of its own with the next number. Each paper lists only its own sale's items.
TEST_P(ShetOnLineInvoiceSettle, ThePaperEndsWithItsOwnSale)
{
    const SettleRoad& c = GetParam();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    for (int i = 1; i <= c.items; ++i)
        type(code(i));  // the head on the paper, AB00000100 taken; item 1 too with two items
    take(c.road);
    const QString first = w->Edit2->text();
    settle(c.road == Road::NothingDue ? "0" : "500");
    EXPECT_EQ(text(stored(first).join(' ')), text(QStringList(c.items, c.ended ? QString() : no(0)).join(' ')));
    type(code(1));
    const QString second = w->Edit2->text();
    settle("100");
    EXPECT_EQ(text(stored(second).join(' ')), text(no(1)));
    EXPECT_EQ(text(roll()), text(no(2)));

    // Two papers, each closed by its page end: the first sale's, then the second sale's.
    QStringList papers = paper().split(QStringLiteral("\x0c\n"));
    ASSERT_EQ(papers.size(), 3) << text(papers.join("|<page>|"));
    EXPECT_EQ(text(papers.takeLast()), "");
    const QString banner = InvoicePapers::kInterrupted;
    // With one item typed none of the sale is on the paper: it ends with the head alone.
    EXPECT_EQ(printed(papers[0], code(1)), c.items == 2 ? 1 : 0) << text(papers[0]);
    EXPECT_EQ(printed(papers[0], code(2)), c.items == 2 ? 1 : 0) << text(papers[0]);
    EXPECT_EQ(text(coLines(papers[0]).join('|')), text("CO:" + no(0))) << text(papers[0]);
    EXPECT_EQ(int(papers[0].count(banner)), c.ended ? 1 : 0) << text(papers[0]);
    EXPECT_EQ(printed(papers[1], code(1)), 1) << text(papers[1]);
    EXPECT_EQ(printed(papers[1], code(2)), 0) << text(papers[1]);
    EXPECT_EQ(text(coLines(papers[1]).join('|')), text("CO:" + no(1))) << text(papers[1]);
    EXPECT_EQ(int(papers[1].count(banner)), 0) << text(papers[1]);
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

INSTANTIATE_TEST_SUITE_P(Roads, ShetOnLineInvoiceSettle, ::testing::ValuesIn(kSettleRoads),
                         [](const ::testing::TestParamInfo<SettleRoad>& i) { return std::string(i.param.name); });

// A hold or a void after the sale's invoice switch or kind changed, its first item on the paper:
// the paper ends there with the sale's items, its number and the banner; the void records the
// voided sale only with the switch "Y", as before. The next sale, keyed with no kind chosen, starts
// from kind "7": its paper lists only its own item, under the next number it is stored with.
TEST_P(ShetOnLineInvoiceHoldOrVoid, ThePaperEndsWithItsOwnSale)
{
    const SettleRoad& c = GetParam();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    struct Exit {
        const char* name;
        bool isVoid;
        std::function<void()> press;
    };
    const Exit exits[] = {
        {"hold", false, [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); }},
        {"void", true, [this] { QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); }},
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Exit& e : exits) {
        SCOPED_TRACE(e.name);
        type(code(1));
        type(code(2));  // the head and item 1 on the paper
        take(c.road);
        const int voided = scalar("SELECT COUNT(*) FROM LOC_MAID").toInt();
        e.press();
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAID").toInt() - voided, e.isVoid && c.road == Road::None ? 1 : 0);
        endedPaper(2, base);
        nextSaleOnItsOwnPaper(base + 1);
        base += 2;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

INSTANTIATE_TEST_SUITE_P(Roads, ShetOnLineInvoiceHoldOrVoid,
                         ::testing::Values(SettleRoad{"None", Road::None, false}, SettleRoad{"MemberU", Road::MemberU, true},
                                           SettleRoad{"MemberN", Road::MemberN, true},
                                           SettleRoad{"Kind0", Road::Kind0, true}, SettleRoad{"Kind2", Road::Kind2, true},
                                           SettleRoad{"Kind3", Road::Kind3, true}),
                         [](const ::testing::TestParamInfo<SettleRoad>& i) { return std::string(i.param.name); });

namespace {

// The roads past a sale whose invoice kind a member or the cashier changed: the held order
// deleted (the void that asks nothing), a saved order reprinted and dropped by the clear timer
// (the void that records nothing), the recall over the open sale, and, before the first item,
// the member replaced or cleared, and the order inquiry opened over the open sale, which empties
// it.
enum class Past { HeldOrderDeleted, ReprintCleared, Recall, MemberReplaced, MemberCleared, OrderInquiry };
struct KindRoad {
    const char* name;
    Road kind;
    Past past;
};
void PrintTo(const KindRoad& r, std::ostream* os) { *os << r.name; }
class ShetOnLineInvoicePastAKind : public ShetOnLineInvoiceRoads, public ::testing::WithParamInterface<KindRoad> {};

}  // namespace

// Nothing of one sale's invoice kind passes into the sale the customer pays next: the recalled
// sale and the plain sale after it (one item, cash, F10, no kind chosen) are each handed a paper of
// their own items alone, with their total and their own number, which their lines are stored
// with. Within one sale a kind the member before set goes with that member.
TEST_P(ShetOnLineInvoicePastAKind, TheNextCustomerIsHandedAValidInvoice)
{
    const KindRoad& c = GetParam();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const auto holdButton = [this] { QTest::mouseClick(w->OrderInq[1], Qt::LeftButton); };
    int next = 0;  // the roll's number the plain sale takes, counted from AB00000100
    switch (c.past) {
    case Past::HeldOrderDeleted:
        type(code(1));
        type(code(2));
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        endedPaper(2, 0);
        holdButton();  // recalled: the head and item 1 on a paper of its own
        ASSERT_EQ(lines().size(), 2) << text(boxes().join('|'));
        take(c.kind);
        holdButton();  // the recalled order clicked again: deleted, the sale voided unasked
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        endedPaper(2, 1);
        next = 2;
        break;
    case Past::ReprintCleared: {
        param("K09", "Y");
        w->Ini_Data();
        EXPECT_EQ(text(sell(1).join(' ')), text(no(0)));
        paper();
        const QString order = scalar("SELECT MAX(SAL_NO) FROM LOC_MAIN").toString().mid(4);
        take(c.kind);  // no sale open
        TFChk_MchIP::TagQty_PrnS_Hook = [] {};
        const auto hookBack = qScopeGuard([] { TFChk_MchIP::TagQty_PrnS_Hook = nullptr; });
        TFPos_Shet::Shet_ShowModal = [&order](QDialog* d) {
            if (auto* inq = dynamic_cast<TFChk_MchIP*>(d)) {
                inq->FormShow();
                inq->EdKeyIn->setText(order);
                inq->GradBtn3->click();  // 補印
            }
            return 0;
        };
        QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
        ASSERT_TRUE(w->Timer_Clear->isActive()) << text(boxes().join('|'));
        w->Timer_ClearTimer();
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        EXPECT_TRUE(coLines(paper()).isEmpty());
        next = 1;
        break;
    }
    case Past::Recall: {
        type(code(3));
        type(code(4));
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        paper();  // the held sale's paper, ended under AB00000100
        type(code(1));
        type(code(2));  // the head and item 1 on the paper, AB00000101
        take(c.kind);
        holdButton();  // the held order replaces the open sale
        ASSERT_EQ(lines().size(), 2) << text(boxes().join('|'));
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(2, no(2)).join(' ')));
        // The replaced sale's paper ends as interrupted; the recalled sale's paper follows.
        QStringList papers = paper().split(QStringLiteral("\x0c\n"));
        ASSERT_EQ(papers.size(), 3) << text(papers.join("|<page>|"));
        EXPECT_EQ(text(coLines(papers[0]).join('|')), text("CO:" + no(1))) << text(papers[0]);
        EXPECT_EQ(int(papers[0].count(kBanner)), 1) << text(papers[0]);
        ownInvoice(papers[1], {3, 4}, 2);
        next = 3;
        break;
    }
    case Past::MemberReplaced:
        take(Road::MemberU);
        w->Ed_ID->setText(QStringLiteral("Y1"));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
        ASSERT_EQ(w->Edit13->text(), "Y1");
        break;
    case Past::MemberCleared:
        take(Road::MemberU);
        TFPos_Shet::Shet_ShowModal = [](QDialog* d) {
            if (auto* inq = dynamic_cast<TFVip_Inqu*>(d))
                inq->Inqu_Publ();  // confirmed with no code: the sale has no member
            return 0;
        };
        QTest::keyClick(w->Ed_ID, Qt::Key_F2);  // the member window, with no code typed
        ASSERT_EQ(w->Edit13->text(), "");
        break;
    case Past::OrderInquiry:
        param("K09", "Y");
        w->Ini_Data();
        take(c.kind);
        type(code(2));
        ASSERT_NE(w->Edit3->text(), "Y");  // a sale keyed off the line-by-line paper
        TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };  // closed with no order chosen
        QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        EXPECT_TRUE(coLines(paper()).isEmpty());
        break;
    }
    nextSaleOnItsOwnPaper(next);
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

INSTANTIATE_TEST_SUITE_P(
    Roads, ShetOnLineInvoicePastAKind,
    ::testing::Values(KindRoad{"HeldOrderDeletedMemberU", Road::MemberU, Past::HeldOrderDeleted},
                      KindRoad{"HeldOrderDeletedKind2", Road::Kind2, Past::HeldOrderDeleted},
                      KindRoad{"HeldOrderDeletedKind3", Road::Kind3, Past::HeldOrderDeleted},
                      KindRoad{"ReprintClearedMemberU", Road::MemberU, Past::ReprintCleared},
                      KindRoad{"ReprintClearedKind2", Road::Kind2, Past::ReprintCleared},
                      KindRoad{"RecallMemberU", Road::MemberU, Past::Recall},
                      KindRoad{"RecallKind2", Road::Kind2, Past::Recall},
                      KindRoad{"RecallKind3", Road::Kind3, Past::Recall},
                      KindRoad{"MemberUReplaced", Road::MemberU, Past::MemberReplaced},
                      KindRoad{"MemberUCleared", Road::MemberU, Past::MemberCleared},
                      KindRoad{"OrderInquiryMemberU", Road::MemberU, Past::OrderInquiry},
                      KindRoad{"OrderInquiryMemberN", Road::MemberN, Past::OrderInquiry}),
    [](const ::testing::TestParamInfo<KindRoad>& i) { return std::string(i.param.name); });

// A sale held after a member who takes no line-by-line invoice ("U", "N") was keyed over its
// printed first item, recalled (the member comes back with it), and brought back to the invoice by
// clearing or replacing that member: every line goes onto the recalled sale's own paper once, with
// its total, under the one number its lines are stored with. The held paper's marks of printed
// lines do not pass into it.
TEST_F(ShetOnLineInvoiceRoads, ARecalledSaleBroughtBackToTheInvoicePrintsEveryLine)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const auto member = [this](const char* id) {
        w->Ed_ID->setText(QString::fromLatin1(id));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
    };
    const auto clearMember = [this] {
        const auto others = TFPos_Shet::Shet_ShowModal;
        TFPos_Shet::Shet_ShowModal = [](QDialog* d) {
            if (auto* inq = dynamic_cast<TFVip_Inqu*>(d))
                inq->Inqu_Publ();  // confirmed with no code: the sale has no member
            return 0;
        };
        QTest::keyClick(w->Ed_ID, Qt::Key_F2);
        TFPos_Shet::Shet_ShowModal = others;
    };
    struct Case {
        const char* name;
        const char* held;  // the member keyed before the hold
        bool cleared;      // after the recall: cleared, else replaced by an ordinary member
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : {Case{"U cleared", "U1", true}, Case{"N cleared", "N1", true},
                          Case{"U replaced", "U1", false}, Case{"N replaced", "N1", false}}) {
        SCOPED_TRACE(c.name);
        type(code(1));
        type(code(2));  // the head and item 1 on the paper
        member(c.held);
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        endedPaper(2, base);

        QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
        ASSERT_EQ(lines().size(), 2) << text(boxes().join('|'));
        ASSERT_EQ(w->Edit13->text(), QString::fromLatin1(c.held));
        if (c.cleared)
            clearMember();
        else
            member("Y1");
        ASSERT_EQ(w->Edit3->text(), "Y");
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(2, no(base + 1)).join(' ')));
        ownInvoice(paper(), {1, 2}, base + 1);
        nextSaleOnItsOwnPaper(base + 2);
        base += 3;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

// Within one sale the kind follows the member only while the member set it: a member replaced or
// cleared takes the kind it set with it, and the next member's setting applies from "7"; a kind
// the cashier chose (Ctrl+F12, the list) stays over any change of member.
TEST_F(ShetOnLineInvoiceRoads, AKindGoesWithTheMemberWhoSetItAndTheCashiersStays)
{
    const auto member = [this](const char* id) {
        w->Ed_ID->setText(QString::fromLatin1(id));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> before;  // after the "U" member, before the next member
        const char* next;              // the next member
        const char* kind;
        const char* kindName;
    };
    const Case cases[] = {
        {"replaced by an ordinary member", [] {}, "Y1", "7", "簡二聯發票"},
        {"replaced by a member who takes none", [] {}, "N1", "0", "不開"},
        {"cleared (an unknown code)", [] {}, "nobody", "7", "簡二聯發票"},
        {"the cashier picks the member's kind", [this] { pick(QStringLiteral("2")); }, "Y1", "2", "手開二聯"},
        {"the cashier steps the kind", [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier); }, "Y1",
         "3", "手開三聯"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->Inv_Kind_Reset();
        member("U1");
        ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "2");
        c.before();
        member(c.next);
        EXPECT_EQ(w->Ed_Inv3_SW->currentText(), c.kind);
        EXPECT_EQ(w->ED_Inv3_sw_Name->text(), QString::fromUtf8(c.kindName));
    }
    // Chosen before the member: the "U" member leaves it, and so does the one after.
    w->Inv_Kind_Reset();
    take(Road::Kind2);
    member("U1");
    member("Y1");
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "2");
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// A head left open by a hold, then a sale that puts nothing on the paper (a member who takes no
// invoice keyed before its first item, or its one item of a kind printed apart) settled: the head's paper ends with the head and the
// interrupted-sale end alone, the sale is stored with no number, and the sale after is printed
// and stored under the next number.
// The pick-up button takes the member off the sale without a look-up: the invoice switch and the
// kind he set go with him, so the customer is handed an invoice of his own, printed line by line
// from there. A kind the cashier chose before the member stays.
TEST_F(ShetOnLineInvoiceRoads, ThePickUpButtonTakesTheMembersInvoiceSettingWithHim)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    take(Road::MemberU);
    ASSERT_EQ(w->Edit3->text(), "U");
    ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "2");
    type(code(1));
    EXPECT_TRUE(paper().isEmpty());
    QTest::mouseClick(w->GradBtn77, Qt::LeftButton);
    EXPECT_EQ(w->Edit13->text(), "");
    EXPECT_EQ(w->Edit3->text(), "Y");
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "7");
    EXPECT_EQ(text(sell(0).join(' ')), text(no(0)));
    ownInvoice(paper(), {1}, 0);

    // The kind chosen first stays: a hand-written invoice, no roll number.
    take(Road::KindList2);
    take(Road::MemberU);
    type(code(2));
    QTest::mouseClick(w->GradBtn77, Qt::LeftButton);
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "2");
    EXPECT_EQ(text(sell(0).join(' ')), "");
    EXPECT_EQ(roll().toStdString(), no(1).toStdString());
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

TEST_F(ShetOnLineInvoiceRoads, ASaleThatPrintedNothingEndsAHeldHeadWithNoneOfItsItems)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    struct Case {
        const char* name;
        Road road;
        int items;
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : {Case{"MemberU", Road::MemberU, 2}, Case{"MemberN", Road::MemberN, 2},
                          Case{"Kind8", Road::Kind8, 1}, Case{"Kind8 two items", Road::Kind8, 2}}) {
        SCOPED_TRACE(c.name);
        type(code(1));  // the head on the paper, its number taken
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        EXPECT_TRUE(coLines(paper()).isEmpty());

        take(c.road);
        for (int i = 1; i <= c.items; ++i)
            type(code(i));
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(c.items, QString()).join(' ')));
        endedPaper(0, base);
        nextSaleOnItsOwnPaper(base + 1);
        base += 2;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

// The kind turned to the second printer's form after an item went on the roll: the roll paper
// ends voided with that item, and the sale's own form lists every item of the sale (a line on a
// voided paper is on no paper).
TEST_F(ShetOnLineInvoiceRoads, AKindTurnedToTheFormAfterItemsOnTheRollListsEveryItemOnTheForm)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    type(code(1));
    type(code(2));  // item 1 on the roll
    QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier);
    ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "8");
    settle("500");
    endedPaper(2, 0);  // the newest goes onto the voided paper too, as a void ends it
    QString form;
    for (const PrintQueue::Row& r : PrintQueue::rows(DM->Tmp_Database(), QString::fromLatin1(PrintQueue::Three)))
        form += Text950::decode(r.text) + '\n';
    EXPECT_EQ(int(form.count(code(1))), 1) << text(form);
    EXPECT_EQ(int(form.count(code(2))), 1) << text(form);
    EXPECT_TRUE(form.contains(QStringLiteral("共 02 項"))) << text(form);
    nextSaleOnItsOwnPaper(1);
}

// A sale whose invoice switch or kind prints no line-by-line invoice when its first items are
// keyed puts none of them on the roll's paper. Settled so (kind 8, the three-part form), it takes
// no number from the roll. Brought to print line by line before the settle (the kind list or
// Ctrl+F12 back to kind 7, an ordinary member after one who takes no invoice), its items go onto a
// paper of their own at once (the head and its number, each item but the newest), and the settle
// ends that paper with the sale's total under the number its lines are stored with. The plain
// sale after takes the roll's next number on a paper of its own.
TEST_F(ShetOnLineInvoiceRoads, ASaleKeyedWithoutALinePaperGetsOneOfItsOwnOrNone)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const auto member = [this](const char* id) {
        w->Ed_ID->setText(QString::fromLatin1(id));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
    };
    const auto nextKind = [this](int times) {
        for (int i = 0; i < times; ++i)
            QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier);
    };
    struct Case {
        const char* name;
        std::function<void()> before, after;  // around the two items
        bool lineByLine;                       // the sale is settled on the line-by-line paper
        bool atChange = false;                 // its first item is on the paper right after `after`
    };
    const Case cases[] = {
        {"kind 8", [&] { nextKind(1); }, [] {}, false},
        {"kind 8, then the list set to 7", [&] { nextKind(1); }, [&] { pick(QStringLiteral("7")); }, true, true},
        {"kind 8, then Ctrl+F12 round to 7", [&] { nextKind(1); }, [&] { nextKind(4); }, true, true},
        // The kind the member before set (0 or 2) goes with him; the sale goes onto the paper at
        // the settle at the latest.
        {"member N, then an ordinary member", [&] { member("N1"); }, [&] { member("Y1"); }, true},
        {"member U, then an ordinary member", [&] { member("U1"); }, [&] { member("Y1"); }, true},
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        type(code(1));
        type(code(2));
        EXPECT_EQ(text(col("PRN_Code").join(' ')), "N N");
        c.after();
        if (c.atChange) {
            EXPECT_EQ(text(col("PRN_Code").join(' ')), "Y N");
            EXPECT_EQ(text(col("Co_Name").join(' ')), text(QStringList(2, no(base)).join(' ')));
        }
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(2, c.lineByLine ? no(base) : QString()).join(' ')));
        const int formLines = int(PrintQueue::rows(DM->Tmp_Database(), QString::fromLatin1(PrintQueue::Three)).size());
        EXPECT_EQ(formLines > 0, !c.lineByLine) << formLines;
        QSqlQuery(DM->Tmp_Database()).exec(QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(PrintQueue::Three)));
        if (c.lineByLine)
            ++base;
        EXPECT_EQ(text(roll()), text(no(base)));

        type(code(1));
        const QString next = w->Edit2->text();
        settle("100");
        EXPECT_EQ(text(stored(next).join(' ')), text(no(base)));
        EXPECT_EQ(text(roll()), text(no(base + 1)));

        // The papers, each closed by its page end: the sale's own (when it has one), then the next.
        QStringList papers = paper().split(QStringLiteral("\x0c\n"));
        ASSERT_EQ(papers.size(), c.lineByLine ? 3 : 2) << text(papers.join("|<page>|"));
        EXPECT_EQ(text(papers.takeLast()), "");
        const auto own = [&](const QString& p, int items, const QString& number) {
            for (int i = 1; i <= 2; ++i)
                EXPECT_EQ(printed(p, code(i)), i <= items ? 1 : 0) << i << text(p);
            EXPECT_EQ(int(p.count(QStringLiteral("銷貨合計:"))), 1) << text(p);
            EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + number)) << text(p);
            EXPECT_EQ(int(p.count(kBanner)), 0) << text(p);
        };
        if (c.lineByLine)
            own(papers.takeFirst(), 2, no(base - 1));
        own(papers.takeFirst(), 1, no(base));
        ++base;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

// The order inquiry and the points exchange over a sale whose invoice switch changed after its
// first item was printed (a member who takes no invoice keyed): refused as over any partly printed
// invoice, the sale stays whole; its settle ends its paper, and the next sale has a paper of its own.
TEST_F(ShetOnLineInvoiceRoads, NoNewSaleOverAPartlyPrintedInvoiceWhoseSwitchChanged)
{
    param("K03", "Y");
    param("K09", "Y");
    w->Ini_Data();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const QString refused = QStringLiteral("當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續.");
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const auto& [name, modifier, key] : {std::tuple{"order inquiry", Qt::ControlModifier, Qt::Key_F11},
                                             std::tuple{"points exchange", Qt::AltModifier, Qt::Key_F1}}) {
        SCOPED_TRACE(name);
        type(code(1));
        type(code(2));  // the head and item 1 on the paper
        take(Road::MemberU);
        dlg.shown.clear();
        QTest::keyClick(w->Ed_ID, key, modifier);
        EXPECT_EQ(text(boxes().join('|')), text(refused));
        dlg.shown.clear();
        ASSERT_EQ(Chg_Mode, 0);
        ASSERT_EQ(lines().size(), 2);
        settle("500");
        endedPaper(2, base);
        nextSaleOnItsOwnPaper(base + 1);
        base += 2;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

// The dialogs seam as the tests script it, also calling `at` as each message box is shown.
struct WatchedDialogs : ScriptedDialogs {
    std::function<void()> at;
    void msgBox(const QString& t) override
    {
        ScriptedDialogs::msgBox(t);
        if (at)
            at();
    }
};

}  // namespace

// The scratch database refuses the print copy at the settle of a sale whose paper is open (its
// head and first item, or its head alone): the sale is stored under that paper's number, and the
// paper ends at once, before the cashier is told, as a void ends it (its items, the number and the
// banner). The next sale's invoice lists only its own item under the next number.
TEST_F(ShetOnLineInvoice, ARefusedPrintCopyEndsTheSalesPaperBeforeTheCashierIsTold)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    const QString banner = QStringLiteral("*(中段交易)作廢發票*");
    QSqlQuery t(DM->Tmp_Database());
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const int items : {2, 1}) {
        SCOPED_TRACE(items);
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base)));  // the sale before
        paper();
        for (int i = 1; i <= items; ++i)
            type(code(i));  // the head, AB00000101 taken; item 1 too with two items
        ASSERT_TRUE(t.exec("CREATE TRIGGER refuse_copy BEFORE INSERT ON Pos_Data1 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        WatchedDialogs told;
        int headOpenAtWord = -1;
        told.at = [&] { headOpenAtWord = Inv_Head_Done; };
        setDialogs(&told);
        const QString seq = w->Edit2->text();
        settle("500");
        setDialogs(&dlg);
        ASSERT_TRUE(t.exec("DROP TRIGGER refuse_copy"));

        EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(items, no(base + 1)).join(' ')));
        ASSERT_EQ(told.shown.size(), 1) << text(told.texts().join('|'));
        const QString word =
            QStringLiteral("本筆已存檔: 單號 0001%1, 發票號碼 %2.\r"
                           "列印資料無法複製, 本筆的發票、出單、標簽及儲值卡存根均未列印.\r"
                           "逐筆發票 %2 已印出部分, 已以作廢結束.\r"
                           "故障排除後: 發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; 出單請手寫."
                           "\r\r原因: ")
                .arg(seq, no(base + 1));
        EXPECT_TRUE(told.shown[0].text.startsWith(word)) << text(told.shown[0].text);
        EXPECT_EQ(headOpenAtWord, 0);  // the paper was ended before the word

        // The refused sale's paper: with items on it they all go out (the newest too), then
        // its number and the banner; a head alone ends with the number and the banner only.
        QString p = paper();
        for (int i = 1; i <= 2; ++i)
            EXPECT_EQ(printed(p, code(i)), items == 2 ? 1 : 0) << i << text(p);
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + no(base + 1))) << text(p);
        EXPECT_EQ(int(p.count(banner)), 1) << text(p);
        EXPECT_FALSE(p.contains(QStringLiteral("銷貨合計"))) << text(p);

        // The next sale: a paper of its own, its item alone, the next number, stored with it.
        EXPECT_EQ(text(sell(1).join(' ')), text(no(base + 2)));
        p = paper();
        const QStringList pages = p.split(QStringLiteral("\x0c\n"));
        ASSERT_EQ(pages.size(), 2) << text(p);  // one paper, closed by its page end
        EXPECT_EQ(printed(p, code(1)), 1) << text(p);
        EXPECT_EQ(printed(p, code(2)), 0) << text(p);
        EXPECT_TRUE(p.contains(QStringLiteral("銷貨合計:      35"))) << text(p);
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + no(base + 2))) << text(p);
        EXPECT_EQ(int(p.count(banner)), 0) << text(p);
        EXPECT_EQ(text(roll()), text(no(base + 3)));
        base += 3;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

class ShetOnLineInvoiceUnnumbered : public ShetOnLineInvoiceRoads, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        ShetOnLineInvoiceRoads::SetUp();
        param("PRN", QString::fromLatin1(GetParam()));  // line by line, or printed at the settle
        w->Ini_Data();
    }
};

}  // namespace

// A sale whose settle takes no number from the roll (a member whose invoice is hand-written, or
// an invoice kind printed apart, each chosen before the first item) is stored with none, and so
// the number the roll then holds goes to the next customer alone: the next sale prints and stores
// it, and voiding the first sale later lists no number for it, not the next customer's.
TEST_P(ShetOnLineInvoiceUnnumbered, ASaleThatTookNoNumberIsStoredWithNone)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    for (const auto& [name, road] : {std::pair{"member U", Road::MemberU}, std::pair{"kind 2", Road::KindList2},
                                     std::pair{"kind 3", Road::KindList3}}) {
        SCOPED_TRACE(name);
        take(road);
        type(code(1));
        type(code(2));
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(text(stored(seq).join(' ')), " ");
        EXPECT_FALSE(paper().contains(QStringLiteral("銷貨合計")));  // no invoice for this sale
        const QString nobodys = roll();

        // The next customer: one item, cash.
        EXPECT_EQ(text(sell(1).join(' ')), text(nobodys));
        const QString p = paper();
        EXPECT_EQ(text(coLines(p).join('|')), text("CO:" + nobodys)) << text(p);
        EXPECT_EQ(printed(p, code(1)), 1) << text(p);

        // The first sale voided afterwards: its list names no invoice number.
        const QString salNo = QStringLiteral("0001") + seq;
        QString error;
        ASSERT_EQ(SavedSaleVoid::run(db(), SavedSaleVoid::saleVoid("115/12/15", salNo, "115/12/15"), &error),
                  SavedSaleVoid::Outcome::Moved)
            << text(error);
        ReportLines voided{QByteArray()};
        ASSERT_TRUE(appendVoidedSales(db(), "115/12/15", "SAL_NO = ?", {salNo}, false, voided));
        QStringList noLines;
        for (const QString& l : Text950::decode(voided.printed()).split('\n'))
            if (l.contains(QStringLiteral("NO:")))
                noLines << l.trimmed();
        EXPECT_EQ(text(noLines.join('|')), "NO:");
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

INSTANTIATE_TEST_SUITE_P(Stations, ShetOnLineInvoiceUnnumbered, ::testing::Values("1", "0"),
                         [](const ::testing::TestParamInfo<const char*>& i) {
                             return std::string("PRN") + i.param;
                         });

// Items keyed while a member's switch took the invoice off are not printed as they are keyed: once
// the switch is back on, the settle prints them all at once, over one page or more. Every page of
// that paper carries a number of its own (the one taken ahead when the page before filled, the
// others taken by the settle), each line is stored with its page's number, and the next customer's
// invoice starts on the number after. A number taken ahead goes back only when no line is left for
// its page.
TEST_F(ShetOnLineInvoiceRoads, ItemsKeyedWithTheSwitchOffPrintAtTheSettleOnPagesOfTheirOwn)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    for (int i = 9; i <= 16; ++i)
        product(QStringLiteral("P%1").arg(i), code(i), 35, QStringLiteral("品%1").arg(i));
    const auto member = [this](const char* id) {
        w->Ed_ID->setText(QString::fromLatin1(id));
        QTest::keyClick(w->Ed_ID, Qt::Key_F10, Qt::AltModifier);
    };
    const auto items = [this](int from, int to) {
        for (int i = from; i <= to; ++i)
            type(code(i));
    };
    struct Case {
        const char* name;
        std::function<void()> keys;  // the sale up to its settle
        int lines;                   // lines in the sale
        QList<int> pages;            // lines stored per page, one number each from AB00000100 on
    };
    const Case cases[] = {
        {"off, on, off over more than a page",
         [&] {
             member("N1");
             items(1, 3);
             member("Y1");
             items(4, 4);  // the head, and items 1 to 3 under it
             member("N1");
             items(5, 12);
             member("Y1");
         },
         12, {7, 5}},
        {"a full page, then off over two pages",
         [&] {
             items(1, 8);  // a full page, the next page's number taken ahead
             member("N1");
             items(9, 16);
             member("Y1");
         },
         16, {7, 7, 2}},
        {"a full page, then off, the newest line deleted",
         [&] {
             items(1, 8);
             member("N1");
             items(9, 10);
             w->Key_Fun(4003);
             member("Y1");
         },
         9, {7, 2}},
    };
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.keys();
        ASSERT_EQ(lines().size(), c.lines);
        const QString seq = w->Edit2->text();
        settle("1000");
        QStringList want, co;
        for (int page = 0; page < c.pages.size(); ++page) {
            want += QStringList(c.pages.at(page), no(base + page));
            co << "CO:" + no(base + page);
        }
        if (c.pages.size() > 1)
            co.last() += QStringLiteral(" 共:%1 頁").arg(c.pages.size(), 2, 10, QLatin1Char('0'));
        EXPECT_EQ(text(stored(seq).join(' ')), text(want.join(' ')));
        const QString p = paper();
        EXPECT_EQ(text(coLines(p).join('|')), text(co.join('|'))) << text(p);
        for (int i = 1; i <= c.lines; ++i)
            EXPECT_EQ(printed(p, code(i)), 1) << i << text(p);
        EXPECT_EQ(int(p.count(kBanner)), 0) << text(p);
        base += int(c.pages.size());
        EXPECT_EQ(text(roll()), text(no(base)));
        nextSaleOnItsOwnPaper(base);
        ++base;
    }
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

class ShetOnLineInvoiceStops : public ShetOnLineInvoiceRoads {
protected:
    // The next customer, keyed as a cashier does: items 3 and 4, cash, F10. His paper, the last
    // one printed, lists his items alone under the roll's number n, which his lines are stored
    // with, and the roll moves on. The papers printed before his are returned.
    QStringList nextCustomer(int n)
    {
        type(code(3));
        type(code(4));
        const QString seq = w->Edit2->text();
        settle("500");
        EXPECT_EQ(stored(seq).join(' ').toStdString(), QStringList(2, no(n)).join(' ').toStdString());
        EXPECT_EQ(roll().toStdString(), no(n + 1).toStdString());
        QString rest;
        QStringList papers = InvoicePapers::split(paper(), &rest);
        EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
        if (papers.isEmpty()) {
            ADD_FAILURE() << "no paper for the next customer";
            return {};
        }
        ownInvoice(papers.takeLast(), {3, 4}, n);
        return papers;
    }
    // The station started again as a new process starts, its boxes from here on recorded.
    void restart()
    {
        dlg.shown.clear();
        start();
    }
};

}  // namespace

// Stopped by a shutdown signal (SIGTERM: a UPS at a power cut, the system) while the print choice
// waits after a paid settle: the cashier chose nothing, so the stored sale's invoice is left to
// the next start, which completes its paper as its settle would have (item 2, the end block
// under its number, no banner) and tells it once. The next customer's paper is his own.
TEST_F(ShetOnLineInvoiceStops, AShutdownWhileThePrintChoiceWaitsLeavesThePaidSalesPaperToTheStart)
{
    QByteArray out;
    stopChild(stopAt("choice"), kWaitsChild, SIGTERM, &out);
    if (HasFatalFailure())
        return;
    restart();
    const QString done = paper();
    ownInvoice(done, {1, 2}, 0);
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("之發票已補印完成: ") + no(0))) << boxes().first().toStdString();
    dlg.shown.clear();
    signOn();
    EXPECT_TRUE(nextCustomer(1).isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// The print copy refused at a settle: the stored sale's paper ends voided and the cashier is told
// to reprint it; the station killed while the print choice waits then. Its invoice ended with
// that voided paper, so the next start prints nothing more of it (no second paper under its
// number) and tells nothing. The next customer's paper is his own.
TEST_F(ShetOnLineInvoiceStops, AnInvoiceEndedVoidedAtItsSettleLeavesTheStartNothingToPrint)
{
    QByteArray out;
    stopChild(stopAt("copy"), kWaitsChild, SIGKILL, &out);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QSqlQuery(DM->Tmp_Database()).exec("DROP TRIGGER refuse_copy"));  // the disk has room again
    restart();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    QString rest;
    const QStringList papers = InvoicePapers::split(paper(), &rest);
    EXPECT_TRUE(rest.isEmpty()) << rest.toStdString();
    ASSERT_EQ(papers.size(), 2) << papers.join("|<paper>|").toStdString();
    ownInvoice(papers[0], {5}, 0);
    const QString& voided = papers[1];
    EXPECT_EQ(printed(voided, code(1)), 1) << voided.toStdString();
    EXPECT_EQ(printed(voided, code(2)), 1) << voided.toStdString();
    EXPECT_EQ(coLines(voided).join('|').toStdString(), ("CO:" + no(1)).toStdString()) << voided.toStdString();
    EXPECT_EQ(int(voided.count(kBanner)), 1) << voided.toStdString();
    EXPECT_FALSE(voided.contains(QStringLiteral("銷貨合計"))) << voided.toStdString();
    signOn();
    EXPECT_TRUE(nextCustomer(2).isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// Killed while the print choice waits; the next start completes the invoice and its word waits on
// the screen when a shutdown signal stops the station again. The word is in the error log all the
// same, and the third start is silent: the paper was completed once.
TEST_F(ShetOnLineInvoiceStops, TheStartsWordOfACompletedInvoiceOutlivesASecondStop)
{
    QByteArray out;
    killChild(2, true, &out);
    if (HasFatalFailure())
        return;
    out.clear();
    stopChild(stopAt("start"), kWaitsChild, SIGTERM, &out);
    if (HasFatalFailure())
        return;
    const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_EQ(int(log.count(QStringLiteral("之發票已補印完成: ") + no(0))), 1) << log.toStdString();
    restart();
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    ownInvoice(paper(), {1, 2}, 0);
    signOn();
    EXPECT_TRUE(nextCustomer(1).isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

namespace {

// How a test stops the station: SIGKILL, a shutdown signal (SIGTERM), or a power cut (SIGKILL,
// then the disk that keeps only what was flushed is cut).
enum class Stop { Kill, Term, Cut };

// A station whose settles owe more than the invoice: the kitchen ticket of station 0 printed at
// the till (Us0 2; every product is station 0's) and a print-server row in Bar_Prin for station 1
// (Us1 1). The drawer kick goes to a file printer.
class ShetOwedAtStop : public ShetOnLineInvoiceStops {
protected:
    void SetUp() override
    {
        ShetOnLineInvoiceStops::SetUp();
        param("Us0", "2");
        param("Us1", "1");
        exec("UPDATE LOC_PDC SET SAFE_NO = '0'");
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Printers/KICK"), "file:" + file("kick.bin")));
        param("P05", "KICK");
    }
    void TearDown() override
    {
        ShetOnLineInvoiceStops::TearDown();
        m_disk.reset();  // once the station's files are closed
    }
    // For a cut, the station's folder goes on a disk that keeps only what was flushed; the
    // printers' port files, the drawer's file and the label printer's terminal stay off it, as a
    // device keeps what it was sent. Skipped where no such disk runs.
    void onDiskFor(Stop how)
    {
        if (how != Stop::Cut)
            return;
        QString e;
        if (!CutDisk::available(&e))
            GTEST_SKIP() << qPrintable(e);
        for (const int printer : {1, 2})
            ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Ports/DocFile%1").arg(printer),
                                                  file(QStringLiteral("LPT%1_DOC.TXT").arg(printer)), &e))
                << qPrintable(e);
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        delete DM;
        DM = nullptr;
        const QString station = file(QStringLiteral("station"));
        m_disk = std::make_unique<CutDisk>();
        ASSERT_TRUE(m_disk->mountCopyOf(home(), file(QStringLiteral("disk")), station,
                                        {QStringLiteral("disk"), QStringLiteral("LPT"), QStringLiteral("kick"),
                                         QStringLiteral("tty")},
                                        &e))
            << qPrintable(e);
        ProgramFolder::setHomeOverride(station);
        reconnect();
    }
    // The child stopped at `at` (see WaitsWhereAShutdownMeetsIt), once `sign` holds too.
    void stopStation(const char* at, Stop how, QByteArray* out, const std::function<bool()>& sign = {})
    {
        stopChild(stopAt(at), kWaitsChild, how == Stop::Term ? SIGTERM : SIGKILL, out, sign, [&] {
            QString e;
            if (how == Stop::Cut) {
                EXPECT_TRUE(m_disk->cut(&e)) << qPrintable(e);
            }
        });
    }
    // A second start, as a new process starts.
    void startAgain()
    {
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        restart();
    }
    static int tickets(const QString& paper) { return int(paper.count(QStringLiteral("桌號:"))); }
    int serverRows(const QString& sale)
    {
        return tmp(QStringLiteral("SELECT COUNT(*) FROM Bar_Prin WHERE Sal_No = '%1'").arg(sale)).toInt();
    }
    std::unique_ptr<CutDisk> m_disk;
};

struct OwedStop {
    const char* name;
    const char* at;  // "choice": its labels sent before the stop; "labels": its label job waiting
    Stop stop;
};
void PrintTo(const OwedStop& c, std::ostream* os) { *os << c.name; }
const OwedStop kOwedStops[] = {
    {"ChoiceKilled", "choice", Stop::Kill},     {"ChoiceShutDown", "choice", Stop::Term},
    {"ChoiceCut", "choice", Stop::Cut},         {"LabelJobKilled", "labels", Stop::Kill},
    {"LabelJobShutDown", "labels", Stop::Term}, {"LabelJobCut", "labels", Stop::Cut},
};

// ... with cup labels on a label printer at COM2 (B15 2): the fake label printer on a
// pseudo-terminal, answering ready unless a case silences it.
class ShetOwedLabelsAtStop : public ShetOwedAtStop, public ::testing::WithParamInterface<OwedStop> {
protected:
    void SetUp() override
    {
        ShetOwedAtStop::SetUp();
        if (HasFatalFailure())
            return;
        savedPort = Tag_Port;
        savedDelay = Tag_Delay;
        // socat starts with the station's database closed: it would keep the file it inherits
        // open, locked against the station child.
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        delete DM;
        DM = nullptr;
        pty = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(pty->ok());
        reconnect();
        printer.attach(*pty);
        printer.answer = 0x00;
        ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Ports/COM2"), pty->a()));
        param("B15", "2");
        param("B16", "100");
        onDiskFor(GetParam().stop);
    }
    void TearDown() override
    {
        ShetOwedAtStop::TearDown();
        Tag_Port = savedPort;
        Tag_Delay = savedDelay;
        pty.reset();
    }
    // The labels the printer got and those filed for its recovery ("PRINT 1,1" ends each).
    int labels() const
    {
        QFile bk(ProgramFolder::path(QStringLiteral("Prn_BK.TXT")));
        const QByteArray filed = bk.open(QIODevice::ReadOnly) ? bk.readAll() : QByteArray();
        return int(printer.received.count("PRINT 1,1") + filed.count("PRINT 1,1"));
    }
    // Until the label job has done every owed labels' row and what the station sent has reached
    // the printer: a mark written to the port after it has arrived (bounded).
    void labelJobsDone()
    {
        (void)QTest::qWaitFor([this] { return tmp("SELECT COUNT(*) FROM Label_Due").toInt() == 0; }, 10000);
        const QByteArray mark = "MARK " + QByteArray::number(++marks) + "\r";
        const int fd = ::open(QFile::encodeName(pty->a()).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        const bool written = ::write(fd, mark.constData(), size_t(mark.size())) == mark.size();
        ::close(fd);
        ASSERT_TRUE(written);
        ASSERT_TRUE(QTest::qWaitFor([&] { return printer.received.contains(mark); }, 10000));
    }
    std::unique_ptr<PtyPair> pty;
    FakeLabelPrinter printer;
    int marks = 0;
    QString savedPort, savedDelay;
};

}  // namespace

// Stopped after a paid settle of items 1 and 2 while the print choice waits (its label job
// done), or while the settle's label job waits on a label printer that does not answer (its
// status query arrived): by SIGKILL, by a shutdown signal and by a power cut. Nothing after the
// print choice was done for the paid sale, so the next start does it for that sale, once: its
// invoice completed, its kitchen ticket printed, its print-server row written, its two labels
// sent unless they were sent or filed before the stop, told in one word, and no drawer kick of
// its own. A second start finds nothing owed.
TEST_P(ShetOwedLabelsAtStop, TheStartSendsWhatThePaidSaleIsStillOwedOnce)
{
    const OwedStop& c = GetParam();
    const bool jobWaits = std::string_view(c.at) == "labels";
    if (jobWaits) {
        printer.answer.reset();
        param("B16", "2000");  // each look of the job's status query waits for 2 s
    }
    QByteArray out;
    stopStation(c.at, c.stop, &out, [&] { return !jobWaits || printer.queries > 0; });
    if (HasFatalFailure())
        return;
    printer.answer = 0x00;  // the printer is back for the start
    param("B16", "100");
    restart();
    labelJobsDone();
    const QString done = paper();
    ownInvoice(done, {1, 2}, 0);
    EXPECT_EQ(tickets(done), 1) << done.toStdString();
    EXPECT_EQ(serverRows(QStringLiteral("000100001")), 1);
    EXPECT_EQ(labels(), 2) << printer.received.toStdString();
    EXPECT_EQ(readFile("kick.bin"), CupLabel::drawerKick());  // the settle's own
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    const QString word = boxes().first();
    EXPECT_TRUE(word.startsWith(QStringLiteral("停機前已結帳之銷售 (序號 00001) 之發票已補印完成: ") + no(0) + "\r"))
        << word.toStdString();
    EXPECT_EQ(int(word.count(QStringLiteral("停機前已結帳之銷售 (序號 00001) 已補送列印: 出單 1 張, 出單機資料"))), 1)
        << word.toStdString();
    // The labels are named when the start sent them (the stop came while their job waited).
    EXPECT_EQ(word.contains(QStringLiteral("出單機資料, 標簽")), jobWaits) << word.toStdString();

    dlg.shown.clear();
    startAgain();
    labelJobsDone();
    EXPECT_TRUE(paper().isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    EXPECT_EQ(serverRows(QStringLiteral("000100001")), 1);  // the start keeps Bar_Prin and writes no row again
    EXPECT_EQ(labels(), 2) << printer.received.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stops, ShetOwedLabelsAtStop, ::testing::ValuesIn(kOwedStops),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {

struct BoxStop {
    const char* name;
    const char* prn;  // "0": a whole invoice; "1": line by line, items 1 and 2 on the paper
    Stop stop;
};
void PrintTo(const BoxStop& c, std::ostream* os) { *os << c.name; }
const BoxStop kBoxStops[] = {
    {"WholeKilled", "0", Stop::Kill},      {"WholeShutDown", "0", Stop::Term},
    {"WholeCut", "0", Stop::Cut},          {"LineByLineKilled", "1", Stop::Kill},
    {"LineByLineShutDown", "1", Stop::Term}, {"LineByLineCut", "1", Stop::Cut},
};

class ShetOwedBoxStop : public ShetOwedAtStop, public ::testing::WithParamInterface<BoxStop> {
protected:
    void SetUp() override
    {
        ShetOwedAtStop::SetUp();
        if (HasFatalFailure())
            return;
        param("PRN", GetParam().prn);
        onDiskFor(GetParam().stop);
    }
};

}  // namespace

// Item 5 sold, then the print copy refused at the settle of items 1 and 2: the box tells the
// cashier that the stored sale's invoice, ticket and labels are not printed (a line-by-line paper
// ended voided before it), and the station is stopped while that box waits: by SIGKILL, by a
// shutdown signal and by a power cut. The word outlives the stop: the next start tells the sale's
// number once and prints nothing for it (no invoice, no paper but the voided one, no ticket); a
// second start tells nothing.
TEST_P(ShetOwedBoxStop, TheStartTellsTheUnprintedInvoiceOnceAndPrintsNothingForIt)
{
    const bool lineByLine = std::string_view(GetParam().prn) == "1";
    QByteArray out;
    stopStation("box", GetParam().stop, &out);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(QSqlQuery(DM->Tmp_Database()).exec("DROP TRIGGER IF EXISTS refuse_copy"));  // room again
    restart();
    const QString word = QStringLiteral("停機前已結帳之銷售 (序號 00002) 發票未印出, 請補印: ") + no(1) + kEnter;
    EXPECT_EQ(boxes().join('|').toStdString(), word.toStdString()) << out.constData();
    const QString p = paper();
    const auto text = p.toStdString();
    EXPECT_EQ(printed(p, code(5)), 1) << text;
    for (int i : {1, 2})
        EXPECT_EQ(printed(p, code(i)), lineByLine ? 1 : 0) << i << text;
    const QStringList numbers = lineByLine ? QStringList{"CO:" + no(0), "CO:" + no(1)} : QStringList{"CO:" + no(0)};
    EXPECT_EQ(coLines(p).join('|').toStdString(), numbers.join('|').toStdString()) << text;
    EXPECT_EQ(int(p.count(kBanner)), lineByLine ? 1 : 0) << text;
    EXPECT_EQ(int(p.count(QStringLiteral("銷貨合計:"))), 1) << text;
    EXPECT_EQ(tickets(p), 1) << text;  // item 5's

    dlg.shown.clear();
    startAgain();
    EXPECT_TRUE(paper().isEmpty());
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Stops, ShetOwedBoxStop, ::testing::ValuesIn(kBoxStops),
                         [](const auto& i) { return std::string(i.param.name); });

// A paper its sale could not end (the scratch database refused the one state row that closes it,
// a moment of full disk) is ended before the next customer's first item goes on the paper, as the
// start ends one: the settled and stored sale's paper completed under its own number, a held or
// voided sale's paper voided. No line of it is taken for one of the next customer's.
TEST_F(ShetOnLineInvoiceStops, APaperItsSaleCouldNotEndEndsBeforeTheNextCustomersItems)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    struct Case {
        const char* name;
        std::function<void()> end;  // ends the sale of items 1 and 2
        const char* told;           // the words of the refusal
        bool stored;                // settled and stored: its paper is completed
    };
    const Case cases[] = {
        {"settled",
         [this] {
             w->Ed_ID->setText("500");
             QTest::keyClick(w->Ed_ID, Qt::Key_F10);
         },
         "發票列印資料存檔失敗: ", true},
        {"held", [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); }, "逐筆列印資料讀寫失敗: ", false},
        {"voided", [this] { QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); }, "逐筆列印資料讀寫失敗: ", false},
    };
    QSqlQuery t(DM->Tmp_Database());
    int base = 0;  // numbers taken so far, counted from AB00000100
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        type(code(1));
        type(code(2));  // the head, its number taken, and item 1 on the paper
        const QString seq = w->Edit2->text();
        ASSERT_TRUE(t.exec("CREATE TRIGGER refuse_end BEFORE INSERT ON Inv_Paper "
                           "WHEN instr(CAST(NEW.state AS TEXT), '\"head\":false') > 0 "
                           "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        dlg.shown.clear();
        c.end();
        ASSERT_TRUE(t.exec("DROP TRIGGER refuse_end"));
        ASSERT_EQ(boxes().size(), 1) << text(boxes().join('|'));
        EXPECT_TRUE(boxes().first().startsWith(QString::fromUtf8(c.told))) << text(boxes().first());
        EXPECT_TRUE(boxes().first().contains(QStringLiteral("database or disk is full"))) << text(boxes().first());
        if (c.stored) {
            EXPECT_EQ(text(stored(seq).join(' ')), text(QStringList(2, no(base)).join(' ')));
        }
        dlg.shown.clear();
        const QStringList before = nextCustomer(base + 1);
        ASSERT_EQ(before.size(), 1) << text(before.join("|<paper>|"));
        const QString& left = before[0];
        if (c.stored) {
            ownInvoice(left, {1, 2}, base);
        } else {
            EXPECT_EQ(printed(left, code(1)), 1) << text(left);
            EXPECT_EQ(printed(left, code(2)), 0) << text(left);
            EXPECT_EQ(text(coLines(left).join('|')), text("CO:" + no(base))) << text(left);
            EXPECT_EQ(int(left.count(kBanner)), 1) << text(left);
            EXPECT_FALSE(left.contains(QStringLiteral("銷貨合計"))) << text(left);
        }
        EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
        base += 2;
    }
}

namespace {

// What the cashier keys after a stored sale whose paper could not be ended.
enum class AfterRefusedEnd { Customer, FirstLineDeleted, Recall, Kind8, RefusalOverItems, Void, SignOff, Restart };
struct RefusedEndRoad {
    const char* name;
    int cups;  // the stored sale's items: one (its head alone on the paper) or two
    AfterRefusedEnd next;
};

class ShetRefusedPaperEnd : public ShetOnLineInvoiceStops, public ::testing::WithParamInterface<RefusedEndRoad> {
protected:
    // A stored sale: its sequence and the items it holds.
    struct Sale {
        QString seq;
        QList<int> items;
    };
    void refuseTheEnd(bool on)
    {
        QSqlQuery t(DM->Tmp_Database());
        ASSERT_TRUE(on ? t.exec("CREATE TRIGGER refuse_end BEFORE INSERT ON Inv_Paper "
                                "WHEN instr(CAST(NEW.state AS TEXT), '\"head\":false') > 0 "
                                "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                       : t.exec("DROP TRIGGER refuse_end"));
    }
    // Items, cash and F10 as a cashier keys them; the sale must be stored.
    Sale customer(const QList<int>& items)
    {
        for (int i : items)
            type(code(i));
        Sale s{w->Edit2->text(), items};
        settle("500");
        return s;
    }
    QString formsText()
    {
        for (int i = 0; i < 50 && scalarTmp("SELECT COUNT(*) FROM Prn_Data3") > 0; ++i)
            w->Timer_Prin3Timer();
        return InvoicePapers::take(file("LPT2_DOC.TXT"));
    }
    int scalarTmp(const char* sql)
    {
        QSqlQuery q(DM->Tmp_Database());
        return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0).toInt() : -1;
    }
};

const RefusedEndRoad kRefusedEndRoads[] = {
    {"OneCupThenCustomer", 1, AfterRefusedEnd::Customer},
    {"TwoCupsThenCustomer", 2, AfterRefusedEnd::Customer},
    {"OneCupThenFirstLineDeleted", 1, AfterRefusedEnd::FirstLineDeleted},
    {"TwoCupsThenFirstLineDeleted", 2, AfterRefusedEnd::FirstLineDeleted},
    {"OneCupThenRecall", 1, AfterRefusedEnd::Recall},
    {"TwoCupsThenRecall", 2, AfterRefusedEnd::Recall},
    {"OneCupThenKind8", 1, AfterRefusedEnd::Kind8},
    {"TwoCupsThenKind8", 2, AfterRefusedEnd::Kind8},
    {"OneCupThenRefusalOverItems", 1, AfterRefusedEnd::RefusalOverItems},
    {"TwoCupsThenRefusalOverItems", 2, AfterRefusedEnd::RefusalOverItems},
    {"OneCupThenVoid", 1, AfterRefusedEnd::Void},
    {"TwoCupsThenVoid", 2, AfterRefusedEnd::Void},
    {"OneCupThenSignOff", 1, AfterRefusedEnd::SignOff},
    {"TwoCupsThenSignOff", 2, AfterRefusedEnd::SignOff},
    {"OneCupThenRestart", 1, AfterRefusedEnd::Restart},
    {"TwoCupsThenRestart", 2, AfterRefusedEnd::Restart},
};

}  // namespace

// A stored and paid sale whose paper the scratch database refused to end (a moment of full disk
// at the settle's end): whatever the cashier keys next, that sale gets exactly one complete paper
// of its own under the number it was stored with (its head alone on the paper too), no paper of a
// stored sale is voided, every number the roll gave is on one paper, a refused F10 takes no sale
// number, and the till sells on: the customer after is keyed as a cashier keys him.
TEST_P(ShetRefusedPaperEnd, TheStoredSaleGetsItsOwnPaperWhateverComesNext)
{
    const RefusedEndRoad& c = GetParam();
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    param("B01", "N");
    QList<Sale> sales;
    if (c.next == AfterRefusedEnd::Recall) {
        // A held order to recall: its head stays open for the next sale's items.
        type(code(5));
        QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
    }
    QList<int> cups;
    for (int i = 1; i <= c.cups; ++i)
        cups << i;
    for (int i : cups)
        type(code(i));
    const QString seqA = w->Edit2->text();
    refuseTheEnd(true);
    dlg.shown.clear();
    w->Ed_ID->setText("500");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1);
    ASSERT_EQ(boxes().size(), 1) << text(boxes().join('|'));
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("發票列印資料存檔失敗: "))) << text(boxes().first());
    sales << Sale{seqA, cups};
    if (c.next != AfterRefusedEnd::RefusalOverItems)
        refuseTheEnd(false);
    dlg.shown.clear();

    switch (c.next) {
    case AfterRefusedEnd::Customer:
        break;
    case AfterRefusedEnd::FirstLineDeleted:
        type(code(3));
        w->Key_Fun(4003);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        break;
    case AfterRefusedEnd::Recall: {
        ASSERT_EQ(w->OrderInq[1]->text(), "00001");
        QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
        ASSERT_EQ(lines().size(), 1) << text(boxes().join('|'));
        Sale recalled = customer({6});
        recalled.items = {5, 6};
        sales << recalled;
        break;
    }
    case AfterRefusedEnd::Kind8: {
        QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier);
        const Sale b = customer({6});
        const QString forms = formsText();
        EXPECT_EQ(printed(forms, code(6)), 1) << text(forms);
        EXPECT_EQ(printed(forms, code(1)), 0) << text(forms);
        break;
    }
    case AfterRefusedEnd::RefusalOverItems: {
        // The disk still refuses over the next customer's items and his first F10: F10 is
        // refused before the save begins, with no sale number taken.
        type(code(6));
        type(code(7));
        const QString seq = w->Edit2->text();
        const int storedBefore = int(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt());
        dlg.shown.clear();
        w->Ed_ID->setText("500");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        EXPECT_EQ(Sal_New, 0);
        ASSERT_FALSE(boxes().isEmpty());
        EXPECT_TRUE(boxes().last().contains(QStringLiteral("請排除問題後再按 [F10] 結帳"))) << text(boxes().join('|'));
        EXPECT_EQ(text(w->Edit2->text()), text(seq));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), storedBefore);
        refuseTheEnd(false);
        dlg.shown.clear();
        settle("500");
        sales << Sale{seq, {6, 7}};
        EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
        break;
    }
    case AfterRefusedEnd::Void:
        type(code(6));
        QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton);
        ASSERT_TRUE(lines().isEmpty()) << text(boxes().join('|'));
        break;
    case AfterRefusedEnd::SignOff:
        QTest::keyClick(w->Ed_ID, Qt::Key_F11);
        ASSERT_TRUE(w->Timer_Open->isActive()) << text(boxes().join('|'));
        signOn();
        break;
    case AfterRefusedEnd::Restart:
        delete w;
        w = nullptr;
        start();
        signOn();
        break;
    }
    dlg.shown.clear();
    sales << customer({3, 4});
    sales << customer({8});
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));

    // Every paper the roll printed, read as the cashier reads them.
    QString rest;
    const QStringList papers = InvoicePapers::split(paper(), &rest);
    EXPECT_TRUE(rest.isEmpty()) << text(rest);
    QStringList storedNumbers;
    for (const Sale& s : sales) {
        const QStringList numbers = stored(s.seq);
        if (numbers.isEmpty() || numbers.first().isEmpty()) {
            continue;  // printed on the second printer's form
        }
        const QString n = numbers.first();
        storedNumbers << n;
        QStringList own;
        for (const QString& p : papers)
            if (InvoicePapers::coNumbers(p).contains(n))
                own << p;
        ASSERT_EQ(own.size(), 1) << text(s.seq + " " + n + "\n" + papers.join("|<paper>|"));
        ownInvoice(own.first(), s.items, n.mid(2).toInt() - 100);
    }
    EXPECT_TRUE(storedNumbers.contains(stored(seqA).value(0))) << text(papers.join("|<paper>|"));
    // No paper of a stored sale ends voided; every number the roll gave is on one paper.
    for (const QString& p : papers) {
        if (!p.contains(kBanner))
            continue;
        for (const QString& n : InvoicePapers::coNumbers(p))
            EXPECT_FALSE(storedNumbers.contains(n)) << text(p);
    }
    for (int n = 0; no(n) != roll() && n < 20; ++n) {
        int on = 0;
        for (const QString& p : papers)
            on += InvoicePapers::coNumbers(p).contains(no(n)) ? 1 : 0;
        EXPECT_EQ(on, 1) << text(no(n) + "\n" + papers.join("|<paper>|"));
    }
    EXPECT_FALSE(InvoicePaper::station().hasDue());
}

INSTANTIATE_TEST_SUITE_P(Roads, ShetRefusedPaperEnd, ::testing::ValuesIn(kRefusedEndRoads),
                         [](const ::testing::TestParamInfo<RefusedEndRoad>& i) { return std::string(i.param.name); });

// On a whole-invoice station the settle's invoice refused by the scratch database (its print
// queue full for a moment): the stored sale's invoice is printed once, under its own number,
// before the next customer's settle stores his sale, and no number of the roll is on two papers.
TEST_F(ShetOnLineInvoiceStops, AWholeInvoiceTheQueueRefusedPrintsBeforeTheNextCustomersSettle)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    param("PRN", "0");
    w->Ini_Data();
    type(code(1));
    type(code(2));
    const QString seqA = w->Edit2->text();
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec("CREATE TRIGGER refuse_queue BEFORE INSERT ON Prn_Data "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    w->Ed_ID->setText("500");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1) << text(boxes().join('|'));
    ASSERT_TRUE(t.exec("DROP TRIGGER refuse_queue"));
    EXPECT_EQ(text(stored(seqA).join(' ')), text(QStringList(2, no(0)).join(' ')));
    EXPECT_TRUE(boxes().join('|').contains(QStringLiteral("database or disk is full"))) << text(boxes().join('|'));
    EXPECT_TRUE(paper().isEmpty());
    dlg.shown.clear();
    type(code(3));
    type(code(4));
    const QString seqB = w->Edit2->text();
    settle("500");
    EXPECT_EQ(text(stored(seqB).join(' ')), text(QStringList(2, no(1)).join(' ')));
    QString rest;
    const QStringList papers = InvoicePapers::split(paper(), &rest);
    ASSERT_EQ(papers.size(), 2) << text(papers.join("|<paper>|") + rest);
    ownInvoice(papers[0], {1, 2}, 0);
    ownInvoice(papers[1], {3, 4}, 1);
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
    EXPECT_FALSE(InvoicePaper::station().hasDue());
}

// The scratch database refusing the record a settle writes before its commit (a full disk): the
// sale is not stored, the cashier is told why and to press F10 again, and once the disk has
// room the next F10 stores it once, on a paper of its own.
TEST_F(ShetOnLineInvoiceStops, ASettleWhoseRecordIsRefusedTellsWhyAndStoresOnTheNextF10)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    param("PRN", "0");
    w->Ini_Data();
    type(code(1));
    type(code(2));
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec("CREATE TRIGGER refuse_state BEFORE INSERT ON Inv_Paper "
                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    dlg.shown.clear();
    w->Ed_ID->setText("500");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    EXPECT_EQ(Sal_New, 0);
    ASSERT_FALSE(boxes().isEmpty());
    EXPECT_TRUE(boxes().first().contains(QStringLiteral("database or disk is full")) &&
                boxes().first().contains(QStringLiteral("請排除問題後再按 [F10] 結帳")))
        << text(boxes().join('|'));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 0);
    ASSERT_TRUE(t.exec("DROP TRIGGER refuse_state"));
    dlg.shown.clear();
    settle("500");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);
    EXPECT_EQ(text(stored(w->Edit2->text()).join(' ')), text(QStringList(2, no(0)).join(' ')));
    ownInvoice(paper(), {1, 2}, 0);
    EXPECT_TRUE(boxes().isEmpty()) << text(boxes().join('|'));
}

namespace {

// The scratch database refuses every write of every table, as a full disk refuses it, until the
// returned triggers are dropped.
QStringList refuseEveryScratchWrite(QSqlDatabase tmp)
{
    QSqlQuery t(tmp);
    QStringList tables, triggers;
    t.exec("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
    while (t.next())
        tables << t.value(0).toString();
    for (const QString& table : std::as_const(tables))
        for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
            triggers << QStringLiteral("full_%1_%2").arg(table, QLatin1String(op));
            EXPECT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER \"%1\" BEFORE %2 ON \"%3\" "
                                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                                   .arg(triggers.last(), QLatin1String(op), table)));
        }
    return triggers;
}

void diskBack(QSqlDatabase tmp, const QStringList& triggers)
{
    QSqlQuery t(tmp);
    for (const QString& name : triggers)
        EXPECT_TRUE(t.exec(QStringLiteral("DROP TRIGGER \"%1\"").arg(name)));
}

int tmpCount(const char* table)
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && q.next() ? q.value(0).toInt()
                                                                                                     : -1;
}

}  // namespace

// While the scratch database refuses every write: a void it could not empty after and a recall
// it could not write over a sale begun (its first item refused, or written and kept by the
// scratch). The void is recorded and told, and its items, left in the scratch, are a sale that
// ended: once the disk is back the next customer's first item empties them, and a hold or a void
// pressed before that finds no open sale. The recall is told and the order stays held, not taken
// for the open sale, which goes on as it was: that sale's settle leaves the order held. Either way the next customer's
// sale is his item alone.
TEST_F(ShetOnLineInvoice, WhatTheFullScratchRefusedLeavesTheNextCustomerHisOwnSaleAndTheOrdersHeld)
{
    const auto text = [](const QString& s) { return s.toStdString(); };  // readable on a failure
    enum class Road { Void, Recall, RecallOverLines };
    struct Case {
        const char* name;
        Road road;                     // the refused road
        std::function<void()> before;  // pressed with the disk back, before the next customer
    };
    const Case cases[] = {
        {"void, the next customer at once", Road::Void, [] {}},
        {"void, a hold first", Road::Void, [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); }},
        {"void, a void first", Road::Void, [this] { QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); }},
        {"recall, the next customer at once", Road::Recall, [] {}},
        {"recall over a line the scratch keeps", Road::RecallOverLines, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool recall = c.road != Road::Void;
        if (recall) {
            type(code(4));
            QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
            ASSERT_EQ(w->Ed_Mess->text(), QStringLiteral("掛單..完畢."));
            if (c.road == Road::RecallOverLines)
                type(code(1));  // his first item, written: the sale the recall must leave as it is
        } else {
            type(code(1));
            type(code(2));
        }
        const int held = tmpCount("Ord_Main");
        const QStringList refusal = refuseEveryScratchWrite(DM->Tmp_Database());
        dlg.shown.clear();
        if (recall) {
            if (c.road == Road::Recall)
                type(code(1));  // the next customer's first item, refused: his sale is begun
            w->OrderInq[1]->click();
        } else
            QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton);
        EXPECT_TRUE(boxes().join('|').contains(QStringLiteral("database or disk is full"))) << text(boxes().join('|'));
        diskBack(DM->Tmp_Database(), refusal);
        const int kept = c.road == Road::Void ? 2 : c.road == Road::RecallOverLines ? 1 : 0;
        EXPECT_EQ(tmpCount("Pos_Data"), kept);
        EXPECT_EQ(tmpCount("Ord_Main"), held);
        dlg.shown.clear();
        c.before();
        EXPECT_EQ(tmpCount("Ord_Main"), held);
        type(code(3));
        const bool hisFirst = c.road == Road::RecallOverLines;
        EXPECT_EQ(tmpCount("Pos_Data"), hisFirst ? 2 : 1) << text(boxes().join('|'));
        const QString seq = w->Edit2->text();
        settle("500");
        QSqlQuery q(db());
        q.prepare("SELECT BAR_CODE FROM LOC_MAST WHERE SAL_NO = ? ORDER BY ORD_NO");
        q.addBindValue(QStringLiteral("0001") + seq);
        ASSERT_TRUE(q.exec());
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString().trimmed();
        EXPECT_EQ(text(lines.join(' ')), text(hisFirst ? code(1) + ' ' + code(3) : code(3))) << text(boxes().join('|'));
        EXPECT_EQ(tmpCount("Ord_Main"), held) << "the held order after the next sale's settle";
        paper();
    }
}
