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
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTimer>

namespace {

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
        delete F2Screen;
        F2Screen = nullptr;
        Line_No = 0;
        Line_Count = 0;
        Scr2_Shown = "N";
        ShetFixture::TearDown();
    }
    void sale()
    {
        for (int i = 1; i <= 2; ++i) {
            QSqlQuery q(DM->Tmp_Database());
            q.prepare("INSERT INTO Pos_Data (Ord_No, pdc_show_tmp, Sal_Qty, U_Price, Amt, Prn_Qty, PRN_YN, Temp_No, Taste) "
                      "VALUES (?, ?, '1', '50', '50', '1', 'Y', ?, ?)");
            q.addBindValue(QStringLiteral("%1").arg(i, 2, 10, QChar('0')));
            q.addBindValue(i == 1 ? QStringLiteral("紅茶拿鐵") : QStringLiteral("綠茶"));
            q.addBindValue(QStringLiteral("少冰"));
            q.addBindValue(QStringLiteral("半糖"));
            ASSERT_TRUE(q.exec());
        }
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
    w->Timer_Open->stop();
    sale();
    EXPECT_EQ(F2Screen->NccLED2->message(), QStringLiteral("歡迎光臨"));
    w->Label12->setText("x");
    w->Disp_Com_Open(1);
    EXPECT_TRUE(w->Label12->text().isEmpty());
    EXPECT_EQ(F2Screen->Label1->text().trimmed(), QStringLiteral("02=>綠茶"));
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
    const QByteArray screenOut = qgetenv("POS_SECOND_SCREEN_SCREENSHOT");
    if (!screenOut.isEmpty()) {
        EXPECT_TRUE(F2Screen->grab().save(QString::fromLocal8Bit(screenOut)));
    }
    TFTagQty_PrnS reprint(w);
    reprint.show();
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
    const QRect a(0, 0, 1024, 768), b(1024, 0, 1920, 1080), c(-800, 0, 800, 600);
    EXPECT_EQ(TF2Screen::placement({a, b}, a), b);
    EXPECT_EQ(TF2Screen::placement({b, a}, a), b);
    EXPECT_EQ(TF2Screen::placement({a, c, b}, a), c);
    EXPECT_EQ(TF2Screen::placement({a}, a), std::nullopt);

    // The test platform has one screen: the first placement keeps the window hidden.
    TF2Screen s;
    EXPECT_TRUE(s.Timer1->isActive());
    s.show();
    s.Timer1Timer();
    EXPECT_FALSE(s.Timer1->isActive());
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(s.NccLED2->message(), QStringLiteral("歡迎光臨...."));
    EXPECT_EQ(Scr2_Shown, "N");
}
