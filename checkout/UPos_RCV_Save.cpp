// The checkout's save once the sale number is taken: the snapshot of the open sale, the one
// transaction and its failure path with the rescue file; the look-up of a save whose commit
// answer was lost.
#include "checkout/AfterSaveRules.h"
#include "checkout/SaleRescue.h"
#include "checkout/SaleSnapshot.h"
#include "checkout/SaleRows.h"
#include "checkout/SaleWriter.h"
#include "checkout/StoredSale.h"
#include "checkout/UncheckedSave.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationDb.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "output/InvoicePaper.h"
#include "sale/UPos_Shet.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

#include <memory>
#include <stdexcept>

namespace {

QList<SaleRecord> readRows(QSqlDatabase db, const QString& sql)
{
    QList<SaleRecord> out;
    readSaleRecords(db, sql, &out, nullptr);
    return out;
}

// The open-sale lines take the invoice numbers the save stored with them, so the print copy
// shows what the lines hold.
void keepStoredInvoiceNumbers(const QList<SaleRecord>& lines)
{
    QSqlQuery q(DM->Tmp_Database());
    q.prepare(QStringLiteral("UPDATE Pos_Data SET Co_Name = ? WHERE Ord_No = ?"));
    for (const SaleRecord& l : lines) {
        q.bindValue(0, l.text("Co_Name"));
        q.bindValue(1, l.text("Ord_No"));
        q.exec();
    }
}

const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// The log's word on a save looked up and found stored: nothing of it is keyed in again (its
// rescue file, when the save got as far as writing one, is named).
QString storedLog(const UncheckedSave& u)
{
    const QString head = QStringLiteral("%1 %2: 連線中斷時的結帳已存檔").arg(u.sale.Edit1, u.sale.salNo());
    return u.rescueFile.isEmpty() ? head + QStringLiteral(", 不必補登")
                                  : head + QStringLiteral("; 救援檔 %1 所列銷售已存檔, 不必補登").arg(u.rescueFile);
}

// A look-up file the disk refused: this run still looks the sale up, a restart before that would not.
void tellLookUpUnwritten(const QString& error)
{
    const QString text = QStringLiteral("存檔待查檔無法寫入 %1; 結帳前請勿關閉收銀程式").arg(error);
    Sys_Message(text);
    Log_Err_Quietly(text);
}

// The header columns the paper reads, with the field of the sale screen that shows each.
struct HeaderField {
    const char* column;
    QLineEdit* TFPos_Shet::*field;
};
const HeaderField kScreenFields[] = {
    {"CO_CODE", &TFPos_Shet::Edit3},       {"SAL_TIME", &TFPos_Shet::Edit7},
    {"CO_NO", &TFPos_Shet::Edit11},        {"CST_NO", &TFPos_Shet::Edit13},
    {"HU_PER", &TFPos_Shet::Edit15},       {"PUB_SAL_NO", &TFPos_Shet::Ed_Pub_Sal_No},
    {"SAL_AMT", &TFPos_Shet::Ed_Sal_Amt},  {"REL_SAL", &TFPos_Shet::Ed_AccTOT},
    {"DISCOUNT", &TFPos_Shet::Ed_DisCount}, {"DIS_TTT", &TFPos_Shet::Ed_DisTTT},
    {"THEA_AMT", &TFPos_Shet::ED_THEA_AMT}, {"POINT_CASH", &TFPos_Shet::ED_POINT_CASH},
    {"CR_FLAG", &TFPos_Shet::CR_FLAG},
};
struct HeaderLabel {
    const char* column;
    QLabel* TFPOS_Rcv::*label;
};
const HeaderLabel kTenderLabels[] = {
    {"SAL_AMT", &TFPOS_Rcv::La_Sal_Amt},     {"DISCOUNT", &TFPOS_Rcv::La_DisCount},
    {"DIS_TTT", &TFPOS_Rcv::La_DisTTT},      {"CASH", &TFPOS_Rcv::La_Cash},
    {"VISA", &TFPOS_Rcv::La_Visa},           {"DISROL", &TFPOS_Rcv::La_DisRol},
    {"GIVE", &TFPOS_Rcv::La_Give},           {"PDCSHET", &TFPOS_Rcv::La_PdcShet},
    {"ICASH_GIVE", &TFPOS_Rcv::La_Cash_Give}, {"CONSUMER", &TFPOS_Rcv::La_Consumer},
    {"VISA_MODE", &TFPOS_Rcv::La_Visa_Mode}, {"VISA_NO", &TFPOS_Rcv::La_Visa_No},
    {"N_RECAMT", &TFPOS_Rcv::La_N_RECAMT},   {"POINT_CASH", &TFPOS_Rcv::La_POINT_CASH},
};

}  // namespace

QString TFPOS_Rcv::Unchecked_Message()
{
    return QStringLiteral("資料庫伺服器連線中斷, 無法確認這筆銷售是否已存檔.\r"
                          "這筆銷售仍保留在畫面上; 伺服器回應後, 本機會先查明是否已存檔.\r"
                          "請待伺服器恢復後再結帳一次.\r\r請按 [Enter] 鍵繼續.");
}

SaleSnapshot TFPOS_Rcv::Sale_Snapshot(bool cardApproved)
{
    SaleSnapshot s;
    TFPos_Shet* w = FPos_Shet;
    // The stored take type and card text are corrected on the fields themselves.
    w->Take_Type->setText(correctedTakeType(w->Take_Type->text(), w->Edit13->text()));
    La_Visa_No->setText(correctedVisaNo(La_Visa_No->text()));

    s.Edit1 = w->Edit1->text();
    s.Edit2 = w->Edit2->text();
    s.Edit3 = w->Edit3->text();
    s.Edit4 = w->Edit4->text();
    s.Edit6 = w->Edit6->text();
    s.Edit7 = w->Edit7->text();
    s.Edit8 = w->Edit8->text();
    s.Edit11 = w->Edit11->text();
    s.Edit13 = w->Edit13->text();
    s.Edit15 = w->Edit15->text();
    s.Edit16 = w->Edit16->text();
    s.Take_Type = w->Take_Type->text();
    s.Ed_Pub_Sal_No = w->Ed_Pub_Sal_No->text();
    s.Ed_AccTOT = w->Ed_AccTOT->text();
    s.MAN_SALE = w->MAN_SALE->text();
    s.ED_DIS_NO = w->ED_DIS_NO->text();
    s.ED_DIS_PER = w->ED_DIS_PER->text();
    s.Ed_MMS_DIS = w->Ed_MMS_DIS->text();
    s.CR_FLAG = w->CR_FLAG->text();
    s.ED_THEA_AMT = w->ED_THEA_AMT->text();
    s.ED_POINT_CASH = w->ED_POINT_CASH->text();
    s.SHET_YN = w->SHET_YN->text();
    s.Ed_Inv3_SW = w->Ed_Inv3_SW->currentText();
    s.Ed_Org_Date = w->Ed_Org_Date->text();
    s.Ed_Org_No = w->Ed_Org_No->text();
    s.Ed_REASON = w->Ed_REASON->text();

    s.La_Sal_Amt = La_Sal_Amt->text();
    s.La_DisCount = La_DisCount->text();
    s.La_DisTTT = La_DisTTT->text();
    s.La_Rel_Sal = La_Rel_Sal->text();
    s.La_Cash = La_Cash->text();
    s.La_Visa = La_Visa->text();
    s.La_DisRol = La_DisRol->text();
    s.La_Give = La_Give->text();
    s.La_PdcShet = La_PdcShet->text();
    s.La_Rel_Rcv = La_Rel_Rcv->text();
    s.La_Change = La_Change->text();
    s.La_Cash_Give = La_Cash_Give->text();
    s.La_Consumer = La_Consumer->text();
    s.La_Visa_Mode = La_Visa_Mode->text();
    s.La_N_RECAMT = La_N_RECAMT->text();
    s.La_Visa_No = La_Visa_No->text();

    s.Point_Amt = Point_Amt;
    s.Point_Mult = Point_Mult;
    s.iC_AMT = Point_Set_Amt;
    s.iC_POINT = Point_Set_Point;
    s.IC_Card_No = IC_Card_No;
    s.IC_Balance = IC_Balance;
    s.PO2 = Point_Rate;
    s.PO4 = Publ_Text(QStringLiteral("PO4"));
    s.PO6 = Point_Cash_Rate;
    s.CA0 = EDC1_Bank;
    s.CB0 = EDC2_Bank;
    s.Chg_Mode = Chg_Mode;
    s.Chg_Sal_No = Chg_Sal_No;
    // A changed order goes back where the order inquiry loaded it from, the sale pair, whatever
    // mode (training, return, points exchange, institution, member) the screen is in: its earlier
    // rows are removed there and no other mode's table gets them.
    const bool changed = !Chg_Sal_No.isEmpty();
    s.Tab_Main = changed ? QStringLiteral("Loc_Main") : Tab_Main;
    s.Tab_Mast = changed ? QStringLiteral("Loc_Mast") : Tab_Mast;

    s.cardApproved = cardApproved;
    s.card = {eTrans_Type,    eHost_ID,       eReceipt_No,        eCard_No,         eCard_Expire_Date,
              eTrans_Amount,  eTrans_Date,    eTrans_Time,        eApproval_No,     eRebate_Point,
              eECR_Response_Code, eECR_Terminal_ID, eReal_Amount, eRebate_Amount};

    QSqlDatabase tmp = DM->Tmp_Database();
    // Lines in line-number order ("01" .. "99", "100" ...).
    s.lines = readRows(tmp, QStringLiteral("SELECT * FROM Pos_Data ORDER BY LENGTH(Ord_No), Ord_No"));
    s.promotions = readRows(tmp, QStringLiteral("SELECT * FROM MMS_Data ORDER BY rowid"));
    return s;
}

bool TFPOS_Rcv::Save_Trans(bool cardApproved)
{
    TFPos_Shet* w = FPos_Shet;
    SaleSnapshot s = Sale_Snapshot(cardApproved);
    // The invoice take inside the transaction gives the lines their numbers; a failure rolls
    // them back, so the rescue file is made from the lines as they were before.
    const SaleSnapshot beforeSave = s;
    // The grid over the open sale does not follow the save's pass over the rows.
    if (w->DBGridEh1)
        w->DBGridEh1->setUpdatesEnabled(false);
    SaleWriteHooks hooks;
    hooks.takeInvoice = Inv_Take_Hook;
    hooks.pause = Save_Pause_Hook;
    QSqlDatabase db = DM->Database1();
    QStringList modes;
    hooks.beforeCommit = [&db, &modes] {
        QString error;
        return AfterSaveRules::stationModes(db, &modes, &error) ? QString() : error;
    };
    // Over a server link the commit can hang or its answer be lost, and a station killed then
    // must still look the sale up at its next start, knowing what the customer paid: the
    // look-up is on disk before the commit goes out, and goes as soon as the commit's outcome
    // is known. Nothing waits inside the transaction: a refused write is told after it.
    // The file of the payments held for the sale names it as its commit goes out, first: a
    // station stopped before it drops that file finds the sale to look up, and does not call
    // payments stored with it unstored.
    bool lookUpWritten = false;
    QString lookUpError, heldError;
    StationDbConfig link;
    link.path = db.databaseName();
    const bool server = link.isServer();
    if (server || Held.any())
        hooks.commitGoing = [this, server, &lookUpWritten, &lookUpError, &heldError](const SaleSnapshot& written,
                                                                                     qint64 transaction) {
            if (Held.any())
                heldError = Keep_Held_Payments_Going(written, transaction);
            if (!server)
                return;
            lookUpError.clear();
            lookUpWritten = UncheckedSaveFile::write(
                UncheckedSave{written, transaction, QString(), saleInvoiceNumbers(written), Held, false}, &lookUpError);
        };
    hooks.dueGoing = [w, &modes](const SaleSnapshot& written, qint64 transaction) {
        return w ? w->recordDueInvoice(written, transaction, modes) : QString();
    };
    Kitchen_Modes_Sale.clear();
    const SaleWriteResult r = writeSale(db, s, hooks);
    // Not stored (and known to be not): nothing of it is due for printing.
    if (!r.ok && !r.outcomeUnknown)
        TFPos_Shet::paper().dropDue(DM->Tmp_Database(), s.Edit1, s.Edit6, s.Edit2);
    if (lookUpWritten && !r.outcomeUnknown)
        Forget_Unchecked_Save(r.ok);
    // Refused, the file still names the sale as it was held, which holds until the commit.
    if (!heldError.isEmpty())
        Log_Err_Quietly(QStringLiteral("付款保留檔無法寫入 %1").arg(heldError));
    if (!lookUpError.isEmpty())
        tellLookUpUnwritten(lookUpError);
    if (r.ok) {
        Kitchen_Modes = modes;
        Kitchen_Modes_Sale = s.Edit1 + ' ' + s.salNo();
        keepStoredInvoiceNumbers(s.lines);
        if (w->DBGridEh1)
            w->DBGridEh1->setUpdatesEnabled(true);
        return true;
    }
    const QString head = QStringLiteral("ERR1_資料異常..請通知!設計師(") + r.step;
    if (r.outcomeUnknown) {
        // The server may have carried the commit out: the next settle looks the sale up first.
        // The look-up on disk is written again naming the rescue file before the cashier is
        // told, so a station killed or closed at the message still looks the sale up at its
        // next start.
        const QString rescue = Backup_Data(rescueSale(beforeSave));
        Keep_Unchecked_Save(std::make_shared<const UncheckedSave>(
            UncheckedSave{s, r.transactionId, rescue, saleInvoiceNumbers(s), Held, false}));
        Msg_Box(Unchecked_Message());
        Log_Err_Quietly(QStringLiteral("%1 %2: 資料庫伺服器連線中斷, 存檔結果不明 (確認存檔時中斷), 待伺服器回應後查明")
                       .arg(s.Edit1, s.salNo()));
    } else if (StationLink::isLostConnection(r.error)) {
        // Nothing of the sale is stored (the server ends the cut transaction); it stays open.
        Msg_Box(StationLink::lostMessage());
        Log_Err_Quietly(QStringLiteral("%1 %2: %3").arg(s.Edit1, s.salNo(), StationLink::lostMessage()));
    } else if (!r.refusal.isEmpty()) {
        Msg_Box(r.refusal);
        Log_Err_Quietly(r.refusal);
    } else {
        Msg_Box(head + QStringLiteral("... \r\r請按 [Enter] 鍵繼續."));
        Log_Err_Quietly(head + ')');
    }
    if (!r.error.isEmpty() && r.error != r.refusal)
        Log_Err_Quietly(QStringLiteral("%1 %2: %3").arg(s.Edit1, s.salNo(), r.error));
    if (Tab_Main.compare(QLatin1String("Loc_Main_OK"), Qt::CaseInsensitive) == 0) {
        Tab_Main = QStringLiteral("Loc_Main");
        Tab_Mast = QStringLiteral("Loc_Mast");
    }
    if (!r.outcomeUnknown)
        Backup_Data(rescueSale(beforeSave));
    if (w->DBGridEh1)
        w->DBGridEh1->setUpdatesEnabled(true);
    for (int i = 0; i < 4; ++i)
        QApplication::beep();
    w->Ed_Mess->setText(r.outcomeUnknown ? QStringLiteral("存檔待確認(伺服器恢復後再結帳).......")
                                         : QStringLiteral("資料錯誤(未存檔/結帳)......."));
    return false;
}

QString TFPOS_Rcv::Backup_Data(const SaleSnapshot& s)
{
    QString path, error;
    if (writeRescueFile(ProgramFolder::home(), s, posClock().now().date(), &path, &error))
        return path;
    const QString text = QStringLiteral("無法寫入救援檔 %1").arg(error);
    Sys_Message(text);
    Log_Err_Quietly(text);
    return {};
}

bool TFPOS_Rcv::Finish_Unchecked_Save()
{
    const std::shared_ptr<const UncheckedSave> u = Unchecked_Save;
    const SaleSnapshot& k = u->sale;
    bool stored = false;
    QString error;
    StoredSale kept;
    const auto stillUnknown = [&k](const QString& error) {
        // Still not known: the sale stays to be looked up, hold and void stay refused.
        Log_Err_Quietly(QStringLiteral("%1 %2: 存檔查詢失敗: %3").arg(k.Edit1, k.salNo(), error));
        throw std::runtime_error((StationLink::isLostConnection(error)
                                      ? Unchecked_Message()
                                      : QStringLiteral("存檔查詢失敗: ") + error + kEnter)
                                     .toStdString());
    };
    if (!saleStored(DM->Database1(), k, u->transactionId, &stored, &error))
        stillUnknown(error);
    if (!stored) {
        // The commit never took effect: the settle goes on, the held payments reused.
        Forget_Unchecked_Save(false);
        Log_Err_Quietly(QStringLiteral("%1 %2: 連線中斷時的結帳未存檔, 重新結帳").arg(k.Edit1, k.salNo()));
        return false;
    }
    // Stored: finished under the numbers it was stored with, nothing stored again, its paper
    // made from the rows read back (whatever the screen came to hold meanwhile).
    if (!StoredSales::read(DM->Database1(), k, &kept, &error))
        stillUnknown(error);
    if (!StoredSales::replaceOpenSale(DM->Tmp_Database(), StoredSales::openLines(kept, k.lines), &error)) {
        Log_Err_Quietly(QStringLiteral("%1 %2: 已存檔銷售明細讀回失敗: %3").arg(k.Edit1, k.salNo(), error));
        throw std::runtime_error((QStringLiteral("已存檔銷售明細讀回失敗: ") + error + kEnter).toStdString());
    }
    TFPos_Shet* w = FPos_Shet;
    w->Edit1->setText(k.Edit1);
    w->Edit2->setText(k.Edit2);
    for (const HeaderField& f : kScreenFields)
        (w->*f.field)->setText(kept.text(f.column));
    w->Ed_Inv3_SW->setCurrentText(kept.text("INV3_SW"));
    for (const HeaderLabel& l : kTenderLabels)
        (this->*l.label)->setText(kept.text(l.column));
    Point_Amt = kept.header.value(QStringLiteral("I_POINT")).toDouble();
    Line_No = kept.lines.isEmpty() ? 0
                                   : kept.lines.constLast().value(QStringLiteral("ORD_NO")).toString().trimmed().toInt();
    Sub_Tot();
    w->refreshPosGrid();
    Msg_Box(QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 不再重複存檔.").arg(k.salNo()) + kEnter);
    Log_Err_Quietly(storedLog(*u));
    // As after a save: the payments held for it are spent (the save to look up goes with them).
    Forget_Unchecked_Save(true);
    Drop_Held_Payments();
    After_Save();
    return true;
}

void TFPOS_Rcv::Keep_Unchecked_Save(std::shared_ptr<const UncheckedSave> u)
{
    Unchecked_Save = std::move(u);
    QString error;
    // Kept in memory still when the file is refused.
    if (!UncheckedSaveFile::write(*Unchecked_Save, &error))
        tellLookUpUnwritten(error);
}

void TFPOS_Rcv::Forget_Unchecked_Save(bool stored)
{
    Unchecked_Save.reset();
    QString error;
    if (UncheckedSaveFile::remove(&error)) {
        Kept_Save_Removal_Due = false;
        return;
    }
    Kept_Save_Removal_Due = true;
    // Marked before the cashier is told: a station stopped at the message still leaves a file
    // that does not call this sale's papers unprinted.
    QString markError;
    const bool marked = !stored || UncheckedSaveFile::markPrinted(&markError);
    const QString text = QStringLiteral("存檔待查檔無法刪除 %1; 下次啟動時將再查詢一次").arg(error);
    Tell_Then_Log(text + kEnter, text);
    if (!marked)
        Log_Err_Quietly(QStringLiteral("存檔待查檔無法標示已列印 %1").arg(markError));
}

void TFPOS_Rcv::Retry_Kept_Save_Removal()
{
    if (!Kept_Save_Removal_Due || Unchecked_Save)
        return;
    QString error;
    if (UncheckedSaveFile::remove(&error))
        Kept_Save_Removal_Due = false;
    else
        Log_Err_Quietly(QStringLiteral("存檔待查檔仍無法刪除 %1; 下次啟動時將再查詢一次").arg(error));
}

void TFPOS_Rcv::Load_Kept_Save()
{
    if (Unchecked_Save || !QFile::exists(UncheckedSaveFile::path()))
        return;
    auto u = std::make_shared<UncheckedSave>();
    QString error;
    if (!UncheckedSaveFile::read(u.get(), &error)) {
        // Left where it is for a person to read; the station sells on.
        const QString text = QStringLiteral("存檔待查檔無法讀取: %1").arg(error);
        Msg_Box(text + kEnter);
        Log_Err_Quietly(text);
        return;
    }
    if (const QString other = UncheckedSaveFile::ofAnotherRegister(*u, Read_MchNo()); !other.isEmpty()) {
        // Left where it is, as an unreadable one: nothing waits on it, the station sells on.
        Tell_Then_Log(other + kEnter, other);
        return;
    }
    Unchecked_Save = u;
    if (!Look_Up_Kept_Save())
        Msg_Box(QStringLiteral("連線中斷前的結帳 (銷售序號 %1) 尚未查明是否已存檔; 伺服器回應後, 輸入商品時會先查明.")
                    .arg(u->sale.salNo()) +
                kEnter);
}

bool TFPOS_Rcv::Look_Up_Kept_Save()
{
    const std::shared_ptr<const UncheckedSave> u = Unchecked_Save;
    if (!u)
        return true;
    if (!u->kept)
        return false;
    const SaleSnapshot& k = u->sale;
    bool stored = false;
    QString error;
    if (!saleStored(DM->Database1(), k, u->transactionId, &stored, &error)) {
        Log_Err_Quietly(QStringLiteral("%1 %2: 存檔查詢失敗: %3").arg(k.Edit1, k.salNo(), error));
        return false;
    }
    if (stored) {
        // The numbers the sale was stored with; the file's when they cannot be read back.
        QStringList numbers = u->invoiceNumbers;
        StoredSale kept;
        if (StoredSales::read(DM->Database1(), k, &kept, &error))
            numbers = kept.invoiceNumbers();
        else
            Log_Err_Quietly(QStringLiteral("%1 %2: 已存檔銷售讀回失敗: %3").arg(k.Edit1, k.salNo(), error));
        const QString numbersText = AfterSaveRules::invoiceNumbersText(numbers);
        if (InvoicePaper::station().finishedAtStart() == k.Edit1 + '|' + k.salNo()) {
            // This start printed from the sale's due record what it still owed; the rest not.
            const QStringList done = InvoicePaper::station().finishedPartsAtStart();
            QStringList left;
            for (const char* part : {"出單", "標簽", "儲值卡存根"})
                if (!done.contains(QString::fromUtf8(part)))
                    left << QString::fromUtf8(part);
            const auto listed = [](const QStringList& parts) {
                return parts.size() < 2 ? parts.join(QString())
                                        : parts.mid(0, parts.size() - 1).join(QStringLiteral("、")) +
                                              QStringLiteral("及") + parts.last();
            };
            const QString leftText = listed(left) + (left.size() == 1 ? QStringLiteral("未列印") : QStringLiteral("均未列印"));
            Msg_Box(QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 發票號碼 %2.\r"
                                   "本筆%3已於開機時補印; %4.\r%5")
                        .arg(k.salNo(), numbersText, listed(done), leftText,
                             AfterSaveRules::reprintHow()) +
                    kEnter);
        } else if (u->printed) {
            // Its run knew the sale stored and sent its papers to print; only its file stayed.
            Msg_Box(QStringLiteral("上次的結帳已存檔 (銷售序號 %1), 發票號碼 %2.\r"
                                   "本筆的發票、出單、標簽及儲值卡存根可能已列印, 補印前請先找出發票 %2.\r%3")
                        .arg(k.salNo(), numbersText, AfterSaveRules::reprintHow()) +
                    kEnter);
        } else {
            Msg_Box(QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 發票號碼 %2.\r"
                                   "本筆的發票、出單、標簽及儲值卡存根均未列印.\r%3")
                        .arg(k.salNo(), numbersText, AfterSaveRules::reprintHow()) +
                    kEnter);
        }
        Log_Err_Quietly(storedLog(*u));
    } else {
        // What the customer paid stays paid: the sale keyed in again must not take it twice.
        const QStringList paid = u->paid.taken();
        const QString paidText = paid.isEmpty() ? QString()
                                                : QStringLiteral("顧客已付: %1, 補登時不可重複收款.\r")
                                                      .arg(paid.join(QStringLiteral(", ")));
        // A station killed while its commit hung wrote no rescue file: the sale is keyed in anew.
        const bool rescued = !u->rescueFile.isEmpty();
        Msg_Box(QStringLiteral("連線中斷前的結帳未存檔 (銷售序號 %1).\r%2").arg(k.salNo(), paidText) +
                (rescued ? QStringLiteral("請依救援檔 %1 補登.").arg(u->rescueFile) : QStringLiteral("請補登.")) + kEnter);
        Log_Err_Quietly(QStringLiteral("%1 %2: 連線中斷時的結帳未存檔").arg(k.Edit1, k.salNo()) +
                   (rescued ? QStringLiteral("; 救援檔 %1 所列銷售未存檔, 請補登").arg(u->rescueFile)
                            : QStringLiteral(", 請補登")) +
                   (paid.isEmpty() ? QString()
                                   : QStringLiteral(" (顧客已付: %1)").arg(paid.join(QStringLiteral(", ")))));
    }
    // The cashier is now told to print a stored sale's papers again: a file left behind must
    // not have the next start tell it as unprinted.
    Forget_Unchecked_Save(stored);
    return true;
}
