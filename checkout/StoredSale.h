#pragma once
#include "checkout/SaleSnapshot.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A sale as its tables hold it, read back after a save whose commit answer was lost and that
// was found stored: the paper of that sale is made from it, not from the open sale on screen.
struct StoredSale {
    QVariantMap header;        // the header row, column names in upper case
    QList<QVariantMap> lines;  // its line rows in line order, the same way

    // A header column as trimmed text (empty when missing).
    QString text(const char* column) const;
    // The invoice numbers of the lines in line order, each once.
    QStringList invoiceNumbers() const;
};

namespace StoredSales {

// The current row of a query by column name, the names in upper case.
QVariantMap rowByName(const QSqlQuery& q);

// Reads the sale (date, sale number) from the header and line tables of its pair. false +
// *error when a read fails or the header is not there.
bool read(QSqlDatabase db, const SaleSnapshot& sale, StoredSale* out, QString* error);

// The open-sale lines of the stored sale, in its line order: each stored line over the line of
// the same number the save was made from (attempt), so the fields the sale tables do not keep
// (invoice name, print marks) are the ones the sale had; a stored value that differs from the
// attempt's (as a number, or else as text) is the one taken.
QList<SaleRecord> openLines(const StoredSale& stored, const QList<SaleRecord>& attempt);

// Replaces the rows of the open-sale table by lines, in one transaction of the scratch
// connection. false + *error (nothing changed).
bool replaceOpenSale(QSqlDatabase tmp, const QList<SaleRecord>& lines, QString* error);

}  // namespace StoredSales
