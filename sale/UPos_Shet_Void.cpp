// Void of the open sale (function code 4004, a held order's deletion, the clear timer).
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "output/InvoiceOnLine.h"
#include "sale/ShetLinks.h"

#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>

using OpenSaleVoid::Form;

bool TFPos_Shet::voidOpenSale(Form form)
{
    // 1. Nothing to void, or the void is switched off (the clear timer voids whatever K26 says:
    //    a reprinted order must not stay open in change state).
    if (Sal_New == 1 || !hasLines())
        return false;
    if (form != Form::SilentClearOnly && Publ_Text(QStringLiteral("K26")) != QLatin1String("Y"))
        return false;
    if (form != Form::SilentClearOnly && Refused_Until_Save_Checked())
        return false;
    const bool silent = form != Form::Asked;
    // 999 only while this silent void runs, whatever way it ends.
    Ord_Recall = silent ? 999 : 0;
    const auto recallBack = qScopeGuard([] { Ord_Recall = 0; });

    // 2-3.
    App_Key_Type(QStringLiteral("00005"), QStringLiteral("整張作廢_0"));
    if (silent)
        Con_Result = 1;
    else  // a payment held for the sale goes with it: named in front of the question
        Con_Form(HeldPayments::inFront(FPOS_Rcv->Held.taken()) + QStringLiteral("\r\n是否< 整張交易作廢 > !!"));
    if (Con_Result != 1)
        return false;

    // 4-7. The option rows and the card state go only once the void is recorded (or, unrecorded,
    //      once the option rows are deleted): a failure keeps the sale whole.
    {
        Void_Busy = 999;
        const auto busyBack = qScopeGuard([] { Void_Busy = 0; });
        if (!CancelData(form))
            return false;
    }
    Sal_Busy = 0;

    // 8.
    Label65->setText(QStringLiteral("總    計: "));
    Label67->setText(QStringLiteral("均單價: "));
    Label_tot->setText(QStringLiteral("總杯數: "));
    Label_sEND->setText(QStringLiteral("買五送一: "));
    Chg_Sal_No.clear();
    if (!silent)
        Ed_Mess->setText(QStringLiteral("整張交易作廢...OK"));
    return true;
}

bool TFPos_Shet::CancelData(Form form)
{
    const bool record = OpenSaleVoid::recorded(form, Edit3->text(), Prn_Mode);
    const QString date = Edit1->text();
    const QString entrySeq = Edit2->text();
    QString error;
    // What an earlier stored sale is still owed goes first (told when it cannot: the void goes on).
    finishEarlierSale();

    if (record) {
        // The voided record holds no stored-value payment: the card amount is 0 before the
        // amounts are taken, and comes back when the record cannot be written (the sale stays
        // whole).
        const QString cardShown = ED_PDCSHET->text(), cardTender = FPOS_Rcv->La_PdcShet->text();
        auto cardBack = qScopeGuard([&] {
            ED_PDCSHET->setText(cardShown);
            FPOS_Rcv->La_PdcShet->setText(cardTender);
            FPOS_Rcv->Sub_Tot();
        });
        // The checkout's amounts of the voided sale.
        ED_PDCSHET->setText(QStringLiteral("0"));
        FPOS_Rcv->La_PdcShet->setText(QStringLiteral("0"));
        FPOS_Rcv->La_Sal_Amt->setText(Ed_Tot->text());
        FPOS_Rcv->La_DisCount->setText(Ed_DisCount->text());
        FPOS_Rcv->La_DisTTT->setText(Ed_DisTTT->text());
        FPOS_Rcv->Sub_Tot();

        OpenSaleVoid::Sale s;
        if (!readSaleRecords(DM->Tmp_Database(),
                             QStringLiteral("SELECT * FROM Pos_Data ORDER BY LENGTH(Ord_No), Ord_No"), &s.lines,
                             &error)) {
            Msg_Box(QStringLiteral("整張作廢失敗(明細讀取): ") + error);
            return false;
        }
        QString seq;
        if (!ShetLinks::takeSaleNo(this, date, &seq, &error)) {
            if (!error.isEmpty())
                Msg_Box(QStringLiteral("整張作廢失敗(銷售序號): ") + error);
            return false;
        }
        s.Edit1 = date;
        s.Edit2 = seq;
        s.entrySeq = entrySeq;
        s.Edit3 = Edit3->text();
        s.Edit4 = Edit4->text();
        s.Edit6 = Edit6->text();
        s.Edit7 = Edit7->text();
        s.Edit8 = Edit8->text();
        s.Edit11 = Edit11->text();
        s.Edit13 = Edit13->text();
        s.Edit15 = Edit15->text();
        s.Edit16 = Edit16->text();
        s.Take_Type = Take_Type->text();
        s.MAN_SALE = MAN_SALE->text();
        s.ED_DIS_NO = ED_DIS_NO->text();
        s.ED_DIS_PER = ED_DIS_PER->text();
        s.Ed_MMS_DIS = Ed_MMS_DIS->text();
        const TFPOS_Rcv* r = FPOS_Rcv;
        s.La_Sal_Amt = r->La_Sal_Amt->text();
        s.La_DisCount = r->La_DisCount->text();
        s.La_DisTTT = r->La_DisTTT->text();
        s.La_Rel_Sal = r->La_Rel_Sal->text();
        s.La_Cash = r->La_Cash->text();
        s.La_Visa = r->La_Visa->text();
        s.La_DisRol = r->La_DisRol->text();
        s.La_Give = r->La_Give->text();
        s.La_PdcShet = r->La_PdcShet->text();
        s.La_Rel_Rcv = r->La_Rel_Rcv->text();
        s.La_Change = r->La_Change->text();
        s.La_Cash_Give = r->La_Cash_Give->text();
        s.La_Visa_Mode = r->La_Visa_Mode->text();
        s.La_Visa_No = r->La_Visa_No->text();
        s.La_N_RECAMT = r->La_N_RECAMT->text();
        if (!OpenSaleVoid::record(DM->Database1(), s, &error)) {
            // The sequence taken stays used (a gap in the day's numbers); the sale keeps its own.
            Msg_Box(QStringLiteral("整張作廢存檔失敗: ") + error);
            return false;
        }
        Edit2->setText(seq);
        cardBack.dismiss();
    } else if (!OpenSaleVoid::dropOptions(DM->Database1(), date, Edit6->text() + entrySeq, &error)) {
        Msg_Box(QStringLiteral("整張作廢失敗(口味資料): ") + error);
        return false;
    }

    App_Key_Type(QStringLiteral("00005"), QStringLiteral("整張作廢_1"));
    dropCardState();

    // The invoice already on the paper ends with the voided sale: a recorded void ends it (also a
    // head alone), and so does any void of a sale whose items are on it, whatever its invoice
    // switch came to since.
    if (record || Inv_OnLine_Items_On_Paper())
        Inv_End_Interrupted(true);
    // A payment held for the voided sale stays made with no sale: the log keeps what the cashier
    // needs to reverse it (a refused line is told, and the void goes on).
    for (const QString& paid : FPOS_Rcv->Held.takenInFull())
        Log_Err_Told(QStringLiteral("整張交易作廢, 無成交銷售: ") + paid);
    FPOS_Rcv->Drop_Held_Payments();
    Inv_Kind_Reset();  // the voided sale's kind is not the next sale's
    // Lines the scratch keeps are the voided sale's: shown as an ended sale's, and the next
    // sale's first key empties them first.
    if (!clearClick())
        Sal_New = 1;
    return true;
}

bool TFPos_Shet::endEmptiedSale()
{
    // A card read into a sale begun is its customer's, also once the sale's lines were all
    // deleted: it goes with the sale. A kind chosen before the sale's first item stays for it.
    const bool begun = Sal_New == 0;
    const bool open = begun && hasLines();
    // Its lines go first: a scratch that keeps them keeps the sale as it was (told).
    if (!emptyOpenSaleTables())
        return false;
    if (!begun)
        return true;
    if (open)
        Inv_Kind_Reset();
    dropCardState();
    Sal_Busy = 0;
    return true;
}

void TFPos_Shet::dropCardState()
{
    // The stored-value amount back to 0 on the screen and the checkout, and the card forgotten.
    ED_PDCSHET->setText(QStringLiteral("0"));
    FPOS_Rcv->La_PdcShet->setText(QStringLiteral("0"));
    FPOS_Rcv->Sub_Tot();
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Bal_New.clear();
    StatusBar1->setPanel(6, QString());
    forgetCardHolder();
}

void TFPos_Shet::forgetCardHolder()
{
    Vip_Tax_YN = QStringLiteral("Y");
    Vip_ICPass_YN = QStringLiteral("N");
    Vip_ICPass.clear();
}
