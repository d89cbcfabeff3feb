// The key map of the sale screen (FormKeyDown), its Enter key (FormKeyPress), the message memo
// that hands the focus on (Memo2Enter), the function-code dispatcher (Key_Fun) and the codes
// that belong to no family of their own.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "office/UPdc_Test.h"
#include "output/InvoiceOnLine.h"
#include "platform/SilentRefusal.h"
#include "sale/Chk_MchIP.h"
#include "sale/FunCodes.h"
#include "sale/KeyMap.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTextEdit>

#include <memory>

namespace {

// Sets a value back when the scope ends, also when an error or refusal ends it.
struct RestoreInt {
    int& target;
    int value;
    ~RestoreInt() { target = value; }
};

}  // namespace

bool TFPos_Shet::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn && watched == Memo2) {
        runEvent([this] { Memo2Enter(); });
        return false;
    }
    if (type == QEvent::MouseButtonRelease && wwDBGridEx4 && watched == wwDBGridEx4->viewport()) {
        runEvent([this] { wwDBGridEx4MouseUp(); });
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride && type != QEvent::KeyRelease)
        return QWidget::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Only presses aimed at this window's own controls; a modal dialog keeps its keys.
    if (!target || target->window() != this)
        return false;
    if (type == QEvent::KeyRelease) {
        m_keyEvent = nullptr;
        return false;
    }
    if (type == QEvent::ShortcutOverride) {
        // The press is this window's: no accelerator may take it first.
        event->accept();
        return true;
    }
    // A press that no control accepted comes again on each parent it propagates to; it is
    // mapped once.
    if (event == m_keyEvent && m_keyTarget && target != m_keyTarget && target->isAncestorOf(m_keyTarget))
        return false;
    m_keyEvent = event;
    m_keyTarget = target;

    auto* key = static_cast<QKeyEvent*>(event);
    bool consumed = true;  // a refused press ends here
    runEvent([&] { consumed = FormKeyDown(target, key); });
    if (consumed)
        return true;
    runEvent([&] { FormKeyPress(target, key); });
    // The fields' own arrow handling sees what the key map let through (Shift or Ctrl).
    if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) && qobject_cast<QLineEdit*>(target))
        return Edit1KeyDown(target, key->key());
    return false;
}

bool TFPos_Shet::FormKeyDown(QWidget*, QKeyEvent* event)
{
    FunNum = 0;
    const KeyMap::Result r = KeyMap::map(event->key(), event->modifiers(), QGuiApplication::mouseButtons(),
                                         event->text(), Chg_Mode, Ed_ID->text());
    if (r.refused)
        refuseSilently();
    if (r.clearEntry)
        Ed_ID->clear();
    FunNum = r.code;
    if (FunNum > 0)
        Key_Fun(FunNum);
    return r.consumed;
}

void TFPos_Shet::FormKeyPress(QWidget* target, QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return;
    // Memos take Enter as a new line; a string grid moves within itself.
    if (qobject_cast<QPlainTextEdit*>(target) || qobject_cast<QTextEdit*>(target) ||
        qobject_cast<QTableWidget*>(target))
        return;
    focusNextChild();
    Ed_ID->setFocus();
}

void TFPos_Shet::Memo2Enter()
{
    Ed_ID->setFocus();
}

bool TFPos_Shet::hasLines()
{
    return ScratchTables::rowCount(DM->Tmp_Database(), QStringLiteral("Pos_Data")) > 0;
}

const FunCodes::Check* TFPos_Shet::refusalOf(int code)
{
    const FunCodes::Entry* e = FunCodes::find(code);
    if (!e)
        return nullptr;
    FunCodes::State s;
    s.saleOpen = Sal_New != 1;
    s.lines = hasLines();
    s.chgMode = Chg_Mode;
    s.prnMode = Prn_Mode;
    s.cardRead = !IC_Card_No.trimmed().isEmpty();
    if (s.lines) {
        // The current line as the open-sale table holds it.
        QSqlQuery q(DM->Tmp_Database());
        q.prepare(QStringLiteral("SELECT PRN_Code, Send_Ord_No, Sal_Code FROM Pos_Data WHERE Ord_No = ?"));
        q.addBindValue(Pos_Current());
        if (q.exec() && q.next()) {
            s.linePrnCode = q.value(0).toString();
            s.lineSendOrdNo = q.value(1).toString();
            s.lineSalCode = q.value(2).toString();
        }
    }
    s.linesOnPaper = Prn_Mode == 1 && paper().itemsOn();
    s.linePdcNo = Ed_Pdc_No->text();
    s.invKind = Ed_Inv3_SW->currentText();
    s.secondPort = Inv3_Port;
    s.points = Vip_Point;
    s.param = [](const QString& c) { return Publ_Text(c); };
    return FunCodes::refusal(*e, s);
}

void TFPos_Shet::Key_Fun(int code)
{
    using F = FunCodes::Family;
    if (Key_Fun_Record) {
        Key_Fun_Record(code);
        return;
    }
    if (const FunCodes::Entry* e = FunCodes::find(code)) {
        if (const FunCodes::Check* refused = refusalOf(code)) {
            // A key that would change a printed line is refused with a word, so the cashier
            // knows to sell it another way; the other refusals stay silent.
            const QString word = FunCodes::printedLineWord(code, refused->guard);
            if (!word.isEmpty())
                Ed_Mess->setText(word);
            refuseSilently();
        }
        // A sale whose save is still to be looked up may be stored as it stands.
        if (FunCodes::changesLinesOrMember(code) && Refused_Until_Save_Checked()) {
            Ed_ID->setFocus();
            return;
        }
        if (e->family == F::Member) {
            Key_Fun_Member();
            Ed_ID->setFocus();
            return;
        }
        switch (e->family) {
        case F::Nothing: break;
        case F::Tender:
            if (code == 4010 || (code >= 1003 && code <= 1007))
                Chk_Sale_No();  // the settle codes need the sale number
            Key_Fun_Tender(code);
            break;
        case F::Mode: Key_Fun_Mode(code); break;
        case F::Line: Key_Fun_Line(code); break;
        case F::Void: voidOpenSale(OpenSaleVoid::Form::Asked); break;
        case F::Held:
            if (code == 1001)
                holdSale();
            else
                recallOrder();
            break;
        case F::Card: Key_Fun_Card(code); break;
        case F::Member: break;  // dispatched above
        case F::Drawer: openDrawer(); break;
        case F::InvoiceKind: nextInvoiceKind(); break;
        case F::ContentMode: fcImageBtn34Click(); break;
        case F::ProductTest: productTest(); break;
        case F::ClearEntry: Ed_ID->clear(); break;
        case F::OrderInquiry: orderInquiry(); break;
        case F::SignOff: led4Click(); break;
        case F::TemporaryItem: temporaryItem(); break;
        }
    }
    Ed_ID->setFocus();
}

void TFPos_Shet::notBuilt(int code)
{
    Msg_Box(QStringLiteral("<功能尚未提供>(%1)..\r\r請按 [Enter] 鍵繼續.").arg(code));
}

void TFPos_Shet::productTest()
{
    // The serial scanner feeds the test window while it is open.
    Scan_Target = 1;
    const RestoreInt restore{Scan_Target, 0};
    auto test = std::make_unique<TFPdc_Test>(this);
    showModal(test.get());
}

bool TFPos_Shet::refusedForPrintedLines()
{
    // Refused as the button refuses a sale with lines: a sale invoiced line by line, or one whose
    // items are on the paper though its invoice switch changed since. A sale already saved
    // (Sal_New 1) ended its paper: its lines left on the screen hold nothing back.
    const bool lineByLine = (Edit3->text() == QLatin1String("Y") && Prn_Mode == 1) || Inv_OnLine_Items_On_Paper();
    if (!lineByLine || Sal_New == 1 || !hasLines())
        return false;
    Msg_Box(QStringLiteral("當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續."));
    return true;
}

void TFPos_Shet::orderInquiry()
{
    if (Refused_While_Sale_Held(QStringLiteral("改單")) || refusedForPrintedLines())
        return;
    // An order chosen would go in over lines the scratch keeps: told, the open sale stays.
    if (!endEmptiedSale() || !clearClick())
        return;
    if (!FChk_MchIP)
        FChk_MchIP = new TFChk_MchIP(this);
    const std::unique_ptr<TFChk_MchIP> inquiry(FChk_MchIP);
    // A list connection that cannot be opened ends the event with the engine's message.
    inquiry->FormCreate();
    showModal(inquiry.get());
    inquiry->FormClose();
}

void TFPos_Shet::temporaryItem()
{
    if (Tmp_Key_On != QLatin1String("Y")) {
        Msg_Box(QStringLiteral("<暫用鍵_禁用>..\r\r請按 [Enter] 鍵繼續."));
        return;
    }
    Ed_ID->setText(QStringLiteral("2999"));
    KeyIN_PUB();
}
