// The line-by-line paper as a drink bar's cashier keys it: a voucher goes on no paper and takes
// no invoice number, the voucher mode and its items on the touch panel end at the sign-on, and a
// topping or another size on a cup already printed is sold and printed as that cup's difference
// line. After each, the next customer keyed as a cashier keys him is handed a paper of his own
// under the roll's next number.
#include "tests/office/SignOnSupport.h"
#include "tests/sale/KeyboardDriver.h"
#include "tests/sale/TouchFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "office/UPOS_CHEK.h"
#include "output/InvoicePaper.h"
#include "tests/support/InvoicePapers.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

QString rollNo(int n) { return QStringLiteral("AB%1").arg(100 + n, 8, 10, QLatin1Char('0')); }

class LinePaperKeys : public TouchFixture {
protected:
    // The drink bar's station: invoices on the roll AB00000100-999 printed line by line (prnMode
    // "1") or whole ("0"), its teas and products 品1 to 品4 at 35, cashier 001 with right 005.
    void station(const char* prnMode)
    {
        for (const auto& [code, value] : {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"},
                                          {"A07", "14"}, {"INV", "0"}, {"A59", "Y"}})
            param(QString::fromLatin1(code), QString::fromLatin1(value));
        param("PRN", QString::fromLatin1(prnMode));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000999', 'NN')");
        exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '005', 'Y') MATCHING (LAB_NO, PG_NO)");
        drinks();
        for (int i = 1; i <= 4; ++i)
            product(QStringLiteral("P%1").arg(i), itemCode(i), 35, QStringLiteral("品%1").arg(i));
        open();
        w->Edit4->setText("001");
    }
    void TearDown() override
    {
        InvoicePapers::forgetPrinterState();
        Vou_Mode = 0;
        setCompanions(nullptr);
        TFPos_Check::End_Program = nullptr;
        TouchFixture::TearDown();
    }
    // What the printer got since the last call, the queue drained to its port file.
    QString paper()
    {
        w->Timer_PrinTimer();
        return InvoicePapers::take(file("LPT1_DOC.TXT"));
    }
    RecordingCompanions comps;  // the sign-on's companions, recorded and not run
    QString roll() { return scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed(); }
    // The invoice numbers the lines of a stored sale carry, in line order.
    QStringList stored(const QString& table, const QString& seq)
    {
        bool read = false;
        const QStringList r = InvoicePapers::storedNumbers(db(), w->Edit6->text() + seq, table, &read);
        EXPECT_TRUE(read);
        return r;
    }
    qint64 storedGoods(const QString& seq)
    {
        return scalar("SELECT SUM(CAST(AMT AS INTEGER)) FROM LOC_MAST WHERE SAL_NO = ?", {w->Edit6->text() + seq})
            .toLongLong();
    }
    void clickTab(const QString& caption)
    {
        QTabBar* bar = w->bsSkinPageControl2->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
    // A touch on grid row `row` (0-based), as the cashier picks a cup.
    void touchRow(int row)
    {
        const QModelIndex i = w->DBGridEh1->model()->index(row, 0);
        w->DBGridEh1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect);
        emit w->DBGridEh1->clicked(i);
    }
    // The next customer: items 3 and 4 typed, cash, F10. He is handed one paper of his own under
    // the roll's number n, listing his items once each and nobody else's, and his lines are
    // stored under that number; the roll hands out the number after it.
    void nextCustomer(int n)
    {
        type(itemCode(3));
        type(itemCode(4));
        const QString seq = w->Edit2->text();
        settle("100");
        const QString p = paper();
        EXPECT_EQ(InvoicePapers::coNumbers(p), QStringList{rollNo(n)}) << p.toStdString();
        EXPECT_EQ(InvoicePapers::printed(p, itemCode(3)), 1) << p.toStdString();
        EXPECT_EQ(InvoicePapers::printed(p, itemCode(4)), 1) << p.toStdString();
        for (const QString& other : {itemCode(1), itemCode(2), QStringLiteral("L")})
            EXPECT_EQ(InvoicePapers::printed(p, other), 0) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("銷貨合計:      70"))) << p.toStdString();
        EXPECT_FALSE(p.contains(QStringLiteral("差額"))) << p.toStdString();
        EXPECT_EQ(stored("LOC_MAST", seq), QStringList(2, rollNo(n)));
        EXPECT_EQ(roll(), rollNo(n + 1));
    }
};

class VoucherOnStation : public LinePaperKeys, public ::testing::WithParamInterface<const char*> {};

}  // namespace

// The voucher entry "收支", two items, cash, F10: no paper opens for it and no number leaves the
// roll, on a line-by-line station as on a whole-invoice one; the cashier goes back to the order
// page and the next customer is the roll's first number.
TEST_P(VoucherOnStation, AVoucherGoesOnNoPaperAndTakesNoNumber)
{
    station(GetParam());
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    ASSERT_EQ(Vou_Mode, 1);
    type(itemCode(1));
    type(itemCode(2));
    EXPECT_FALSE(InvoicePaper::station().headOpen());
    const QString seq = w->Edit2->text();
    settle("100");
    EXPECT_EQ(stored("LOC_MAST_V", seq), QStringList(2, QString()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = ?", {w->Edit6->text() + seq}).toInt(), 0);
    EXPECT_EQ(paper().trimmed(), QString());  // the drawer kick alone
    EXPECT_EQ(roll(), rollNo(0));
    EXPECT_FALSE(InvoicePaper::station().headOpen());

    clickTab(QStringLiteral("功能"));
    clickTab(QStringLiteral("點餐"));
    ASSERT_EQ(Vou_Mode, 0);
    nextCustomer(0);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// The petty cash at a shift's end keyed on the touch panel ("收支", 零用金收入, cash, F10), the
// sign-off (F11) and the next cashier's sign-on by keys in the real sign-on window: the panel is
// back on the classes it showed before the voucher, and what the new cashier presses there is
// a sale of goods, stored and printed as one; no voucher item goes into a sale.
TEST_P(VoucherOnStation, TheSignOnTakesTheVoucherItemsOffThePanel)
{
    station(GetParam());
    pdc("ZZ0201", QStringLiteral("文具支出"), "ZZ01", "ZZ02", 50, 1);
    pdc("ZZ0202", QStringLiteral("零用金收入"), "ZZ01", "ZZ02", 100, 2);
    exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
    exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('002', '收銀員', '2222', 'N')");
    setCompanions(&comps);
    TFPos_Check::End_Program = [] { ADD_FAILURE() << "the program ended"; };
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(17, 5)));
    // The sign-on window runs as the program runs it; the other windows are only recorded.
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        if (qobject_cast<TFPos_Check*>(d))
            return d->exec();
        modals << QString::fromLatin1(d->metaObject()->className());
        return 0;
    };
    const auto classes = [this] {
        QStringList shown;
        for (int b = 1; b <= 22; ++b)
            if (!w->Btn_Pdc[b]->isHidden())
                shown << w->Btn_Pdc[b]->text().trimmed();
        return shown;
    };
    const QStringList saleClasses = classes();
    ASSERT_FALSE(saleClasses.isEmpty());

    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    ASSERT_EQ(classes().join('|').toStdString(), "文具支出|零用金收入");
    press("Btn_Pdc2");
    const QString voucher = w->Edit2->text();
    settle("100");
    EXPECT_EQ(stored("LOC_MAST_V", voucher), QStringList{QString()});

    KeyboardDriver kb;
    kb.press("TFPos_Shet", {{Qt::Key_F11, Qt::NoModifier}});
    kb.type("TFPos_Check", "1\r002\r2222\r");
    ASSERT_TRUE(kb.run());
    ASSERT_EQ(Sign_Man, "002");
    EXPECT_EQ(classes().join('|').toStdString(), saleClasses.join('|').toStdString());

    // The new cashier presses the panel as it shows, then sells.
    press("Btn_Pdc1");
    for (const QString& code : saleLines())
        EXPECT_FALSE(code.startsWith(QLatin1String("ZZ"))) << code.toStdString();
    const QString seq = w->Edit2->text();
    settle("100");
    const QString p = paper();
    EXPECT_EQ(InvoicePapers::coNumbers(p), QStringList{rollNo(0)}) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("零用金"))) << p.toStdString();
    EXPECT_FALSE(p.contains(QStringLiteral("文具"))) << p.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE PDC_NO STARTING WITH 'ZZ'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = ?", {w->Edit6->text() + seq}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN_V").toInt(), 1);
    nextCustomer(1);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(LineByLineAndWhole, VoucherOnStation, ::testing::Values("1", "0"));

// A voucher keyed just before the sign-off (the petty cash at a shift's end): the sign-on
// returns the station to sale, so the new shift's first customer is a sale on his own paper.
TEST_F(LinePaperKeys, TheSignOnEndsTheVoucherMode)
{
    station("1");
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    type(itemCode(1));
    const QString voucher = w->Edit2->text();
    settle("100");
    ASSERT_EQ(Tab_Main, QStringLiteral("Loc_Main_V"));

    QTest::keyClick(w->Ed_ID, Qt::Key_F11);
    ASSERT_TRUE(w->Timer_Open->isActive()) << boxes().join('|').toStdString();
    w->Timer_OpenTimer();  // the sign-on the timer opens
    w->Timer_Open->stop();
    EXPECT_EQ(Vou_Mode, 0);

    const QString seq = w->Edit2->text();
    nextCustomer(0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = ?", {w->Edit6->text() + seq}).toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN_V").toInt(), 1);
    EXPECT_EQ(stored("LOC_MAST_V", voucher), QStringList{QString()});
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// A change to a cup already on the paper is taken: the paper prints it as that cup's difference
// line (naming the new size where the size changed), so its items and differences, its goods'
// total and its tax sums are those of the stored sale.
TEST_F(LinePaperKeys, AToppingOrASizeOnAPrintedCupIsPrintedAsItsDifference)
{
    station("1");
    feed("N1", "F01", QStringLiteral("珍珠"), 10, 60);
    exec("UPDATE LOC_PDC SET TAX_KIND = '免稅' WHERE PDC_NO = 'N1'");
    struct Case {
        const char* name;
        std::function<void()> keys;
        QStringList differences;  // the paper's difference lines, in order
        qint64 goods, taxed, free;
    };
    const auto teas = [this](int n) {
        press("TypeInq_01");
        for (int i = 0; i < n; ++i)
            press("Btn_Pdc1");  // 紅茶(大杯) 35
    };
    const Case cases[] = {
        {"pearls on the first of two teas",
         [&] {
             teas(2);
             touchRow(0);
             press("Btn_Tast19");
         },
         {QStringLiteral("  差額               10T")}, 80, 80, 0},
        {"pearls on the second of three teas",
         [&] {
             teas(3);
             touchRow(1);
             press("Btn_Tast19");
         },
         {QStringLiteral("  差額               10T")}, 115, 115, 0},
        {"pearls on the first tea, then another tea keyed",
         [&] {
             teas(2);
             touchRow(0);
             press("Btn_Tast19");
             press("Btn_Pdc1");
         },
         {QStringLiteral("  差額               10T")}, 115, 115, 0},
        {"pearls on the first of two tax-free milk teas",
         [&] {
             press("TypeInq_02");
             press("Btn_Pdc1");  // 奶茶 40, tax-free
             press("Btn_Pdc1");
             touchRow(0);
             press("Btn_Tast19");
         },
         {QStringLiteral("  差額               10N")}, 90, 0, 90},
        {"the first tea changed to the medium size",
         [&] {
             teas(2);
             touchRow(0);
             press("Btn_Chg2");  // 紅茶(中) 30
         },
         {QStringLiteral("  差額紅茶(中)       -5T")}, 65, 65, 0},
    };
    int taken = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dlg.shown.clear();
        c.keys();
        ASSERT_TRUE(InvoicePaper::station().linePrinted("01"));
        const QString seq = w->Edit2->text();
        settle("200");
        const QString p = paper();
        QStringList differences;
        for (const QString& l : p.split('\n'))
            if (l.startsWith(QStringLiteral("  差額")))
                differences << l;
        EXPECT_EQ(differences, c.differences) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("銷貨合計:%1").arg(c.goods, 8))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("應稅:%1  未稅:%2").arg(c.taxed, 6).arg(c.free, 5))) << p.toStdString();
        EXPECT_EQ(storedGoods(seq), c.goods);
        EXPECT_EQ(InvoicePapers::coNumbers(p), QStringList{rollNo(taken)}) << p.toStdString();
        const QStringList numbers = stored("LOC_MAST", seq);
        EXPECT_EQ(numbers, QStringList(std::max<qsizetype>(numbers.size(), 1), rollNo(taken)));
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
        nextCustomer(taken + 1);
        taken += 2;
    }
}

// A cup changed to a size of another tax kind: its printed amount goes out under the kind it was
// printed with and the new size goes in under its own, so the tax sums are the stored sale's.
TEST_F(LinePaperKeys, ASizeOfAnotherTaxKindMovesTheCupBetweenTheSums)
{
    station("1");
    exec("UPDATE LOC_PDC SET TAX_KIND = '免稅' WHERE PDC_NO = 'S'");
    press("TypeInq_01");
    press("Btn_Pdc1");
    press("Btn_Pdc1");
    touchRow(0);
    press("Btn_Chg1");  // 紅茶(小) 25, tax-free
    const QString seq = w->Edit2->text();
    settle("100");
    const QString p = paper();
    EXPECT_TRUE(p.contains(QStringLiteral("  差額紅茶(小)      -35T\n  差額紅茶(小)       25N")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("銷貨合計:      60"))) << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("應稅:    35  未稅:   25"))) << p.toStdString();
    EXPECT_EQ(storedGoods(seq), 60);
    nextCustomer(1);
}
