#pragma once
// The files the line-by-line paper's state was kept in before it moved into the scratch
// database, and the sign-off's one-line files.
//
// A folder of the last version keeps the paper in its record Prn_HeadNo.TXT (six lines, or the
// three-line form a sign-off wrote); an older one only in Prn_Head.TXT and Prn_DEL.TXT with the
// number in Prn_HeadNo.TXT. The first start of this version adopts what they say once, and the
// record is then no longer kept. The sign-off still writes Prn_Head.TXT and Prn_DEL.TXT.
#include "output/InvoicePaper.h"

#include <QSqlDatabase>
#include <QString>

namespace HeadFiles {

// The paper as the files describe it; *found false when there are none (a new folder).
InvoicePaper::State fromFiles(bool* found);

// The start of a folder without the paper's state row: adopts the files' paper into it and
// removes the record. False + *error when the state cannot be written (the record stays).
bool adoptFiles(QSqlDatabase tmp, InvoicePaper& paper, QString* error);

// The sign-off: the paper marked as left by it, then Prn_Head.TXT and Prn_DEL.TXT. False at the
// first refusal; the mark is then taken back, since the cashier stays signed on and sells on.
bool saveAtSignOff();

// After a sign-off whose later steps were refused: the paper no longer marked as left by it.
void undoSignOff();

}  // namespace HeadFiles
