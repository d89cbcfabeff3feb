#pragma once
// The printed list of invoice number ranges of a day or a shift. A number is the two-letter
// track and eight digits; its head is the first seven characters, its roll key "1" to "4" the
// quarter of the thousand its last three digits fall in (rolls of 250 numbers). A roll's line
// shows the first number met and the last three digits of the last number met, in sale order
// (not the lowest and highest), with how many numbers of the roll were met.
#include "reports/ReportLines.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

struct InvRange {
    QString Inv_S;    // head: track and first five digits
    QString Inv_Key;  // roll key "1" to "4"
    QString sData;    // last three digits of the first number met
    QString eData;    // last three digits of the last number met after the first; empty for one
    int iQty = 0;
    bool operator==(const InvRange&) const = default;
};

// The ranges of numbers given in sale order, in (head, roll key) order. A number met again
// (a sale's lines all carry its number) counts once; empty numbers are skipped.
QList<InvRange> invoiceRanges(const QStringList& numbersInSaleOrder);

// A blank line, "起-迄發票..", one line per range and a dash line; nothing when there is none.
void appendInvoiceRanges(ReportLines& out, const QList<InvRange>& ranges);

// What the ranges cover: the day of a register (selector "5" and "7") or, for "9", one
// cashier's shift of it.
struct InvRangeSelection {
    QString selector;
    QString salDate, mchNo, manCode, classNo;
};

// The invoice numbers of the selection in sale order, each once per sale: the lines of Loc_Mast
// whose header in Loc_Main has the invoice switch "Y" and the two-part kind "7". false + *error on a
// database error.
bool invoiceNumbers(QSqlDatabase db, const InvRangeSelection& sel, QStringList* out, QString* error);

// Keeps the ranges of the last call in the scratch table Inv_Prin (emptied first).
bool storeInvoiceRanges(QSqlDatabase tmp, const QList<InvRange>& ranges, QString* error);

// What the report window's Inv_S_E does: reads the numbers of the selection, keeps their
// ranges in Inv_Prin and appends them; false with r.error set on a database error.
bool printInvoiceRanges(QSqlDatabase db, QSqlDatabase tmp, const InvRangeSelection& sel, ReportLines& r);
