// The payments held for the open sale on disk: kept from the moment one is held, dropped when
// it is stored with a sale or the sale is voided, and told at the next start when a stop came
// in between.
#include "checkout/HeldPaymentFile.h"
#include "checkout/SaleSnapshot.h"
#include "checkout/SaleWriter.h"
#include "checkout/UPos_RCV.h"
#include "checkout/UncheckedSave.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "sale/UPos_Shet.h"

#include <QFile>
#include <QLineEdit>

namespace {

void removeOrTell()
{
    QString error;
    if (HeldPaymentFile::remove(&error))
        return;
    const QString text = QStringLiteral("付款保留檔無法刪除 %1; 下次啟動時將再告知一次").arg(error);
    Tell_Then_Log(Settle::withEnter(text), text);
}

// The save's look-up kept on disk names this same attempt: its own start-up handling tells what
// was paid for it, stored or not.
bool lookUpKeptFor(const HeldSale& h)
{
    UncheckedSave u;
    QString error;
    return QFile::exists(UncheckedSaveFile::path()) && UncheckedSaveFile::read(&u, &error) &&
           u.sale.Edit1 == h.date && u.sale.Edit6 == h.mchNo && u.sale.Edit2 == h.seq &&
           u.transactionId == h.transactionId;
}

}  // namespace

void TFPOS_Rcv::Keep_Held_Payments()
{
    HeldSale h;
    if (const TFPos_Shet* w = FPos_Shet) {
        h.date = w->Edit1->text();
        h.mchNo = w->Edit6->text();
        h.seq = w->Edit2->text();
    }
    h.paid = Held.takenInFull();
    QString error;
    if (HeldPaymentFile::write(h, &error))
        return;
    // The payments stay held in memory (and the log names them at a signal's end).
    const QString text = QStringLiteral("付款保留檔無法寫入 %1; 收銀程式中斷時將無法告知此筆付款").arg(error);
    Tell_Then_Log(Settle::withEnter(text), text);
}

QString TFPOS_Rcv::Keep_Held_Payments_Going(const SaleSnapshot& s, qint64 transactionId)
{
    HeldSale h{s.Edit1, s.Edit6, s.Edit2, Held.takenInFull(), true, s.Tab_Main, s.Chg_Sal_No, transactionId};
    QString error;
    return HeldPaymentFile::write(h, &error) ? QString() : error;
}

void TFPOS_Rcv::Drop_Held_Payments()
{
    Held = HeldPayments{};
    removeOrTell();
}

void TFPOS_Rcv::Tell_Held_Of_Last_Run()
{
    if (!QFile::exists(HeldPaymentFile::path()))
        return;
    HeldSale h;
    QString error;
    QByteArray bytes;
    if (!HeldPaymentFile::read(&h, &error, &bytes)) {
        // What it still shows goes to the cashier and the log before it goes.
        const QStringList shown = HeldPaymentFile::readable(bytes);
        const QString text = QStringLiteral("付款保留檔無法讀取: %1").arg(error);
        Tell_Then_Log(Settle::withEnter(text + QStringLiteral("\r檔案內容:\r") + shown.join(QLatin1Char('\r')) +
                                        QStringLiteral("\r請依內容核對上次中斷時未存入銷售的付款.")),
                      text + QStringLiteral("; 檔案內容: ") + shown.join(QStringLiteral(" | ")));
        removeOrTell();
        return;
    }
    const QString sale = QStringLiteral("銷售 (日期 %1 銷售序號 %2)").arg(h.date, h.salNo());
    QString lookUpError;
    if (h.committing) {
        // The save's commit went out before the stop: a sale stored carries the payments.
        SaleSnapshot s;
        s.Edit1 = h.date;
        s.Edit6 = h.mchNo;
        s.Edit2 = h.seq;
        s.Chg_Sal_No = h.chgSalNo;
        s.Tab_Main = h.tabMain;
        bool stored = false;
        if (lookUpKeptFor(h) || (saleStored(DM->Database1(), s, h.transactionId, &stored, &lookUpError) && stored)) {
            Log_Err_Quietly(QStringLiteral("%1 已存檔或待查, 付款保留檔刪除").arg(sale));
            removeOrTell();
            return;
        }
    }
    QStringList lines;
    for (const QString& paid : h.paid)
        lines << QStringLiteral("無成交銷售: ") + paid;
    const QString head =
        lookUpError.isEmpty()
            ? QStringLiteral("上次收銀程式中斷時, %1 未結帳:").arg(sale)
            : QStringLiteral("上次收銀程式中斷時, %1 正在存檔, 是否已存檔無法查明 (%2):").arg(sale, lookUpError);
    const QString tail = lookUpError.isEmpty()
                             ? QStringLiteral("以上付款未存入任何銷售, 請依此沖正; 補登時不可重複收款.")
                             : QStringLiteral("請先查明該筆銷售是否已存檔; 未存檔時以上付款未存入任何銷售, 請依此沖正; "
                                              "補登時不可重複收款.");
    Tell_Then_Log(Settle::withEnter(head + QLatin1Char('\r') + lines.join(QLatin1Char('\r')) + QLatin1Char('\r') + tail),
                  head + QLatin1Char(' ') + lines.join(QStringLiteral("; ")));
    removeOrTell();
}
