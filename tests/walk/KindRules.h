#pragma once
// The invoice switch and kind of the open sale as the cashier's keys set them, kept apart from
// the sale screen's own code: a member's invoice setting, Ctrl+F12, the kind list, and what a
// new sale, a hold, a void, a recall, a settle and the sign-on put back. The walk expects from
// this alone whether a customer is handed an invoice and on which printer.
#include <QString>

namespace KindRules {

// Where a settled sale's invoice goes.
enum class Printer { None, Roll, Second };

struct State {
    QString stationSwitch = QStringLiteral("Y");  // the station's default switch
    QString sw = QStringLiteral("Y");             // the sale's invoice switch
    QString kind = QStringLiteral("7");           // the invoice kind
    QString memberKind;  // the kind the member's setting set, while it still stands
    QString member;      // the member's code, empty for none
    bool keepMember = false;  // the member keyed with no sale open goes on to the next sale

    // A member found: his setting ("Y", "N", "U"; empty takes the station's) sets the switch, and
    // the kind while it is "7"; a kind the member before set goes first.
    void memberFound(const QString& code, const QString& taxCode, bool saleOpen);
    // No member any more (a code that finds none, the pick-up button, the card cancel, a new
    // sale that does not keep him): the switch goes back to the station's, the kind he set too.
    void memberEmptied();
    // The cashier's kind: Ctrl+F12 steps through 0 -> 2 -> 3 -> 7 -> 8 -> 0; the list sets one.
    void stepKind();
    void listKind(const QString& k);
    // A sale ended by a settle, a hold, a void, a recall over it or an emptying key: the next
    // starts from kind "7".
    void saleEnded();
    // The first item of a new sale: the member stays only when keyed for it.
    void newSale();
    // A held order recalled: its switch and member come back, the member looked up again.
    void recalled(const QString& heldSwitch, const QString& heldMember, const QString& memberTaxCode);
    // The sign-on's new sale: no member, the station's switch, the kind left as it was unless
    // the member set it.
    void signOn();

    // As the settle takes it: kind "0" under switch "Y" is the roll's "7".
    QString settledKind() const;
    // The settle's invoice defaults, taken whether the settle then stores the sale or refuses it:
    // a switch on with kind "0" prints the roll's two-part form, a switch neither on nor "U" none.
    void settleTried();
    // A settle of a due below zero (an allowance above the goods, which the station settles)
    // switches the invoice off: stored with switch "N" and kind "0".
    void dueSettled(long long due);
    Printer printer(long long due) const;
    // The sale prints line by line as it is keyed (on a line-by-line station).
    bool printsLineByLine() const { return sw == QLatin1String("Y") && kind == QLatin1String("7"); }
};

// The invoice setting of the walk's members ("" for a code that is no member).
QString memberTaxCode(const QString& code, bool* found);

}  // namespace KindRules
