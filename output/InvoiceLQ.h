#pragma once
// The wide dot-matrix invoice: the whole saved sale as one byte string for one raw spooler
// job, with page heads that carry the page's own invoice number and check code, the items with
// their remarks on the same line, and a totals area with the total in Chinese capitals.
#include "output/InvoiceSale.h"

#include <QByteArray>
#include <QList>

#include <utility>

class DotMatrixComposer {
public:
    DotMatrixComposer(InvSale sale, InvParams params);

    // Inv_PrinLQ's job text. Sets LQ_Page_Total to the pages it prints.
    QByteArray invoice();
    // The page each sale line is printed on (from 1), 0 for a line not printed; known before
    // anything is composed.
    const QList<int>& linePages() const { return pages; }
    int pageTotal() const { return total; }
    // The job's own head state (its Inv_Head_Done): set by invoice(), cleared by its end. The
    // line-by-line roll paper's state is not this form's.
    bool headOpen() const { return headDone; }

private:
    void line(const QByteArray& content, bool init = true);
    void head();
    void filler();  // Inv_Prin_EndLQ_LF
    void end();     // Inv_Prin_EndLQ
    QByteArray remarks(const InvLine& r) const;  // Inv_Prin_DIS

    const InvSale s;
    const InvParams p;
    QByteArray out;
    QList<int> pages;
    int total = 0;
    bool headDone = false;
};
