#pragma once
// The order ticket of one preparation station (0, 1 or 2): a short head, one line per product
// the station prepares, a closing rule and a cut or page end, as lines of the first print
// queue. Plain composition: the caller reads the saved lines and the products.
#include "output/PrintQueue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace KitchenTicket {

// A saved line of the sale (the print copy Pos_Data1).
struct Line {
    QString pdcNo, prnOk, salQty, salCode, tempNo, taste;
};

// What the ticket reads of a product: its printed name and its three station fields.
struct Product {
    QString invName;
    QString safeNo, lastPch, lastSal;
};
using ProductLookup = std::function<std::optional<Product>(const QString& pdcNo)>;

// The sale screen's fields in the head.
struct Head {
    QString date;     // Edit1
    QString salNo;    // Edit2
    QString time;     // Edit7
    QString coupons;  // Edit12
    QString table;    // Edit16
    QString mchNo;    // Edit6
    QString cashier;  // Edit4
    int page = 0;     // Inv_Page
};

// The first printer's command set and kind.
struct Printer {
    QString cmdSet;  // A12
    QByteArray init, lf, feed, cut, page;
    int invKind = 0;  // 1 receipt printer: feed, feed, cut; otherwise the page end
};

// The station digit of a ticket: 0, 1, anything else 2.
QString stationDigit(int station);
// The queue lines of the station's ticket; empty when no line belongs to the station.
QList<PrintQueue::Line> compose(int station, const Head& head, const QList<Line>& lines,
                                const ProductLookup& lookup, const Printer& printer);

}  // namespace KitchenTicket
