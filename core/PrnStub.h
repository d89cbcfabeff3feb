#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

// The stored-value card stub: a 36-column printout of the sale just saved with the card's
// number and balance and a signature line. Composed from plain inputs; the checkout fills
// them from its labels, the sale screen's fields and the saved lines.

// One line of the saved sale (the scratch table Pos_data1), each field as its text.
struct StubLine {
    QString Prn_Code, Pdc_Name, Co_Name, V_code, bar_code;
    QString Sal_Qty, U_price, Amt, Tax_Kind;
    QString TTT_Amt_N, MMS, Sub_Amt, TTT_Amt, Dis_Amt, Dis_Per, Rdd_Price;
};

// One promotion row (the scratch table MMS_data1).
struct StubPromotion {
    QString masterbillid, A_Qty, B_Price;
};

// The checkout's tender amounts, in the order the end block lists them.
struct StubTenders {
    QString cash;         // La_Cash
    QString discount;     // La_DisCount
    QString allowance;    // La_DisTTT
    QString cashGift;     // La_Cash_Give
    QString card;         // La_Visa
    QString coupon;       // La_DisRol
    QString gift;         // La_Give
    QString storedValue;  // La_PdcShet
};

struct StubSale {
    QString date;        // FPos_Shet.Edit1
    QString time;        // Edit7
    QString mchNo;       // Edit6, the register
    QString salNo;       // Edit2, the sale sequence
    QString buyerNo;     // Edit11, the buyer's business number
    QString memberName;  // Edit14
    QString saleAmt;     // Ed_Sal_Amt
    QString icCardNo;    // IC_Card_No
    QString icBalance;   // IC_Balance, before the sale
    int lineNo = 0;      // Line_No
    QList<StubLine> lines;
    QList<StubPromotion> promotions;
    StubTenders tenders;
};

struct StubLayout {
    QString printer;        // Stub_Printer; empty: the default printer
    int nameMode = 0;       // Stub_Name_Mode: 0 code line and name line, 1 name, 2 code
    int pageLines = 14;     // Stub_Page_Lines
    QByteArray prefix;      // Stub_Prefix, before every item and end line
    QByteArray lf = "\n";   // Stub_LF
    QByteArray page = "\f"; // Stub_Page
    QString title1;         // Inv_Title1
};

// The layout from the loaded station values.
StubLayout Stub_Layout();

// The stub's bytes (code page 950). Also leaves the print state where the printing routines
// read it: Inv_Page, Prn_Line_Count, Prn_Part1..6, Prn_End1..3, Line_Co_Name, and clears
// Inv_OnLine_Open.
QByteArray Stub_Text(const StubSale& sale, const StubLayout& layout);

// Composes and prints the stub (document "123"), then sets Inv_End_Mode and Inv_Step to 0 and
// runs nextInvoiceNo (the caller reads the next invoice number into the sale screen). A printer
// error is shown to the cashier and logged, never thrown: the sale is already saved. Returns
// whether the stub reached the printer.
bool Prn_Stub(const StubSale& sale, const StubLayout& layout, const std::function<void()>& nextInvoiceNo = {});
