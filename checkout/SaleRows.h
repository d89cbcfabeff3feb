#pragma once
#include "checkout/SaleSnapshot.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <QVariantList>

// The rows one sale writes, built from its snapshot: the header, one row per open-sale line
// and the card-terminal row. Values travel as text except the floating columns, which get a
// checked number (the driver would store a text that is no number as 0 without a word).
struct SaleRow {
    QStringList columns;
    QVariantList values;
    QVariant value(const QString& column) const;
};

// A built row, or the reason it cannot be built ("Main" for the header, "Mast" for a line,
// as the failure message names the step).
struct SaleRowResult {
    SaleRow row;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

SaleRowResult saleHeaderRow(const SaleSnapshot& s);
SaleRowResult saleLineRow(const SaleSnapshot& s, const SaleRecord& line);
SaleRow saleCardRow(const SaleSnapshot& s);

// INSERT INTO table (columns) VALUES (?, ...). The caller has checked the table name.
QString saleInsertSql(const QString& table, const QStringList& columns);
// The column lists of the three statements, in statement order.
const QStringList& saleHeaderColumns();
const QStringList& saleLineColumns();
const QStringList& saleCardColumns();
// The line columns that hold an open-sale field as it is (column, field), in statement order;
// the codes cut to their short columns are not among them.
const QList<QPair<QString, QString>>& saleLineCopies();

// The invoice number a line is stored with: its Co_Name when the sale prints an invoice, else
// empty (the amount due, the invoice kind, PO4, the amount due on the screen and the switch).
QString saleLineCoName(const SaleSnapshot& s, const SaleRecord& line);
// This sale's invoice number: the stored Co_Name of its last line.
QString saleInvoiceNo(const SaleSnapshot& s);
// The invoice numbers the sale's lines are stored with, in line order, each once.
QStringList saleInvoiceNumbers(const SaleSnapshot& s);
// The stored quantity: packs times pack size, each read as a whole number (0 when not one).
QString salePackQty(const QString& salQty, const QString& packSize);
// The stored unit price: the pack price divided by the pack size (1 when that is no whole
// number), in exact tenths, one decimal in at least five characters, blanks in front.
// false when the pack size is 0 or the pack price is no number (an empty price counts 0).
bool salePackPrice(const QString& uPrice, const QString& packSize, QString* out);
// A whole number read from text; 0 when it is not one.
qint64 saleIntOr0(const QString& text);
// The points used as cash: PO6 times ED_POINT_CASH (empty counts 0); false when either is
// not a number.
bool saleUsedPoints(const SaleSnapshot& s, double* out);
// Turns the floating columns of a sale-family row (header or line layout) into checked
// numbers (empty counts 0); false names in *badColumn the first column that holds no number.
bool saleCheckFloats(SaleRow& row, bool header, QString* badColumn);
// A number in its shortest decimal form.
QString saleShortest(double v);
