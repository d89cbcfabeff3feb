// Tender and settle codes and the checkout's settle on the real sale screen and checkout
// window: dialogs answered by script, companions and card windows faked.
#include "checkout/InPutPRN.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/SaleNumbers.h"
#include "core/dm_POS.h"
#include "core/StationValues.h"
#include "core/ui/GradBtn.h"
#include "core/ui/Show_Wait.h"
#include "office/CompanionNames.h"
#include "platform/Companions.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "tests/sale/ShetFixture.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Records the companions started; the top-up companion answers in UseCard.ini.
class TopUpCompanion : public ICompanions {
public:
    QStringList started;
    QByteArray answer;  // written as UseCard.ini when started; empty: no answer file
    QString folder;
    bool exists(const QString&) override { return true; }
    bool start(const QString& f, const QStringList& args) override
    {
        started << (QStringList{f} + args).join(' ');
        if (!answer.isEmpty()) {
            QFile out(folder + "/UseCard.ini");
            if (out.open(QIODevice::WriteOnly))
                out.write(answer);
        }
        return true;
    }
    bool isRunning(const QString&) override { return false; }
    bool postKey(const QString&, const QString&) override { return true; }
};

class ShetTenderTest : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        create();
        dlg.shown.clear();  // device warnings of the creation
        // The sign-on timer would start a new sale inside a modal wait of these tests.
        w->Timer_Open->stop();
        TFShow_Wait::tickMs = 5;
        openSale();
        DisTTT_Keypad = 0;
        Vou_Mode = 0;
        IC_Card_No.clear();
        IC_Balance.clear();
        IC_Use_Amt = 0;
        EDC1_Port = "0";
        EDC2_Port = "0";
    }
    // An open sale of one line for 100 (on the screen; addLine puts a row in the table).
    void openSale()
    {
        Sal_New = 0;
        Line_No = 1;
        for (QLineEdit* e : {w->Ed_Tot, w->Ed_Sal_Amt, w->Ed_AccTOT, w->ED_Price})
            e->setText("100");
        w->Ed_Sal_Code->setText("銷");
        w->Edit10->setText("AB12345678");
        w->Edit3->setText("N");
        Vip_OK_YN = "N";
        Chg_Mode = 0;
    }
    void TearDown() override
    {
        TFPOS_Rcv::EDC_Show_Hook = nullptr;
        TFPOS_Rcv::IC_Card_Hook = nullptr;
        TFShow_Wait::tickMs = 1000;
        Sal_New = 1;
        Line_No = 0;
        ShetFixture::TearDown();
    }
    bool key(int code)
    {
        return runEvent([&] { w->Key_Fun_Tender(code); });
    }
    TFPOS_Rcv* rcv() const { return FPOS_Rcv; }
    // The day's sequences taken so far.
    int takenToday()
    {
        return scalar("SELECT DATA FROM LOC_NO WHERE KEYID = ?", {SaleNumbers::dayKey(w->Edit1->text())}).toInt();
    }
};

TEST_F(ShetTenderTest, ManualCardNumberAndAmount)
{
    param("CAS", "2");
    Load_Station_Values();
    w->Ed_AccTOT->setText("350");
    dlg.inputAnswers = {"%B4111111111111111^"};
    ASSERT_TRUE(key(2002));
    EXPECT_EQ(dlg.shown.last().mode, "輸入(信用卡號)_作業");
    EXPECT_EQ(rcv()->La_Visa_Mode->text(), "1");
    EXPECT_EQ(rcv()->La_Visa_No->text(), "4111111111111111^00");
    EXPECT_EQ(w->La_Visa_No->text(), "4111111111111111^00");
    EXPECT_EQ(rcv()->La_Visa->text(), "350");
    EXPECT_EQ(w->ED_Visa->text(), "350");

    // An empty answer: no card number and no card amount.
    dlg.inputAnswers = {""};
    ASSERT_TRUE(key(2002));
    EXPECT_TRUE(rcv()->La_Visa_No->text().isEmpty());
    EXPECT_TRUE(w->La_Visa_No->text().isEmpty());
    EXPECT_EQ(rcv()->La_Visa->text(), "0");
}

TEST_F(ShetTenderTest, TerminalCardAmountThenQuickCashAdjusts)
{
    EDC1_Port = "1";
    w->Ed_ID->setText("800");  // typed before the key
    ASSERT_TRUE(key(2007));
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
    EXPECT_EQ(rcv()->La_Visa_Mode->text(), "2");
    EXPECT_EQ(rcv()->La_Visa->text(), "800");
    key(1005);  // quick cash 500 and settle
    EXPECT_EQ(rcv()->La_Cash->text(), "500");
    EXPECT_EQ(rcv()->La_Visa->text(), "300");
    EXPECT_EQ(w->ED_Visa->text(), "300");
}

TEST_F(ShetTenderTest, GiftVoucherLimitAsksAgain)
{
    param("A73", "Y");
    param("A74", "100");
    param("A75", "50");
    Load_Station_Values();
    w->Ed_AccTOT->setText("250");
    dlg.inputAnswers = {"150", "100"};
    ASSERT_TRUE(key(2003));
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[0].mode, "輸入(禮券)_作業>>100");
    EXPECT_EQ(dlg.shown[1].mode, "輸入(禮券)_作業>>100");
    EXPECT_EQ(rcv()->La_Give->text(), "100");
    EXPECT_EQ(w->Ed_Give->text(), "100");

    // No step (A74 0): no limit, no division.
    param("A74", "0");
    Load_Station_Values();
    dlg.shown.clear();
    dlg.inputAnswers = {"900"};
    ASSERT_TRUE(key(2003));
    EXPECT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].mode, "輸入(禮券)_作業");
    EXPECT_EQ(rcv()->La_Give->text(), "900");
}

TEST_F(ShetTenderTest, OnAccountNeedsAMember)
{
    ASSERT_TRUE(key(3005));
    EXPECT_EQ(dlg.texts(), QStringList{"<前台賒帳>客戶代號-資料異常.. \r\r請按 [Enter] 鍵繼續."});
    w->Edit13->setText("M001");
    dlg.shown.clear();
    dlg.inputAnswers = {"-1234567"};
    ASSERT_TRUE(key(3005));
    EXPECT_EQ(rcv()->La_N_RECAMT->text(), "-1234567");  // not cut
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_TYPE = '00030'").toInt(), 1);
}

TEST_F(ShetTenderTest, SettleTakesTypedCashAndTheSaleNumber)
{
    w->Ed_ID->setText("12a");
    EXPECT_FALSE(key(4010));  // refused silently
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
    EXPECT_TRUE(dlg.shown.isEmpty());

    w->Ed_ID->setText("500");
    // The customer display shows paid and change, from the sale screen's fields.
    QStringList shown;
    TFPos_Shet::Disp_Com_Open_Hook = [&](int mode) { shown << QString::number(mode) + ":" + w->Ed_Chg->text(); };
    ASSERT_TRUE(key(4010));
    TFPos_Shet::Disp_Com_Open_Hook = nullptr;
    EXPECT_TRUE(shown.contains("2:400")) << shown.join(' ').toStdString();
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(rcv()->La_Cash->text(), "500");
    EXPECT_EQ(w->ED_CASH->text(), "500");
    EXPECT_EQ(w->Ed_Chg->text(), "400");
    EXPECT_EQ(takenToday(), 1);
    EXPECT_EQ(w->Edit2->text(), "00001");
    EXPECT_EQ(Save_Busy, 0);
    // The settle hands over to the save: the sale is stored under its number and closed.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Loc_Main").toInt(), 1);
    EXPECT_EQ(Sal_New, 1);
}

TEST_F(ShetTenderTest, MemberSettleUsesTheVipPairThenThePairOfTheModes)
{
    // Signed on for returns: a stored member sale leaves the return pair on.
    Sign_Tab_Main = "Loc_Rtn";
    Sign_Tab_Mast = "Loc_RtnM";
    EDC1_Port = "1";
    rcv()->La_Visa_Mode->setText("2");
    rcv()->La_Visa->setText("100");
    QString pairDuringSave;
    int busyDuringSave = 0;
    TFPOS_Rcv::EDC_Show_Hook = [&] {
        pairDuringSave = Tab_Main + "/" + Tab_Mast;
        busyDuringSave = Save_Busy;
        eECR_Response_Code = "0000";
        eCard_No = "4111111111111234";
    };
    Vip_OK_YN = "Y";
    Tab_Main = "Loc_Rtn";
    Tab_Mast = "Loc_RtnM";
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(pairDuringSave, "Loc_Main_OK/Loc_Mast_OK");
    EXPECT_EQ(busyDuringSave, 1);
    EXPECT_EQ(Tab_Main, "Loc_Rtn");
    EXPECT_EQ(Tab_Mast, "Loc_RtnM");
    EXPECT_EQ(rcv()->La_Visa_No->text(), "4111111111111234");
    // The approved card payment is stored with the sale, and spent: a later settle cannot
    // reuse it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CREDIT_CARD").toInt(), 1);
    EXPECT_FALSE(rcv()->Held.any());
    Tab_Main = Sign_Tab_Main = "Loc_Main";
    Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
}

TEST_F(ShetTenderTest, TerminalWindowNotBuiltRefusesTheCard)
{
    EDC1_Port = "1";
    rcv()->La_Visa_Mode->setText("2");
    rcv()->La_Visa->setText("100");
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(dlg.texts(), QStringList{"ERR50_<信用卡 異常/結帳失敗>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains("ERR50_<信用卡 異常/結帳失敗>"));
    EXPECT_EQ(takenToday(), 0);
}

TEST_F(ShetTenderTest, TopUpCompanionGetsCardAmountAndAccessCode)
{
    TopUpCompanion comps;
    comps.folder = home();
    setCompanions(&comps);
    StationSettings::setValue("Companions/TopUpAccessCode", "87654321");
    IC_Card_No = "C1";
    IC_Balance = "100";
    IC_Use_Amt = 500;
    for (QLineEdit* e : {w->Ed_Tot, w->Ed_Sal_Amt, w->Ed_AccTOT})
        e->setText("0");
    TFPOS_Rcv::IC_Card_Hook = [] {
        IC_Result = "OK";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "600";
    };

    // No answer file: ERR13, nothing deducted.
    w->Ed_ID->setText("500");
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(comps.started, QStringList{"PosUseCard C1 500 87654321"});
    EXPECT_EQ(dlg.texts(), QStringList{"ERR13_(晶片卡)不正常讀取..\r\r請按 [Enter] 鍵繼續."});

    // The card refused: ERR14 and the card amount back to 0.
    comps.answer = "[Result]\r\nCON=no\r\nCARD_NO=out\r\n";
    dlg.shown.clear();
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(dlg.texts(), QStringList{"ERR14_<IC晶片 Card 異常>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(rcv()->La_PdcShet->text(), "0");

    // Loaded: the deduction follows; settling again runs neither again.
    comps.answer = "[Result]\r\nCON=OK\r\nCARD_NO=C1\r\n";
    dlg.shown.clear();
    comps.started.clear();
    ASSERT_TRUE(key(4010));
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(comps.started.size(), 1);
    EXPECT_EQ(IC_Avail, "600");
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(comps.started.size(), 1);
    const QByteArray log = readFile("ErrMessage.TXT");
    EXPECT_TRUE(log.contains(QStringLiteral("晶片卡存值 金額 500 卡號末四碼 C1").toUtf8()));
    EXPECT_FALSE(log.contains("87654321"));
    setCompanions(nullptr);
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Use_Amt = 0;
}

TEST_F(ShetTenderTest, CheckoutEntryFieldTakesWholeAmounts)
{
    TFPOS_Rcv* r = rcv();
    r->La_Sal_Amt->setText("100");
    QTest::keyClicks(r->Ed_ID, "12.5x");
    EXPECT_EQ(r->Ed_ID->text(), "125");
    QTest::keyClick(r->Ed_ID, Qt::Key_Backspace);
    QTest::keyClick(r->Ed_ID, Qt::Key_Return);
    EXPECT_EQ(r->La_Cash->text(), "12");
    EXPECT_EQ(w->ED_CASH->text(), "12");
    EXPECT_TRUE(r->Ed_ID->text().isEmpty());
    EXPECT_EQ(r->La_Change->text(), "-88");

    // No sale open: a plain text field.
    Sal_New = 1;
    QTest::keyClicks(r->Ed_ID, "ab");
    EXPECT_EQ(r->Ed_ID->text(), "AB");
}

TEST_F(ShetTenderTest, ShowCheckoutCopiesTheSaleAmounts)
{
    w->Ed_Sal_Amt->setText("860");
    w->Ed_DisCount->setText("0");
    w->Ed_DisTTT->setText("0");
    w->ED_THEA_AMT->setText("50");
    rcv()->La_Cash->setText("1000");
    ASSERT_TRUE(key(1008));
    EXPECT_EQ(modals, QStringList{"TFPOS_Rcv|結帳作業(收款)"});
    rcv()->FormShow();
    EXPECT_EQ(rcv()->La_Sal_Amt->text(), "860");
    EXPECT_EQ(rcv()->La_Rel_Sal->text(), "910");
    EXPECT_EQ(w->Ed_Change->text(), "90");
    EXPECT_EQ(w->Ed_Chg->text(), "90");
}

// A value read from the open-sale table.
QVariant scalarTmp(const char* sql)
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec(QString::fromLatin1(sql)) && q.next() ? q.value(0) : QVariant();
}

// A line in the open-sale table, so the sale has lines.
void addLine(TFPos_Shet*, const char* ordNo = "01")
{
    QSqlQuery q(DM->Tmp_Database());
    q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_Code, Amt) VALUES (?, ?, '100')");
    q.addBindValue(QString::fromLatin1(ordNo));
    q.addBindValue(QStringLiteral("銷"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
}

TEST_F(ShetTenderTest, AllowanceThenCashButtonSettles)
{
    addLine(w);
    QTest::mouseClick(w->sFunNum_2009, Qt::LeftButton);  // "折讓"
    EXPECT_EQ(DisTTT_Keypad, 1);
    EXPECT_FALSE(w->Ed_DisTTT_B->isHidden());
    QTest::mouseClick(w->sPubNum[5], Qt::LeftButton);
    QTest::mouseClick(w->sPubNum[0], Qt::LeftButton);
    EXPECT_EQ(w->Ed_DisTTT_B->text(), "50");
    QTest::mouseClick(w->GradBtn17, Qt::LeftButton);  // "$500"
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(DisTTT_Keypad, 0);
    EXPECT_TRUE(w->Ed_DisTTT_B->isHidden());
    EXPECT_EQ(rcv()->La_DisTTT->text(), "50");
    EXPECT_EQ(rcv()->La_Cash->text(), "500");
    EXPECT_EQ(rcv()->La_Change->text(), "450");
    EXPECT_EQ(takenToday(), 1);

    // "折讓", "清除", "$100": an allowance of 0.
    w->clearClick();
    openSale();
    addLine(w);
    QTest::mouseClick(w->sFunNum_2009, Qt::LeftButton);
    QTest::mouseClick(w->sPubNum[7], Qt::LeftButton);
    QTest::mouseClick(w->GradBtn22, Qt::LeftButton);
    EXPECT_TRUE(w->Ed_DisTTT_B->text().isEmpty());
    QTest::mouseClick(w->GradBtn70, Qt::LeftButton);
    EXPECT_EQ(w->Ed_DisTTT->text(), "0");
    EXPECT_EQ(rcv()->La_Cash->text(), "100");

    // An allowance above the amount due gets the keypad's refusal, and the settle (by "結帳"
    // or a cash button) stops there: nothing saved, no number taken, the sale still open.
    const int before = takenToday();
    const int stored = scalar("SELECT COUNT(*) FROM Loc_Main").toInt();
    for (QPushButton* settle : {w->sFunNum_4010, w->GradBtn17}) {
        w->clearClick();
        openSale();
        addLine(w);
        dlg.shown.clear();
        QTest::mouseClick(w->sFunNum_2009, Qt::LeftButton);
        for (int d : {5, 0, 0})
            QTest::mouseClick(w->sPubNum[d], Qt::LeftButton);
        QTest::mouseClick(settle, Qt::LeftButton);
        EXPECT_EQ(dlg.texts(), QStringList{"折讓金額錯誤..."}) << qPrintable(settle->text());
        EXPECT_EQ(w->Ed_DisTTT->text(), "0");
        EXPECT_EQ(takenToday(), before) << qPrintable(settle->text());
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Loc_Main").toInt(), stored) << qPrintable(settle->text());
        EXPECT_EQ(Sal_New, 0) << qPrintable(settle->text());
    }
}

TEST_F(ShetTenderTest, CashButtonAfterACardDeductionIsRefused)
{
    // The card pays 100, then the day's numbers are used up and the settle stops. The "$500"
    // button would pay the sale in cash: refused, the card not asked again, nothing saved.
    addLine(w);
    IC_Card_No = "C1";
    IC_Balance = "1000";
    int cardWindows = 0;
    TFPOS_Rcv::IC_Card_Hook = [&cardWindows] {
        ++cardWindows;
        IC_Result = "OK";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "900";
    };
    const QString day = SaleNumbers::dayKey(w->Edit1->text());
    exec("UPDATE OR INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, '99999') MATCHING (KEYID)", {day});
    ASSERT_TRUE(key(4010));
    ASSERT_EQ(cardWindows, 1);
    ASSERT_EQ(Sal_New, 0);

    dlg.shown.clear();
    exec("UPDATE LOC_NO SET DATA = '0' WHERE KEYID = ?", {day});
    QTest::mouseClick(w->GradBtn17, Qt::LeftButton);  // "$500"
    EXPECT_EQ(dlg.texts(), QStringList{"ERR12_<晶片卡已扣款 100 元, 扣款金額不可變更>...... \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(cardWindows, 1);
    EXPECT_EQ(Sal_New, 0);
    EXPECT_EQ(takenToday(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 0);

    // Settled with the card again, the sale is saved on the deduction already made.
    dlg.shown.clear();
    rcv()->La_Cash->setText("0");
    w->ED_CASH->setText("0");
    ASSERT_TRUE(key(4010));
    EXPECT_EQ(cardWindows, 1);
    EXPECT_EQ(Sal_New, 1) << dlg.texts().join("|").toStdString();
    EXPECT_EQ(scalar("SELECT PDCSHET FROM LOC_MAIN").toString().trimmed(), "100");
    IC_Card_No.clear();
    IC_Balance.clear();
}

TEST_F(ShetTenderTest, CouponCountGoesToTheGiftVoucher)
{
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->GradBtn4, Qt::LeftButton);
    EXPECT_EQ(w->LbAll_1->text(), "3");
    EXPECT_EQ(w->LbAll_2->text(), "135");
    EXPECT_EQ(rcv()->La_Give->text(), "135");
    EXPECT_EQ(w->Ed_Give->text(), "135");
    EXPECT_EQ(w->Ed_Chg->text(), "35");
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(w->GradBtn7, Qt::LeftButton);
    EXPECT_EQ(w->LbAll_1->text(), "0");
    EXPECT_EQ(w->LbAll_2->text(), "0");
    // Too little: the amount still due goes to the memo.
    EXPECT_TRUE(w->Memo2->toPlainText().contains("應收:-100"));
    EXPECT_TRUE(w->Ed_Chg->text().isEmpty());
}

TEST_F(ShetTenderTest, SideButtonsOfTheOrderingPage)
{
    QTest::mouseClick(w->cyAdvButton1, Qt::LeftButton);
    EXPECT_EQ(dlg.texts(), QStringList{"無點餐資料處理....\r\r請按 [確認] 鍵繼續."});

    // "收支" on an empty sale: the voucher pair and the income and expense items.
    exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, PDC_TYPE, PD_CLASSID, GEN_PRICE) VALUES ('ZZ0201', ?, 'ZZ01', "
         "'ZZ02', 100)",
         {QStringLiteral("零用金支出")});
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);
    EXPECT_EQ(Vou_Mode, 1);
    EXPECT_EQ(Tab_Main, "Loc_Main_V");
    EXPECT_EQ(Tab_Mast, "Loc_Mast_V");
    EXPECT_EQ(w->Sel_Type_No, "ZZ02");
    EXPECT_TRUE(w->Btn_Pdc[1]->text().contains(QStringLiteral("零用金支出"))) << w->Btn_Pdc[1]->text().toStdString();
    Vou_Mode = 0;
    Tab_Main = "Loc_Main";
    Tab_Mast = "Loc_Mast";

    addLine(w);
    dlg.shown.clear();
    QTest::mouseClick(w->GradBtn41, Qt::LeftButton);  // "收支" with lines
    EXPECT_EQ(dlg.texts(), QStringList{"當筆交易已有資料處理,不可(收支) \r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(Vou_Mode, 0);

    dlg.shown.clear();
    QTest::mouseClick(w->cyAdvButton1, Qt::LeftButton);
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(w->bsSkinPageControl2->currentWidget()->objectName(), "bsSkinTabSheet6");

    // The drawer: five bytes as one job to the printer of P05 (default "Pd3250II").
    StationSettings::setValue("Printers/Pd3250II", "file:drawer.bin");
    QTest::mouseClick(w->sFunNum_1012_TMP, Qt::LeftButton);
    EXPECT_EQ(readFile("drawer.bin"), QByteArray("\x1b\x70\x00\x28\x0a", 5));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY").toInt(), 0);
}

TEST_F(ShetTenderTest, AutomaticAllowanceDropsTheTypedAmount)
{
    addLine(w);
    DisTTT_Amt = "20";  // what the totals computed last
    QTest::mouseClick(w->sFunNum_2009, Qt::LeftButton);  // "折讓"
    QTest::mouseClick(w->sPubNum[7], Qt::LeftButton);
    QTest::mouseClick(w->GradBtn15, Qt::LeftButton);  // "自折讓"
    EXPECT_EQ(DisTTT_Keypad, 0);
    EXPECT_TRUE(w->Ed_DisTTT_B->isHidden());
    EXPECT_TRUE(w->GradBtn13->isHidden());
    EXPECT_EQ(DisTTT_Fixed, 0);
    EXPECT_EQ(w->Ed_DisTTT->text(), "20");
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
    DisTTT_Amt = "0";
}

TEST_F(ShetTenderTest, TakeTypeAndCupLabelButtons)
{
    // "自取" empties the member fields; "外送" goes to the member page and asks for the member.
    for (QLineEdit* e : {w->Edit13, w->Edit14, w->Edit15, w->Ed_Phone, w->ED_CELL})
        e->setText("x");
    QTest::mouseClick(w->GradBtn77, Qt::LeftButton);
    EXPECT_EQ(w->Take_Type->text(), "自取");
    for (QLineEdit* e : {w->Edit13, w->Edit14, w->Edit15, w->Ed_Phone, w->ED_CELL})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    QList<int> codes;
    TFPos_Shet::Key_Fun_Record = [&](int c) { codes << c; };
    QTest::mouseClick(w->GradBtn76, Qt::LeftButton);
    TFPos_Shet::Key_Fun_Record = nullptr;
    EXPECT_EQ(w->Take_Type->text(), "外送");
    EXPECT_EQ(codes, QList<int>{4002});
    EXPECT_EQ(w->bsSkinPageControl3->tabText(w->bsSkinPageControl3->currentIndex()), "會員資料");

    // "不印" twice: labels off for every open line, then on again.
    addLine(w);
    addLine(w, "02");
    QTest::mouseClick(w->GradBtn36, Qt::LeftButton);
    EXPECT_EQ(w->GradBtn36->text(), "印");
    EXPECT_EQ(scalarTmp("SELECT COUNT(*) FROM Pos_Data WHERE Tag_PRN = 'N'").toInt(), 2);
    QTest::mouseClick(w->GradBtn36, Qt::LeftButton);
    EXPECT_EQ(w->GradBtn36->text(), "不印");
    EXPECT_EQ(scalarTmp("SELECT COUNT(*) FROM Pos_Data WHERE Tag_PRN = 'Y'").toInt(), 2);

    // With income and expense lines open the take type stays.
    Tab_Main = "Loc_Main_V";
    dlg.shown.clear();
    QTest::mouseClick(w->GradBtn77, Qt::LeftButton);
    Tab_Main = "Loc_Main";
    EXPECT_EQ(dlg.texts(), QStringList{"有收支資料處理,\r\r請按 [Enter] 鍵繼續."});
    EXPECT_EQ(w->Take_Type->text(), "外送");
}

TEST_F(ShetTenderTest, CheckoutPageAndPrintChoicePictures)
{
    addLine(w);
    w->setWindowState(Qt::WindowNoState);  // the pictures show the smallest supported screen
    w->resize(1024, 768);
    w->show();
    QTest::mouseClick(w->cyAdvButton1, Qt::LeftButton);  // to the checkout page
    QApplication::processEvents();
    w->Timer_Open->stop();
    EXPECT_EQ(w->bsSkinPageControl2->currentWidget()->objectName(), "bsSkinTabSheet6");
    const QPixmap page = w->grab();
    EXPECT_GE(page.width(), 1024);

    TFInputPRN choice;
    choice.show();
    QApplication::processEvents();
    const QPixmap dialog = choice.grab();
    EXPECT_GT(dialog.width(), 0);
    choice.hide();
    // Written where the build asks for them (the committed pictures of the two windows).
    const QByteArray pageOut = qgetenv("POS_CHECKOUT_SCREENSHOT");
    if (!pageOut.isEmpty()) {
        EXPECT_TRUE(page.save(QString::fromLocal8Bit(pageOut)));
    }
    const QByteArray choiceOut = qgetenv("POS_PRINT_CHOICE_SCREENSHOT");
    if (!choiceOut.isEmpty()) {
        EXPECT_TRUE(dialog.save(QString::fromLocal8Bit(choiceOut)));
    }
}

}  // namespace

// A member's sale settled by F10 in institution sale or points exchange goes into the member
// pair; once stored, the next sale goes where the modes the save left say (the save ends an
// institution sale, points exchange stays on). A settle that stops keeps the pair it found.
TEST_F(ShetTenderTest, MemberSettleInAModeThenTheNextSaleGoesToThatModesPair)
{
    struct Case {
        const char* name;
        int inst, chg;
        const char *found, *foundMast;
        const char* cash;  // typed before F10 ("" in points exchange, which reads no typed cash)
        bool stored;
        const char *after, *afterMast;
    };
    const Case cases[] = {
        {"institution", 1, 0, "Loc_Main_S", "Loc_Mast_S", "100", true, "Loc_Main", "Loc_Mast"},
        {"points exchange", 0, 1, "Loc_Main_Chg", "Loc_Mast_Chg", "", true, "Loc_Main_Chg", "Loc_Mast_Chg"},
        // The customer pays too little: the settle stops before the save.
        {"institution, stopped", 1, 0, "Loc_Main_S", "Loc_Mast_S", "50", false, "Loc_Main_S", "Loc_Mast_S"},
    };
    for (const Case& c : cases) {
        w->clearClick();
        openSale();
        addLine(w);
        dlg.shown.clear();
        Inst_Sale = c.inst;
        Chg_Mode = c.chg;
        Tab_Main = c.found;
        Tab_Mast = c.foundMast;
        w->Edit13->setText("C1");
        w->ED_VIP_UPOINT_AMT->setText("500");
        w->ED_VIP_UPOINT_OK->setText("100");
        Vip_OK_YN = "Y";
        const int before = scalar("SELECT COUNT(*) FROM Loc_Main_OK").toInt();
        w->Ed_ID->setText(c.cash);
        key(4010);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM Loc_Main_OK").toInt(), before + (c.stored ? 1 : 0))
            << c.name << qPrintable(dlg.texts().join('|'));
        EXPECT_EQ(Sal_New, c.stored ? 1 : 0) << c.name;
        EXPECT_EQ(Tab_Main, c.after) << c.name;
        EXPECT_EQ(Tab_Mast, c.afterMast) << c.name;
    }
    Inst_Sale = 0;
    Chg_Mode = 0;
    Tab_Main = "Loc_Main";
    Tab_Mast = "Loc_Mast";
}
