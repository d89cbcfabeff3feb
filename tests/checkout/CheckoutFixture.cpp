#include "tests/checkout/CheckoutFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/SaleSample.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

void CheckoutFixture::SetUp()
{
    StationFixture::SetUp();
    Sign_Date = QStringLiteral("115/12/15");
    Sign_Man = QStringLiteral("001");
    Sign_Mch = QStringLiteral("0001");
    Sign_Class = QStringLiteral("1");
    Sal_New = 1;
    Sal_Busy = 0;
    Chg_Sal_No.clear();
    Hold_Date.clear();
    Hold_Order.clear();
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        return 0;
    };
    w = new TFPos_Shet();
    FPos_Shet = w;
    dlg.shown.clear();  // what the screen's creation said about missing devices
}

void CheckoutFixture::TearDown()
{
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    TFPos_Shet::Shet_ShowModal = nullptr;
    TFPos_Shet::Inv_Prin_App_Hook = nullptr;
    TFPOS_Rcv::Inv_Take_Hook = nullptr;
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    Tab_Main = QStringLiteral("Loc_Main");
    Tab_Mast = QStringLiteral("Loc_Mast");
    Chg_Sal_No.clear();
    StationFixture::TearDown();
}

void CheckoutFixture::param(const QString& code, const QString& value)
{
    exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                        "MATCHING (ID_NO)"),
         {code, value});
    Load_Station_Values(db());
}

QString CheckoutFixture::errLog() const { return QString::fromUtf8(readFile("ErrMessage.TXT")); }

void CheckoutFixture::fill(const SaleSnapshot& s)
{
    const std::pair<QLineEdit*, QString> screen[] = {
        {w->Edit1, s.Edit1},           {w->Edit2, s.Edit2},           {w->Edit3, s.Edit3},
        {w->Edit4, s.Edit4},           {w->Edit6, s.Edit6},           {w->Edit7, s.Edit7},
        {w->Edit8, s.Edit8},           {w->Edit11, s.Edit11},         {w->Edit13, s.Edit13},
        {w->Edit15, s.Edit15},         {w->Edit16, s.Edit16},         {w->Take_Type, s.Take_Type},
        {w->Ed_Pub_Sal_No, s.Ed_Pub_Sal_No}, {w->Ed_AccTOT, s.Ed_AccTOT}, {w->MAN_SALE, s.MAN_SALE},
        {w->ED_DIS_NO, s.ED_DIS_NO},   {w->ED_DIS_PER, s.ED_DIS_PER}, {w->Ed_MMS_DIS, s.Ed_MMS_DIS},
        {w->CR_FLAG, s.CR_FLAG},       {w->ED_THEA_AMT, s.ED_THEA_AMT}, {w->ED_POINT_CASH, s.ED_POINT_CASH},
        {w->SHET_YN, s.SHET_YN},       {w->Ed_Org_Date, s.Ed_Org_Date}, {w->Ed_Org_No, s.Ed_Org_No},
        {w->Ed_REASON, s.Ed_REASON},
    };
    for (const auto& [edit, value] : screen)
        edit->setText(value);
    w->Ed_Inv3_SW->setCurrentText(s.Ed_Inv3_SW);
    TFPOS_Rcv* r = FPOS_Rcv;
    const std::pair<QLabel*, QString> labels[] = {
        {r->La_Sal_Amt, s.La_Sal_Amt}, {r->La_DisCount, s.La_DisCount}, {r->La_DisTTT, s.La_DisTTT},
        {r->La_Rel_Sal, s.La_Rel_Sal}, {r->La_Cash, s.La_Cash},         {r->La_Visa, s.La_Visa},
        {r->La_DisRol, s.La_DisRol},   {r->La_Give, s.La_Give},         {r->La_PdcShet, s.La_PdcShet},
        {r->La_Rel_Rcv, s.La_Rel_Rcv}, {r->La_Change, s.La_Change},     {r->La_Cash_Give, s.La_Cash_Give},
        {r->La_Consumer, s.La_Consumer}, {r->La_Visa_Mode, s.La_Visa_Mode}, {r->La_N_RECAMT, s.La_N_RECAMT},
        {r->La_Visa_No, s.La_Visa_No},
    };
    for (const auto& [label, value] : labels)
        label->setText(value);
    Point_Amt = s.Point_Amt;
    Point_Mult = s.Point_Mult;
    Point_Set_Amt = s.iC_AMT;
    Point_Set_Point = s.iC_POINT;
    IC_Card_No = s.IC_Card_No;
    IC_Balance = s.IC_Balance;
    Point_Rate = s.PO2;
    Point_Cash_Rate = s.PO6;
    EDC1_Bank = s.CA0;
    EDC2_Bank = s.CB0;
    Chg_Mode = s.Chg_Mode;
    Chg_Sal_No = s.Chg_Sal_No;
    Tab_Main = s.Tab_Main;
    Tab_Mast = s.Tab_Mast;
    const SaleCardResult& c = s.card;
    eTrans_Type = c.Trans_Type;
    eHost_ID = c.Host_ID;
    eReceipt_No = c.Receipt_No;
    eCard_No = c.Card_No;
    eCard_Expire_Date = c.Card_Expire_Date;
    eTrans_Amount = c.Trans_Amount;
    eTrans_Date = c.Trans_Date;
    eTrans_Time = c.Trans_Time;
    eApproval_No = c.Approval_No;
    eRebate_Point = c.Rebate_Point;
    eECR_Response_Code = c.ECR_Response_Code;
    eECR_Terminal_ID = c.ECR_Terminal_ID;
    eReal_Amount = c.Real_Amount;
    eRebate_Amount = c.Rebate_Amount;
    storeOpenSale(DM->Tmp_Database(), s);
    Line_No = int(s.lines.size());
    Sal_New = 0;
    Sal_Busy = 1;
}
