#pragma once
// What the walk expects of the sale now open, built from the keys it pressed and its own product
// table, never from the screen: the lines with their prices (sizes, the priced topping, member
// and card prices, the half price, the single-line allowance, the group of large teas and the
// threshold price), the whole-sale allowance, the invoice switch and kind (KindRules), and on a
// line-by-line station which lines went onto the paper. From it alone: the amount due, whether
// an invoice is due and on which printer, and the lines its paper lists.
#include "tests/walk/KindRules.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace WalkProducts {

struct Product {
    QString code;
    qint64 price = 0;   // the standard price
    qint64 member = 0;  // a member's price
    qint64 card = 0;    // the card price (4026)
    bool taxFree = false;
    qint64 surcharge = 0;  // health surcharge included in the price, per unit
    bool drink = false;    // on the touch panel, with the toppings
};

// The items typed or scanned (by bar code) and the drinks of the touch panel.
QStringList itemCodes();
QStringList drinkCodes();
// The income and expense items the voucher entry's class panel lists.
QStringList voucherCodes();
// The tax kind a line of the product is stored and printed under.
QString taxKind(const QString& code);
const Product* find(const QString& code);
// The group "any 2 large teas for 70", the topping's price, the threshold item and its terms.
inline constexpr qint64 kGroupQty = 2, kGroupPrice = 70, kToppingPrice = 10;
inline constexpr qint64 kThresholdPrice = 10, kThresholdOver = 100;
QString groupCode();      // the large tea
QString thresholdCode();  // the item sold at its threshold price past the amount

}  // namespace WalkProducts

class SaleModel {
public:
    struct Line {
        QString code;
        int qty = 1;
        qint64 base = 0;        // unit price without the topping
        bool topping = false;   // the priced topping on it
        bool half = false;      // half price (2010)
        bool card = false;      // card price (4026)
        bool group = false;     // in the large teas' group
        qint64 allowance = 0;   // single-line allowance (2009 "2")
        bool threshold = false; // at its threshold price from its entry on
        bool thresholdOpen = false; // whether it came to its threshold price is left open
        bool printed = false;   // on the line-by-line paper still open
        qint64 printedAmount = 0;
        QString printedCode;    // the code it went on the paper under (a later size keeps it there)
        QStringList codes;      // every code it had: the one keyed, then each size pressed
        int ord = 0;            // its line number in the sale (a deleted line's is not used again)
    };
    // The amount of a line when no promotion of the whole sale is on it.
    static qint64 plainAmount(const Line& l);

    explicit SaleModel(bool lineByLine) : m_lineByLine(lineByLine) {}

    // One key as the walk reports it ("add L", "qty 3", "kind step", "end held 0002" ...): the
    // walk in the station's own process and the stop walk's parent, which keeps the model of a
    // station child process from what it reports, apply the same words. False for words that
    // are none of the model's.
    bool apply(const QString& event);

    // Lines keyed. An item of the walk's table (code) entered as a new line.
    void addLine(const QString& code);
    // Keys on the current line; false when the model says the key is refused.
    bool setQuantity(int qty);
    bool deleteCurrent();
    bool toggleTopping();
    bool changeSize(const QString& code);
    bool joinGroup();
    bool lineAllowance(qint64 amount);
    bool halfPrice();
    bool cardPrices();
    void touch(int row) { m_current = row; }
    bool mayChange(int row) const;
    // A topping, a size or the group's entry: taken on a printed cup too (the paper prints the
    // change as the cup's difference line).
    bool mayReprice(int row) const;
    // Whether the key ("half", "card", "line-allowance") is refused because it would change a
    // line on the line-by-line paper (the station then says so on its message line).
    bool refusedByPaper(const QString& key) const;
    // Whether the model can tell what the quantity key does on the current line: not on the
    // threshold item when the sale's other threshold lines or an allowance leave open whether
    // its promotion ever held (a line it held on keeps its quantity).
    bool quantityKnown() const;
    // Whether the current line holds an option (a size press then keys a new line).
    bool currentHasTopping() const { return m_current >= 0 && m_current < m_lines.size() && m_lines[m_current].topping; }
    int current() const { return m_current; }
    // Whole-sale allowance typed.
    void wholeAllowance(qint64 a) { m_allowance = a; }

    // The kind and switch changed: a sale that comes to print line by line goes onto the paper.
    void kindChanged(bool wasPrinting);
    // The sale's paper ended as interrupted (hold, void, a kind that leaves the roll): its lines
    // go back to unprinted; returns the (code, qty) texts it listed.
    QStringList endInterrupted();

    // Expectations.
    const QList<Line>& lines() const { return m_lines; }
    bool open() const { return !m_newSale && !m_lines.isEmpty(); }
    qint64 goods() const;       // 銷貨合計
    // The allowance typed, else the cups' own (buy five, get one).
    qint64 allowance() const;
    qint64 cupAllowance() const;
    qint64 due() const;         // what the customer pays
    qint64 surcharge() const;   // health surcharge included
    qint64 taxable() const;     // goods of taxable lines
    qint64 taxFree() const;
    // A line's expected amount, or -1 where a promotion of the whole sale leaves its split open.
    qint64 amountOf(int row) const;
    // The words a settle of the sale as it stands is refused with, empty where the model expects
    // it stored: card prices with no member to charge them to (after a refused write of its lines
    // too, where a settle that stores the sale is the till's to say).
    QString settleRefusal() const;
    // Amounts that follow plainly (else only the sums of the paper are checked).
    bool amountsPlain() const;
    bool paperOpen() const { return m_paperOpen; }
    QStringList printedLines() const;  // "code x qty" of the lines on the open paper
    QStringList ownLines() const;      // "code x qty" of every line
    QStringList paperLines() const;    // the same, a printed line under the code it was printed with
    // Every "code x qty" a paper of this sale may list: its paper lines, the lines taken off a
    // paper since, and where a refused write left the lines to the till each code a cup had.
    QStringList linesPapersMayList() const;
    // The code the roll lists stored line `row` of `stored` under: a cup printed before its size
    // changed keeps the code it was printed with (when the stored lines are the model's).
    QString rollCode(int row, int stored, const QString& storedCode) const;
    // Where a refused write left the lines to the till, whether a cup reached the paper before
    // its size changed is the till's to say: the codes the roll may list stored line `row` under
    // (its stored code and every code the model's line had; "*", any code, for a cup where the
    // model's lines are not the stored ones).
    QStringList listedCodes(int row, int stored, const QString& storedCode) const;
    // The lines ever put on a paper of this sale that a later key took off it (deleted after a
    // void of the paper), for the interrupted paper's check.
    QStringList history() const { return m_history; }
    QString describe() const;

    KindRules::State kind;
    // A write of the sale was refused (the scratch database full for a while): what its keys did
    // is the till's to say, so its lines and amounts are left open until a sale that ends with
    // the disk back.
    bool linesKnown() const { return !m_tainted; }
    bool refusing() const { return m_refusing; }
    // Every table refuses writes: the roads that empty the screen (a hold, the order inquiry)
    // are refused, told.
    bool refusingAll() const { return m_refusingAll; }
    // A settle that did not store the sale took a payment: it is held for the sale, and the
    // roads that would drop it (a hold, a recall, the order inquiry) are refused until the sale ends.
    bool paymentHeld() const { return m_paymentHeld; }
    // The orders held (told "掛單..完畢.") and not recalled and settled since, and the one the
    // open sale was recalled from (a settle stopped may have stored the sale and so ended it).
    QStringList heldOrders() const { return m_held.keys(); }
    // The orders held once and deleted since (recalled and settled, or touched again).
    QStringList goneOrders() const { return m_gone.keys(); }
    QString recalledFrom() const { return m_recalled; }
    // A voucher (the income and expense pair) never goes on the invoice paper.
    bool lineByLine() const { return m_lineByLine && !m_voucher && kind.printsLineByLine(); }
    // The voucher entry is on: the lines keyed are an income or expense voucher's.
    bool voucher() const { return m_voucher; }
    // A type or a goods class pressed in the voucher entry is refused while the screen holds the
    // voucher's lines (also a settled one's, until the next item clears them).
    bool voucherOnScreen() const { return m_voucher && (!m_lines.isEmpty() || m_settledOnScreen); }
    // The member whose stored-value card is read into the open sale (empty: none): the card the
    // sale is stored with and a stored-value settle charges.
    QString cardMember() const { return m_cardRead ? m_cardMember : QString(); }

private:
    struct Held {
        QList<Line> lines;
        QString sw, member;
        bool plain = true, cardOn = false;
        bool tainted = false;  // held while its lines were left open
    };
    // The sale ended: the next starts with no lines; a hold keeps its lines under its order.
    void endSale(const QString& how, const QString& order);
    void dropHeld(const QString& order);
    void recall(const QString& order);
    void clearScreen();
    bool wholeSaleRepriceRefused() const;
    void setCardPrices(bool on);
    void printAllButLast();
    qint64 groupSum() const;
    qint64 thresholdAmount(int row) const;
    void settlePromotions();

    bool m_lineByLine;
    QList<Line> m_lines;
    int m_current = -1;
    qint64 m_allowance = 0;
    bool m_cardOn = false;
    bool m_plain = true;
    bool m_paperOpen = false;
    QStringList m_history;
    bool m_newSale = true;  // the next item starts a new sale
    bool m_settledOnScreen = false;  // a settled sale's lines still on the screen
    QMap<QString, Held> m_held;
    QMap<QString, Held> m_gone;  // orders deleted, as they were held
    QString m_recalled;  // the held order the open sale was recalled from
    bool m_voucher = false;
    int m_lastOrd = 0;  // the line number of the sale's newest line
    // A member's stored-value card is read into the sale: while it is, the member key takes no
    // other member.
    bool m_cardRead = false;
    QString m_cardMember;
    bool m_refusing = false;  // the scratch database refuses writes now
    bool m_refusingAll = false;  // every table's writes, not the paper's rows alone
    bool m_tainted = false;   // the open sale met a refused write
    bool m_paymentHeld = false;
};
