#pragma once
// A sale of known values for the save's tests: the snapshot the checkout would take, and the
// open-sale rows it comes from.
#include "checkout/SaleSnapshot.h"

#include <QSqlDatabase>

// One open-sale line: every field of the open-sale table, empty, with the given values set.
SaleRecord sampleLine(int ordNo, const QString& pdcNo, const QString& qty, const QString& price,
                      const QString& amt, const QString& packSize = QStringLiteral("1"));
// A paid sale of `lines` lines (cash 500, invoice switch "Y", kind "7", line invoice numbers
// "AB12345678" upwards) under register 0001, sequence 00007, date 115/12/15.
SaleSnapshot sampleSale(int lines = 3);
// Adds an approved terminal payment to the sale (terminal A).
void addCardPayment(SaleSnapshot& s);
// Writes the snapshot's lines into the open-sale scratch table (replacing its rows).
void storeOpenSale(QSqlDatabase tmp, const SaleSnapshot& s);
// Rows of a sale in a table.
int countRows(QSqlDatabase db, const QString& table, const QString& date, const QString& salNo);
// Puts the sale on the sale screen (FPos_Shet), the checkout labels and the open-sale table as
// the sale screen and the settle codes leave them, with the globals of the open sale.
void putSaleOnScreen(const SaleSnapshot& s);
