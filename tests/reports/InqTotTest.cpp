// The totals inquiry: its cells from the report fixture (two cashiers in two shifts), an empty
// day, bad stored amounts, and the window offscreen with its closing keys.
#include "reports/DayClassA.h"
#include "reports/InqTotCells.h"
#include "reports/UInq_Tot.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

// Halves are rounded away from zero, so 12.5 gives 13 and -12.5 gives -13, and leading blanks are
// accepted. Text that isn't a number as a whole counts 0: "4a5" is not read as 4. Empty text and
// null count 0 too.
TEST(InqTotValues, WholeAmountsAsTheDatabaseConvertsThemAndRightAlignment)
{
    const struct {
        QVariant stored;
        qint64 whole;
    } cases[] = {{"45", 45},     {" 45.0", 45}, {"12.5", 13}, {"-12.5", -13}, {"12.4", 12},
                 {"4a5", 0},     {"abc", 0},    {"", 0},      {QVariant(), 0}, {QVariant(2.5), 3}};
    for (const auto& c : cases)
        EXPECT_EQ(InqTot::wholeAmount(c.stored), c.whole) << qPrintable(c.stored.toString());
    // right() pads with blanks to the given width, and a minus sign takes one place of it. A
    // longer number is kept whole, so a cell can be wider than its column.
    EXPECT_EQ(InqTot::right(5, 6), "     5");
    EXPECT_EQ(InqTot::right(-35, 6), "   -35");
    EXPECT_EQ(InqTot::right(1234567, 6), "1234567");  // never cut
    EXPECT_EQ(InqTot::right(12345678, 8), "12345678");
}

// Changes the report sales a little so that the totals meet rounding, several face values and an
// unknown shift. The expected cells in the tests depend on these rows.
class InqTotTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
        // Department "01" is the snack type here, so cashier 002 has no special-price allowance.
        exec("UPDATE LOC_TYPE SET PD_DEPID = '01' WHERE TYPE_NO = '02'");
        exec("UPDATE LOC_MAST SET STD_PRICE_BAS = 27 WHERE SAL_NO = '000100002'");  // (27 - 25) * 3
        // A health tax of 2.5 is taken as 3, as the database converts it.
        exec("UPDATE LOC_MAIN SET THEA_AMT = '2.5' WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {ReportSales::Day1});
        // Gives cashier 001 a second face value besides the 50, so the grid by value and the grid
        // per cashier differ.
        exec("INSERT INTO LOC_GIVE (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
             "VALUES (?, '000100004', '001', '1', 100, 1, 100)", {ReportSales::Day1});
        // Shift 3 has no name in LOC_WRK. Price 20 and amount 40 differ on purpose, which shows
        // which of the two a grid displays.
        exec("INSERT INTO LOC_DISROL (SAL_DATE, SAL_NO, MAN_CODE, CLASS_NO, PRICE, QTY, SAL_AMT) "
             "VALUES (?, '000100002', '009', '3', 20, 2, 40)", {ReportSales::Day1});
    }
    // Both ends are included, so 1 to 6 gives six rows.
    static QList<QStringList> rows(const InqTotGrid& g, int from, int to)
    {
        QList<QStringList> out;
        for (int r = from; r <= to; ++r)
            out << g.row(r);
        return out;
    }
    InqTotCells fill(const QString& date)
    {
        InqTotCells cells;
        QString error;
        // A failed fill marks the test as failed with the database's message, but the cells are
        // still returned and the test goes on.
        EXPECT_TRUE(InqTot::fill(db(), date, &cells, &error)) << qPrintable(error);
        return cells;
    }
};

TEST_F(InqTotTest, TwoCashiersInTwoShiftsWithTheDayRowsAndVouchers)
{
    const InqTotCells c = fill(ReportSales::Day1);
    // Sales of 001: 120 + 75 + 45 + 100 + 150 + "4a5" (0), health tax 3; 002: 45 + 60 on two registers.
    ASSERT_EQ(c.sg2.rowCount(), 2 + 5);
    EXPECT_EQ(c.sg2.row(0).at(4), "小  計");
    // Cashier 001 adds up to 490 plus the health tax 3, which is 493. Cashier 002 has 45 + 60 =
    // 105, and the subtotal is 598. Two cashier rows and five fixed ones (header, dashes and three
    // day rows) make the seven rows of the grid.
    EXPECT_EQ(rows(c.sg2, 1, 6),
              (QList<QStringList>{
                  {"001", "王小明", "1", "早班", "     493", "     5", "     3", "     3", "   150", "     6", "   170",
                   "     0"},
                  {"002", "陳大文", "2", "晚班", "     105", "     0", "     0", "     0", "     0", "", "     0", "    45"},
                  {"", "", "", "----------------", "-------------", "-------", "-------", "-------", "-------", "-------",
                   "-------", "-------"},
                  {"", "", "", " 日小計--->:", "     598", "     5", "     3", "     3", "   150", "     6", "   170",
                   "    45"},
                  {"", "", "", " 日合計--->:", "     590", "", "", "", "", "", "", ""},
                  {"", "", "", " 總杯數--->:", "      17", "", "", "", "", "", "", ""},
              }));

    // Coupons: by face value, and per cashier; a shift missing from LOC_WRK shows its code alone.
    EXPECT_EQ(c.sg3.rowCount(), 2 + 3);
    // By face value, the detail cell holds the price of one coupon, while the total multiplies by
    // quantity: 1 * 10 + 2 * 20 = 50.
    EXPECT_EQ(rows(c.sg3, 0, 4),
              (QList<QStringList>{{"收銀", "班別", "優惠/數量", "金額_明細"},
                                  {"001", "1__早班", "      1", "10"},
                                  {"009", "3", "      2", "20"},
                                  {"", "", "-----------", "-----------"},
                                  {"總計>:", "", "      3", "     50"}}));
    // Per cashier, the last cell is the amount and not the price: 009 shows 40 here and 20 in the
    // grid before. Both grids must end in the same total.
    EXPECT_EQ(rows(c.sg5, 1, 4), (QList<QStringList>{{"001", "1__早班", "      1", "10"},
                                                     {"009", "3", "      2", "40"},
                                                     {"", "", "-----------", "-----------"},
                                                     {"總計>:", "", "      3", "     50"}}));
    // Gift vouchers: two face values of 001 are two rows by value and one per cashier.
    EXPECT_EQ(rows(c.sg4, 1, 5), (QList<QStringList>{{"001", "1__早班", "      1", "50"},
                                                     {"001", "1__早班", "      1", "100"},
                                                     {"002", "2__晚班", "      2", "100"},
                                                     {"", "", "-----------", "-----------"},
                                                     {"總計>:", "", "      4", "    350"}}));
    EXPECT_EQ(c.sg6.rowCount(), 2 + 3);
    // The two rows of 001 merge into quantity 2 and amount 50 + 100 = 150. With the 200 of 002
    // this gives 350, the same total as by face value.
    EXPECT_EQ(rows(c.sg6, 1, 4), (QList<QStringList>{{"001", "1__早班", "      2", "150"},
                                                     {"002", "2__晚班", "      2", "200"},
                                                     {"", "", "-----------", "-----------"},
                                                     {"總計>:", "", "      4", "    350"}}));
    // Consumption vouchers: only the sales that took some.
    EXPECT_EQ(c.sg7.rowCount(), 1 + 3);
    // Only 002 took vouchers, so 001 has no row at all, not one with a zero.
    EXPECT_EQ(rows(c.sg7, 0, 3), (QList<QStringList>{{"收銀", "班別", "金額_總計"},
                                                     {"002", "2__晚班", "45"},
                                                     {"", "", "-----------"},
                                                     {"總計>:", "", "     45"}}));
}

TEST_F(InqTotTest, EmptyDayShowsTheDayRowsUnderTheHeaderAndEmptyVoucherGrids)
{
    const InqTotCells c = fill("115/12/20");
    // With no cashier rows the grid keeps its initial size, so the row after the day rows is left
    // blank.
    EXPECT_EQ(c.sg2.rowCount(), InqTotCells::InitialRows);
    EXPECT_EQ(rows(c.sg2, 1, 5),
              (QList<QStringList>{
                  {"", "", "", "----------------", "-------------", "-------", "-------", "-------", "-------", "-------",
                   "-------", "-------"},
                  {"", "", "", " 日小計--->:", "       0", "     0", "     0", "     0", "     0", "     0", "     0",
                   "     0"},
                  {"", "", "", " 日合計--->:", "       0", "", "", "", "", "", "", ""},
                  {"", "", "", " 總杯數--->:", "       0", "", "", "", "", "", "", ""},
                  QStringList(QList<QString>(12)),
              }));
    // Voucher grids without data keep their header but get no dashes and no total row, unlike the
    // main grid.
    for (const InqTotGrid* g : {&c.sg3, &c.sg4, &c.sg5, &c.sg6, &c.sg7}) {
        EXPECT_EQ(g->rowCount(), InqTotCells::InitialRows);
        EXPECT_FALSE(g->cell(0, 0).isEmpty());
        for (int r = 1; r < g->rowCount(); ++r)
            EXPECT_EQ(g->row(r), QStringList(QList<QString>(g->columnCount())));
    }
}

TEST_F(InqTotTest, BadAmountsCountZeroAndUnknownCodesLeaveNamesEmpty)
{
    // Every text amount of the day's only sale unconvertible and its number amounts empty, its
    // cashier and shift unknown, one quantity not a whole number: the inquiry still fills every row.
    exec("UPDATE LOC_MAIN SET MAN_CODE = '077', CLASS_NO = '5', SAL_AMT = 'x', DISCOUNT = '1,5', DIS_TTT = '--', "
         "VISA = 'abc', THEA_AMT = NULL, CONSUMER = NULL, PDCSHET = ' ' WHERE SAL_DATE = ?",
         {ReportSales::Day2});
    // The quantity is a number but not a whole one, so this line must add nothing to the cup
    // count.
    exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY) VALUES (?, '000100001', '02', 'P002', '1.5')",
         {ReportSales::Day2});
    const InqTotCells c = fill(ReportSales::Day2);
    ASSERT_EQ(c.sg2.rowCount(), 1 + 5);
    // The codes 077 and 5 stay visible with empty names beside them. Each unreadable amount shows
    // as 0, and the row isn't dropped.
    EXPECT_EQ(c.sg2.row(1), (QStringList{"077", "", "5", "", "       0", "     0", "     0", "     0", "     0", "",
                                         "     0", "     0"}));
    EXPECT_EQ(c.sg2.cell(3, 3), " 日小計--->:");
    EXPECT_EQ(c.sg2.cell(4, 4), "       0");
    EXPECT_EQ(c.sg2.cell(5, 4), "       1");  // the 1.5 counts no cup
    // The sale has no voucher amount, so it adds no row and the grid keeps its initial size.
    EXPECT_EQ(c.sg7.rowCount(), InqTotCells::InitialRows);
}

class InqTotWindowTest : public InqTotTest {
protected:
    std::unique_ptr<TFDayClassA> dayWindow(const QString& date)
    {
        auto w = std::make_unique<TFDayClassA>();
        w->show();
        // Set after show(), because showing the window fills the date field from the last recorded
        // shift and would overwrite it.
        w->ED_Sal_Date->setText(date);
        return w;
    }
    static QStringList gridRow(QTableWidget* g, int r)
    {
        QStringList out;
        for (int c = 0; c < g->columnCount(); ++c)
            out << (g->item(r, c) ? g->item(r, c)->text() : QString());
        return out;
    }
};

TEST_F(InqTotWindowTest, ShowsTheCellsOfTheReportWindowsDateAndClosesOnItsKeys)
{
    auto day = dayWindow(ReportSales::Day1);
    // The expected cells come from the same fill the other tests check in detail, so this test is
    // about how the window displays them, not about the sums.
    const InqTotCells cells = fill(ReportSales::Day1);
    // The keys are sent to a grid, since that is where the focus would be. F6 goes to a different
    // grid and with Shift held, and must still close the window.
    const struct {
        const char* name;
        std::function<void(TFInq_Tot&)> close;
    } closings[] = {
        {"Escape", [](TFInq_Tot& w) { QTest::keyClick(w.sg2, Qt::Key_Escape); }},
        {"F1", [](TFInq_Tot& w) { QTest::keyClick(w.sg2, Qt::Key_F1); }},
        {"F6", [](TFInq_Tot& w) { QTest::keyClick(w.sg3, Qt::Key_F6, Qt::ShiftModifier); }},
        {"0", [](TFInq_Tot& w) { QTest::keyClick(w.sg2, '0'); }},
        {"MGR_關閉", [](TFInq_Tot& w) { w.fcImageBtn20->click(); }},
    };
    for (const auto& c : closings) {
        // Every pass needs a new window, because the one before has been closed. It takes its date
        // from the report window passed in.
        TFInq_Tot w(day.get());
        w.show();
        EXPECT_EQ(w.size(), QSize(792, 528));
        EXPECT_EQ(w.ED_Sal_date->text(), ReportSales::Day1);
        // The date can be read but not changed here.
        EXPECT_FALSE(w.ED_Sal_date->isEnabled());
        EXPECT_EQ(w.sg2->rowCount(), cells.sg2.rowCount());
        for (int r = 0; r < cells.sg2.rowCount(); ++r)
            EXPECT_EQ(gridRow(w.sg2, r), cells.sg2.row(r)) << r;
        EXPECT_EQ(gridRow(w.sg4, 2), cells.sg4.row(2));
        EXPECT_EQ(gridRow(w.sg7, 3), cells.sg7.row(3));
        // The cursor starts on the first row below the header.
        EXPECT_EQ(w.sg2->currentRow(), 1);
        EXPECT_EQ(w.sg2->currentColumn(), 1);
        c.close(w);
        // The window is a local variable, so closing must only hide it; it is still queried
        // afterwards.
        EXPECT_FALSE(w.isVisible()) << c.name;
        EXPECT_TRUE(dlg.shown.isEmpty()) << c.name;
    }
}

TEST_F(InqTotWindowTest, TheReportWindowsButtonOpensItModallyAndADatabaseErrorIsShown)
{
    auto day = dayWindow(ReportSales::Day1);
    QString seen;
    // The click below blocks while the inquiry is open. This runs in its event loop, notes what it
    // shows and closes it so that the click can return. If the inquiry never opened, seen would
    // stay empty.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<TFInq_Tot*>(QApplication::activeModalWidget())) {
            seen = w->ED_Sal_date->text() + "|" + w->sg2->item(1, 0)->text();
            w->close();
        }
    });
    day->SpeedButton6->click();
    EXPECT_EQ(seen, ReportSales::Day1 + "|001");
    EXPECT_TRUE(dlg.shown.isEmpty());

    // A real database error (the gift voucher table is gone) is shown; what came before it stays.
    exec("DROP TABLE LOC_GIVE");
    TFInq_Tot w(day.get());
    // Showing the window runs the queries, so the missing table is met here and reported in one
    // dialog.
    w.show();
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_TRUE(dlg.texts().last().contains("LOC_GIVE", Qt::CaseInsensitive)) << qPrintable(dlg.texts().last());
    // The sales and coupon grids are filled before the gift vouchers are read. Reading LOC_GIVE
    // earlier would leave them empty and break these checks.
    EXPECT_EQ(w.sg2->item(1, 0)->text(), "001");
    EXPECT_EQ(w.sg3->item(1, 0)->text(), "001");
    // The error doesn't close the window, so the part that was filled can still be read.
    EXPECT_TRUE(w.isVisible());
}

TEST_F(InqTotWindowTest, Picture)
{
    auto day = dayWindow(ReportSales::Day1);
    TFInq_Tot w(day.get());
    w.show();
    // Pending paint events have to be handled before the grab.
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_EQ(shot.size(), QSize(792, 528));
    // Written where the build asks for it (the picture in docs/).
    if (const QByteArray dir = qgetenv("POS_DOCS_SCREENSHOTS"); !dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("totals-inquiry.png")));
    }
}
