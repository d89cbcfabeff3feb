#pragma once
// The two-part invoice and the receipt on the first invoice printer, as lines of its print
// queue: the head, one block per item, page breaks on invoice rolls and the end block. The
// line-by-line invoice uses the same pieces. The print state lives in core/Globals.h
// (Inv_Page, Prn_Line_Count, Inv_Head_Done, Line_Co_Name, Prn_Part1..7 ...).
#include "output/InvoiceSale.h"
#include "output/PrintQueue.h"

#include <QList>

#include <utility>

// The remark lines of an item (promotion, mix-and-match, allowance, discount, stamp) into
// parts[2..5], the places Prn_Part3..6 hold; returns how many lines they count (a promotion
// remark whose place mix-and-match took still counts).
int Inv_Remarks(const InvLine& line, const QList<InvRule>& rules, const InvParams& p, QByteArray parts[7]);

class InvoiceComposer {
public:
    InvoiceComposer(InvSale sale, InvParams params) : s(std::move(sale)), p(std::move(params)) {}

    // Inv_Prin's composition of the whole saved sale: a head (print mode 0), the blocks of the
    // lines not printed yet, the end block when Inv_End_Mode asks for it. Leaves the next
    // invoice number to the caller.
    QList<PrintQueue::Line> invoice();

    void head();      // Inv_Prin_Head
    void headEnd();   // Inv_Prin_Head_End
    void end();       // Inv_Prin_End (Inv_End_Mode 2: the end of an interrupted sale)
    // The page break before an item block; true when the page broke. newPageNo, when given,
    // becomes Line_Co_Name after the break (line by line). A break uses the number taken
    // ahead for the new page: Inv_Next_Taken goes back to 0.
    bool pageBreak(const QString* newPageNo);
    // Composes the item block into Prn_Part1..7 and queues it (Inv_Prin_Pub).
    void itemBlock(const InvLine& line);
    void pub();

    QList<PrintQueue::Line> take() { return std::exchange(out, {}); }
    // After invoice(): the page (Inv_Page) each sale line was printed on, 0 for a line skipped.
    const QList<int>& linePages() const { return pages; }

private:
    void line(const QByteArray& content);
    void command(const QByteArray& bytes);
    QByteArray amount8(qint64 v) const;
    QString acquirerLabel() const;

    const InvSale s;
    const InvParams p;
    QList<PrintQueue::Line> out;
    QList<int> pages;
};
