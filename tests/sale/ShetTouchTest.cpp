// The touch ordering panels on the real window: what a shown window loads from the database,
// what class and product presses do to the open sale, and the sale-table pair they leave.
#include "tests/sale/TouchFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "platform/SilentRefusal.h"
#include "sale/Chk_MchIP.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class ShetTouch : public TouchFixture {
protected:
    QColor colour(QWidget* wdg) const { return wdg->property("Color").value<QColor>(); }
};

}  // namespace

TEST_F(ShetTouch, ShownWindowFillsTypesAndTheFirstTypesClasses)
{
    drinks();
    for (int i = 3; i <= 16; ++i)  // 16 types in all: the next page has two
        ptype(QStringLiteral("T%1").arg(i, 2, 10, QChar('0')), QStringLiteral("類%1").arg(i), 10 + i);
    param("A98", "2");
    open();
    EXPECT_EQ(w->TypeInq[1]->text(), QStringLiteral("茶類"));
    EXPECT_EQ(colour(w->TypeInq[1]), QColor(0x87, 0xFC, 0x72));
    EXPECT_FALSE(w->TypeInq[14]->isHidden());
    EXPECT_FALSE(w->TypeInq_UP->isEnabled());
    EXPECT_TRUE(w->TypeInq_DOWN->isEnabled());
    // The classes of the first type: one class button, the others cleared and hidden.
    EXPECT_EQ(w->Sel_Type_No, "01");
    EXPECT_EQ(w->Btn_Pdc[1]->text(), QStringLiteral("紅茶"));
    EXPECT_EQ(w->Btn_Pdc[1]->EndColor(), QColor(0x80, 0x80, 0xFF));
    EXPECT_TRUE(w->Btn_Pdc[2]->isHidden());
    EXPECT_EQ(w->Btn_Pdc[2]->EndColor(), QColor(0xD0, 0xD0, 0xD0));
    EXPECT_TRUE(w->Btn_Price[1]->isHidden());
    EXPECT_TRUE(w->BtnuP->isHidden());
    // Products and options wait for a class press.
    EXPECT_TRUE(w->Btn_BodA[1]->isHidden());
    EXPECT_TRUE(w->Btn_Bord[1]->isHidden());
    EXPECT_TRUE(saleLines().isEmpty());

    // Next page: types 15 and 16 on the first two buttons; the first of them is selected.
    press("TypeInq_DOWN");
    EXPECT_EQ(w->TypeInq[1]->text(), QStringLiteral("類15"));
    EXPECT_EQ(w->TypeInq[2]->text(), QStringLiteral("類16"));
    EXPECT_TRUE(w->TypeInq[3]->isHidden());
    EXPECT_TRUE(w->TypeInq_UP->isEnabled());
    EXPECT_FALSE(w->TypeInq_DOWN->isEnabled());
    EXPECT_EQ(w->Sel_Type_No, "T15");
    press("TypeInq_02");
    EXPECT_EQ(w->Sel_Type_No, "T16");
    press("TypeInq_UP");
    EXPECT_EQ(w->TypeInq[1]->text(), QStringLiteral("茶類"));
    EXPECT_FALSE(w->TypeInq_UP->isEnabled());
    EXPECT_EQ(w->Sel_Type_No, "01");
    press("TypeInq_02");
    EXPECT_EQ(w->Sel_Type_No, "02");
    EXPECT_EQ(w->Btn_Pdc[1]->text(), QStringLiteral("奶茶"));
}

// The class press enters the large size; presses on the sizes follow the product-press table.
TEST_F(ShetTouch, ClassPressEntersTheDefaultSizeAndSizePressesChangeOrAddLines)
{
    drinks();
    open();
    press("Btn_Pdc1");
    // Three entries in panel order (SORT_ORD), with prices of the A96 column and change buttons.
    for (int i = 1; i <= 3; ++i) {
        EXPECT_FALSE(w->Btn_BodA[i]->isHidden()) << i;
        EXPECT_FALSE(w->Btn_Chg[i]->isHidden()) << i;
        EXPECT_EQ(w->Btn_BodA[i]->property("Color").value<QColor>(), QColor(0xC0, 0xC0, 0xC0)) << i;
    }
    EXPECT_TRUE(w->Btn_BodA[4]->isHidden());
    EXPECT_EQ(w->Btn_PdcA[1]->text(), QStringLiteral("紅茶(小)") + QString(23, ' '));
    EXPECT_EQ(w->Btn_PriceA[3]->text(), "$35");
    EXPECT_EQ(w->ED_sGetInq_Pdc_Key->text(), "C1");
    EXPECT_EQ(w->Ed_sGetInq_Pdc_Type->text(), "01");
    EXPECT_TRUE(w->GradBtnDOWN->isHidden());
    EXPECT_EQ(saleLines(), QStringList{"L|1|35|"});
    // The options of the entered product are on the buttons.
    EXPECT_EQ(w->Btn_Tast[1]->text(), QStringLiteral("正常糖"));
    EXPECT_EQ(w->Btn_Tast[10]->text(), QStringLiteral("正常冰"));
    EXPECT_FALSE(w->Btn_Bord[19]->isHidden());

    // No options yet: the medium entry changes the line, which keeps its number.
    press("Btn_PdcA2");
    EXPECT_EQ(saleLines(), QStringList{"M|1|30|"});
    // With an option chosen the small entry orders a further drink.
    press("Btn_Tast01");
    press("Btn_PdcA1");
    EXPECT_EQ(saleLines(), (QStringList{"M|1|30|01", "S|1|25|"}));
    EXPECT_TRUE(w->Ed_sTaste_No->text().isEmpty());
}

TEST_F(ShetTouch, ClassWithoutALargeSizeEntersItsFirstProductAndVoucherModeEntersNothing)
{
    drinks();
    open();
    press("TypeInq_02");
    press("Btn_Pdc1");
    EXPECT_EQ(saleLines(), QStringList{"N1|1|40|"});

    Vou_Mode = 1;
    press("TypeInq_01");  // a type press ends the voucher mode
    EXPECT_EQ(Vou_Mode, 0);
    Vou_Mode = 1;
    press("Btn_Pdc1");
    EXPECT_FALSE(w->Btn_BodA[3]->isHidden());
    EXPECT_EQ(saleLines(), QStringList{"N1|1|40|"});
    Vou_Mode = 0;
}

TEST_F(ShetTouch, PressesGiveBackThePairOfTheModeNotTheSalePair)
{
    drinks();
    struct Case {
        const char* signMain;
        const char* signMast;
        int chg, inst;
        const char* main;
        const char* mast;
    } cases[] = {
        {"Loc_Main_TEST", "Loc_Mast_Test", 0, 0, "Loc_Main_TEST", "Loc_Mast_Test"},
        {"Loc_Rtn", "Loc_RtnM", 0, 0, "Loc_Rtn", "Loc_RtnM"},
        {"Loc_Main", "Loc_Mast", 1, 0, "Loc_Main_Chg", "Loc_Mast_Chg"},
        {"Loc_Main", "Loc_Mast", 0, 1, "Loc_Main_S", "Loc_Mast_S"},
    };
    open();
    for (const Case& c : cases) {
        Sign_Tab_Main = QString::fromLatin1(c.signMain);
        Sign_Tab_Mast = QString::fromLatin1(c.signMast);
        Chg_Mode = c.chg;
        Inst_Sale = c.inst;
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        Sal_New = 1;
        for (const char* button : {"TypeInq_01", "Btn_Pdc1", "Btn_PdcA2", "Btn_Tast01", "Btn_Tast19"}) {
            Tab_Main = QStringLiteral("Loc_Main_V");  // the voucher pair, left by the voucher page
            Tab_Mast = QStringLiteral("Loc_Mast_V");
            press(QString::fromLatin1(button));
            EXPECT_EQ(Tab_Main, QString::fromLatin1(c.main)) << c.signMain << " " << button;
            EXPECT_EQ(Tab_Mast, QString::fromLatin1(c.mast)) << c.signMain << " " << button;
        }
    }
    Chg_Mode = Inst_Sale = 0;
}

TEST_F(ShetTouch, TypePressWhileAVoucherHasLinesIsRefused)
{
    drinks();
    open();
    press("Btn_Pdc1");
    Tab_Main = QStringLiteral("Loc_Main_V");
    press("TypeInq_02");
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("有收支資料處理,不可(點餐) \r\r請按 [Enter] 鍵繼續."));
    EXPECT_EQ(w->Sel_Type_No, "01");
    EXPECT_FALSE(w->Btn_BodA[1]->isHidden());
}

// A saved sale still on screen (no sale open): a product press starts a new sale as on an
// empty screen; option and change presses leave the saved lines and their rows alone.
TEST_F(ShetTouch, SavedSaleOnScreenIsNeverChangedByPresses)
{
    drinks();
    open();
    press("Btn_Pdc1");  // L entered
    press("Btn_Tast19");
    const QStringList saved = saleLines();
    const QStringList savedRows = optionRows("01");
    ASSERT_EQ(savedRows.size(), 1);
    const QString savedNo = saleNo();
    saveNumber();  // the sale was saved; its lines stay on screen
    for (const char* button : {"Btn_Tast01", "Btn_Tast10", "Btn_Tast19", "Btn_Tast21", "Btn_Chg2"})
        press(QString::fromLatin1(button));
    EXPECT_EQ(saleLines(), saved);
    EXPECT_EQ(optionRows("01"), savedRows);

    // The medium entry (no options on the new sale): item entry opens the next sale, whose
    // line is then the medium's; the saved sale's option rows stay.
    press("Btn_PdcA2");
    EXPECT_EQ(Sal_New, 0);
    EXPECT_EQ(saleLines(), QStringList{"M|1|30|"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE SAL_NO = ?", {savedNo}).toInt(), 1);
}

TEST_F(ShetTouch, ChangeToAProductThatIsGoneKeepsTheLineAndSaysSo)
{
    drinks();
    open();
    press("Btn_Pdc1");
    exec("DELETE FROM LOC_PDC WHERE PDC_NO = 'M'");
    press("Btn_PdcA2");
    EXPECT_EQ(saleLines(), QStringList{"L|1|35|"});
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("<無此商品代號....>..(M)"));
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
}

TEST_F(ShetTouch, SevenProductsPageByTheProductCountAndAPressActsOnItsPosition)
{
    ptype("01", QStringLiteral("茶類"), 1);
    cls("C1", QStringLiteral("紅茶"), 1);
    for (int i = 1; i <= 7; ++i)
        pdc(QStringLiteral("P%1").arg(i), QStringLiteral("茶%1").arg(i), "01", "C1", 20 + i, i);
    open();
    press("Btn_Pdc1");
    EXPECT_FALSE(w->GradBtnDOWN->isHidden());
    EXPECT_EQ(saleLines(), QStringList{"P1|1|21|"});
    press("GradBtnDOWN");
    EXPECT_EQ(w->Btn_PdcA[1]->text().trimmed(), QStringLiteral("茶6"));
    EXPECT_EQ(w->Btn_PdcA[2]->text().trimmed(), QStringLiteral("茶7"));
    EXPECT_EQ(w->Btn_PriceA[2]->text(), "$27");
    EXPECT_TRUE(w->Btn_Chg[1]->isHidden());
    EXPECT_TRUE(w->Btn_BodA[3]->isHidden());
    EXPECT_TRUE(w->GradBtnDOWN->isHidden());
    EXPECT_FALSE(w->GradBtnUP->isHidden());
    press("Btn_PdcA1");  // no options: the line becomes product 6
    EXPECT_EQ(saleLines(), QStringList{"P6|1|26|"});
    press("GradBtnUP");
    EXPECT_EQ(w->Btn_PdcA[1]->text().trimmed(), QStringLiteral("茶1"));
    EXPECT_TRUE(w->GradBtnUP->isHidden());
}

TEST_F(ShetTouch, PromotionEntriesTakeTheFreeButtonsOfTheFirstPage)
{
    ptype("01", QStringLiteral("茶類"), 1);
    cls("C1", QStringLiteral("紅茶"), 1);
    for (int i = 1; i <= 3; ++i)
        pdc(QStringLiteral("P%1").arg(i), QStringLiteral("茶%1").arg(i), "01", "C1", 20 + i, i);
    for (const char* p : {"P1", "P3"})
        exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, "
             "PSALE_PRICE) VALUES ('PR1', ?, '2026/12/15', '09:00', '2026/12/31', '23:59', 'B1', 15)",
             {QString::fromLatin1(p)});
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE) VALUES ('MM1', 'P2', '2026/12/01', "
         "'2026/12/15')");
    open();
    press("Btn_Pdc1");
    for (int b : {4, 5}) {
        EXPECT_FALSE(w->Btn_BodA[b]->isHidden()) << b;
        EXPECT_EQ(w->Btn_BodA[b]->property("Color").value<QColor>(), QColor(0x00, 0xFF, 0x00)) << b;
        EXPECT_TRUE(w->Btn_Chg[b]->isHidden()) << b;
    }
    EXPECT_EQ(w->Btn_PdcA[4]->text().trimmed(), QStringLiteral("茶1"));
    EXPECT_EQ(w->Btn_PriceA[4]->text(), "$15");
    EXPECT_EQ(w->Btn_PdcA[5]->text().trimmed(), QStringLiteral("茶3"));
    EXPECT_EQ(w->Pdc_List.entries(), 6);  // the mix-and-match entry has no button
    EXPECT_TRUE(w->GradBtnDOWN->isHidden());
}

TEST_F(ShetTouch, IncomeItemsPageOnTheClassButtonsAndEnterAtOnce)
{
    drinks();
    for (int i = 1; i <= 25; ++i)
        pdc(QStringLiteral("ZZ%1").arg(i, 3, 10, QChar('0')), QStringLiteral("收支%1").arg(i), "ZZ01", "ZZ02", 100, i);
    open();
    w->Sel_Type_No = QStringLiteral("ZZ02");
    w->GetInq_Pdc_Class_ZZ(QStringLiteral("ZZ02"));
    EXPECT_EQ(w->Btn_Pdc[1]->EndColor(), QColor(0xFF, 0xC1, 0xC1));
    EXPECT_EQ(w->Btn_Price[1]->text(), "$100");
    EXPECT_FALSE(w->BtnuP->isHidden());
    EXPECT_FALSE(w->BtnDown->isHidden());
    press("BtnDown");
    EXPECT_EQ(w->Btn_Pdc[3]->text().trimmed(), QStringLiteral("收支25"));
    EXPECT_EQ(w->Btn_Pdc[1]->EndColor(), QColor(0x00, 0xE8, 0xE8));
    EXPECT_TRUE(w->Btn_Pdc[4]->isHidden());
    EXPECT_TRUE(w->BtnDown->isHidden());
    press("Btn_Pdc2");
    EXPECT_EQ(col("Bar_Code"), QStringList{"ZZ024"});
}

namespace {

// The roads out of the voucher items on the class panel ("收支" pressed, nothing keyed yet).
// The sign-on, the road the cashier meets at a shift change, is keyed in the real sign-on window
// in ShetLinePaperKeysTest.
enum class VoucherRoad { OtherPage, TypePress, Recall, InquiryLeft, OrderLoadedByEnter };

class VoucherItemsOff : public TouchFixture, public ::testing::WithParamInterface<VoucherRoad> {
protected:
    void TearDown() override
    {
        Vou_Mode = 0;
        Chg_Sal_No.clear();
        TouchFixture::TearDown();
    }
    QStringList classes() const
    {
        QStringList shown;
        for (int b = 1; b <= 22; ++b)
            if (!w->Btn_Pdc[b]->isHidden())
                shown << w->Btn_Pdc[b]->text().trimmed();
        return shown;
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        w->Ed_ID->setFocus();
        QTest::keyClick(w->Ed_ID, k, m);
    }
    // The order inquiry (Ctrl+F11) with `act` done in it as the cashier does it; it must close.
    void inInquiry(const std::function<void(TFChk_MchIP*)>& act)
    {
        TFPos_Shet::Shet_ShowModal = [act](QDialog* d) {
            auto* inq = qobject_cast<TFChk_MchIP*>(d);
            if (!inq)
                return 0;
            QTimer::singleShot(0, d, [inq, act] {
                act(inq);
                if (inq->isVisible()) {
                    ADD_FAILURE() << "the order inquiry stayed open";
                    inq->done(0);
                }
            });
            return d->exec();
        };
        key(Qt::Key_F11, Qt::ControlModifier);
    }
};

}  // namespace

// Every road that ends the voucher mode takes its items off the class panel: the panel shows
// the classes of a product type, and a press on it enters no voucher item into the sale.
TEST_P(VoucherItemsOff, ThePanelShowsSaleClassesAndItsPressEntersNoVoucherItem)
{
    drinks();
    pdc("ZZ0201", QStringLiteral("文具支出"), "ZZ01", "ZZ02", 50, 1);
    pdc("ZZ0202", QStringLiteral("零用金收入"), "ZZ01", "ZZ02", 100, 2);
    exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', '001', 'Y') MATCHING (LAB_NO, PG_NO)");
    param("K09", "Y");  // the order inquiry's key
    open();
    w->Edit4->setText("001");
    const VoucherRoad road = GetParam();
    if (road == VoucherRoad::Recall) {
        press("Btn_Pdc1");
        key(Qt::Key_F1, Qt::ShiftModifier);
        ASSERT_EQ(w->Ed_Mess->text(), QStringLiteral("掛單..完畢."));
    }
    if (road == VoucherRoad::OrderLoadedByEnter) {
        const QString salNo = w->Edit6->text() + QStringLiteral("00001");
        exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, MCH_NO, SAL_TIME, SAL_AMT) VALUES (?, ?, ?, '10:00:00', '40')",
             {w->Edit1->text(), salNo, w->Edit6->text()});
        exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, BAR_CODE, PDC_NAME, SAL_QTY, U_PRICE, AMT) "
             "VALUES (?, ?, '01', 'N1', 'N1', '奶茶', '1', '40', '40')",
             {w->Edit1->text(), salNo});
    }
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    ASSERT_EQ(classes().join('|').toStdString(), "文具支出|零用金收入");

    QStringList expected{QStringLiteral("紅茶")};
    switch (road) {
    case VoucherRoad::OtherPage:
        for (int i = 0; i < w->bsSkinPageControl2->count(); ++i)
            if (w->bsSkinPageControl2->tabText(i) == QStringLiteral("功能")) {
                QTabBar* bar = w->bsSkinPageControl2->tabBar();
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            }
        break;
    case VoucherRoad::TypePress:
        press("TypeInq_02");
        expected = {QStringLiteral("奶茶")};
        break;
    case VoucherRoad::Recall: press("OrderInq_01"); break;
    case VoucherRoad::InquiryLeft:
        inInquiry([](TFChk_MchIP* inq) { QTest::mouseClick(inq->GradBtn49, Qt::LeftButton); });
        break;
    case VoucherRoad::OrderLoadedByEnter:
        inInquiry([](TFChk_MchIP* inq) {
            inq->EdKeyIn->setText("1");
            QTest::keyClick(inq->EdKeyIn, Qt::Key_Return);
        });
        ASSERT_EQ(Chg_Sal_No, "00001");
        break;
    }
    EXPECT_EQ(Vou_Mode, 0);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(classes().join('|').toStdString(), expected.join('|').toStdString());
    press("Btn_Pdc1");
    for (const QString& line : saleLines())
        EXPECT_FALSE(line.startsWith(QLatin1String("ZZ"))) << line.toStdString();
}

std::string roadName(const ::testing::TestParamInfo<VoucherRoad>& i)
{
    static const char* const names[] = {"OtherPage", "TypePress", "Recall", "InquiryLeft", "OrderLoadedByEnter"};
    return names[int(i.param)];
}

INSTANTIATE_TEST_SUITE_P(Roads, VoucherItemsOff,
                         ::testing::Values(VoucherRoad::OtherPage, VoucherRoad::TypePress, VoucherRoad::Recall,
                                           VoucherRoad::InquiryLeft, VoucherRoad::OrderLoadedByEnter),
                         roadName);

namespace {

// Paging the product types while the voucher items are on the class panel brings a type's sale
// classes onto it. The parameter: whether a voucher item was keyed before.
class VoucherTypesPaged : public TouchFixture, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        Vou_Mode = 0;
        TouchFixture::TearDown();
    }
};

}  // namespace

// A press on a sale class ends the voucher mode as a type press does, and is refused while
// voucher lines are in the sale: goods are never stored as a voucher, without their invoice.
TEST_P(VoucherTypesPaged, ASaleClassPressEndsTheVoucherModeOrIsRefused)
{
    const bool voucherKeyed = GetParam();
    for (int t = 1; t <= 15; ++t)
        ptype(QStringLiteral("T%1").arg(t, 2, 10, QChar('0')), QStringLiteral("類%1").arg(t), t);
    cls("C1", QStringLiteral("紅茶"), 1);
    pdc("P15", QStringLiteral("紅茶"), "T15", "C1", 30, 1);
    pdc("ZZ0201", QStringLiteral("文具支出"), "ZZ01", "ZZ02", 50, 1);
    open();
    w->Edit4->setText("001");
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    if (voucherKeyed) {
        press("Btn_Pdc1");
        ASSERT_EQ(saleLines().size(), 1);
    }
    press("TypeInq_DOWN");
    ASSERT_EQ(w->Btn_Pdc[1]->text().trimmed(), QStringLiteral("紅茶"));
    const int boxesBefore = int(boxes().size());
    press("Btn_Pdc1");
    if (voucherKeyed) {
        EXPECT_EQ(boxes().mid(boxesBefore).join('|'), QStringLiteral("有收支資料處理,不可(點餐) \r\r請按 [Enter] 鍵繼續."));
        EXPECT_EQ(Vou_Mode, 1);
        EXPECT_EQ(Tab_Main, "Loc_Main_V");
        ASSERT_EQ(saleLines().size(), 1);
        EXPECT_TRUE(saleLines().at(0).startsWith(QLatin1String("ZZ0201|"))) << saleLines().at(0).toStdString();
    } else {
        EXPECT_TRUE(boxes().mid(boxesBefore).isEmpty()) << boxes().join('|').toStdString();
        EXPECT_TRUE(saleLines().isEmpty());  // in the voucher mode the press enters nothing at once
        EXPECT_EQ(Vou_Mode, 0);
        EXPECT_EQ(Tab_Main, "Loc_Main");
        press("Btn_PdcA1");
        EXPECT_EQ(saleLines(), QStringList{"P15|1|30|"});
        EXPECT_EQ(Vou_Mode, 0);  // a sale with its invoice
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, VoucherTypesPaged, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return std::string(i.param ? "VoucherKeyed" : "NothingKeyed");
                         });

// A line keeps the panel keys it was keyed under and puts that panel back when it is shown again.
// An item typed on sale after the voucher entry was left keeps the voucher's keys (no class was
// pressed since): touched on the grid, it must not bring the income and expense items onto the
// product panel, where a press would key them on the sale pair.
TEST_F(ShetTouch, ALineShownAgainPutsNoIncomeItemOnTheProductPanel)
{
    drinks();
    pdc("ZZ0201", QStringLiteral("文具支出"), "ZZ01", "ZZ02", 50, 1);
    product("P9", "4710000000099", 20, QStringLiteral("餅乾"));
    open();
    w->Edit4->setText("001");
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    ASSERT_EQ(w->Btn_Pdc[1]->text().trimmed(), QStringLiteral("文具支出"));
    press("TypeInq_01");
    ASSERT_EQ(Vou_Mode, 0);
    type("4710000000099");
    ASSERT_EQ(saleLines().size(), 1);
    const QModelIndex row = w->DBGridEh1->model()->index(0, 0);
    w->DBGridEh1->selectionModel()->setCurrentIndex(row, QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect);
    emit w->DBGridEh1->clicked(row);
    for (int b = 1; b <= 5; ++b)
        EXPECT_NE(w->Btn_PdcA[b]->text().trimmed(), QStringLiteral("文具支出")) << b;
    EXPECT_EQ(w->Pdc_List.at(w->Pdc_List.position(1)), nullptr);
}
