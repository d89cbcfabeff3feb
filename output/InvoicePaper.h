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
// A sale about to be stored is recorded as due before its commit, with everything its after-save
// will owe it: its invoice by its road, the kitchen tickets printed at the till, the print-server
// row and its cup labels. Each part leaves in the transaction that does it (the invoice's end
// block, whole invoice or form queued; a ticket queued; the row written; the labels handed to a
// label row of their own), and the record goes with its last part. The record is one slot: a road
// of another sale (an item, a deletion, a void, a hold, a recall, a sign-off, the next settle)
// finishes a record still held, by the start's own routine, before it acts, and a save is never
// recorded over another sale's record. The start finishes what a stored sale's record still owes,
// once, and ends as interrupted only a paper whose sale was not stored.
//
// The paper knows whose items it holds: a head whose number the held record's sale was stored
// with is that sale's paper, with items on it or not; otherwise the open sale's lines marked
// printed (PRN_Code "Y", written in the same transaction as the state) are the lines on the
// paper. Items on the paper that the sale asking does not hold so are another sale's, left by an
// end that never came or was refused: they end first, as the start ends them.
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
    // A part of what a stored sale is still owed.
    enum class DuePart { Invoice, Ticket, Server, Labels };
    // Whether a due sale was stored (false + error when it cannot tell).
    using StoredCheck = std::function<bool(const QJsonObject& due, bool* stored, QString* error)>;
    // What a start found and did, for the cashier: each text is told once.
    struct StartReport {
        QStringList told;    // what the start did or found: logged, then told
        QStringList failed;  // what it could not do: told, then logged
        QStringList logged;  // logged only
    };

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


    // The station's one paper.
    static InvoicePaper& station();

    // What finishing a due record needs of the station: whether its sale was stored (empty: a
    // record held while the station runs names a stored sale), a kitchen ticket's print lines
    // from the record's ticket part (false + error when it cannot be composed), and how words
    // are told while the station runs.
    struct DueServices {
        StoredCheck stored;
        std::function<bool(const QJsonObject& ticket, int station, QList<PrintQueue::Line>* lines, QString* error)>
            ticket;
        std::function<void(const StartReport& words)> tell;  // what was done, said without a box
        std::function<void()> labelsOwed;  // a label row was added for the label job
    };
    void setDueServices(DueServices services) { m_services = std::move(services); }

    // The after-save of one stored sale runs in this scope: that sale's record is its own, not
    // another sale's, so its own acts do not finish it first.
    class AfterSaveOf {
    public:
        AfterSaveOf(InvoicePaper& paper, const QString& date, const QString& mchNo, const QString& salNo);
        ~AfterSaveOf();
        AfterSaveOf(const AfterSaveOf&) = delete;
        AfterSaveOf& operator=(const AfterSaveOf&) = delete;

    private:
        InvoicePaper& m_paper;
        QString m_before;
    };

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
    // Whether the due record names the sale (date, register, sequence).
    bool dueIsOf(const QString& date, const QString& mchNo, const QString& salNo) const;
    // The record's sale as "register+sequence", for words to the cashier.
    QString dueSaleText() const;
    // The sale (date "|" register and sequence) whose invoice this run's start completed.
    QString finishedAtStart() const { return m_finished; }
    // What of it the start printed or sent: "發票", "出單" (tickets or the print-server row), "標簽".
    QStringList finishedPartsAtStart() const { return m_finishedParts; }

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
    bool giveBack(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error);

    // A stored sale's invoice lines onto queue with the record's invoice part removed, in one
    // transaction.
    bool queueWithDue(QSqlDatabase tmp, const char* queue, const QList<PrintQueue::Line>& lines, QString* error);
    // One part of the due record done: lines onto queue (none: nothing to queue) and the other
    // writes of that part, in the transaction that removes the part (for a ticket, of station).
    bool doneDue(QSqlDatabase tmp, DuePart part, const char* queue, const QList<PrintQueue::Line>& lines,
                 const std::function<bool(QString*)>& moreWrites, QString* error, int station = -1);
    // The due sale's parts as the record holds them.
    bool dueOwes(DuePart part) const;
    QList<int> dueTickets() const;
    QJsonObject duePart(DuePart part) const;
    // A whole invoice (print mode 0, or a receipt) of a stored sale, its print lines queued with
    // the due record removed in one transaction.
    bool printWhole(QSqlDatabase tmp, const InvSale& saved, const InvParams& params, QString* error);
    // The sale about to be stored, recorded before its commit: false (the save must not commit)
    // when the record is refused. how is the invoice's print road ("Inv_Prin", "Inv_Prin3",
    // "Inv_PrinLQ", or "" for none); owed holds the other parts ("tickets", "server", "labels").
    // Nothing is recorded when nothing is owed. Refused while another sale's record is held (it is
    // finished before a save begins, never inside one), and for a sale of the first printer while
    // the paper holds another sale's items: the save's numbers would be that paper's.
    bool recordDue(QSqlDatabase tmp, const InvSale& sale, const QString& how, const QString& table,
                   qint64 transactionId, const QJsonObject& owed, QString* error);
    // The record of the sale goes whole (its sale was not stored, or nothing of it is owed any
    // more); a record naming another sale stays.
    void dropDue(QSqlDatabase tmp, const QString& date, const QString& mchNo, const QString& salNo);
    // The sale's invoice was told to the cashier as unprinted: its record keeps only that word,
    // until the cashier has answered it and it is logged (then dropDue).
    bool markDueTold(QSqlDatabase tmp, QString* error);

    // Finishes a record another sale left (the start's own routine): false + *error (told by the
    // caller) when a part could not be done; the record then stays with what is left. The words
    // of what it did go to the station's tell.
    bool finishOthersDue(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error);
    // Before a settle takes its sale number: another sale's record finished, and another sale's
    // items left on the paper ended, so the save's numbers are its own.
    bool readyForSettle(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error);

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
    void finishAtStart(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, const StoredCheck& stored,
                       bool serverRoll, StartReport* report);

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
    // The one routine that finishes a held record: its sale not stored, it goes; stored, each
    // part it still owes is done, and the words say what (at the start: "before the stop").
    bool finishDue(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, const StoredCheck& stored,
                   bool atStart, StartReport* report);
    // The record's invoice by its road; *numbers the invoice numbers its lines were stored with.
    bool finishDueInvoice(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, bool atStart,
                          StartReport* report, QString* error);
    // The state with one part of the record removed (the record whole when nothing is left).
    State withoutPart(DuePart part, int station = -1) const;
    // Whether the open head is the due sale's paper: its number is one its lines were stored with,
    // or the items on it are the sale's printed lines.
    bool headIsDueSale() const;
    // The record as it stands once its sale's invoice was told as unprinted: that word only.
    QJsonObject toldRecord() const;

    State m_state;
    DueServices m_services;
    QString m_ownSale;  // the sale whose after-save runs ("date|register+sequence")
    bool m_damaged = false;
    bool m_hadRow = false;
    QString m_finished;
    QStringList m_finishedParts;
};

// The state as its row holds it, and back; false for a row that does not read as a state.
QByteArray Paper_State_Bytes(const InvoicePaper::State& s);
bool Paper_State_Read(const QByteArray& bytes, InvoicePaper::State* s);
