// The one-shot sign-on timer, the cash drawer (code 1012 and the drawer kick) and the invoice
// kind of the open sale (codes 2012 and 2001, the kind and content lists).
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "office/UPOS_CHEK.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/SerialOpen.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "sale/PosAudit.h"
#include "sale/ShetRules.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlError>
#include <QSqlQuery>

#include <stdexcept>
#include <QTimer>

#include <memory>

int TFPos_Shet::showModal(QDialog* w)
{
    return Shet_ShowModal ? Shet_ShowModal(w) : w->exec();
}

void TFPos_Shet::Timer_OpenTimer()
{
    Timer_Open->stop();
    Scr2_Shown = QStringLiteral("N");
    {
        // Freed also when an error ends the modal display.
        auto signOn = std::make_unique<TFPos_Check>(this);
        showModal(signOn.get());
    }
    // A stored-value card read before the sign-off was the signed-off shift's customer's: the
    // new shift's sale starts with none to pay with.
    if (FPOS_Rcv)
        dropCardState();
    Ini_Data();
    // The cashier types the first code as soon as the sign-on closes: it goes to the entry
    // field, which no control had before (the window had never had a focused control).
    Ed_ID->setFocus();
}

bool TFPos_Shet::openPortWarn(QSerialPort* port, int n)
{
    QString error;
    // Only the type-1 display and the invoice printer run with DTR and RTS on.
    if (openStationPort(port, n, port == Disp_Com_GE || port == MCH_Com, &error))
        return true;
    Sys_Message(QStringLiteral("Can't open specified port (COM%1).").arg(n));
    return false;
}

bool TFPos_Shet::Rs232CashBOX(const QByteArray& bytes)
{
    if (Drawer_Port == 9) {
        const QString program = StationSettings::value(QStringLiteral("Companions/DrawerPulse"),
                                                       QStringLiteral("PosCashBox"));
        if (!companions().start(program)) {
            Sys_Message(QStringLiteral("錢櫃程式無法啟動: ") + program);
            return false;
        }
        return true;
    }
    // The drawer's port is held only for the kick.
    if (!openPortWarn(CASH_Com, Drawer_Port))
        return false;
    bool ok = CASH_Com->write(bytes) == bytes.size();
    // Bounded: each wait is one second at most and the kick is a few bytes.
    for (int i = 0; ok && CASH_Com->bytesToWrite() > 0 && i < 5; ++i)
        ok = CASH_Com->waitForBytesWritten(1000);
    ok = ok && CASH_Com->bytesToWrite() == 0;
    closeStationPort(CASH_Com);
    if (!ok)
        Sys_Message(QStringLiteral("錢櫃指令傳送失敗 (COM%1).").arg(Drawer_Port));
    return ok;
}

void TFPos_Shet::openDrawer()
{
    App_Key_Type(QString::fromLatin1(Audit::Drawer.type), QString::fromUtf8(Audit::Drawer.name));
    const QString start = posClock().now().toString(QStringLiteral("HH:mm"));
    QString result = QStringLiteral("失敗");
    const bool allowed = Publ_Text(QStringLiteral("CPA")) != "Y" || Chk_Manager() == "OK";
    if (allowed) {
        bool sent = false;
        if (Drawer_Port >= 1) {
            sent = Rs232CashBOX(Prn_Drawer);
        } else if (Inv_Port < 1) {
            // The drawer hangs on the invoice printer, and the station has none.
            Sys_Message(QStringLiteral("錢櫃指令傳送失敗 (無發票機)."));
        } else {
            // Through the invoice printer: an opening only once the kick is in its queue.
            try {
                Inv_Prin_App(Prn_Drawer, QString(), QByteArray());
                sent = true;
            } catch (const std::exception& e) {
                Sys_Message(QString::fromUtf8(e.what()));
            }
        }
        // A kick that did not reach the drawer is logged as a failure, not as an opening.
        if (sent)
            result = posClock().now().toString(QStringLiteral("HH:mm"));
    }
    // One drawer row per cashier and minute; the cashier's sign-on rows stay untouched.
    QSqlDatabase db = DM->Database1();
    QString error;
    if (db.transaction()) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM LOC_LOGIN WHERE CLASS_NO = '*' AND SAL_DATE = ? AND MAN_CODE = ? "
                                 "AND STIME = ?"));
        q.addBindValue(Edit1->text());
        q.addBindValue(Edit4->text());
        q.addBindValue(start);
        bool ok = q.exec();
        if (ok) {
            q.prepare(QStringLiteral("INSERT INTO LOC_LOGIN (SAL_DATE, MAN_CODE, STIME, ETIME, CLASS_NO) "
                                     "VALUES (?, ?, ?, ?, '*')"));
            q.addBindValue(Edit1->text());
            q.addBindValue(Edit4->text());
            q.addBindValue(start);
            q.addBindValue(result);
            ok = q.exec();
        }
        if (!ok)
            error = q.lastError().text();
        if (ok && !db.commit())
            error = db.lastError().text(), ok = false;
        if (!ok)
            db.rollback();
    } else {
        error = db.lastError().text();
    }
    if (!error.isEmpty())
        Msg_Box(QStringLiteral("錢櫃記錄存檔失敗: ") + error);
}

void TFPos_Shet::setInvKindName(int kind)
{
    if (const auto name = ShetRules::invKindName(kind))
        ED_Inv3_sw_Name->setText(*name);
}

void TFPos_Shet::setModeName(int mode)
{
    if (const auto name = ShetRules::contentModeName(mode))
        ED_Inv3_Mode_Name->setText(*name);
}

void TFPos_Shet::showContentControls(bool on)
{
    fcImageBtn34->setVisible(on);
    ED_Inv3_Mode->setVisible(on);
    ED_Inv3_Mode_Name->setVisible(on);
}

void TFPos_Shet::Inv_Kind_Reset()
{
    Ed_Inv3_SW->setCurrentText(QStringLiteral("7"));
    setInvKindName(7);
    ED_Inv3_Mode->setCurrentText(QStringLiteral("1"));
    setModeName(1);
    showContentControls(false);
    m_memberKind.clear();
}

// Code 2012 after its refusals (K08 and the second printer's port).
void TFPos_Shet::nextInvoiceKind()
{
    m_memberKind.clear();  // chosen by the cashier: it stays over a change of member
    showContentControls(false);
    const auto step = ShetRules::nextInvKind(ShetRules::toIntOr0(Ed_Inv3_SW->currentText()));
    if (step) {
        // Set from the program: the list's own change handler does not run.
        Ed_Inv3_SW->setCurrentText(QString::number(step->kind));
        setInvKindName(step->kind);
        Edit3->setText(step->invSwitch);
        if (step->kind == 8)
            showContentControls(true);
    } else if (ShetRules::toIntOr0(Ed_Inv3_SW->currentText()) == 8) {
        showContentControls(true);
    }
    Edit3->update();
    // A sale that comes to print line by line goes onto the paper now.
    Inv_Prin_Loaded();
}

void TFPos_Shet::Ed_Inv3_SWChange()
{
    m_memberKind.clear();  // chosen by the cashier: it stays over a change of member
    showContentControls(false);
    Edit3->setText(QStringLiteral("Y"));
    const int kind = ShetRules::toIntOr0(Ed_Inv3_SW->currentText());
    setInvKindName(kind);
    if (kind == 0)
        Edit3->setText(QStringLiteral("N"));
    if (kind == 8)
        showContentControls(true);
    // A sale that comes to print line by line goes onto the paper now.
    Inv_Prin_Loaded();
}

void TFPos_Shet::fcImageBtn34Click()
{
    if (Ed_Inv3_SW->currentText() != "8")
        refuseSilently();
    bool ok = false;
    int mode = ED_Inv3_Mode->currentText().toInt(&ok);
    if (!ok)
        mode = 1;
    if (mode < 1 || mode > 5)
        return;
    const int next = mode == 5 ? 1 : mode + 1;
    ED_Inv3_Mode->setCurrentText(QString::number(next));
    setModeName(next);
}

void TFPos_Shet::ED_Inv3_ModeChange()
{
    if (Ed_Inv3_SW->currentText() != "8")
        refuseSilently();
    setModeName(ShetRules::toIntOr0(ED_Inv3_Mode->currentText()));
}
