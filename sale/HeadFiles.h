#pragma once
// The state of the line-by-line invoice paper, kept on disk for the next start: whether a head
// is open on the paper (Inv_Head_Done), whether its number went back to the roll (Inv_Del_Done),
// the number the paper ends with (Inv_Head_No), whether items of a sale are on it
// (Inv_OnLine_Open), its page and whether a sign-off left it.
//
// The record, Prn_HeadNo.TXT, is written whole through the checked whole-file routine before
// each change of the paper goes to the printer (the head, its first item, a new number, the
// end), so a station stopped in any way (the window closed, a signal, a kill, a power cut) tells
// its next start what the paper holds. The next start ends a paper that holds a sale's items,
// or a head that a sign-off did not leave, with the interrupted-sale end, before any new head;
// a head alone left by a sign-off goes on under the next sales.
//
// The sign-off also writes the one-line files Prn_Head.TXT and Prn_DEL.TXT after the record.
// The start trusts the record over them; they are read only in a folder without a record of
// the present or the earlier three-line form (an older version's).
#include <QString>

namespace HeadFiles {

struct State {
    int headDone = 0;
    int delDone = 0;
    QString headNo;     // empty unless a head is open
    int itemsOn = 0;    // 1 once an item of a sale is printed under the head
    int page = 0;       // the paper's page (1 for a head alone); 0 unless a head is open
    bool kept = false;  // left by a sign-off (and unchanged since)
};

// The paper's state as the print globals hold it now (never "kept").
State current();

// Whether the next start ends the paper (a sale's items on it, or a head no sign-off left).
bool mustEnd(const State& s);

// What the record says; without a record of either form (a folder of an earlier version) the
// one-line files and the number line are read as they were written then, as left by a sign-off.
// The state read is also what `keepCurrent` compares with from then on.
State load();

// Brings the record to `current()` when the paper changed since it was last written. A write
// the disk refuses is told to the cashier with its reason, once until a write reaches the disk
// again; the station sells on (the record on disk stays as it was).
void keepCurrent();

// The sign-off: the record as `current()` marked kept, then Prn_Head.TXT and Prn_DEL.TXT. False
// at the first refused file; the record then stays (or is put back to) the state of a paper not
// left by a sign-off, since the cashier stays signed on and sells on.
bool saveAtSignOff();

// After a sign-off whose later steps were refused: the record back to the state of a paper
// not left by a sign-off; emptied in place (a full disk still allows that) when even that is
// refused, so the next start finds no head open rather than one wrongly kept.
void undoSignOff();

}  // namespace HeadFiles
