#pragma once
// The sale screen's calls into services that other parts of the program provide (scratch
// tables, day sale numbers, invoice numbers, the station's address, the invoice setup window,
// the member lookup, the label reprint). Each goes through one function here, so the window's code does not
// change when a service's own implementation arrives.
#include <QString>

class TFPos_Shet;

namespace ShetLinks {
// The scratch tables' start-up rule (recreate, keep held orders). false + *error on failure.
bool scratchStartUp(QString* error);
// Empties one scratch table. false + *error on failure.
bool emptyScratch(const QString& table, QString* error);
// The day's next sale sequence for the date, previewed (nothing taken). false + *error.
bool previewSaleNo(TFPos_Shet* screen, const QString& date, QString* seq, QString* error);
// Takes the day's next sale sequence for the date (mode 1), with the shared number on the
// screen when shared numbers are on. false + *error on failure (empty when already told).
bool takeSaleNo(TFPos_Shet* screen, const QString& date, QString* seq, QString* error);
// The next invoice number (read only), "error" when there is none. A failed read is told; after
// a save (savedSale: the stored sale's number) it is logged with that number too.
QString nextInvoiceNo(const QString& mchNo, const QString& invSwitch, const QString& savedSale = {});
// The station's IPv4 address. false + *message when none can be had.
bool stationAddress(QString* address, QString* message);
// The shared sale-number link to the outer counter.
bool connectPubNo(TFPos_Shet* screen, const QString& host);
// The invoice number setup window, shown modally (the two-part one).
void invoiceSetup();
// The two-part (TFInv_Stup) or the electronic (TFInv_Stup3) setup window, shown modally;
// afterwards Inv_Step is 0 and the caller reads the next number again (nextInvoiceNo).
void invoiceSetupWindow(bool electronic);
// The member lookup on Edit13.
void getVip(TFPos_Shet* screen);
// The label and bill reprint window (TFTagQty_PrnS) over the order loaded into the open sale,
// shown modally and freed.
void tagQtyReprint();
}  // namespace ShetLinks
