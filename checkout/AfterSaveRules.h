#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>

// The decisions of the steps after a stored sale, as plain functions.
namespace AfterSaveRules {

enum class InvoicePrint { None, Inv_Prin, Inv_Prin3, Inv_PrinLQ };

// Which invoice routine prints the sale: only with the invoice switch "Y", outside institution
// sale, and for an amount due above 0 (or any amount with PO4 "Y"); then by the invoice kind
// and the printer kind A10.
InvoicePrint invoicePrint(const QString& edit3, int instSale, qint64 amountDue, const QString& po4,
                          const QString& invKind, int a10);
// Whether the sale, as it stands, would be settled on a line-by-line paper (print mode 1): the
// routine invoicePrint picks for it is the two-part invoice or receipt. The amount due is left
// out, since only the settle knows it: a sale that comes to nothing due is ended there.
bool printsLineByLine(int prnMode, const QString& edit3, int instSale, const QString& invKind, int a10);
// Whether a line-by-line invoice is open on the paper (print mode 1, its head printed) that the
// sale's own printing does not end: the sale prints by another routine, or by none. Such a paper
// ends as an interrupted sale, and the sale is stored with none of its numbers.
bool lineInvoiceLeftOpen(int prnMode, int headDone, InvoicePrint how);

// Kitchen tickets of the three stations (modes Us0..Us2): the stations printed at once (mode
// "2", in order) and whether the print-server companion gets a job (a mode "1" or "3", or A14 "Y").
struct TicketPlan {
    QList<int> printNow;
    bool queueServer = false;
};
TicketPlan ticketPlan(const QString& us0, const QString& us1, const QString& us2, const QString& a14);
// The kitchen stations' modes Us0, Us1, Us2 from the station parameters on db ("0" for a
// missing row), in one statement. false + *error (the engine's message) when it fails.
bool stationModes(QSqlDatabase db, QStringList* modes, QString* error);

// Appends the print-server job of the sale to Bar_Prin unless it holds one for this date and
// number already. false + *error on a scratch-table error.
bool queuePrintServer(QSqlDatabase tmp, const QString& date, const QString& salNo, const QString& pubSalNo,
                      const QString& mchNo, QString* error);

// Whether the print copy Pos_Data1 holds the sale just stored from the open sale Pos_Data: the
// same lines, each with the business date and sequence it carries there. false + *error when it
// does not (a copy left from the sale before) or cannot be read.
bool printCopyHoldsSale(QSqlDatabase tmp, QString* error);

// Deletes a held order: its Ord_Main row and its Ord_Mast lines, by date and order number.
bool deleteHeldOrder(QSqlDatabase tmp, const QString& date, const QString& order, QString* error);

// The answer of the institution-sale companion in Varrow.ini.
enum class InstAnswer { Missing, Refused, Ok };
InstAnswer institutionAnswer(const QString& varrowPath);

// The spoken texts after a sale: "收現金<cash>元" when cash is above 0, "找您<change>元" when
// the change is above 0; an empty text otherwise (the caller then keeps the earlier one).
QString cashSpeech(const QString& cash);
QString changeSpeech(const QString& change);

// Where each part of a stored sale's paper is printed again when it could not be printed with
// the sale: the invoice from the day report, labels and the bill from the order inquiry, kitchen
// tickets by hand.
QString reprintHow();
// A sale's invoice numbers for the cashier: joined by "、", "無" when it has none.
QString invoiceNumbersText(const QStringList& numbers);
// The cashier's word on a line-by-line paper ended as an interrupted sale because the sale's own
// printing could not run: "逐筆發票 <number> 已印出部分, 已以作廢結束.", without a number when
// the paper's end printed none.
QString linePaperEndedText(const QString& number);

}  // namespace AfterSaveRules
