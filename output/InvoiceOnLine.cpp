#include "output/InvoiceOnLine.h"

#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "output/InvoicePrint.h"

#include <QSqlQuery>

QList<PrintQueue::Line> Inv_OnLine_Lines(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params,
                                         const std::function<QString()>& takeNumber, QString* error)
{
    QList<PrintQueue::Line> out;
    InvSale s = sale;
    auto take = [&] { s.nextInvNo = takeNumber(); };
    for (QString* part : {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7})
        part->clear();
    const bool ending = Inv_End_Mode > 0;
    // A paper is opened only for an invoice (the switch "Y"): it ends as one, its last page
    // breaking and its end carrying its number, whatever the switch came to since (a member
    // keyed at the payment).
    if (ending)
        s.invSwitch = QStringLiteral("Y");
    const int target = ending ? n : n - 1;
    if (Inv_Head_Done == 0) {
        // The first item opens the invoice: its head, and the number of its first page.
        InvoiceComposer c(s, params);
        c.head();
        out += c.take();
        Inv_Head_Done = 1;
        Inv_OnLine_Open = 0;
        Inv_Del_Done = 0;
        take();
    } else {
        if (Inv_Del_Done == 1) {
            // Every item had been deleted and the number given back: this invoice takes one again.
            take();
            Inv_Del_Done = 0;
        }
        s.lines = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), error);
        s.rules = Inv_Read_Rules(tmp, QStringLiteral("MMS_Data"), error);
        const QString ordNo = QStringLiteral("%1").arg(target, 2, 10, QLatin1Char('0'));
        for (const InvLine& l : s.lines) {
            if (l.Ord_No.trimmed() != ordNo || l.Prn_Code == QLatin1String("Y"))
                continue;
            if (Inv_Page == 0)
                Inv_Page = 1;  // an invoice left open before a restart goes on as page 1
            InvoiceComposer c(s, params);
            c.pageBreak(nullptr);
            QSqlQuery q(tmp);
            if (!execBound(q, QStringLiteral("UPDATE Pos_Data SET PRN_Code = 'Y' WHERE Ord_No = ?"), {l.Ord_No}, error))
                return out + c.take();
            c.itemBlock(l);
            out += c.take();
            Line_Co_Name = l.Co_Name;
            Inv_OnLine_Open = 1;
            break;
        }
    }
    if (ending) {
        InvoiceComposer c(s, params);
        c.end();
        out += c.take();
    }
    Inv_End_Mode = 0;
    // The page is full: the next page's number now, on every line not printed yet. A call that
    // ended the invoice has no next page, and takes no number for one.
    if (!ending && Prn_Line_Count >= params.pageLines && s.invSwitch == QLatin1String("Y") && params.invKind == 0
        && Inv_Next_Taken == 0) {
        take();
        QSqlQuery q(tmp);
        execBound(q, QStringLiteral("UPDATE Pos_Data SET Co_Name = ? WHERE PRN_Code = 'N'"), {s.nextInvNo}, error);
        Inv_Next_Taken = 1;
    }
    return out;
}

bool Inv_OnLine_Items_On_Paper() { return Prn_Mode == 1 && Inv_OnLine_Open == 1; }
