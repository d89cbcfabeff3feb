#pragma once
// The line-by-line invoice: while a sale is entered, the head goes to the paper with the first
// item and each item when the next one starts, so the newest item can still change. Invoice
// numbers are taken as pages open. Writes the printed mark and the page numbers of the open
// sale's lines (scratch table Pos_Data) and returns the queue lines to print.
#include "output/InvoiceSale.h"
#include "output/PrintQueue.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// Inv_Prin_OnLine for the newest line n: prints line n - 1 (n itself with an end request,
// Inv_End_Mode above 0), the head and its number when no invoice is open, the end block with
// an end request, and takes the next page's number ahead when the page is full (never in a
// call that ends the invoice). takeNumber takes one number from the roll and returns it (what
// Edit10 then shows); sale holds the fields and Edit10 as it stands. On a scratch-table error
// *error is set and the lines composed so far are returned.
QList<PrintQueue::Line> Inv_OnLine_Lines(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params,
                                         const std::function<QString()>& takeNumber, QString* error);

// Whether items of the open sale are on a line-by-line paper not ended yet (print mode 1, an
// item printed). Whatever the invoice switch came to since, a hold or a void of the sale ends
// that paper, and the keys that start a new sale over it are refused.
bool Inv_OnLine_Items_On_Paper();
