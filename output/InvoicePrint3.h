#pragma once
// The three-part (and printed electronic) invoice on the second invoice printer, as lines of
// its print queue: a head per form, the items (or one content line), page breaks, and the
// totals area with up to three tender lines beside net sales, tax and total.
#include "output/InvoiceSale.h"
#include "output/PrintQueue.h"

#include <QList>

#include <utility>

class ThreePartComposer {
public:
    ThreePartComposer(InvSale sale, InvParams params) : s(std::move(sale)), p(std::move(params)) {}

    // Inv_Prin3: the head, every line of the sale (or the content line of content modes 2 to 5),
    // the totals area when Inv_End_Mode asks for it.
    QList<PrintQueue::Line> invoice();
    // The page (Inv_Page) each sale line was printed on, 0 for a line not printed.
    const QList<int>& linePages() const { return pages; }

    void head();  // Inv_Prin_Head3
    void end();   // Inv_Prin_End3
    // The form's own head state (its Inv_Head_Done): set by invoice(), cleared by end(). The
    // line-by-line roll paper's state is not this form's.
    bool headOpen() const { return headDone; }

private:
    void line(const QByteArray& content);
    void item(const InvLine& line);

    const InvSale s;
    const InvParams p;
    QList<PrintQueue::Line> out;
    QList<int> pages;
    bool headDone = false;
};

// Inv_Prin_chg: the next free tender slot of Prn_End1..3; a fourth text replaces the third.
void Inv_Prin_chg(const QString& text);
