#include "output/InvoicePages.h"

#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "output/InvoiceLQ.h"
#include "output/InvoicePrint.h"
#include "output/InvoicePrint3.h"

#include <stdexcept>

namespace {

// The registers the three-part and dot-matrix compositions change (their page, lines and page
// number, the item and tender parts), copied and put back. The roll's paper state is no global:
// its dry run composes onto a copy of the state it is given.
struct FormRegistersCopy {
    int page = Inv_Page, lines = Prn_Line_Count, busy = Inv_Prn_Busy, endMode = Inv_End_Mode, step = Inv_Step,
        lqTotal = LQ_Page_Total;
    QString coName = Line_Co_Name, p1 = Prn_Part1, p2 = Prn_Part2, p3 = Prn_Part3, p4 = Prn_Part4, p5 = Prn_Part5,
            p6 = Prn_Part6, p7 = Prn_Part7, e1 = Prn_End1, e2 = Prn_End2, e3 = Prn_End3;

    ~FormRegistersCopy()
    {
        Inv_Page = page;
        Prn_Line_Count = lines;
        Inv_Prn_Busy = busy;
        Inv_End_Mode = endMode;
        Inv_Step = step;
        LQ_Page_Total = lqTotal;
        Line_Co_Name = coName;
        Prn_Part1 = p1;
        Prn_Part2 = p2;
        Prn_Part3 = p3;
        Prn_Part4 = p4;
        Prn_Part5 = p5;
        Prn_Part6 = p6;
        Prn_Part7 = p7;
        Prn_End1 = e1;
        Prn_End2 = e2;
        Prn_End3 = e3;
    }
};

}  // namespace

QList<int> Inv_Line_Pages(InvDoc doc, const InvSale& sale, const InvParams& params, const RollState& paper)
{
    const FormRegistersCopy keep;
    Inv_End_Mode = 1;
    RollState roll = paper;
    const int first = doc == InvDoc::Roll ? roll.page : Inv_Page;
    QList<int> pages;
    switch (doc) {
    case InvDoc::Roll: {
        InvoiceComposer c(sale, params, roll);
        c.invoice();
        pages = c.linePages();
        break;
    }
    case InvDoc::ThreePart: {
        ThreePartComposer c(sale, params);
        c.invoice();
        pages = c.linePages();
        break;
    }
    case InvDoc::DotMatrix:
        return DotMatrixComposer(sale, params).linePages();
    }
    // The roll and the three-part form count their pages on from the sale's earlier heads.
    for (int& p : pages)
        if (p > 0)
            p -= first;
    return pages;
}

namespace {

int pageCount(const QList<int>& pages)
{
    int count = 0;
    for (int p : pages)
        count = qMax(count, p);
    return count;
}

// Appends count numbers taken from the roll to *numbers; the refusal that must fail the save.
QString takeNumbers(int count, QStringList* numbers)
{
    const QString refused = QStringLiteral("<發票異常>.. 不可結帳\r\r");
    const QString enter = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");
    try {
        for (int i = 0; i < count; ++i) {
            const InvTaken t = Inv_Take_Core();
            if (t.status == InvTaken::UsedUp)
                return refused + QStringLiteral("發票已用完.<請換發票>...") + enter;
            if (t.status == InvTaken::NoRoll)
                return refused + QStringLiteral("機器之發票 <未設定>...") + enter;
            *numbers << t.number;
        }
    } catch (const std::exception& e) {
        return refused + QString::fromUtf8(e.what()) + enter;
    }
    return {};
}

}  // namespace

QString Inv_Take_Pages(InvDoc doc, InvSale& sale, const InvParams& params)
{
    const QList<int> pages = Inv_Line_Pages(doc, sale, params, RollState());
    const int count = pageCount(pages);
    QStringList numbers;
    if (const QString refusal = takeNumbers(count, &numbers); !refusal.isEmpty())
        return refusal;
    for (int i = 0; i < sale.lines.size() && count > 0; ++i) {
        const int p = pages.value(i);
        sale.lines[i].Co_Name = numbers.at((p > 0 ? p : count) - 1);
    }
    return {};
}

QString Inv_Take_Line_Pages(InvSale& sale, const InvParams& params, const RollState& paper, const QString& openHeadNo,
                            const QString& takenAhead)
{
    const QList<int> pages = Inv_Line_Pages(InvDoc::Roll, sale, params, paper);
    const int count = pageCount(pages);
    QStringList numbers;
    if (count > 0 && !takenAhead.isEmpty())
        numbers << takenAhead;
    if (const QString refusal = takeNumbers(count - int(numbers.size()), &numbers); !refusal.isEmpty())
        return refusal;
    // A line the settle prints on the page already open takes that page's number (a recalled line
    // comes back with the number of its held sale's paper).
    const QString open = paper.coName.isEmpty() ? openHeadNo : paper.coName;
    for (int i = 0; i < sale.lines.size(); ++i) {
        if (const int p = pages.value(i); p > 0)
            sale.lines[i].Co_Name = numbers.at(p - 1);
        else if (sale.lines.at(i).Prn_Code != QLatin1String("Y") && paper.headOpen && !open.isEmpty())
            sale.lines[i].Co_Name = open;
    }
    return {};
}
