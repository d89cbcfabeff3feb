// The checkout's settle (Save_Pub): the snapshot of the fields, the services the steps use
// (windows, companion, open-sale table, sale number) and the hand-over to the save.
#include "checkout/SettleSteps.h"
#include "checkout/UPos_RCV.h"
#include "checkout/UncheckedSave.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/PlainIni.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/Show_Wait.h"
#include "office/CompanionNames.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "sale/ShetLinks.h"
#include "sale/UPos_Shet.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>

namespace {

// Save_Busy is 1 from the first step of a settle to its last, however it ends.
struct SaveBusyScope {
    SaveBusyScope() { Save_Busy = 1; }
    ~SaveBusyScope() { Save_Busy = 0; }
    SaveBusyScope(const SaveBusyScope&) = delete;
    SaveBusyScope& operator=(const SaveBusyScope&) = delete;
};

class WindowServices : public SettleServices {
public:
    explicit WindowServices(TFPOS_Rcv* rcv) : m_rcv(rcv) {}

    void message(const QString& text) override { Msg_Box(text); }
    void log(const QString& text) override
    {
        try {
            Log_Err(text);
        } catch (const std::exception& e) {
            Msg_Box(QStringLiteral("錯誤記錄檔無法寫入: ") + QString::fromUtf8(e.what()));
        }
    }
    void beep() override { QApplication::beep(); }
    // held is the checkout's own Held.
    void keepHeld(const HeldPayments&) override { m_rcv->Keep_Held_Payments(); }
    // The customer display reads the sale screen's fields, so they take the settle's values first.
    void display(int mode, const SettleFields& f) override
    {
        if (!FPos_Shet)
            return;
        m_rcv->applySettleFields(f);
        FPos_Shet->Disp_Com_Open(mode);
    }
    bool terminal(const SettleFields& f) override
    {
        if (!TFPOS_Rcv::EDC_Show_Hook)
            return false;
        m_rcv->applySettleFields(f);
        TFPOS_Rcv::EDC_Show_Hook();
        return true;
    }
    bool apportion(qint64 allowance, qint64 total, QString* error) override;
    bool topUpRunning() override
    {
        return companions().isRunning(QString::fromLatin1(Companion::CardTopUp.windowClass));
    }
    bool topUp(const QString& cardNo, const QString& amount, QString* con, QString* cardNoOut) override;
    QString askPassword() override
    {
        return Input_Data(QString(), QStringLiteral("IC卡密碼輸入作業..."), QStringLiteral("請輸入密碼:>"),
                          QStringLiteral("Y"), 8);
    }
    void cardWindow(const SettleFields& f) override
    {
        m_rcv->applySettleFields(f);
        if (TFPOS_Rcv::IC_Card_Hook)
            TFPOS_Rcv::IC_Card_Hook();
    }
    void getVip(SettleFields& f) override
    {
        m_rcv->applySettleFields(f);
        if (FPos_Shet)
            ShetLinks::getVip(FPos_Shet);
        f = m_rcv->settleFields();
    }
    void lineInvoiceCatchUp(SettleFields& f) override
    {
        if (!FPos_Shet)
            return;
        m_rcv->applySettleFields(f);
        FPos_Shet->Inv_Prin_Loaded();
        f.Edit10 = FPos_Shet->Edit10->text();
        // A head whose number went back and could not be taken again (the disk refused its
        // write) gives the sale no number: stopped as a number that could not be read.
        if (FPos_Shet->headNumberOwed())
            f.Edit10 = QStringLiteral("error");
    }
    bool takeSaleNo(QString* seq) override
    {
        if (!FPos_Shet)
            return false;
        QString error;
        if (ShetLinks::takeSaleNo(FPos_Shet, FPos_Shet->Edit1->text(), seq, &error))
            return true;
        if (error.isEmpty() || error == SaleNumbers::fullMessage())
            return false;
        // Told like every other error: in the box and in the error log.
        const QString text = QStringLiteral("銷售序號取號失敗: ") + error;
        Msg_Box(StationLink::isLostConnection(error) ? StationLink::lostMessage() : Settle::withEnter(text));
        log(text);
        return false;
    }

private:
    TFPOS_Rcv* m_rcv;
};

bool WindowServices::apportion(qint64 allowance, qint64 total, QString* error)
{
    QSqlDatabase db = DM->Tmp_Database();
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT Ord_No, Sal_Code, Amt FROM Pos_Data ORDER BY LENGTH(Ord_No), Ord_No"))) {
        *error = q.lastError().text();
        return false;
    }
    QStringList ordNos;
    QList<bool> isSale;
    QList<qint64> amounts;
    while (q.next()) {
        ordNos << q.value(0).toString();
        const bool sale = q.value(1).toString() == QStringLiteral("銷");
        isSale << sale;
        if (sale)
            amounts << Settle::num(q.value(2).toString());
    }
    q.finish();
    const QList<qint64> shares = Settle::apportionShares(allowance, total, amounts);
    // All shares or none.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    q.prepare(QStringLiteral("UPDATE Pos_Data SET TTT_Share = ? WHERE Ord_No = ?"));
    int k = 0;
    for (int i = 0; i < ordNos.size(); ++i) {
        q.addBindValue(isSale[i] ? shares[k++] : 0);
        q.addBindValue(ordNos[i]);
        if (!q.exec()) {
            *error = q.lastError().text();
            db.rollback();
            return false;
        }
    }
    if (!db.commit()) {
        *error = db.lastError().text();
        db.rollback();
        return false;
    }
    return true;
}

bool WindowServices::topUp(const QString& cardNo, const QString& amount, QString* con, QString* cardNoOut)
{
    const QString answer = ProgramFolder::path(QStringLiteral("UseCard.ini"));
    QFile::remove(ProgramFolder::path(QStringLiteral("END.TXT")));
    QFile::remove(answer);
    // The access code is a station setting; it goes only onto the companion's command line.
    const QString code = StationSettings::value(QStringLiteral("Companions/TopUpAccessCode"));
    if (companions().start(QString::fromLatin1(Companion::CardTopUp.file), {cardNo, amount, code}))
        Show_WaitFor(10000, QStringLiteral("晶片卡存值中....."), QString::fromLatin1(Companion::CardTopUp.windowClass));
    if (!QFile::exists(answer))
        return false;
    const PlainIni ini(answer);
    *con = ini.value(QStringLiteral("Result"), QStringLiteral("CON"));
    *cardNoOut = ini.value(QStringLiteral("Result"), QStringLiteral("CARD_NO"));
    return true;
}

}  // namespace

SettleFields TFPOS_Rcv::settleFields() const
{
    SettleFields f;
    f.La_Cash = La_Cash->text();
    f.La_Visa = La_Visa->text();
    f.La_Visa_Mode = La_Visa_Mode->text();
    f.La_Visa_No = La_Visa_No->text();
    f.La_DisRol = La_DisRol->text();
    f.La_Give = La_Give->text();
    f.La_PdcShet = La_PdcShet->text();
    f.La_Consumer = La_Consumer->text();
    f.La_Cash_Give = La_Cash_Give->text();
    f.La_POINT_CASH = La_POINT_CASH->text();
    f.La_N_RECAMT = La_N_RECAMT->text();
    f.La_Sal_Amt = La_Sal_Amt->text();
    f.La_DisCount = La_DisCount->text();
    f.La_DisTTT = La_DisTTT->text();
    f.La_Rel_Sal = La_Rel_Sal->text();
    f.La_Rel_Rcv = La_Rel_Rcv->text();
    f.La_Change = La_Change->text();
    f.Rcv_Ed_ID = Ed_ID->text();
    const TFPos_Shet* s = FPos_Shet;
    f.hasScreen = s != nullptr;
    if (s) {
#define TAKE(name) f.name = s->name->text();
        TAKE(Edit2) TAKE(Edit3) TAKE(Edit10) TAKE(Edit13) TAKE(CR_FLAG) TAKE(Ed_AccTOT) TAKE(Ed_DisCount)
        TAKE(Ed_DisTTT) TAKE(Ed_Change) TAKE(Ed_Chg) TAKE(Ed_Sal_Amt) TAKE(ED_Visa) TAKE(ED_PDCSHET) TAKE(ED_Price)
        TAKE(Ed_Sal_Code) TAKE(ED_CASH) TAKE(Ed_Give) TAKE(Ed_Disrol) TAKE(Ed_Cash_Give) TAKE(ED_N_RECAMT)
        TAKE(ED_POINT_CASH) TAKE(ED_Consumer) TAKE(Ed_Rel_Rcv) TAKE(ED_THEA_AMT) TAKE(ED_Inv3_sw_Name)
#undef TAKE
        f.Ed_Inv3_SW = s->Ed_Inv3_SW->currentText();
        f.ED_Inv3_Mode = s->ED_Inv3_Mode->currentText();
        f.Shet_Visa_No = s->La_Visa_No->text();
        f.Status6 = s->StatusBar1->panel(6);
        f.Vip_ICPass_YN = Vip_ICPass_YN;
        f.Vip_ICPass = Vip_ICPass;
    }
    f.Line_No = Line_No;
    f.Sal_New = Sal_New;
    f.Inst_Sale = Inst_Sale;
    f.Chg_Mode = Chg_Mode;
    f.Inv_Short = Inv_Short;
    f.Chg_Sal_No = Chg_Sal_No;
    f.IC_Card_No = IC_Card_No;
    f.IC_Balance = IC_Balance;
    f.IC_Bal_New = IC_Bal_New;
    f.IC_Avail = IC_Avail;
    f.IC_Use_Amt = static_cast<qint64>(IC_Use_Amt);
    f.A10 = Publ_Text(QStringLiteral("A10"));
    f.PO3 = Publ_Text(QStringLiteral("PO3"));
    f.PO4 = Publ_Text(QStringLiteral("PO4"));
    f.IC2 = Publ_Text(QStringLiteral("IC2"));
    f.IC3 = Publ_Text(QStringLiteral("IC3"));
    f.CA0 = EDC1_Bank;
    f.CA1 = EDC1_Port;
    f.CB0 = EDC2_Bank;
    f.CB1 = EDC2_Port;
    f.REL = Sal_Limit;
    f.RIS = DisCount_Limit;
    f.RTT = DisTTT_Limit;
    return f;
}

void TFPOS_Rcv::applySettleFields(const SettleFields& f)
{
    La_Cash->setText(f.La_Cash);
    La_Visa->setText(f.La_Visa);
    La_Visa_Mode->setText(f.La_Visa_Mode);
    La_Visa_No->setText(f.La_Visa_No);
    La_DisRol->setText(f.La_DisRol);
    La_Give->setText(f.La_Give);
    La_PdcShet->setText(f.La_PdcShet);
    La_Consumer->setText(f.La_Consumer);
    La_Cash_Give->setText(f.La_Cash_Give);
    La_POINT_CASH->setText(f.La_POINT_CASH);
    La_N_RECAMT->setText(f.La_N_RECAMT);
    La_Sal_Amt->setText(f.La_Sal_Amt);
    La_DisCount->setText(f.La_DisCount);
    La_DisTTT->setText(f.La_DisTTT);
    La_Rel_Sal->setText(f.La_Rel_Sal);
    La_Rel_Rcv->setText(f.La_Rel_Rcv);
    La_Change->setText(f.La_Change);
    if (Ed_ID->text() != f.Rcv_Ed_ID)
        Ed_ID->setText(f.Rcv_Ed_ID);
    TFPos_Shet* s = FPos_Shet;
    if (s) {
        // Only what differs is written, so no field sees a change that did not happen.
#define PUT(name)                          \
    if (s->name->text() != f.name)         \
        s->name->setText(f.name);
        PUT(Edit2) PUT(Edit3) PUT(Edit10) PUT(Edit13) PUT(CR_FLAG) PUT(Ed_AccTOT) PUT(Ed_DisCount) PUT(Ed_DisTTT)
        PUT(Ed_Change) PUT(Ed_Chg) PUT(Ed_Sal_Amt) PUT(ED_Visa) PUT(ED_PDCSHET) PUT(ED_Price) PUT(Ed_Sal_Code)
        PUT(ED_CASH) PUT(Ed_Give) PUT(Ed_Disrol) PUT(Ed_Cash_Give) PUT(ED_N_RECAMT) PUT(ED_POINT_CASH)
        PUT(ED_Consumer) PUT(Ed_Rel_Rcv) PUT(ED_THEA_AMT) PUT(ED_Inv3_sw_Name)
#undef PUT
        if (s->Ed_Inv3_SW->currentText() != f.Ed_Inv3_SW)
            s->Ed_Inv3_SW->setCurrentText(f.Ed_Inv3_SW);
        if (s->ED_Inv3_Mode->currentText() != f.ED_Inv3_Mode)
            s->ED_Inv3_Mode->setCurrentText(f.ED_Inv3_Mode);
        s->La_Visa_No->setText(f.Shet_Visa_No);
        if (s->StatusBar1->panel(6) != f.Status6)
            s->StatusBar1->setPanel(6, f.Status6);
    }
    Inst_Sale = f.Inst_Sale;
    Inv_Short = f.Inv_Short;
    IC_Card_No = f.IC_Card_No;
    IC_Balance = f.IC_Balance;
    IC_Bal_New = f.IC_Bal_New;
    IC_Avail = f.IC_Avail;
}

void TFPOS_Rcv::Save_Pub()
{
    // A server that went away and came back is reconnected here; while it is still away the
    // settle ends with the station's own message, the open sale untouched.
    if (DM && !DM->Database1_Ready())
        throw std::runtime_error((Unchecked_Save ? Unchecked_Message() : StationLink::lostMessage()).toStdString());
    const SaveBusyScope busy;
    // A save whose commit answer was lost is looked up first: a stored sale is never stored again.
    if (Unchecked_Save && Finish_Unchecked_Save())
        return;
    Retry_Kept_Save_Removal();
    // What an earlier stored sale is still owed (its invoice whose end was refused, say) is
    // finished before this sale takes its number: refused, the settle does not begin.
    if (FPos_Shet && !FPos_Shet->readyForSettle())
        return;
    SettleFields f = settleFields();
    WindowServices svc(this);
    Settle::Outcome o;
    try {
        o = Settle::run(f, Held, svc);
    } catch (...) {
        // What the steps changed before the error stays, as after a stop.
        applySettleFields(f);
        throw;
    }
    applySettleFields(f);
    if (!o.saved || !Save_Sale(o.cardApproved))
        keepInvoiceForDue(o);
}

void TFPOS_Rcv::keepInvoiceForDue(const Settle::Outcome& o)
{
    // What the steps changed before a stop stays, but for the invoice switched off because the
    // vouchers covered this settle's due: that holds for this due alone. A sale not stored goes
    // on with its own switch and kind, and its next settle decides again for the due it then
    // has, so items keyed after a due an allowance took below zero are not stored with no invoice.
    TFPos_Shet* s = FPos_Shet;
    if (!s || !o.offForDue)
        return;
    s->Edit3->setText(o.switchBefore);
    s->ED_Inv3_sw_Name->setText(o.kindNameBefore);
    if (s->Ed_Inv3_SW->currentText() != o.kindBefore)
        s->Ed_Inv3_SW->setCurrentText(o.kindBefore);
}
