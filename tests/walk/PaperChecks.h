#pragma once
// The papers read as a cashier reads them, and the rules the walks check on them: plain
// functions of the printed text and the rows, so that a case of its own can feed each rule a
// paper that breaks it. Each check returns the faults it found (empty: the rule holds).
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace PaperChecks {

struct Item {
    QString code;
    int qty = 1;
    qint64 amount = 0;
};

// "code x qty" of each item.
QStringList itemLines(const QList<Item>& items);

// One paper of the receipt printer, read.
struct Paper {
    QString text;
    QList<Item> items;
    QList<qint64> differences;  // the difference lines' signed amounts
    qint64 goods = -1;          // 銷貨合計, -1 when not printed
    qint64 total = -1;          // the last of 銷貨合計 and 折後金額
    qint64 surcharge = 0;       // 含健康捐
    qint64 taxed = -1, taxFree = -1;  // the tax sums, -1 when not printed
    QStringList numbers;        // the "CO:" numbers, one per page
    bool interrupted = false;
    int pages = 1;
    // "code x qty" of each item.
    QStringList lines() const;
    qint64 itemSum() const;
};

// Reads a paper; `codes` are the codes an item line can start with.
Paper read(const QString& text, const QStringList& codes);

// One form of the second printer, read: its item lines (code, quantity, amount), the total of
// its last line (the one with the change) and its "CO:" numbers.
struct Form {
    QString text;
    QList<Item> items;
    qint64 total = -1;
    QStringList numbers;
    QStringList lines() const;
};
Form readForm(const QString& text, const QStringList& codes);
// The second printer's forms of a printed text, each to its form feed, the pages of a form that
// goes on to a next page joined; the text after the last whole form (one still being printed) is
// left in *rest.
QStringList splitForms(const QString& text, QString* rest);
// The numbers the second printer's printed text carries, each with the text of every form (or
// form still being printed) it is on, once for each of its "CO:" lines there. The empty "CO:" an
// unnumbered form's page ends with is no number.
QMap<QString, QStringList> formsByNumber(const QString& text);

// What a settled customer must be handed, from the model and his stored rows.
struct Expected {
    QStringList lines;          // "code x qty" of his lines, as the roll lists them (a cup printed
                                // before its size changed under the code it was printed with)
    QStringList storedLines;    // "code x qty" of his lines as stored, as a form lists them
    QStringList stored;         // the invoice number stored with each of his lines
    QList<qint64> amounts;      // his stored line amounts
    qint64 goods = -1;          // from the model; -1 where only the sums are checked
    qint64 due = 0;
    qint64 storedGoods = 0;     // the sum of his stored line amounts
    qint64 surcharge = 0;
    bool taxSums = false;       // the station prints them (A59 "Y")
    qint64 taxed = 0, taxFree = 0;
};

// Rule 1: his papers (those not ended as interrupted that the settle printed) are one paper of
// his own: his lines alone, each once; its items and differences add up to its 銷貨合計, which
// is his goods' total; its total is what he paid; its numbers are those his lines are stored with.
QStringList checkOwn(const QList<Paper>& own, const Expected& e);
// Rule 1 on the second printer: one form, his lines alone at his stored amounts; its total his
// goods' less what the stored-value card paid (an allowance is one of its tenders); numbered only
// where his lines are stored with a number, and then with that one.
QStringList checkForm(const QList<Form>& forms, const Expected& e, qint64 storedValue);
// Rule 3: a paper ended as interrupted lists only lines of the sale that ended it ("code x qty",
// each at most as often as the sale had it), every line the model put on it, and a number for
// each page (none only for a head whose number went back).
QStringList checkInterrupted(const Paper& p, const QStringList& saleLines, const QStringList& mustList);
// Rule 2: every number on exactly one paper; every number the roll gave (from `first` to before
// `next`) on a paper, but those the open sale's lines carry (`openHolds`: its paper prints them
// at its page ends) and, for a head still open with no line under it (`loneHead`), its one; none
// outside the roll's range. A fault of a number on papers is told with the texts `texts` holds
// for it (the papers it is on), so the paper can be seen.
QStringList checkNumbers(const QMap<QString, int>& onPapers, int first, int next, const QStringList& openHolds,
                         bool loneHead, const QMap<QString, QStringList>& texts = {});
// The invoice numbers on the second printer's forms: a form that takes no number from the roll
// (the second printer's kind leaves the lines unnumbered) prints "CO:" with none at each page
// break, which is no number of the roll.
QStringList formNumbers(const QString& text);
// A number of the roll as printed.
QString rollNumber(int n);
int rollIndex(const QString& number);

// Rule 4: the stored tenders less the change are the model's due; each charge of the terminal
// and of the stored-value card is stored with one sale.
struct Payment {
    qint64 cash = 0, card = 0, storedValue = 0, vouchers = 0, change = 0;
};
QStringList checkPayment(const Payment& stored, qint64 due);
// The payments block of a paper's end as printed: cash, the card terminal, the stored-value card
// ("晶片卡:"), the change; vouchers are not read.
Payment readPayments(const QString& text);
// The printed payments block against the stored tenders (vouchers left out).
QStringList checkPaymentBlock(const Payment& printed, const Payment& stored);
QStringList checkCharges(int storedTerminal, int chargedTerminal, int storedCard, int chargedCard);

// Rule 5: the handover against the stored rows (sales, amount, invoices) and against the
// invoice ranges it prints (the numbers of each range it lists).
struct Handover {
    int sales = -1;
    qint64 amount = -1;
    int invoices = -1;                 // the sum of its ranges' counts
    QList<QPair<QString, QString>> ranges;  // first and last number of each range
};
Handover readHandover(const QString& text);
QStringList checkHandover(const Handover& h, int sales, qint64 amount, const QStringList& numbers);

// Rule 6: each stored sale's kitchen ticket and cup labels are printed once.
// A kitchen ticket printed at the till, on the roll: the sale's sequence its head names and its
// lines ("qty  name", as printed).
struct Ticket {
    QString seq;
    QStringList lines;
};
// Takes the tickets out of a text the roll printed (what is left is the invoice papers).
QList<Ticket> takeTickets(QString* text);
// The sale (by its sequence) has one ticket, with these lines; a sale with no line of the
// station has none.
QStringList checkTicket(const QList<Ticket>& tickets, const QString& seq, const QStringList& lines);
// A cup label as the label printer got it: the pickup number, "count/number", the cup's name.
struct Label {
    QString pickup;
    int count = 0, number = 0;
    QString name;
};
// The labels of a text the label printer received (each from its CLS to its PRINT).
QList<Label> readLabels(const QString& text);
// The sale's labels (by its pickup number) are one per cup, each once, numbered 1 to the count
// of its cups, named as its cups (`names`, one per cup); `repeats` labels may come twice (those
// a stop had in flight).
QStringList checkLabels(const QList<Label>& labels, const QString& pickup, const QStringList& names, int repeats = 0);

}  // namespace PaperChecks
