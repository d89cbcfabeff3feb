#pragma once
// The sale screen's function codes as data: for each code, the refusals checked in order before
// its action runs, and the family of routines that acts on it. The window supplies the state the
// refusals look at; nothing here touches a window.
#include <QString>

#include <functional>

namespace FunCodes {

// One refusal: the code is refused silently when its condition does not hold.
enum class Guard {
    None,
    SaleOpen,        // a sale is open (Sal_New is not 1)
    Lines,           // the open sale has at least one line
    ExchangeOff,     // points-exchange mode is off
    Param,           // the named parameter is "Y"
    NoCard,          // no stored-value card was read in this sale
    LineByLineOff,   // the invoice is not printed line by line
    LineNotPrinted,  // the current line was not printed on the invoice yet
    // No sale open, or its current line not on the line-by-line paper yet: a line on the paper
    // keeps what it was printed with.
    OpenLineNotPrinted,
    // The single-line allowance (K13 "2") on a line not on the paper; the whole-sale one always.
    AllowanceLineNotPrinted,
    // No line of the open sale on the line-by-line paper yet: the whole-sale price keys (half
    // price, card prices) would reprice printed lines.
    NothingOnPaper,
    NotLinkedGift,   // the current line is not a gift belonging to another line
    ContentKind,     // the invoice kind is "8" (e-invoice with content modes)
    SecondPrinter,   // the second printer's port is set
    MemberPoints,    // the member has enough points to pay with
    NotSaved29,      // a sale is open, or the shown line's code does not begin with "29"
    Never,           // always refused
};

struct Check {
    Guard guard = Guard::None;
    const char* param = nullptr;  // for Guard::Param
};

// Which routine family acts on a code after its refusals.
enum class Family {
    Nothing,        // no action (the focus still returns to the entry field)
    Tender,         // tender and settle codes
    Mode,           // sale modes and station codes
    Line,           // line and price codes
    Held,           // hold and recall
    Void,           // void of the open sale
    Card,           // stored-value cards
    Member,         // member entry
    Drawer,         // cash drawer
    InvoiceKind,    // next invoice kind
    ContentMode,    // next e-invoice content mode
    ProductTest,    // product test window
    ClearEntry,     // empty the entry field
    OrderInquiry,   // new sale, then the order inquiry
    SignOff,        // sign-off
    TemporaryItem,  // temporary item through item entry
};

struct Entry {
    int code;
    Check checks[5];
    Family family;
};

// The entry of a code; nullptr for a code that is not in the table.
const Entry* find(int code);

// What the refusals look at, read from the sale screen when a code runs.
struct State {
    bool saleOpen = false;
    bool lines = false;
    int chgMode = 0;
    int prnMode = 0;
    bool cardRead = false;
    QString linePrnCode;    // Prn_Code of the current line
    bool linesOnPaper = false;  // items of the open sale are on the line-by-line paper
    QString lineSendOrdNo;  // Send_Ord_No of the current line
    QString lineSalCode;    // Sal_Code of the current line
    QString linePdcNo;      // code of the line shown in the line fields
    QString invKind;        // invoice kind of the open sale
    int secondPort = 0;     // the second printer's port
    QString points;         // the member's points
    std::function<QString(const QString&)> param;  // a loaded parameter's text
};

bool holds(const Check& c, const State& s);
// True when every refusal of the entry passes.
bool allowed(const Entry& e, const State& s);
// The first refusal of the entry that does not pass; nullptr when every one passes.
const Check* refusal(const Entry& e, const State& s);
// The sale screen's message-line word for a refusal that keeps a printed line as it was printed
// (a change of the current line when it is printed, the single-line allowance on a printed line,
// half price and card prices over a printed sale); empty for the refusals that stay silent.
QString printedLineWord(int code, Guard refused);
// True for the codes that change the open sale's lines, their prices or its member (and the
// institution-sale mode, which decides what the save hands on).
bool changesLinesOrMember(int code);

// True when the member's points pay: above 0 and points / PO2 (100 when PO2 is not a
// positive number) at least PO5.
bool pointsEnough(const QString& points, const QString& po2, const QString& po5);

}  // namespace FunCodes
