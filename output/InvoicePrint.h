#pragma once
// The two-part invoice and the receipt on the first invoice printer, as lines of its print
// queue: the head, one block per item, page breaks on invoice rolls and the end block. The
// line-by-line invoice uses the same pieces. The paper's state (page, lines, numbers, sums) is
// the RollState the composer is given; the item parts go through Prn_Part1..7 as before.
#include "output/InvoiceSale.h"
#include "output/PrintQueue.h"
#include "output/RollState.h"

#include <QList>

#include <utility>

// The remark lines of an item (promotion, mix-and-match, allowance, discount, stamp) into
// parts[2..5], the places Prn_Part3..6 hold; returns how many lines they count (a promotion
// remark whose place mix-and-match took still counts).
int Inv_Remarks(const InvLine& line, const QList<InvRule>& rules, const InvParams& p, QByteArray parts[7]);

class InvoiceComposer {
public:
    // Composes onto state, which the composition changes as the paper goes.
    InvoiceComposer(InvSale sale, InvParams params, RollState& state)
        : s(std::move(sale)), p(std::move(params)), st(state)
    {
    }

    // Inv_Prin's composition of the whole saved sale: a head (print mode 0), the blocks of the
    // lines not printed yet, the end block when Inv_End_Mode asks for it. Leaves the next
    // invoice number to the caller.
    QList<PrintQueue::Line> invoice();

    void head();      // Inv_Prin_Head
    void headEnd();   // Inv_Prin_Head_End
    void end();       // Inv_Prin_End (Inv_End_Mode 2: the end of an interrupted sale)
    // The page break before an item block; true when the page broke. newPageNo, when given,
    // becomes Line_Co_Name after the break (line by line). A break uses the number taken
    // ahead for the new page: the state's nextTaken goes back to false.
    bool pageBreak(const QString* newPageNo);
    // Composes the item block into Prn_Part1..7 and queues it (Inv_Prin_Pub).
    void itemBlock(const InvLine& line);
    // A printed line's amount changed after it went on the paper (a promotion completed by a
    // later item, a topping or another size on a printed cup): a line of its own with the signed
    // difference in the amount column and the line's tax mark, counted in the paper's sums under
    // the line's tax kind. With named, the line names the line's product as it is now (a cup
    // changed to another size).
    void difference(const InvLine& line, qint64 amount, bool named = false);
    void pub();

    QList<PrintQueue::Line> take() { return std::exchange(out, {}); }
    // After invoice(): the page each sale line was printed on, 0 for a line skipped.
    const QList<int>& linePages() const { return pages; }

private:
    void line(const QByteArray& content);
    void command(const QByteArray& bytes);
    QByteArray amount8(qint64 v) const;
    QString acquirerLabel() const;

    const InvSale s;
    const InvParams p;
    RollState& st;
    QList<PrintQueue::Line> out;
    QList<int> pages;
};
