// The void of a saved sale: the rows move into the void tables in one transaction on the
// window's own connection; a sale paid from a stored-value card gets its amount back on the
// card inside that transaction, and the void commits only when the sale's own card took it.
#include "reports/INV_Dele.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SaleTables.h"
#include "core/SqlExec.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "reports/SaleVoidRules.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlRecord>

#if __has_include("reports/SavedSaleVoid.h")
#include "reports/SavedSaleVoid.h"
#define POS_HAS_SAVED_SALE_VOID 1
#endif

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

const QString kEnter = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");

}  // namespace

void TFINV_Dele::voidSale()
{
    const QString date = ED_Sal_date->text(), salNo = ED_Sal_NO->text();
    if (!SaleTables::isSaleTable(Tab_Main) || !SaleTables::isSaleTable(Tab_Mast))
        fail(QStringLiteral("銷售資料表名稱不正確: %1").arg(Tab_Main));
    // 1-2. The sale in the current mode's header table, or why not. Each read ends before
    // anything is shown, so nothing of it is left open on the link while the message waits.
    QSqlDatabase db = ownDb();
    const QList<QSqlRecord> sale = readRows(
        db, QStringLiteral("SELECT IC_CARD, PDCSHET FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(Tab_Main),
        {date, salNo}, 1);
    if (sale.isEmpty()) {
        const bool voided =
            !readRows(db, QStringLiteral("SELECT 1 FROM LOC_MAID WHERE SAL_DATE = ? AND SAL_NO = ?"), {date, salNo}, 1)
                 .isEmpty();
        Msg_Box((voided ? QStringLiteral("當筆(銷售發票)已作廢...") : QStringLiteral("無當筆(銷售發票)資料...")) + kEnter);
        Show_Data();
        return;
    }
    const QString icCard = sale.first().value(0).toString();
    const QString pdcShet = sale.first().value(1).toString();
    // 3.
    Con_Form(QStringLiteral("\r\n< 當筆(銷售發票)是否作廢 ?" "?!!"));
    if (Con_Result != 1) {
        Show_Data();
        return;
    }
    // The confirmation was a window of its own: the link is checked again before the void.
    DM->Event_Link_Check();
    const bool card = SaleVoidRules::needsCard(icCard, pdcShet);
    const QString refund = SaleVoidRules::refundAmount(pdcShet);
    if (card)
        Msg_Box(QStringLiteral("請放入晶片卡...") + kEnter);
#ifdef POS_HAS_SAVED_SALE_VOID
    // 4-5. Move the rows; the card takes its refund before the commit, and a refused card
    // rolls the move back, so a later try never refunds twice.
    bool cardWritten = false;
    QString cardRefusal;
    SavedSaleVoid::Request r;
    r.fromMain = Tab_Main;
    r.fromMast = Tab_Mast;
    r.toMain = QStringLiteral("Loc_MaiD");
    r.toMast = QStringLiteral("Loc_MasD");
    r.headerColumns = SaleVoidRules::headerColumns();
    r.lineColumns = SaleVoidRules::lineColumns();
    r.salDate = date;
    r.salNo = salNo;
    r.canDate = date;
    r.alsoDelete = SavedSaleVoid::saleSideTables();
    if (card)
        r.beforeCommit = [&](QSqlDatabase, QString* error) {
            IC_Req_Mode = QStringLiteral("w");
            IC_Req_No = icCard;
            IC_Req_Amt = refund;
            IC_Write_TopUp = 0;
            IC_Result.clear();
            IC_Rtn_No.clear();
            if (!TFPOS_Rcv::IC_Card_Hook) {
                *error = QStringLiteral("晶片卡視窗無法使用, 不作廢.");
                return false;
            }
            TFPOS_Rcv::IC_Card_Hook();
            const SaleVoidRules::CardAnswer a = SaleVoidRules::cardAnswer(icCard, IC_Rtn_No, IC_Result);
            if (a != SaleVoidRules::CardAnswer::Ok) {
                cardRefusal = SaleVoidRules::cardMessage(a);
                *error = cardRefusal;
                return false;
            }
            cardWritten = true;
            return true;
        };
    QString error;
    const SavedSaleVoid::Outcome outcome = SavedSaleVoid::run(db, r, &error);
    if (outcome == SavedSaleVoid::Outcome::Failed) {
        if (cardWritten) {
            const QString text = QStringLiteral("作廢存檔失敗, 晶片卡已退款: 卡號 %1 金額 %2 單號 %3 %4\r\r%5")
                                     .arg(icCard, refund, date, salNo, error);
            // The card has its refund and the sale is still stored: the cashier must see which
            // card and sale before anything else can fail, and the lists are refilled after.
            Tell_Then_Log(text);
        } else if (!cardRefusal.isEmpty()) {
            QApplication::beep();
            QApplication::beep();
            Msg_Box(cardRefusal);
        } else {
            Show_Data();
            fail(error);
        }
    } else if (outcome == SavedSaleVoid::Outcome::NotFound) {
        Msg_Box(QStringLiteral("無當筆(銷售發票)資料...") + kEnter);
    } else {
        // 6.
        ED_Sal_NO->clear();
    }
#else
    Q_UNUSED(refund);
    Msg_Box(QStringLiteral("作廢功能尚未安裝.") + kEnter);
#endif
    // 7.
    Show_Data();
}
