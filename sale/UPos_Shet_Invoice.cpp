// The sale screen's invoice printing after a save: the snapshot of the sale as the
// compositions read it, the two-part invoice or receipt and the three-part invoice into their
// print queues, the dot-matrix invoice as one spooler job, and the invoice numbers the save
// takes inside its transaction, one per printed page.
#include "sale/UPos_Shet.h"

#include "checkout/AfterSaveRules.h"
#include "checkout/SaleSnapshot.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/RawPrint.h"
#include "core/StationValues.h"
#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "output/DueParts.h"
#include "output/InvoiceLQ.h"
#include "output/InvoicePages.h"
#include "output/InvoicePaper.h"
#include "output/InvoicePrint.h"
#include "output/InvoicePrint3.h"
#include "output/InvoiceText.h"
#include "sale/ShetLinks.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

#include <algorithm>

namespace {

void tellQuietly(const QString& text)
{
    Msg_Box(text);
    try {
        Log_Err(text);
    } catch (const std::exception&) {
    }
}

// The routine that prints a stored sale's invoice; none for a voucher, whose save prints none.
AfterSaveRules::InvoicePrint invoicePrintOf(const SaleSnapshot& snap)
{
    if (Vou_Mode == 1)
        return AfterSaveRules::InvoicePrint::None;
    return AfterSaveRules::invoicePrint(snap.Edit3, Inst_Sale, InvText::whole(snap.La_Rel_Sal),
                                        Publ_Text(QStringLiteral("PO4")), snap.Ed_Inv3_SW, Inv_Kind);
}

}  // namespace

InvoicePaper& TFPos_Shet::paper() { return InvoicePaper::station(); }

PaperRoll TFPos_Shet::paperRoll()
{
    // A paper is opened only for an invoice: its numbers are the roll's whatever the switch
    // came to since.
    const QString yes = QStringLiteral("Y");
    PaperRoll r;
    r.next = [this, yes] {
        // Read only and quiet: the take that follows tells what there is to tell.
        const int outMsg = std::exchange(Inv_Out_Msg, 0);
        const QString voice = std::exchange(Voice_On, QStringLiteral("N"));
        Inv_Step = 0;
        QString no;
        try {
            no = Get_InvNo(Edit6->text(), yes);
        } catch (const std::exception&) {
        }
        Inv_Out_Msg = outMsg;
        Voice_On = voice;
        return no;
    };
    r.take = [this, yes] {
        Inv_Step = 1;
        Edit10->setText(ShetLinks::nextInvoiceNo(Edit6->text(), yes));
        return Edit10->text();
    };
    r.giveBack = [this, yes] {
        Inv_Step = 9;
        Edit10->setText(ShetLinks::nextInvoiceNo(Edit6->text(), yes));
    };
    return r;
}

InvSale TFPos_Shet::invoiceSale() const
{
    InvSale s;
    s.date = Edit1->text();
    s.salNo = Edit2->text();
    s.invSwitch = Edit3->text();
    s.cashier = Edit4->text();
    s.mchNo = Edit6->text();
    s.time = Edit7->text();
    s.nextInvNo = Edit10->text();
    s.buyerNo = Edit11->text();
    s.memberCode = Edit13->text();
    s.memberDisc = Edit15->text();
    s.saleAmt = Ed_Sal_Amt->text();
    s.accTot = Ed_AccTOT->text();
    s.theaAmt = ED_THEA_AMT->text();
    s.pubSalNo = Ed_Pub_Sal_No->text();
    s.pointCash = ED_POINT_CASH->text();
    s.inv3Mode = ED_Inv3_Mode->currentText();
    s.inv3ModeName = ED_Inv3_Mode_Name->text();
    s.vipPoint = Vip_Point;
    s.pointAmt = QString::number(Point_Amt);
    s.icBalNew = IC_Bal_New;
    s.lineNo = Line_No;
    if (const TFPOS_Rcv* r = FPOS_Rcv) {
        s.visaNo = r->La_Visa_No->text();
        InvTenders& t = s.tenders;
        t.cash = r->La_Cash->text();
        t.discount = r->La_DisCount->text();
        t.allowance = r->La_DisTTT->text();
        t.cashGift = r->La_Cash_Give->text();
        t.card = r->La_Visa->text();
        t.cardMode = r->La_Visa_Mode->text();
        t.coupon = r->La_DisRol->text();
        t.gift = r->La_Give->text();
        t.storedValue = r->La_PdcShet->text();
        t.onAccount = r->La_N_RECAMT->text();
        t.consumer = r->La_Consumer->text();
        t.pointCash = r->La_POINT_CASH->text();
        t.change = r->La_Change->text();
    }
    return s;
}

// The saved sale as the print copy holds it (what the save committed).
InvSale TFPos_Shet::savedInvoiceSale(QString* error) const
{
    InvSale s = invoiceSale();
    QString e1, e2;
    s.lines = Inv_Read_Lines(DM->Tmp_Database(), QStringLiteral("Pos_Data1"), &e1);
    s.rules = Inv_Read_Rules(DM->Tmp_Database(), QStringLiteral("MMS_Data1"), &e2);
    s.saleLineCount = int(s.lines.size());
    if (error)
        *error = e1.isEmpty() ? e2 : e1;
    return s;
}

void TFPos_Shet::queueInvoice(const char* table, const QList<PrintQueue::Line>& lines)
{
    // The lines of a stored sale's invoice go out with its due record removed, in one
    // transaction: a stop before leaves the record for the next start, a stop after leaves none.
    QString error;
    if (!paper().queueWithDue(DM->Tmp_Database(), table, lines, &error))
        tellQuietly(QStringLiteral("發票列印資料存檔失敗: %1 %2").arg(Edit2->text(), error));
}

void TFPos_Shet::nextInvoiceNo()
{
    Inv_Step = 0;
    // Read after the sale's save: a failed read is logged with the stored sale's number.
    Edit10->setText(ShetLinks::nextInvoiceNo(Edit6->text(), Edit3->text(), Edit6->text() + Edit2->text()));
}

void TFPos_Shet::Inv_Prin()
{
    if (Inv_Prin_Hook) {
        Inv_Prin_Hook();
        paper().doneDue(DM->Tmp_Database(), InvoicePaper::DuePart::Invoice, nullptr, {}, {}, nullptr);
        return;
    }
    QString error;
    const InvSale s = savedInvoiceSale(&error);
    if (!error.isEmpty())
        tellQuietly(QStringLiteral("發票列印資料讀取失敗: %1 %2").arg(Edit2->text(), error));
    if (Prn_Mode == 1) {
        // Line by line the paper ends: the lines not on it, the differences, the end block.
        if (!paper().endSettled(DM->Tmp_Database(), s, Inv_Params(), paperRoll(), &error))
            tellQuietly(QStringLiteral("發票列印資料存檔失敗: %1 %2").arg(Edit2->text(), error));
    } else {
        RollState own;
        queueInvoice(PrintQueue::First, InvoiceComposer(s, Inv_Params(), own).invoice());
    }
    nextInvoiceNo();
}

void TFPos_Shet::Inv_Prin3()
{
    if (Inv_Prin3_Hook) {
        Inv_Prin3_Hook();
        paper().doneDue(DM->Tmp_Database(), InvoicePaper::DuePart::Invoice, nullptr, {}, {}, nullptr);
        return;
    }
    QString error;
    const InvSale s = savedInvoiceSale(&error);
    if (!error.isEmpty())
        tellQuietly(QStringLiteral("發票列印資料讀取失敗: %1 %2").arg(Edit2->text(), error));
    queueInvoice(PrintQueue::Three, ThreePartComposer(s, Inv_Params()).invoice());
    // The save took this invoice's numbers: the field shows the next one.
    nextInvoiceNo();
}

void TFPos_Shet::Inv_PrinLQ()
{
    if (Inv_PrinLQ_Hook) {
        Inv_PrinLQ_Hook();
        paper().doneDue(DM->Tmp_Database(), InvoicePaper::DuePart::Invoice, nullptr, {}, {}, nullptr);
        return;
    }
    QString error;
    const InvSale s = savedInvoiceSale(&error);
    if (!error.isEmpty())
        tellQuietly(QStringLiteral("發票列印資料讀取失敗: %1 %2").arg(Edit2->text(), error));
    const QByteArray job = DotMatrixComposer(s, Inv_Params()).invoice();
    // A refused job is shown and logged; the print state is reset whatever the spooler said,
    // so the next sale does not start inside this one's invoice.
    Prn_Raw_Report(LQ_Printer, QStringLiteral("123"), job);
    Inv_End_Mode = 0;
    Inv_Prn_Busy = 0;
    // The job went to the spooler (no queue to share a transaction with): a stop between the
    // job and this removal prints it once more at the next start.
    paper().doneDue(DM->Tmp_Database(), InvoicePaper::DuePart::Invoice, nullptr, {}, {}, nullptr);
    nextInvoiceNo();
}

InvSale TFPos_Shet::snapshotInvoiceSale(const SaleSnapshot& snap) const
{
    InvSale s = invoiceSale();
    s.invSwitch = snap.Edit3;
    for (const SaleRecord& r : snap.lines)
        s.lines << Inv_Line_Of([&r](const char* name) { return r.text(QString::fromLatin1(name)); });
    for (const SaleRecord& r : snap.promotions)
        s.rules << InvRule{r.text(QStringLiteral("masterbillid")), r.text(QStringLiteral("A_Qty")),
                           r.text(QStringLiteral("B_Price"))};
    s.saleLineCount = int(s.lines.size());
    return s;
}

QString TFPos_Shet::Inv_Take(SaleSnapshot& snap)
{
    using AfterSaveRules::InvoicePrint;
    const InvoicePrint how = invoicePrintOf(snap);
    const auto unnumbered = [&snap] {
        for (SaleRecord& r : snap.lines)
            r.set(QStringLiteral("Co_Name"), QString());
    };
    // A line-by-line paper this sale's printing does not end goes off as an interrupted sale
    // after the save: its numbers stay on it alone. The sale keeps only a number its own
    // printing takes below.
    if (AfterSaveRules::lineInvoiceLeftOpen(Prn_Mode, Inv_Head_Done, how))
        unnumbered();
    if (how == InvoicePrint::None) {
        // A sale that prints no invoice (a voucher, hand-written, a kind printed apart, the
        // switch off) takes no number from the roll: the number its lines were entered under is
        // the one the roll hands the next sale, so it is stored with none.
        unnumbered();
        return {};
    }
    if (how == InvoicePrint::Inv_PrinLQ && InvText::whole(snap.Ed_AccTOT) <= 0) {
        // The dot-matrix head prints blanks for the number of a sale with nothing due: no
        // number goes on the paper, so none leaves the roll and none is stored with the lines.
        unnumbered();
        return {};
    }
    if (how == InvoicePrint::Inv_Prin3 && Inv_Kind != 2) {
        // The three-part form prints its number only on the three-part printer (A10 2); on any
        // other printer kind it goes out without one, so it takes and stores none.
        unnumbered();
        return {};
    }
    // The roll is only used where the number dispenser acts; receipts take nothing.
    const bool rollInUse = Inv_Port != 0 && snap.Edit3 == QLatin1String("Y")
                           && (Inv_Kind == 0 || Inv_Kind == 2 || Inv_Kind == 3);
    if (!rollInUse)
        return {};
    InvDoc doc = InvDoc::Roll;
    const bool lineByLine = how == InvoicePrint::Inv_Prin && Prn_Mode == 1;
    if (how == InvoicePrint::Inv_Prin) {
        if (Inv_Kind != 0)
            return {};
    } else {
        doc = how == InvoicePrint::Inv_PrinLQ ? InvDoc::DotMatrix : InvDoc::ThreePart;
    }
    InvSale s = snapshotInvoiceSale(snap);
    // Line by line, the numbers of the pages on the paper were taken as they opened; the settle
    // takes those of the pages it opens itself (lines keyed while the switch was off are
    // printed at once then, over one page or more).
    const QString refusal = lineByLine ? Inv_Take_Line_Pages(s, Inv_Params(), paper().roll(), paper().headNo(), paper().aheadNo())
                                       : Inv_Take_Pages(doc, s, Inv_Params());
    if (!refusal.isEmpty())
        return refusal;
    for (int i = 0; i < snap.lines.size() && i < s.lines.size(); ++i)
        snap.lines[i].set(QStringLiteral("Co_Name"), s.lines.at(i).Co_Name);
    return {};
}

namespace {

// What the after-save of a stored sale owes it beside its invoice, as the save read it: the
// kitchen tickets printed at the till, the print-server row and the cup labels. A voucher is
// owed none of them.
QJsonObject owedParts(const SaleSnapshot& snap, const QStringList& modes, const QString& coupons)
{
    QJsonObject owed;
    if (Vou_Mode == 1)
        return owed;
    const auto at = [&modes](int i) { return i < modes.size() ? modes.at(i) : QStringLiteral("0"); };
    const AfterSaveRules::TicketPlan plan = AfterSaveRules::ticketPlan(at(0), at(1), at(2), Publ_Text(QStringLiteral("A14")));
    if (!plan.printNow.isEmpty()) {
        QList<KitchenTicket::Line> lines;
        for (const SaleRecord& r : snap.lines)
            lines << KitchenTicket::Line{r.text(QStringLiteral("Pdc_No")),   r.text(QStringLiteral("PRN_OK")),
                                         r.text(QStringLiteral("Sal_Qty")),  r.text(QStringLiteral("Sal_Code")),
                                         r.text(QStringLiteral("Temp_No")),  r.text(QStringLiteral("Taste"))};
        const KitchenTicket::Head head{snap.Edit1, snap.Edit2, snap.Edit7, coupons, snap.Edit16,
                                       snap.Edit6, snap.Edit4, Inv_Page};
        owed.insert("tickets", DueParts::ticketsPart(plan.printNow, head, lines));
    }
    if (plan.queueServer)
        owed.insert("server", QJsonObject{{"pubSalNo", snap.Ed_Pub_Sal_No}});
    bool ok = false;
    const int port = Tag_Port.trimmed().toInt(&ok);
    if (ok && port >= 1 && port <= 4) {
        DueParts::LabelSale labels;
        for (const SaleRecord& r : snap.lines)
            labels.lines << CupLabel::SaleLine{
                r.text(QStringLiteral("Sal_date")), r.text(QStringLiteral("Sal_No")),  r.text(QStringLiteral("Ord_No")),
                r.text(QStringLiteral("Pdc_No")),   r.text(QStringLiteral("Prn_Qty")), r.text(QStringLiteral("PRN_OK")),
                r.text(QStringLiteral("Tag_PRN")),  r.text(QStringLiteral("Taste")),   r.text(QStringLiteral("Temp_No")),
                r.text(QStringLiteral("U_Price")),  r.text(QStringLiteral("CALORIE_ADD")),
                r.text(QStringLiteral("PRN_YN"))};
        labels.takeType = snap.Take_Type;
        labels.changedSale = snap.Chg_Sal_No;
        labels.date = snap.Edit1;
        labels.salNo = snap.Edit2;
        labels.mch = snap.Edit6;
        owed.insert("labels", DueParts::labelsPart(labels));
    }
    return owed;
}

}  // namespace

QString TFPos_Shet::recordDueInvoice(const SaleSnapshot& snap, qint64 transactionId, const QStringList& modes)
{
    using AfterSaveRules::InvoicePrint;
    const InvoicePrint how = invoicePrintOf(snap);
    InvSale s = snapshotInvoiceSale(snap);
    const QString road = how == InvoicePrint::None        ? QString()
                         : how == InvoicePrint::Inv_Prin  ? QStringLiteral("Inv_Prin")
                         : how == InvoicePrint::Inv_Prin3 ? QStringLiteral("Inv_Prin3")
                                                          : QStringLiteral("Inv_PrinLQ");
    QString error;
    if (!paper().recordDue(DM->Tmp_Database(), s, road, snap.Tab_Main, transactionId,
                           owedParts(snap, modes, Edit12->text()), &error))
        return QStringLiteral("發票狀態寫入失敗: ") + error;
    return {};
}

bool TFPos_Shet::finishEarlierSale()
{
    QString error;
    if (paper().finishOthersDue(DM->Tmp_Database(), Inv_Params(), paperRoll(), &error))
        return true;
    tellQuietly(QStringLiteral("前筆銷售的發票尚未能結束: %1").arg(error));
    return false;
}

bool TFPos_Shet::readyForSettle()
{
    QString error;
    if (paper().readyForSettle(DM->Tmp_Database(), Inv_Params(), paperRoll(), &error))
        return true;
    // Nothing of this sale is taken yet (no number, no payment): F10 again once the disk takes
    // the earlier sale's end.
    Msg_Box(QStringLiteral("前筆銷售的發票尚未能結束, 本筆尚未結帳.\r"
                           "請排除問題後再按 [F10] 結帳.\r\r原因: %1\r\r請按 [Enter] 鍵繼續.")
                .arg(error));
    Log_Err_Quietly(QStringLiteral("%1 %2: 前筆發票未能結束, 結帳未開始: %3").arg(Edit1->text(), Edit6->text() + Edit2->text(), error));
    return false;
}

void TFPos_Shet::Inv_Prin_OnLine(int lineNo)
{
    if (Inv_Prin_OnLine_Hook) {
        Inv_Prin_OnLine_Hook(lineNo);
        return;
    }
    QString error;
    if (!paper().printLine(DM->Tmp_Database(), lineNo, invoiceSale(), Inv_Params(), paperRoll(), &error))
        tellQuietly(QStringLiteral("逐筆列印資料讀寫失敗: %1 %2").arg(Edit2->text(), error));
}

void TFPos_Shet::Inv_End_Interrupted(bool withNewest, bool invoiceEnds)
{
    if (Inv_Prin_OnLine_Hook) {
        // The seam stands for the printing: the interrupted end is its end request 2.
        Inv_End_Mode = 2;
        Inv_Prin_OnLine_Hook(withNewest ? Line_No : 0);
        Inv_End_Mode = 0;
        return;
    }
    QString error;
    if (!paper().endInterrupted(DM->Tmp_Database(), withNewest ? Line_No : 0, invoiceSale(), Inv_Params(),
                                paperRoll(), &error, invoiceEnds))
        tellQuietly(QStringLiteral("逐筆列印資料讀寫失敗: %1 %2").arg(Edit2->text(), error));
}

bool TFPos_Shet::printsLineByLine() const
{
    // A voucher is stored with no invoice and its save prints none: it never ends a paper, so it
    // opens none.
    return Vou_Mode != 1 &&
           AfterSaveRules::printsLineByLine(Prn_Mode, Edit3->text(), Inst_Sale, Ed_Inv3_SW->currentText(), Inv_Kind);
}

void TFPos_Shet::Inv_Prin_Loaded()
{
    // A sale on a head of its own has each line but the newest on the paper already; one that
    // is not settled line by line opens no head, nor goes under one left open before it. A
    // stored sale left on the screen is not an open sale.
    if (Sal_New == 1 || (paper().headOpen() && m_saleOnPaper && !paper().givenBack()) || !printsLineByLine())
        return;
    const auto fail = [this](const QString& error) {
        tellQuietly(QStringLiteral("逐筆列印資料讀寫失敗: %1 %2").arg(Edit2->text(), error));
    };
    QSqlQuery q(DM->Tmp_Database());
    QList<int> ordNos;
    QString error;
    if (!execBound(q, QStringLiteral("SELECT Ord_No FROM Pos_Data ORDER BY LENGTH(Ord_No), Ord_No"), {}, &error))
        return fail(error);
    while (q.next())
        ordNos << q.value(0).toString().trimmed().toInt();
    q.finish();
    if (ordNos.isEmpty())
        return;
    // The head (when none is open) gives every line not printed its number.
    Inv_End_Mode = 0;
    Inv_Prin_OnLine(ordNos.first());
    m_saleOnPaper = true;
    for (qsizetype i = 0; i + 1 < ordNos.size(); ++i) {
        Inv_End_Mode = 0;
        Inv_Prin_OnLine(ordNos.at(i) + 1);
    }
}

bool TFPos_Shet::headNumberOwed() const
{
    return Sal_New == 0 && printsLineByLine() && paper().headOpen() && paper().givenBack();
}

void TFPos_Shet::showInvoiceNo()
{
    // Only a number taken for a head still open is kept: once its items were all deleted the
    // number went back to the roll, and a failed take kept none.
    const InvoicePaper& p = paper();
    const bool headOpen = Prn_Mode == 1 && p.headOpen() && !p.givenBack() && !p.headNo().isEmpty() &&
                          p.headNo() != QLatin1String("error");
    Edit10->setText(headOpen ? p.headNo() : ShetLinks::nextInvoiceNo(Edit6->text(), Edit3->text()));
}
