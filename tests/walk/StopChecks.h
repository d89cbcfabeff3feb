#pragma once
// The rules that hold after the station was stopped at any instant and started again: every
// stored sale is what the walk's model said of it at its settle, every one with a number has it
// on a complete paper of its own, no paper lists items of two sales, and the drain's one row sent
// again at the stop is the only repeat.
#include "tests/walk/KindRules.h"
#include "tests/walk/PaperChecks.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace StopChecks {

struct StoredSale {
    QString salNo;
    QString kind;          // the invoice kind stored with it
    QStringList numbers;   // the distinct invoice numbers of its lines
    QStringList lines;     // "code x qty" of its lines
    QStringList lineNumbers;  // the invoice number stored with each line
    qint64 goods = 0;      // the sum of its stored line amounts
    PaperChecks::Payment paid;  // its stored tenders and change
    QList<qint64> amounts;      // its stored line amounts
    QString sw;                 // the invoice switch stored with it
    bool voucher = false;       // stored in the voucher pair
    QStringList paperLines;     // "code x qty" of its lines as the roll lists them (a cup printed
                                // before its size changed under the code it was printed with)
    // Where a refused write left the sale's lines to the till, whether a cup reached the paper
    // before its size changed is the till's to say: each line's "code x qty" texts its paper may
    // list it under (empty: the paper lists `paperLines`).
    QList<QStringList> listedChoices;
};

// What the walk's model said of a sale at its settle.
struct Settled {
    bool voucher = false;
    QString sw, kind;  // the invoice switch and kind the settle takes
    KindRules::Printer printer = KindRules::Printer::None;
    QStringList lines;      // "code x qty" of its lines as keyed
    QList<qint64> amounts;  // each line's amount, -1 where a promotion of the whole sale leaves its split open
    qint64 due = -1;        // -1 where the split is left open
    // False where a refused write leaves the sale's lines to the till: its lines and amounts are
    // not compared (its paper still is, against its stored rows).
    bool linesKnown = true;
};
// The stored sale is the model's: in the table of its kind (a voucher in the voucher pair), its
// lines, the amounts the model knows, its switch and kind, numbered as its printer numbers it
// (every line on the roll, all or none on the second printer, none else), paid what was due.
QStringList checkStored(const StoredSale& s, const Settled& e);

// The sale's lines as `paper` lists them: as the roll lists them, or where that is open
// (`listedChoices`) as the paper lists them when each is one of its line's choices.
QStringList listedLines(const StoredSale& sale, const PaperChecks::Paper& paper);
// Whether `listed` is the lines of `choices`, each one text of its own line's choices.
bool listedAsChosen(const QStringList& listed, const QList<QStringList>& choices);
// The complete papers of its own a stored sale is on: not ended as interrupted, its numbers,
// its lines as the roll lists them.
QList<PaperChecks::Paper> ownPapers(const StoredSale& sale, const QList<PaperChecks::Paper>& papers);

// Each stored sale with a number on the roll has exactly one paper not ended as interrupted
// whose numbers are its numbers and whose items are its lines.
QStringList checkOwnPapers(const QList<StoredSale>& sales, const QList<PaperChecks::Paper>& papers);
// Each complete paper with a number (not ended as interrupted) is the own paper of a stored sale:
// an invoice is never finished for a sale that was not stored.
QStringList checkPapersStored(const QList<PaperChecks::Paper>& papers, const QList<StoredSale>& sales);
// Each paper's items are lines of one sale: one of `sales` (each a list of "code x qty"), the
// sales keyed since the papers' first one began.
QStringList checkOneSale(const QList<PaperChecks::Paper>& papers, const QList<QStringList>& sales);
// The text printed after a start joined to the text printed before the stop: a first row that
// repeats the last row sent before the stop is the drain's one repeated row and is dropped once;
// *repeated says whether it was.
QString join(const QString& before, const QString& after, bool* repeated);

}  // namespace StopChecks
