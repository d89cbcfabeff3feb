#pragma once
// The line-by-line invoice paper: the one owner of what the first printer's roll holds while a
// sale is printed item by item. It alone changes that paper's state (whether a head is on it, its
// number and page, the number taken ahead for the next page, the number given back, which lines
// of the open sale are printed with what, the paper's sums, how it ends); the sale screen's roads
// ask it and tell it what they do, and read the print globals (Inv_Head_Done, Inv_OnLine_Open,
// Inv_Del_Done, Inv_Head_No, Inv_Next_Taken, the sums) as a view it publishes.
//
// Every change of the state is written into the scratch database (table Inv_Paper) in the same
// SQLite transaction as the queued print lines it describes and the open-sale marks it sets, so
// after a stop at any instant the state, the marks and the queue agree. A roll write (a number
// taken, taken ahead or given back: a committed write of the station database) is recorded as an
// intent first and confirmed after; the next start settles an intent it finds unconfirmed.
//
// A sale about to be stored is recorded as due before its commit; the record leaves only in the
// transaction that ends that sale's invoice (its end block, its whole invoice or form queued, or
// its paper ended voided when the invoice is not to be printed). The start completes the paper
// (or the whole invoice) of a due sale that was stored, and ends as interrupted only a paper whose
// sale was not.
//
// The paper knows whose items it holds: the open sale's lines marked printed (PRN_Code "Y",
// written in the same transaction as the state) are the lines on the paper. Items on the paper
// that the sale asking does not hold so are another sale's, left by an end that never came or
// was refused: they end first, as the start ends them.
#include "output/InvoiceSale.h"
#include "output/PrintQueue.h"
#include "output/RollState.h"

#include <QJsonObject>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class InvoiceComposer;

// The invoice roll as the paper uses it; each act is a committed write of the station database.
struct PaperRoll {
    std::function<QString()> next;   // the number the roll hands out next (read only)
    std::function<QString()> take;   // takes one; the number, or empty / "error" when none was taken
    std::function<void()> giveBack;  // gives the number last taken back
};

class InvoicePaper {
public:
    // A line of the open sale as it went on the paper.
    struct PrintedLine {
        QString ordNo, barCode, taxKind;
        qint64 qty = 0;
        qint64 shown = 0;  // the amount column as printed, with its printed differences
        qint64 amt = 0;    // the line amount the sums counted, with its differences
        bool operator==(const PrintedLine&) const = default;
    };

    struct State {
        RollState roll;
        QString headNo;      // the number the head took (Inv_Head_No)
        QString aheadNo;     // the number taken ahead for the next page; empty if none
        bool givenBack = false;  // the head's number went back to the roll (Inv_Del_Done)
        bool kept = false;       // left by a sign-off and unchanged since
        QString saleDate, saleNo;  // the sale whose items are on the paper
        QList<PrintedLine> lines;  // its printed lines, in print order
        QString intent, intentNo;  // a roll write under way: "take", "ahead" or "back", and its number
        QJsonObject due;           // a sale recorded as about to be stored, its invoice not queued yet
        bool operator==(const State&) const = default;
    };

    // What a start found and did, for the cashier: each text is told once.
    struct StartReport {
        QStringList told;    // what the start did or found: logged, then told
        QStringList failed;  // what it could not do: told, then logged
        QStringList logged;  // logged only
    };

    // The station's one paper.
    static InvoicePaper& station();

    // ---- questions
    bool headOpen() const { return m_state.roll.headOpen; }
    // Items of the open sale are on the paper (a hold or a void of the sale ends it).
    bool itemsOn() const { return m_state.roll.headOpen && !m_state.lines.isEmpty(); }
    // Whether the line numbered ordNo is on the paper, and so may not change any more.
    bool linePrinted(const QString& ordNo) const;
    bool givenBack() const { return m_state.givenBack; }
    QString headNo() const { return m_state.headNo; }
    bool aheadTaken() const { return !m_state.aheadNo.isEmpty(); }
    QString aheadNo() const { return m_state.aheadNo; }
    const RollState& roll() const { return m_state.roll; }
    const State& state() const { return m_state; }
    bool hasDue() const { return !m_state.due.isEmpty(); }
    // The sale (date "|" register and sequence) whose invoice this run's start completed.
    QString finishedAtStart() const { return m_finished; }

    // ---- acts. Each returns false with *error (told by the caller) when its writes were
    // refused: the print it describes is then not queued and the state stays as it was.

    // The newest line n was entered: the head and its number when none is open, line n - 1 onto
    // the paper, the differences of printed lines whose amount changed, and the next page's
    // number ahead when the page is full. sale holds the screen's fields. Items of another sale
    // still on the paper end first.
    bool printLine(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params, const PaperRoll& roll,
                   QString* error);
    // The sale was settled and stored: the lines not on the paper, the differences, the end
    // block with the payments and numbers. saved is the stored sale (its lines in order); a
    // number taken ahead that no page used goes back first.
    bool endSettled(QSqlDatabase tmp, const InvSale& saved, const InvParams& params, const PaperRoll& roll,
                    QString* error);
    // The sale on the paper ends unsettled (void, hold, a settle that prints no end, a stop):
    // with n > 0 its newest line n goes on first; then the interrupted-sale end under the open
    // page's number. A number given back is taken again for it; one taken ahead and not used
    // goes back. With invoiceEnds the stored sale's invoice ends here unprinted (named for
    // reprint): its due record goes with the end, or alone when no paper is open. Items of
    // another sale on the paper end as the start ends them instead.
    bool endInterrupted(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params, const PaperRoll& roll,
                        QString* error, bool invoiceEnds = false);
    // Every line of the open sale was deleted: the head's number goes back to the roll (once).
    // A paper with items on it holds another sale's (a printed line is never deleted): it keeps
    // its number, and ends with the next print.
    bool giveBack(QSqlDatabase tmp, const PaperRoll& roll, QString* error);

    // A stored sale's invoice lines onto queue with the due record removed, in one transaction.
    bool queueWithDue(QSqlDatabase tmp, const char* queue, const QList<PrintQueue::Line>& lines, QString* error);
    // A whole invoice (print mode 0, or a receipt) of a stored sale, its print lines queued with
    // the due record removed in one transaction.
    bool printWhole(QSqlDatabase tmp, const InvSale& saved, const InvParams& params, QString* error);
    // The sale about to be stored, recorded before its commit: false (the save must not commit)
    // when the record is refused. how is the invoice's print road ("Inv_Prin", "Inv_Prin3",
    // "Inv_PrinLQ", or "" for none). Refused too for a sale of the first printer while the paper
    // holds another sale's items: the save's numbers would be that paper's.
    bool recordDue(QSqlDatabase tmp, const InvSale& sale, const QString& how, const QString& table,
                   qint64 transactionId, QString* error);
    // The due sale's invoice ends with nothing to queue (not stored, its form sent to the
    // spooler, left unprinted for reprint).
    void dropDue(QSqlDatabase tmp);

    // The sign-off leaves the paper as it is for the next shift (kept) or takes that back.
    bool markKept(QSqlDatabase tmp, bool kept, QString* error);

    // ---- the start
    // Reads the state (a folder of today's version: from its record file, once) and publishes
    // it. A state that cannot be read is told, and the paper it may describe is ended.
    StartReport load(QSqlDatabase tmp);
    // A head left open by a sign-off goes on under the next sales; any other open paper, an
    // unconfirmed roll write and a due sale are finished now. stored answers whether a due sale
    // was stored (false + error when it cannot tell); serverRoll is true when other registers
    // may take from the same roll (an intent then cannot be judged by the roll alone).
    using StoredCheck = std::function<bool(const QJsonObject& due, bool* stored, QString* error)>;
    void finishAtStart(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, const StoredCheck& stored,
                       bool serverRoll, StartReport* report);

    // Where the first printer's lines go instead of its queue (tests, and the station's own
    // print seam); the state is written all the same.
    static inline std::function<void(const QList<PrintQueue::Line>&)> linesHook;

    // A folder of an earlier version: its record's state becomes the paper's (written at once).
    bool adopt(QSqlDatabase tmp, const State& s, QString* error);
    // Whether load() found a state row (false: a folder without one, to be adopted from files).
    bool hadRow() const { return m_hadRow; }

    // Tests: forget everything (as a fresh station).
    void resetForTest();

    // The due record's sale, as the start rebuilds it.
    static InvSale dueSale(const QJsonObject& due);

private:
    bool commit(QSqlDatabase tmp, const State& next, const QList<PrintQueue::Line>& lines,
                const std::function<bool(QString*)>& moreWrites, QString* error);
    bool writeIntent(QSqlDatabase tmp, const QString& intent, const QString& number, QString* error);
    // Takes a number (*number, empty when the roll gave none) with its intent on disk first;
    // false + *error when the intent was refused (nothing taken then).
    bool takeNumber(QSqlDatabase tmp, const QString& intent, const PaperRoll& roll, QString* number, QString* error);
    bool giveBackNumber(QSqlDatabase tmp, const QString& number, const PaperRoll& roll, QString* error);
    // The page break before line l, and l with the number of the page it goes on.
    static InvLine onOpenPage(InvoiceComposer& c, const State& next, const InvLine& l);
    // The state as it stands, its roll write done (the intent no longer open).
    State afterRollWrite() const;
    // A head whose number went back takes one again (with numberLines, on the lines not printed).
    bool takeAgain(QSqlDatabase tmp, const PaperRoll& roll, bool numberLines, QString* error);
    void differences(InvoiceComposer& c, State& next, const QList<InvLine>& lines, const InvParams& params) const;
    // The settle's lines before its end block: the lines not on the paper, then the differences.
    QList<PrintQueue::Line> composeSettle(InvoiceComposer& c, State& next, const InvSale& sale,
                                          const InvParams& params) const;
    void publish() const;
    // Whether lines (a sale's, with their print marks) hold every item on the paper as printed.
    bool heldBy(const QList<InvLine>& lines) const;
    // The paper holds another sale's items: completed when an invoice is due for that sale on
    // this paper, ended voided otherwise.
    bool endLeftPaper(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error);
    // The interrupted end of whatever the paper holds (endInterrupted without the question whose
    // it is).
    bool voidPaper(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params, const PaperRoll& roll,
                   bool invoiceEnds, QString* error);
    bool commitTo(QSqlDatabase tmp, const char* queue, const State& next, const QList<PrintQueue::Line>& lines,
                  QString* error);
    // A paper of its own for a number taken and on no paper: head, its number, the banner.
    bool voidedPaperOf(QSqlDatabase tmp, const QString& number, const InvParams& params, QString* error);

    State m_state;
    bool m_damaged = false;
    bool m_hadRow = false;
    QString m_finished;
};

// The state as its row holds it, and back; false for a row that does not read as a state.
QByteArray Paper_State_Bytes(const InvoicePaper::State& s);
bool Paper_State_Read(const QByteArray& bytes, InvoicePaper::State* s);
