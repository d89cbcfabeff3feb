// Changing a line's size on the real window: the line takes the new product's codes, names,
// tax kind and prices, keeps number, quantity and options, and its eco-cup row follows the size.
#include "tests/sale/TouchFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using ShetChgPdc = TouchFixture;

}  // namespace

TEST_F(ShetChgPdc, LargeToMediumKeepsToppingsAndSwapsTheEcoCup)
{
    drinks();
    open();
    press("Btn_Pdc1");    // L 35
    press("Btn_Tast19");  // 珍珠 10
    press("Btn_Tast22");  // 環保杯 of L, -5
    ASSERT_EQ(saleLines(), QStringList{"L|1|40|1922"});
    press("Btn_Chg2");
    EXPECT_EQ(saleLines(), QStringList{"M|1|36|1922"});  // 30 + 10 - 4
    EXPECT_EQ(optionRows("01"), (QStringList{"3|E_M|-4|0", "3|F01|10|60"}));
    EXPECT_EQ(col("Pdc_Name"), QStringList{QStringLiteral("紅茶(中)")});
    EXPECT_EQ(col("Pdc_No"), QStringList{"M"});
    EXPECT_EQ(col("Price_ADD"), QStringList{"30"});
    EXPECT_EQ(col("Ord_No"), QStringList{"01"});
    EXPECT_EQ(w->Ed_Taste->text(), QStringLiteral("珍珠,環保杯,"));
    // The change button loads the new size's options (none marked until the line is shown).
    EXPECT_EQ(w->Btn_Tast[22]->text(), QStringLiteral("環保杯"));
    EXPECT_EQ(w->Btn_Tast_P[22]->text(), "-4");
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
}

TEST_F(ShetChgPdc, WithoutAnEcoCupOfTheNewSizeTheOldRowStays)
{
    drinks();
    exec("DELETE FROM PROD_FEED WHERE FEED_ID = 'E_M'");
    open();
    press("Btn_Pdc1");
    press("Btn_Tast19");
    press("Btn_Tast22");
    press("Btn_Chg2");
    EXPECT_EQ(saleLines(), QStringList{"M|1|35|1922"});  // 30 + 10 - 5
    EXPECT_EQ(optionRows("01"), (QStringList{"3|E_L|-5|0", "3|F01|10|60"}));
}

TEST_F(ShetChgPdc, QuantityStaysAndTheAmountFollowsThePrice)
{
    drinks();
    open();
    press("Btn_Pdc1");
    w->Ed_Qty->setText("3");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    press("Btn_Chg1");
    EXPECT_EQ(saleLines(), QStringList{"S|3|25|"});
    EXPECT_EQ(col("Amt"), QStringList{"75"});
}

TEST_F(ShetChgPdc, MemberWithoutTaxAndThePriceColumn)
{
    drinks();
    param("A96", "3");  // N_PRICE: the product's price + 2 in these drinks
    open();
    press("Btn_Pdc1");
    w->Edit13->setText("M0001");
    Vip_Tax_YN = QStringLiteral("N");
    press("Btn_Chg2");
    EXPECT_EQ(col("TAX_KIND"), QStringList{QStringLiteral("會員免稅")});
    EXPECT_EQ(col("TAX_KIND_Org"), QStringList{QStringLiteral("應稅")});
    EXPECT_EQ(saleLines(), QStringList{"M|1|32|"});
    EXPECT_EQ(col("STD_Price"), QStringList{"32"});
    EXPECT_EQ(col("STD_Price_O"), QStringList{"32"});
    Vip_Tax_YN = QStringLiteral("Y");
}

// A mix-and-match entry of the panel applies its row to the current line; a class "9" row
// only while the promotion switch reads "優惠".
TEST_F(ShetChgPdc, MixAndMatchEntryOfClassNineNeedsThePromotionSwitch)
{
    drinks();
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PTSALE_CLASS, SEC_DIS, POINT_YN) "
         "VALUES ('MM01', 'S', '2026/12/01', '2026/12/31', '9A', '5', 'N')");
    open();
    press("Btn_Pdc1");
    ASSERT_FALSE(w->Btn_BodA[4]->isHidden());
    EXPECT_EQ(w->Btn_BodA[4]->property("Color").value<QColor>(), QColor(0x00, 0xFF, 0x00));
    EXPECT_TRUE(w->Btn_Chg[4]->isHidden());
    press("Btn_PdcA4");
    EXPECT_EQ(col("PSale_Flag"), QStringList{"9"});
    EXPECT_EQ(col("MMS"), QStringList{""});
    EXPECT_EQ(col("Bar_Code"), QStringList{"L"});  // the line's product stays

    w->Ed_Psale_sw->setText(QStringLiteral("優惠"));
    press("Btn_PdcA4");
    EXPECT_EQ(col("MMS"), QStringList{"MM01"});
    EXPECT_EQ(col("V_Code"), QStringList{"*"});
    EXPECT_EQ(col("SEC_DIS"), QStringList{"5"});
    EXPECT_EQ(col("POINT_YN"), QStringList{"N"});
}
