#pragma once
// The cash reports of one shift at one register: the handover report of one cashier and the
// day total of all cashiers of the shift. One builder prints both from the data of their
// kind: the lists of special sales (title, table, conditions, row lines, what is summed and
// into which shared sum), the totals worked out to the cash that should be in the drawer,
// the invoices voided on earlier days and today, the department ledger of the date, the
// vouchers taken, the function-key log and the invoice ranges.
//
// Values: the lists add up whole values (a text that is not a whole number counts 0), the
// totals the exact numeric values of the current mode's sales (a text that is not a number
// counts 0); the stored CASH is never summed. Every part reads its rows with one statement.
#include "reports/ReportInput.h"
#include "reports/ReportLines.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace CashReport {

// How a list prints a row and what the row adds to the list's sum.
enum class Row {
    Sale,         // " " SAL_NO " ..  " SAL_AMT; the whole SAL_AMT
    NoInvoice,    // " " SAL_NO " ..  " (SAL_AMT - DISCOUNT, both whole); that difference
    StoredValue,  // SAL_NO " ..  " SAL_AMT, then "  >" IC_CARD " /" PDCSHET " /" CASH; the whole PDCSHET
    Return,       // per sale line: " " SAL_NO " ..  " AMT, then "   ..>" PDC_NO; the whole AMT
};

// The three sums the lists share; each list sets its sum to 0 before it reads, so after the
// lists A holds the last list's total that uses A, and so does B.
enum class Sum { A, B, C };

// One list of sales: the rows of table (as A; Row::Return reads the lines of LOC_MAST as B
// joined to their LOC_MAIN header A) of the date, register and shift that also meet
// condition, ordered by date and sale number. A list without rows prints nothing.
struct List {
    const char* title;
    const char* table;
    const char* condition;       // fixed text on A and B ("" for none), "?" for value
    const char* value = nullptr;  // bound to the condition's "?"
    bool cashier = true;         // also the reported cashier's own (in a report of a cashier)
    Row row = Row::Sale;
    Sum sum = Sum::A;
    int notForAnswer = 0;  // left out when the confirmation gave this answer
};

// The lists both reports print, in order: electronic and hand-written invoices, sales without
// an invoice, stored-value card sales, institution sales and returns.
const QList<List>& sharedLists();

// What makes a report of its kind.
struct Kind {
    // A report of one cashier: the cashier's line in the heading, and the main selection, the
    // lists that say so, the earlier-day voids, the special-price allowance, the voided sales
    // and the gift vouchers and coupons are the cashier's.
    bool cashier = false;
    // The first commands: this command alone, or (when empty) the reset pair of command set 1.
    QByteArray opening;
    // The answers that take only invoiced sales (CO_CODE "Y") into the main selection.
    QList<int> invoicedAnswers;
    // The typed revenue text after the heading.
    bool revenueLine = false;
    QList<List> lists;
    // The gift voucher lines are printed only for this answer (0: always).
    int giftLinesAnswer = 0;
    // The consumption vouchers of the report shift only (else of the whole date).
    bool consumerByShift = false;
    // The invoice ranges' selector ("9": the cashier's shift, "5": the register's day).
    QString rangeSelector;
};

struct Input {
    int answer = 1;  // the confirmation's answer; 1 titles the report "1", any other "3"
    QString tabMain = QStringLiteral("Loc_Main");  // the header table of the sale mode
    QString salDate, mchNo, classNo, manCode;
    QString revenue;                       // as typed
    QString keyDetail = QStringLiteral("N");  // KSP: "Y" prints the function-key log
    QString visaName1, visaName2;          // acquirers of card terminals 1 and 2
    ReportPrinter printer;
};

// A line of the department ledger: the code, the name ("無分類" when blank) cut to 6 bytes after
// it is filled up with dots, and the amount.
QByteArray departmentLine(const QString& id, const QString& name, qint64 amount);

// The report's lines; a database error ends it with .error set and the lines before it kept.
// tmp is the scratch database that keeps the invoice ranges.
ReportLines build(QSqlDatabase db, QSqlDatabase tmp, const Kind& kind, const Input& in);

}  // namespace CashReport
