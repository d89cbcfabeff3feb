#pragma once
// What a composition of the invoice roll reads and changes as it goes: whether a head is on
// the paper, its page and the lines printed on that page, the number the open page prints, whether
// the next page's number was taken ahead, and the sums of what the paper lists. The line-by-line
// paper's owner (InvoicePaper) keeps the one of the open paper; a whole invoice is composed on a
// fresh one of its own.
#include <QString>

struct RollState {
    bool headOpen = false;
    int page = 0;
    int lineCount = 0;
    QString coName;          // the number the open page prints at its break or end
    bool nextTaken = false;  // the next page's number was taken ahead
    qint64 taxed = 0;        // taxable amounts listed (items and differences)
    qint64 free = 0;         // tax-free amounts listed
    qint64 health = 0;       // health surcharge of the items listed
    bool operator==(const RollState&) const = default;
};
