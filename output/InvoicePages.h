#pragma once
// Which page each line of a sale will be printed on, and the invoice numbers of those pages:
// the save takes one number per page from the roll inside its transaction, so that every
// printed page carries a number of its own and the numbers go back with a rollback.
#include "output/InvoiceSale.h"
#include "output/RollState.h"

#include <QList>
#include <QString>

enum class InvDoc { Roll, ThreePart, DotMatrix };

// The page (from 1) each line will be printed on by the composition of doc, started from the
// current print state (for the roll: paper, the state of the paper it goes on) with an end
// block; 0 for a line that is not printed. Runs the composition itself on copies, so nothing
// of the print state changes.
QList<int> Inv_Line_Pages(InvDoc doc, const InvSale& sale, const InvParams& params, const RollState& paper);

// Takes one number per printed page through Inv_Take_Core (the caller's transaction holds
// the roll) and writes each line's Co_Name: its page's number; a line not printed gets the
// last page's. Returns an empty text, or the refusal that must fail the save (the caller rolls
// back, then shows it). A sale with no printed line takes nothing.
QString Inv_Take_Pages(InvDoc doc, InvSale& sale, const InvParams& params);

// Line by line: the settle prints the lines not on the paper yet, on from the open page. Each
// page it opens takes a number of its own, and the lines printed on it are stored with that
// number; the lines on the paper or on the open page keep theirs. takenAhead is the number
// taken when the open page filled (empty if none was): the first page opened uses it. Returns
// an empty text or the refusal that must fail the save, as Inv_Take_Pages. paper is the state of
// the open line-by-line paper and openHeadNo its head's number: a line printed on the page open
// already is stored with that page's number.
QString Inv_Take_Line_Pages(InvSale& sale, const InvParams& params, const RollState& paper, const QString& openHeadNo,
                            const QString& takenAhead);
