// The customer second screen as a real window: fed by the display calls (modes 1 and 2) when
// A86 is "Y", left alone when it is "N", and placed on the screen that is not the primary.
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "output/TagQty_PrnS.h"
#include "output/U2Screen.h"
#include "sale/SaleWidgets.h"
#include "tests/sale/ShetFixture.h"

#include <QApplication>
#include <QTableView>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

namespace {

// The tests that open the sale screen keep one order: write A86, create F2Screen, then create()
// and stop Timer_Open, and only then fill in the sale and call the display.
class SecondScreen : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        param("CO1", "3");
        param("CO2", "0");
    }
    void TearDown() override
    {
        // The tests make this window with new and leave it in a global, so it is deleted here;
        // after the placement test the pointer is null, which delete accepts. It goes before the
        // base teardown because its grid shows the station's table.
        delete F2Screen;
        F2Screen = nullptr;
        // These globals outlive the test and would otherwise carry this sale into the next one.
        Line_No = 0;
        Line_Count = 0;
        Scr2_Shown = "N";
        ShetFixture::TearDown();
    }
    // Puts a sale of two drinks at 50 straight into the table and the entry fields, without any
    // key handling: 100 due, 500 received, 400 change. A failed insert ends only this function,
    // not the test that called it.
    void sale()
    {
        for (int i = 1; i <= 2; ++i) {
            QSqlQuery q(DM->Tmp_Database());
            q.prepare("INSERT INTO Pos_Data (Ord_No, pdc_show_tmp, Sal_Qty, U_Price, Amt, Prn_Qty, PRN_YN, Temp_No, Taste) "
                      "VALUES (?, ?, '1', '50', '50', '1', 'Y', ?, ?)");
            // Pads the line number to two digits, 1 to "01".
            q.addBindValue(QStringLiteral("%1").arg(i, 2, 10, QChar('0')));
            q.addBindValue(i == 1 ? QStringLiteral("紅茶拿鐵") : QStringLiteral("綠茶"));
            q.addBindValue(QStringLiteral("少冰"));
            q.addBindValue(QStringLiteral("半糖"));
            ASSERT_TRUE(q.exec());
        }
        // Both agree with the two rows above, as the expected texts "02=>" and "002筆" need.
        Line_No = 2;
        Line_Count = 2;
        w->Edit2->setText("00123");
        w->Ed_AccTOT->setText("100");
        w->Ed_Qty->setText("1");
        w->ED_Price->setText("50");
        w->ED_AMT->setText("50");
        w->Ed_Pdc_Name->setText(QStringLiteral("綠茶"));
        w->Ed_Rel_Rcv->setText("500");
        w->Ed_Change->setText("400");
    }
};

}  // namespace

TEST_F(SecondScreen, FollowsTheItemAndThePaymentWhenSwitchedOn)
{
    param("A86", "Y");
    F2Screen = new TF2Screen();
    create();
    // Stopped so that its handler cannot run in between while the test makes the display calls
    // itself.
    w->Timer_Open->stop();
    sale();
    EXPECT_EQ(F2Screen->NccLED2->message(), QStringLiteral("歡迎光臨"));
    // A leftover text, to show that a display call that succeeds clears the label where a failure
    // is reported.
    w->Label12->setText("x");
    w->Disp_Com_Open(1);
    EXPECT_TRUE(w->Label12->text().isEmpty());
    EXPECT_EQ(F2Screen->Label1->text().trimmed(), QStringLiteral("02=>綠茶"));
    // Quantity, price, amount and total are right-aligned to five places and the count has three
    // digits; the payment line below writes the same count with four.
    EXPECT_EQ(F2Screen->Label2->text(), QStringLiteral("    1  *   50=   50  單號:00123  共002筆  總計:  100"));
    EXPECT_EQ(F2Screen->wwDBGridEx1->model()->rowCount(), 2);
    EXPECT_EQ(F2Screen->wwDBGridEx1->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("商品名稱"));
    EXPECT_EQ(F2Screen->wwDBGridEx1->model()->columnCount(), 20);
    w->Disp_Com_Open(2);
    EXPECT_EQ(F2Screen->Label1->text(), QStringLiteral("         謝謝光臨!!...      找錢:  400"));
    EXPECT_EQ(F2Screen->Label2->text(), QStringLiteral(" 單號:00123  共0002筆   總計:  100    實收:  500"));
    // Modes 3 to 6 leave the lines as they are.
    for (int mode : {3, 4, 5, 6})
        w->Disp_Com_Open(mode);
    EXPECT_EQ(F2Screen->Label2->text(), QStringLiteral(" 單號:00123  共0002筆   總計:  100    實收:  500"));

    // The committed pictures of the second screen and the reprint window.
    F2Screen->resize(1024, 742);
    // Without the variable no picture is written, so an ordinary run leaves no file behind.
    const QByteArray screenOut = qgetenv("POS_SECOND_SCREEN_SCREENSHOT");
    if (!screenOut.isEmpty()) {
        EXPECT_TRUE(F2Screen->grab().save(QString::fromLocal8Bit(screenOut)));
    }
    TFTagQty_PrnS reprint(w);
    reprint.show();
    // Lets the window just shown be laid out and painted before it is grabbed.
    QApplication::processEvents();
    const QByteArray reprintOut = qgetenv("POS_REPRINT_SCREENSHOT");
    if (!reprintOut.isEmpty()) {
        EXPECT_TRUE(reprint.grab().save(QString::fromLocal8Bit(reprintOut)));
    }
    reprint.hide();
}

TEST_F(SecondScreen, SwitchedOffItIsNeverUpdatedOrShown)
{
    param("A86", "N");
    // The window exists here as well, so it is the switch and not a null pointer that keeps its
    // labels empty.
    F2Screen = new TF2Screen();
    create();
    w->Timer_Open->stop();
    sale();
    w->Disp_Com_Open(1);
    w->Disp_Com_Open(2);
    EXPECT_TRUE(F2Screen->Label1->text().isEmpty());
    EXPECT_TRUE(F2Screen->Label2->text().isEmpty());
    F2Screen->Timer1Timer();
    EXPECT_FALSE(F2Screen->isVisible());
}

TEST_F(SecondScreen, FillsTheScreenThatIsNotThePrimaryAndStaysHiddenWithOne)
{
    // a is the primary, b lies to its right and c to its left, which gives c a negative x.
    const QRect a(0, 0, 1024, 768), b(1024, 0, 1920, 1080), c(-800, 0, 800, 600);
    EXPECT_EQ(TF2Screen::placement({a, b}, a), b);
    // The list's order does not make a screen the primary. Among several others the first in the
    // list is taken: c below, although b is larger.
    EXPECT_EQ(TF2Screen::placement({b, a}, a), b);
    EXPECT_EQ(TF2Screen::placement({a, c, b}, a), c);
    EXPECT_EQ(TF2Screen::placement({a}, a), std::nullopt);

    // The test platform has one screen: the first placement keeps the window hidden.
    TF2Screen s;
    EXPECT_TRUE(s.Timer1->isActive());
    // Shown first, so that the check below proves the timer's handler hides the window. It is
    // called directly rather than waited for, and it stops its own timer.
    s.show();
    s.Timer1Timer();
    EXPECT_FALSE(s.Timer1->isActive());
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.NccLED2->message(), QStringLiteral("歡迎光臨...."));
    EXPECT_EQ(Scr2_Shown, "N");
}

TEST_F(SecondScreen, TheGridKeepsTwoColumnsAtTheLeftAndTheBandIsADotBand)
{
    param("A86", "Y");
    F2Screen = new TF2Screen();
    create();
    w->Timer_Open->stop();
    sale();
    w->Disp_Com_Open(1);
    TwwDBGridEx* grid = F2Screen->wwDBGridEx1;
    ASSERT_EQ(grid->FixedCols(), 2);
    // 序 and 商品名稱 stay at the left over the grid's rows: the fixed view shows those two.
    QTableView* fixed = grid->fixedView();
    ASSERT_NE(fixed, nullptr);
    // With the model and the selection shared, both views show the same rows and the same selected
    // one; the fixed view only hides the columns from 2 on.
    EXPECT_EQ(fixed->model(), grid->model());
    EXPECT_EQ(fixed->selectionModel(), grid->selectionModel());
    EXPECT_FALSE(fixed->isColumnHidden(0));
    EXPECT_FALSE(fixed->isColumnHidden(1));
    for (int c = 2; c < grid->model()->columnCount(); ++c)
        EXPECT_TRUE(fixed->isColumnHidden(c)) << c;
    // The fixed view must cover exactly its two columns: narrower would cut them off, wider would
    // hide part of the third.
    EXPECT_EQ(fixed->width(), grid->columnWidth(0) + grid->columnWidth(1));
    EXPECT_EQ(fixed->model()->index(1, 1).data().toString(), QStringLiteral("綠茶"));

    // The band: black, lime dots of 2 pixels 1 apart on grey unlit ones, 3 dots a step every 100 ms.
    TNccLED* led = F2Screen->NccLED2;
    ASSERT_TRUE(led->hasDotLook());
    const TNccLED::DotLook& look = led->dotLook();
    EXPECT_EQ(look.dotSize, 2);
    EXPECT_EQ(look.spacing, 1);
    EXPECT_EQ(look.background, QColor(Qt::black));
    EXPECT_EQ(look.lit, QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(look.unlit, QColor(Qt::gray));
    EXPECT_EQ(look.speedMs, 100);
    EXPECT_EQ(look.step, 3);
    // No style sheet, so the colours come from the dot look alone.
    EXPECT_TRUE(led->styleSheet().isEmpty());
    const QImage shot = led->grab().toImage();
    // A dot and its gap take 2 + 1 = 3 pixels: pixels 0 and 1 belong to the first dot and pixel 2
    // is the gap, in both directions.
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::gray));  // a dot, unlit: the text starts at the right edge
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::black));  // between dots
    // Whole dots only: 64 / 3 = 21 rows, with one pixel left over.
    EXPECT_EQ(led->dotGrid().height(), 64 / 3);
    // The message comes in from the right, three dots a step.
    const int before = led->dotOffset();
    // The wait runs the event loop, without which the band's timer would not fire.
    ASSERT_TRUE(QTest::qWaitFor([&] { return led->dotOffset() != before; }, 2000));
    // More than one step may have passed before the check, so the shift is tested as a multiple of
    // 3, not as 3 itself.
    EXPECT_EQ((led->dotOffset() - before) % 3, 0);
    int lit = 0;
    const QSize dots = led->dotGrid();
    // Looks only at the columns the message has entered: at an offset of 3 these are the last
    // three.
    for (int x = dots.width() - led->dotOffset(); x < dots.width(); ++x)
        for (int y = 0; y < dots.height(); ++y)
            lit += led->dotLit(x, y);
    EXPECT_GT(lit, 0);
}

TEST_F(SecondScreen, AFailedGridQueryIsShownAsTheDisplayError)
{
    param("A86", "Y");
    F2Screen = new TF2Screen();
    create();
    w->Timer_Open->stop();
    sale();
    dlg.shown.clear();  // what the creation said about the station's ports
    QSqlQuery q(DM->Tmp_Database());
    // Without its table the grid's query fails with a real database error on the next display
    // call.
    ASSERT_TRUE(q.exec("DROP TABLE Pos_Data"));
    w->Disp_Com_Open(1);
    EXPECT_EQ(w->Label12->text(), QStringLiteral("客顯異常....."));
    // The failure is reported in the label and in the error file, without a dialog box.
    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.texts().join("|"));
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains(QStringLiteral("客顯異常").toUtf8()));
}
