// The checkout's steps once a sale is stored: the held order, the drawer, the print copy, the
// print choice and the printing, the tickets, the stub, the institution hand-off, the upload
// nudge, the speech and the resets for the next sale. A device or print failure here is told
// and logged by the routine that meets it; it never undoes the save.
#include "checkout/AfterSaveRules.h"
#include "checkout/InPutPRN.h"
#include "checkout/SaleRows.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/TellThenLog.h"
#include "core/LogErr.h"
#include "core/PrnStub.h"
#include "core/ScratchTables.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/Show_Wait.h"
#include "office/CompanionNames.h"
#include "output/InvoicePaper.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "sale/HeldOrders.h"
#include "sale/ShetLinks.h"
#include "sale/UPos_Shet.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>

#include <exception>

namespace {

QList<QSqlRecord> rowsOf(const QString& table)
{
    QList<QSqlRecord> out;
    QSqlQuery q(DM->Tmp_Database());
    if (q.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(table)))
        while (q.next())
            out << q.record();
    return out;
}

// The stored-value card stub of the sale just saved, from its print copy.
StubSale stubSale(const TFPOS_Rcv* r, const TFPos_Shet* w)
{
    StubSale s;
    s.date = w->Edit1->text();
    s.time = w->Edit7->text();
    s.mchNo = w->Edit6->text();
    s.salNo = w->Edit2->text();
    s.buyerNo = w->Edit11->text();
    s.memberName = w->Edit14->text();
    s.saleAmt = w->Ed_Sal_Amt->text();
    s.icCardNo = IC_Card_No;
    s.icBalance = IC_Balance;
    s.lineNo = Line_No;
    for (const QSqlRecord& l : rowsOf(QStringLiteral("Pos_Data1"))) {
        auto t = [&](const char* f) { return l.value(QString::fromLatin1(f)).toString(); };
        s.lines << StubLine{t("Prn_Code"), t("Pdc_Name"), t("Co_Name"), t("V_code"), t("bar_code"),
                            t("Sal_Qty"),  t("U_price"),  t("Amt"),     t("Tax_Kind"), t("TTT_Amt_N"),
                            t("MMS"),      t("Sub_Amt"),  t("TTT_Amt"), t("Dis_Amt"),  t("Dis_Per"),
                            t("Rdd_Price")};
    }
    for (const QSqlRecord& p : rowsOf(QStringLiteral("MMS_Data1")))
        s.promotions << StubPromotion{p.value("masterbillid").toString(), p.value("A_Qty").toString(),
                                      p.value("B_Price").toString()};
    s.tenders = {r->La_Cash->text(),      r->La_DisCount->text(), r->La_DisTTT->text(), r->La_Cash_Give->text(),
                 r->La_Visa->text(),      r->La_DisRol->text(),   r->La_Give->text(),   r->La_PdcShet->text()};
    return s;
}

// The print copy the invoice, the kitchen tickets, the cup labels and the card stub read: made
// from the open sale and checked to hold the sale just stored. false + *error when it cannot be
// made or holds another sale (the one before); then none of them reads it for this sale.
bool makePrintCopy(QSqlDatabase tmp, QString* error)
{
    return ScratchTables::replaceWithCopy(tmp, QStringLiteral("Pos_Data"), QStringLiteral("Pos_Data1"), error)
        && ScratchTables::replaceWithCopy(tmp, QStringLiteral("MMS_Data"), QStringLiteral("MMS_Data1"), error)
        && AfterSaveRules::printCopyHoldsSale(tmp, error);
}

// One word to the cashier, and the log, for a stored sale whose paper could not be printed:
// what was stored, what is missing (and the line-by-line paper ended for it, when there was
// one: paperEnded is that sentence) and where each part is printed once the fault is mended.
// Whether the word is kept: the box was answered (a shutdown signal ends it unread, and the log
// takes no line after that signal) and the log holds it.
bool tellUnprinted(const QString& salNo, const QString& numbers, const QString& paperEnded, const QString& error)
{
    const QString text =
        QStringLiteral("本筆已存檔: 單號 %1, 發票號碼 %2.\r"
                       "列印資料無法複製, 本筆的發票、出單、標簽及儲值卡存根均未列印.\r")
            .arg(salNo, numbers)
        + (paperEnded.isEmpty() ? QString() : paperEnded + QStringLiteral("\r"))
        + QStringLiteral("故障排除後: ") + AfterSaveRules::reprintHow();
    Msg_Box(text + QStringLiteral("\r\r原因: ") + error + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
    if (Station_Ending)
        return false;
    try {
        Log_Err(QStringLiteral("%1 print copy: %2 / %3").arg(salNo, error, QString(text).replace('\r', ' ')));
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool cardInSale()
{
    bool ok = false;
    const double balance = IC_Balance.trimmed().toDouble(&ok);
    return !IC_Card_No.isEmpty() || (ok && balance > 0);
}

// The institution-sale hand-off; false when the companion did not confirm the transfer.
bool handOffInstitution(const QString& salNo)
{
    const CompanionName& c = Companion::InstitutionSale;
    if (companions().isRunning(QString::fromLatin1(c.windowClass)))
        return true;
    const QString varrow = ProgramFolder::path(QStringLiteral("Varrow.ini"));
    QFile::remove(varrow);
    QFile::remove(ProgramFolder::path(QStringLiteral("END.TXT")));
    if (!companions().start(QString::fromLatin1(c.file)))
        Log_Err_Quietly(QStringLiteral("%1: cannot start %2").arg(salNo, QString::fromLatin1(c.file)));
    else
        Show_WaitFor(10000, QStringLiteral("機關銷售->直接 > 後台"), QString::fromLatin1(c.windowClass));
    const char* msg = nullptr;
    switch (AfterSaveRules::institutionAnswer(varrow)) {
    case AfterSaveRules::InstAnswer::Missing: msg = "ERR21_(機關銷售)異常.."; break;
    case AfterSaveRules::InstAnswer::Refused: msg = "ERR22_(機關銷售)異常.."; break;
    case AfterSaveRules::InstAnswer::Ok: break;
    }
    if (msg) {
        Msg_Box(QString::fromUtf8(msg) + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
        Log_Err_Quietly(QString::fromUtf8(msg) + QStringLiteral(" ") + salNo);
        return false;
    }
    Msg_Box(QStringLiteral("(機關銷售->直接 > 後台)OK..\r\r請按 [Enter] 鍵繼續."));
    return true;
}

}  // namespace

void TFPOS_Rcv::After_Save()
{
    TFPos_Shet* w = FPos_Shet;
    const QString date = w->Edit1->text();
    const QString salNo = w->Edit6->text() + w->Edit2->text();
    QSqlDatabase tmp = DM->Tmp_Database();
    QString error;
    // The sale's due record is its own here: its own printing does not finish it first.
    const InvoicePaper::AfterSaveOf own(TFPos_Shet::paper(), date, w->Edit6->text(), w->Edit2->text());

    // 1. The sale is closed.
    Sal_New = 1;
    w->Ed_Mess->setText(QStringLiteral("結帳(存檔)完畢........"));
    Show_Mess();
    // A recalled held order goes at once: it outlives a restart, and a sale both saved and still
    // held would be settled twice. Header and lines go in one transaction.
    if (!Hold_Date.isEmpty() && !Hold_Order.isEmpty()) {
        if (!HeldOrders::remove(tmp, Hold_Date, Hold_Order, &error)) {
            Sys_Message(QStringLiteral("掛單刪除失敗: ") + error);
            Log_Err_Quietly(QStringLiteral("%1 held order %2 %3: %4").arg(salNo, Hold_Date, Hold_Order, error));
        }
        w->GetInq_Order();
    }
    // 2. The drawer, before anything prints.
    if (Drawer_Port < 1) {
        // A kick the queue refuses is told and logged; the stored sale still prints.
        try {
            w->Inv_Prin_App(Prn_Drawer, QString(), QByteArray());
        } catch (const std::exception& e) {
            const QString text = QStringLiteral("錢櫃指令%1 (%2)").arg(QString::fromUtf8(e.what()), salNo);
            Msg_Box(text);
            Log_Err_Quietly(text);
        }
    } else
        w->Rs232CashBOX(Prn_Drawer);

    // 4. The print copy the printing and the label timer read. Without it nothing of this sale is
    // printed from the copy (it would be the sale before); a voucher prints nothing anyway.
    bool copied = false;
    if (Vou_Mode != 1) {
        copied = makePrintCopy(tmp, &error);
        if (!copied) {
            // Nothing of this sale prints from the copy, so its printing never ends a line-by-line
            // paper it has open: that paper ends now, before the word to the cashier, with its
            // printed items, its number and the interrupted-sale banner, as a void ends it. The
            // next sale then starts a paper of its own. The sale's invoice ends here, unprinted
            // and named for reprint: its due record keeps only that word (with the paper's end,
            // or alone when no paper is open) while the box waits, so a stop then has the next
            // start tell it and print nothing; it goes once the word is answered and logged.
            QString paperEnded;
            if (Prn_Mode == 1 && Inv_Head_Done == 1) {
                const QString number = w->Edit10->text().trimmed();
                w->Inv_End_Interrupted(Inv_OnLine_Open == 1, true);
                paperEnded = AfterSaveRules::linePaperEndedText(Inv_Kind == 0 ? number : QString());
            } else {
                QString markError;
                if (!TFPos_Shet::paper().markDueTold(tmp, &markError))
                    Log_Err_Quietly(QStringLiteral("%1 due record: %2").arg(salNo, markError));
            }
            if (tellUnprinted(salNo, AfterSaveRules::invoiceNumbersText(saleInvoiceNumbers(Sale_Snapshot(false))),
                              paperEnded, error))
                TFPos_Shet::paper().dropDue(tmp, date, w->Edit6->text(), w->Edit2->text());
        }
        // 5, 6. The label timer runs while the cashier answers the print choice; the drawer kick
        // it sends goes out whatever became of the copy.
        w->Cash_Queue(copied);
        {
            TFInputPRN dlg(w);
            TFPos_Shet::showModal(&dlg);
        }
        // A shutdown signal ended the print choice: the cashier chose nothing, and every
        // statement is refused from here on. The stored sale's invoice is left as it stands, with
        // its due record, for the next start to finish.
        if (Station_Ending)
            return;
        // 7. The invoice or receipt.
        using AfterSaveRules::InvoicePrint;
        const InvoicePrint how = AfterSaveRules::invoicePrint(
            w->Edit3->text(), Inst_Sale, La_Rel_Sal->text().trimmed().toLongLong(), Publ_Text(QStringLiteral("PO4")),
            w->Ed_Inv3_SW->currentText(), Inv_Kind);
        // A line-by-line paper this printing does not end (the kind or the invoice switch was
        // changed after its items were printed, or nothing is due) ends as an interrupted sale,
        // as a void ends it; the sale was stored with none of its numbers. A sale that put no item
        // on it (a head alone, or one left open by a held sale) leaves it only the head and the end.
        if (AfterSaveRules::lineInvoiceLeftOpen(Prn_Mode, Inv_Head_Done, how))
            w->Inv_End_Interrupted(Inv_OnLine_Open == 1);
        if (how != InvoicePrint::None && !copied) {
            // Left unprinted: the next sale starts an invoice of its own, and the field shows
            // the number after the ones this sale was stored with.
            Inv_End_Mode = 0;
            Inv_Prn_Busy = 0;
            Inv_Step = 0;
            Prn_Line_Count = 0;
            w->Edit10->setText(ShetLinks::nextInvoiceNo(w->Edit6->text(), w->Edit3->text()));
        } else if (how != InvoicePrint::None) {
            Inv_End_Mode = 1;
            Prn3_Writing = 0;
            if (how == InvoicePrint::Inv_Prin) {
                w->Inv_Prin();
            } else if (how == InvoicePrint::Inv_PrinLQ) {
                w->Inv_PrinLQ();
            } else {
                Prn3_Writing = 1;
                w->Inv_Prin3();
                Prn3_Writing = 0;
                w->Timer_Prin3->start();
            }
            Prn_Line_Count = 0;
        }
        // 8. Kitchen tickets: at once, or through the print-server companion.
        // The modes were read inside this sale's save; a sale stored without that read has
        // them read now, and a failed read is told (no ticket is left out unseen).
        QStringList modes = Kitchen_Modes;
        if (Kitchen_Modes_Sale != date + ' ' + salNo &&
            !AfterSaveRules::stationModes(DM->Database1(), &modes, &error)) {
            modes = QStringList(3, QStringLiteral("0"));
            const QString text =
                QStringLiteral("出單設定讀取失敗: %1 %2").arg(salNo, StationLink::inStationWords(error));
            Msg_Box(text);
            Log_Err_Quietly(QStringLiteral("%1 (%2)").arg(text, error));
        }
        const AfterSaveRules::TicketPlan plan =
            AfterSaveRules::ticketPlan(modes[0], modes[1], modes[2], Publ_Text(QStringLiteral("A14")));
        if (copied)
            for (int station : plan.printNow)
                w->Prn_Prin(station);
        // The row leaves the sale's due record in the transaction that writes it.
        const QString pubSalNo = w->Ed_Pub_Sal_No->text(), mchNo = w->Edit6->text();
        // A sale told unprinted (no copy) is told with its tickets to be written by hand: no row
        // has the companion print one more.
        if (copied && plan.queueServer &&
            !TFPos_Shet::paper().doneDue(
                tmp, InvoicePaper::DuePart::Server, nullptr, {},
                [&](QString* e) { return AfterSaveRules::queuePrintServer(tmp, date, salNo, pubSalNo, mchNo, e); },
                &error)) {
            Sys_Message(QStringLiteral("出單資料寫入失敗: ") + error);
            Log_Err_Quietly(QStringLiteral("%1 Bar_Prin: %2").arg(salNo, error));
        }
    }
    // 10, 11.
    w->bsSkinPageControl2->setCurrentWidget(w->bsSkinTabSheet5);
    if (Chg_Mode == 1)
        w->Timer_chg_app->start();
    // 12. The stored-value card stub.
    if (copied && cardInSale() && Stub_On != QLatin1String("N"))
        Prn_Stub(stubSale(this, w), Stub_Layout(),
                 [w, salNo] {
                     w->Edit10->setText(ShetLinks::nextInvoiceNo(w->Edit6->text(), w->Edit3->text(), salNo));
                 });
    // 13. Per-sale resets.
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Bal_New.clear();
    IC_Use_Amt = 0;
    IC_Bal_Prn = 0;
    Sal_Busy = 0;
    for (QLineEdit* e : {w->Edit13, w->Edit14, w->Edit15, w->Ed_Address, w->Ed_Phone, w->ED_MENE})
        e->clear();
    w->bsSkinPageControl3->setCurrentWidget(w->bsSkinTabSheet11);
    w->MAN_SALE->setText(QStringLiteral("N"));
    w->SHET_YN->setText(QStringLiteral("N"));
    // 14. Institution sale: back to the sale pair, then the hand-off to head office.
    bool handedOff = true;
    if (Inst_Sale == 1) {
        Inst_Sale = 0;
        w->Timer_chg->stop();
        w->fcImageBtn32->hide();
        Tab_Main = QStringLiteral("Loc_Main");
        Tab_Mast = QStringLiteral("Loc_Mast");
        handedOff = handOffInstitution(salNo);
    }
    // 15, 16. A failed hand-off was told; the nudge and the speech are left out for it.
    if (handedOff) {
        Vip_Card_Prefix.clear();
        const QString upload = QString::fromLatin1(Companion::OnLineUpload.windowClass);
        if (Host_Mode == QLatin1String("Y") && companions().isRunning(upload))
            companions().postKey(upload, QStringLiteral("F1"));
        if (Voice_On == QLatin1String("Y")) {
            const QString cash = AfterSaveRules::cashSpeech(w->ED_CASH->text());
            const QString change = AfterSaveRules::changeSpeech(w->Ed_Chg->text());
            if (!cash.isEmpty())
                Voice_Text = cash;
            if (!change.isEmpty())
                Voice_Text2 = change;
            w->Timer_Voice->start();
        }
    }
    // 17. Ready for the next sale, also after a failed hand-off, so nothing of this sale (a typed
    // allowance, its invoice kind, its change number) passes into the next one.
    w->Inv_Kind_Reset();
    w->GradBtn36->setText(QStringLiteral("不印"));
    w->Ed_Psale_sw->clear();
    Chg_Pub_No = w->Ed_Pub_Sal_No->text();
    DisTTT_Amt = QStringLiteral("0");
    if (Publ_Text(QStringLiteral("A95")) == QLatin1String("Y"))
        w->clearClick();
    Hold_Date.clear();
    Hold_Order.clear();
    w->bsSkinPageControl2->setCurrentWidget(w->bsSkinTabSheet5);
    Chg_Sal_No.clear();
    DisTTT_Fixed = 0;
}

bool TFPOS_Rcv::Save_Sale(bool cardApproved)
{
    if (!Save_Trans(cardApproved))
        return false;
    // The sale is stored: the card approval, top-up and deduction held for it are spent, so a
    // later settle never reuses them.
    Drop_Held_Payments();
    After_Save();
    return true;
}
