#pragma once
// The state of the line-by-line invoice kept from a sign-off to the next start: whether a head
// is open on the paper (Inv_Head_Done), whether its number went back to the roll (Inv_Del_Done)
// and the number it took (Inv_Head_No).
//
// The three are one record in Prn_HeadNo.TXT, written whole before the one-line files
// Prn_Head.TXT and Prn_DEL.TXT, and the start trusts the record over them: a sign-off that
// writes some of the files and not the others leaves nothing the next start half-applies.
// The record holds only while the program does not sell on: once a sale can change the head
// (a sign-off refused, the next sign-on) it is emptied, and a start then finds no head open.
// A head open on the paper is then ended by nothing and its number is on no sale; no number
// goes on two sales or two papers.
#include <QString>

namespace HeadFiles {

struct State {
    int headDone = 0;
    int delDone = 0;
    QString headNo;  // empty unless a head is open
};

// What the last sign-off kept. Without a record of this form (a folder of an earlier version)
// the one-line files and the number line are read as they were written then.
State load();

// Writes the record, then Prn_Head.TXT and Prn_DEL.TXT, and stops at the first refused file;
// on a refusal the record is emptied (`forget`) and false returned.
bool save(const State& state);

// Empties the record in place (a full disk still allows it) and syncs it: the next start finds
// no head open. False, with the reason in `*error`, when the file cannot be opened or synced.
bool forget(QString* error = nullptr);

}  // namespace HeadFiles
