#pragma once
// Held orders (parked sales) in the scratch tables Ord_Main (one row per order) and Ord_Mast
// (its lines), as plain steps. Every write is one SQLite transaction, so an order is either
// held whole or not at all, also when the program is ended in the middle.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace HeldOrders {

// The sale-level values every held line carries (from Edit11, Edit3, Edit13, CR_FLAG, Ed_CLASS_ID).
struct SaleLevel {
    QString Co_No, Co_Code, Cst_No, CR_FLAG, CLASS_ID;
};

struct Order {
    QString order;  // "00001"
    QString date;   // business date of the held sale
};

// The number of a new held order: one more than the number of the last Ord_Main row in key
// order (date, then number), five digits; "00001" for an empty table.
bool nextOrderNo(QSqlDatabase tmp, QString* order, QString* error);

// Holds the open sale (every Pos_Data line, fields copied by name) under date and order, the
// order's earlier rows replaced. One transaction, on the disk when it returns; false + *error:
// nothing changed.
bool hold(QSqlDatabase tmp, const QString& date, const QString& order, const SaleLevel& level, QString* error);

// Deletes a held order (its header and every line). One transaction.
bool remove(QSqlDatabase tmp, const QString& date, const QString& order, QString* error);

// Every held order in text order of its number.
bool list(QSqlDatabase tmp, QList<Order>* out, QString* error);

// The number of lines the held order has.
bool lineCount(QSqlDatabase tmp, const QString& date, const QString& order, int* lines, QString* error);

// Appends the held order's lines to the (emptied) open sale under the given date and sale
// sequence; *level gets the sale-level values of the first line, *lines the line count and
// *lastOrdNo the Ord_No of the last line. With lineByLine (invoices printed as lines are
// entered) every line comes back unprinted (PRN_Code "N"), as new lines, whatever the order's
// invoice switch: the paper they were on was ended at the hold. One transaction.
bool recall(QSqlDatabase tmp, const QString& date, const QString& order, const QString& salDate,
            const QString& salNo, bool lineByLine, SaleLevel* level, int* lines, int* lastOrdNo, QString* error);

}  // namespace HeldOrders
