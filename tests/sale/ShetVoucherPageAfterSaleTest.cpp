// The voucher page looked at between two sales: the settled sale still on the screen is no
// voucher being entered, so the next sale is stored as a sale.
#include "tests/sale/EntryFixture.h"

#include "core/Globals.h"

#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

class ShetVoucherPageAfterSale : public EntryFixture {
protected:
    void TearDown() override
    {
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        Vou_Mode = 0;
        EntryFixture::TearDown();
    }
    void clickTab(const QString& caption)
    {
        QTabBar* bar = w->bsSkinPageControl2->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
};

}  // namespace

TEST_F(ShetVoucherPageAfterSale, TheNextSaleIsStoredAsASale)
{
    writeFile("MCH_NO.TXT", "0001\r\n");
    Tab_Main = Sign_Tab_Main = "Loc_Main";
    Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
    Vou_Mode = 0;
    exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '005', 'Y') MATCHING (LAB_NO, PG_NO)");
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    create();
    w->Edit4->setText("001");
    w->show();
    type("4710001000011");
    settle("100");
    ASSERT_EQ(lines().size(), 1);  // the settled sale stays on the screen

    clickTab(QStringLiteral("收支查詢"));
    ASSERT_TRUE(w->Vou_Granted);
    clickTab(QStringLiteral("點餐"));
    EXPECT_EQ(Tab_Main.toStdString(), "Loc_Main");
    EXPECT_EQ(Tab_Mast.toStdString(), "Loc_Mast");
    EXPECT_EQ(Vou_Mode, 0);

    type("4710001000011");
    settle("100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN_V").toInt(), 0);
}
