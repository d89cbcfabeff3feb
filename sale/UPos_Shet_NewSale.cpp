// New sale (clearClick), item reset (clear_Sub) and sign-off (led4Click).
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "office/CompanionNames.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/SerialOpen.h"
#include "platform/SilentRefusal.h"
#include "reports/FrmBackupCds.h"
#include "sale/HeadFiles.h"
#include "sale/ShetLinks.h"
#include "sale/ShetRules.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlRecord>
#include <QTimer>

#include <memory>

namespace {

const QString kSignOffRefused =
    QStringLiteral("當筆交易已有資料處理,不可結束(中斷)      (先結帳/再作廢)... \r\r請按 [Enter] 鍵繼續.");

}  // namespace

bool TFPos_Shet::Refused_While_Sale_Held(const QString& what)
{
    // A new sale would drop the payments held for this one (the customer would pay again), and
    // with them the look-up of a save whose answer was lost (the sale could be stored twice).
    if (!what.isEmpty())
        return Refused_Until_Save_Checked() || refusedForHeldPayment(what);
    QStringList held = FPOS_Rcv ? FPOS_Rcv->Held.taken() : QStringList();
    if (FPOS_Rcv && FPOS_Rcv->Unchecked_Save)
        held.prepend(QStringLiteral("存檔待確認(伺服器恢復後再結帳)"));
    if (held.isEmpty())
        return false;
    Msg_Box(HeldPayments::inFront(held) + kSignOffRefused);
    return true;
}

void TFPos_Shet::clear_Sub()
{
#define SET(name, value) name->setText(QStringLiteral(value));
#define SET_EMPTY(name) name->clear();
#define SET_N(name) SET(name, "N")
#define SET_Y(name) SET(name, "Y")
#define SET_1(name) SET(name, "1")
#define SET_0(name) SET(name, "0")
    POS_SHET_ITEM_EMPTY(SET_EMPTY)
    POS_SHET_ITEM_NO(SET_N)
    POS_SHET_ITEM_YES(SET_Y)
    POS_SHET_ITEM_ONE(SET_1)
    POS_SHET_ITEM_ZERO(SET_0)
#undef SET
#undef SET_EMPTY
#undef SET_N
#undef SET_Y
#undef SET_1
#undef SET_0
    Ed_AccTOT->clear();
    Memo2->clear();
}

void TFPos_Shet::Chk_Sale_No()
{
    if (Edit2->text().isEmpty())
        refuseSilently();
}

bool TFPos_Shet::emptyOpenSaleTables()
{
    // The server link is checked before anything is emptied: a link gone silent ends the event
    // here, the sale as it was.
    DM->Event_Link_Check();
    // The open sale, purchase limits and product types start empty. Lines the scratch database
    // refuses to let go are told, and no new sale begins over them: the screen stays as it was.
    for (const char* table : {"Pos_Data", "LIM_Data", "Pdc_Type"}) {
        QString e;
        if (!ShetLinks::emptyScratch(QString::fromLatin1(table), &e)) {
            // Told first; the log line after it may meet the same full disk.
            const QString told = QStringLiteral("暫存檔清除失敗(%1): ").arg(QString::fromLatin1(table)) + e;
            Msg_Box(told);
            Log_Err_Quietly(told);
            if (qstrcmp(table, "Pos_Data") == 0)
                return false;
        }
    }
    return true;
}

bool TFPos_Shet::clearClick()
{
    // 7 first, after the server link's check: a link gone silent, or a scratch that keeps the
    // lines, leaves the screen as it was.
    if (!emptyOpenSaleTables())
        return false;
    // 1.
    for (int p : {6, 3, 5})
        StatusBar1->setPanel(p, QString());
    for (int i = 1; i <= 16; ++i)
        if (auto* e = findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(i)))
            e->clear();

    // 2. Sign-on values, the previewed sale number and the take type.
    Edit1->setText(Sign_Date);
    // A used-up day sequence has been told by the number routine itself: Edit2 stays empty.
    QString seq, error;
    if (ShetLinks::previewSaleNo(this, Edit1->text(), &seq, &error))
        Edit2->setText(seq);
    else if (!error.isEmpty() && error != SaleNumbers::fullMessage())
        Msg_Box(QStringLiteral("銷售序號讀取失敗: ") + error);
    Chg_Pub_No.clear();
    Edit4->setText(Sign_Man);
    Edit5->setText(Sign_ManName);
    Edit6->setText(Sign_Mch);
    Edit8->setText(Sign_Class);
    Edit9->setText(Sign_ClassName);
    Edit12->clear();
    Take_Type->setText(ShetRules::takeTypeFor(Publ_Text(QStringLiteral("A89")), Take_Type->text()));

    // 3-4. Member of the sale: the house card when the station uses one.
    Vip_Point = QStringLiteral("0");
    Vip_Point_Cash = QStringLiteral("0");
    if (Publ_Text(QStringLiteral("A51")) == "Y" && Card_Keep != "Y")
        Edit13->setText(Publ_Text(QStringLiteral("A19")));
    Vip_Price_Flag = 2;
    if (!Edit13->text().isEmpty()) {
        ShetLinks::getVip(this);
    } else {
        // No member for the new sale: a kind the member before set goes with him.
        dropMemberKind();
        Vip_OK_YN = QStringLiteral("N");
        MAN_SALE->setText(QStringLiteral("N"));
        SHET_YN->setText(QStringLiteral("N"));
        Edit13->clear();
        Edit14->clear();
        Edit15->clear();
        Edit3->setText(m_invFlag);
        Vip_Card_Prefix.clear();
        Ed_CLASS_ID->clear();
        for (int p : {3, 5, 6})
            StatusBar1->setPanel(p, QString());
        for (QLineEdit* e : {Ed_Vip_TAMT, ED_Vip_TPOINT, Ed_Vip_NAMT, Ed_Vip_NPOINT, Ed_Vip_UPOINT,
                             ED_VIP_UPOINT_AMT, ED_VIP_UAMT})
            e->clear();
        setWindowTitle(QStringLiteral("門市_收銀作業    店別代號:") + Store_No + QStringLiteral("/") + Store_Name);
    }

    // 5.
    CR_FLAG->setText(QStringLiteral("N"));
    clear_Sub();
    Ed_Mess->clear();
    Ed_ID->clear();
    ED_OR->clear();
    Line_No = 0;

    // 6. Audit rows written before a business date was set. This clean-up, the drink options'
    // (11) and the marquee's (13) are logged when they fail and the new sale goes on, also past a
    // refused log line: the sale is emptied whatever is left over.
    {
        QString error;
        if (!runEnded(DM->Database1(), QStringLiteral("DELETE FROM LOC_KEY WHERE SAL_DATE IS NULL OR SAL_DATE = ''"), {},
                      &error))
            Log_Err_Told(QStringLiteral("LOC_KEY: ") + error);
    }

    // 7. (Emptied above.)
    refreshPosGrid();

    // 8. Per-sale state.
    Scan_Buf.clear();
    Sal_Voided = 0;
    Vou_Count_Disrol = Vou_Count_Give = Vou_Count_Cash_Give = 0;
    // The three-part and dot-matrix forms' registers start afresh; the line-by-line paper's
    // state is its owner's, ended by whatever ended the sale before.
    Inv_Page = 0;
    Prn_Line_Count = 0;
    m_saleOnPaper = false;
    Inv_Prn_Busy = 0;
    Zero_Price_Hold = 0;
    Inv_Step = 0;

    // 9. Next invoice number, read only; a line-by-line head left open on the paper keeps its own.
    showInvoiceNo();

    // 10. Amounts and tenders.
    for (QLineEdit* e : {ED_THEA_AMT, Ed_Rel_Rcv, Ed_Sal_Amt, Ed_DisCount, Ed_DisTTT, Ed_Change, Ed_Chg, ED_Consumer,
                         ED_CASH, Ed_Give, Ed_Disrol, Ed_Cash_Give, ED_PDCSHET, ED_N_RECAMT, Ed_MMS_DIS,
                         ED_POINT_CASH, ED_Visa, ED_DIS_NO})
        e->setText(QStringLiteral("0"));
    // A typed allowance belongs to its sale: the next one, also after a void, lets the totals set it.
    DisTTT_Fixed = 0;
    LbAll_1->setText(QStringLiteral("0"));
    LbAll_2->setText(QStringLiteral("0"));
    Ed_Psale_sw->clear();
    La_Visa_No->clear();
    ED_DIS_PER->clear();
    ED_PDCSHET->setStyleSheet(QStringLiteral("background: white;"));
    FPOS_Rcv->Clear_Amt();
    FPOS_Rcv->Drop_Held_Payments();
    IC_Use_Amt = 0;
    forgetCardHolder();
    for (QLineEdit* e : {Ed_Address, Ed_Phone, ED_MENE, ED_CELL, ED_Service_ID, Ed_Org_Date, Ed_Org_No, Ed_REASON})
        e->clear();

    // 11. Drink options left under the number about to be used.
    if (Chg_Sal_No.isEmpty()) {
        QString error;
        if (!runEnded(DM->Database1(), QStringLiteral("DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ?"),
                      {Edit1->text(), Edit6->text() + Edit2->text()}, &error))
            Log_Err_Told(QStringLiteral("LOC_MAST_ADD: ") + error);
    }
    Chg_Sal_No.clear();

    // 12-14.
    DisTTT_Amt = QStringLiteral("0");
    ED_CALORIE_ADD->setText(QStringLiteral("0"));
    showMarquee();
    GradBtn36->setText(QStringLiteral("不印"));
    Hold_Date.clear();
    Hold_Order.clear();
    return true;
}

void TFPos_Shet::showMarquee()
{
    NccLED1->setActive(false);
    QString text = QStringLiteral(">>");
    QString day = ShetRules::rocToGregorian(Edit1->text());
    if (Edit1->text().isEmpty())
        day = posClock().now().toString(QStringLiteral("yyyy/MM/dd"));
    QList<QSqlRecord> remarks;
    QString error;
    if (readRows(DM->Database1(),
                 QStringLiteral("SELECT REMARK FROM MESSAGE_MASTER WHERE INI_DATE <= ? AND END_DATE >= ? "
                                "ORDER BY INI_DATE || MASTERBILLID DESC"),
                 {day, day}, &remarks, &error)) {
        for (const QSqlRecord& r : std::as_const(remarks))
            text += QStringLiteral("   >>") + r.value(0).toString().trimmed();
    } else {
        Log_Err_Told(QStringLiteral("MESSAGE_MASTER: ") + error);
    }
    NccLED1->setMessage(text);
    NccLED1->setActive(!text.trimmed().isEmpty());
}

void TFPos_Shet::led4Click()
{
    // 1-2. What is held for the open sale stays with it also once its lines are deleted: the
    // next sign-on would start a new sale without it.
    if (Refused_While_Sale_Held(QString()))
        return;
    if (Sal_Busy == 1) {
        Msg_Box(kSignOffRefused);
        return;
    }
    if (Shift_Handed != 0)
        Con_Result = 1;
    else
        Con_Form(QStringLiteral("\r\n是否結束<>收銀作業<> !!"));
    if (Con_Result != 1)
        return;
    // The server link is checked before the shift's ports close.
    DM->Event_Link_Check();
    // A looked-up save's file whose removal was refused goes now, if the folder allows it.
    FPOS_Rcv->Retry_Kept_Save_Removal();
    // What an earlier stored sale is still owed is finished before the shift ends (told when it
    // cannot: the record waits for the next shift's first road or the next start).
    finishEarlierSale();

    // 3-4. Ports of the shift; an error while closing one is of no consequence.
    for (QSerialPort* p : {ScanCom, Disp_Com_FJ, MCH_Com})
        closeStationPort(p);
    closeStationPort(Prn3_Com);
    Inv_Com_Open = 0;
    Timer_chg_app->start();

    // 5-6. Until the end time is recorded the cashier is still signed on: a failure here is told
    // and leaves the station signed on with its scanner open again, and the head's state no
    // longer marked as left by a sign-off, since the sales that follow change it. A head left
    // open keeps the number it took for the next sign-on, also after a restart.
    if (!HeadFiles::saveAtSignOff()) {
        Msg_Box(QStringLiteral("發票狀態檔(Prn_Head.TXT/Prn_DEL.TXT)無法寫入, 未登出.\r\r請按 [Enter] 鍵繼續."));
        openScanner();
        return;
    }
    QString error;
    if (!runEnded(DM->Database1(),
                  QStringLiteral("UPDATE LOC_LOGIN SET ETIME = ? WHERE SAL_DATE = ? AND MAN_CODE = ? AND STIME = ?"),
                  {posClock().now().toString(QStringLiteral("HH:mm")), Sign_Date, Sign_Man, Sign_Time}, &error)) {
        HeadFiles::undoSignOff();
        Msg_Box(QStringLiteral("登出時間存檔失敗, 未登出: ") + error);
        openScanner();
        return;
    }

    // 7-9. The shift is closed: whatever fails from here on is told, and the sign-on screen
    // still comes.
    ICompanions& c = companions();
    const QString upload = QString::fromLatin1(Companion::OnLineUpload.windowClass);
    const QString printServer = QString::fromLatin1(Companion::PrintServer.windowClass);
    if (c.isRunning(upload)) {
        c.postKey(upload, QStringLiteral("F1"));
        c.postKey(upload, QStringLiteral("F6"));
    }
    if (c.isRunning(printServer))
        c.postKey(printServer, QStringLiteral("F6"));
    Chk_Login(QStringLiteral("L"), QStringLiteral("離線..."));

    QString backup = Publ_Text(QStringLiteral("B01"));
    if (backup == "A")
        backup = Con_Form(QStringLiteral("\r\n是否備份<>備份作業<> !!")) == 1 ? QStringLiteral("Y") : QStringLiteral("N");
    if (backup == "Y") {
        auto w = std::make_unique<TFormDataCSD>(this);
        showModal(w.get());
    }

    // 10.
    Timer_Open->start();
}
