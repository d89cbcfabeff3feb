#pragma once
// The order inquiry's plain steps: the order lists, the cup count and member of an order, and
// loading a saved order back into the open sale for a change or a reprint.
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

namespace OrderInquiry {

// The typed number trimmed and filled with "0" in front to five characters (longer stays).
QString padNumber(const QString& typed);
// The line text the open sale shows: the name part, "_", taste, "_", ice/sugar, "/", drink
// type. A name of at most ten code page 950 bytes is filled with ideographic spaces and cut
// to ten bytes; a longer one stays whole.
QString showText(const QString& name, const QString& taste, const QString& tempNo, const QString& drinkType);

// The orders of a date, highest sale number first, in the order grid's columns (voided: the
// voided pair). Bound: the date.
QString ordersSql(bool voided);
// The lines of one order in line order, in the line grid's columns. Bound: date, sale number.
QString linesSql(bool voided);

// The cups of an order: its quantities summed and rounded (0 without lines).
bool cupCount(QSqlDatabase db, bool voided, const QString& date, const QString& salNo, qint64* cups, QString* error);

struct Member {
    bool found = false;
    QString id, nameLine, phoneLine, address;  // Label2 .. Label5
};
// The first member in member-number order whose card or member number is cstNo (none for a
// blank code).
bool member(QSqlDatabase db, const QString& cstNo, Member* out, QString* error);

// What a completed load leaves for the sale screen.
struct Loaded {
    int lines = 0;
    int lastOrdNo = 0;   // ORD_NO of the last line read
    QString pubSalNo;    // the header's PUB_SAL_NO
    QString cstNo;       // the header's CST_NO
};
// One open-sale row for a saved line and its header (the fields of the open sale, as text).
// The product and its package code go back the way the save stored them (swapped), as the
// bar codes do.
QVariantMap openSaleRow(const QVariantMap& line, const QVariantMap& header, const QString& screenDate,
                        const QString& screenSeq);
// Reads the order (date, sale number) from the sale pair and appends its lines to the open
// sale (Pos_Data) in one transaction of the scratch connection. lines 0: nothing written.
bool load(QSqlDatabase station, QSqlDatabase tmp, const QString& date, const QString& salNo,
          const QString& screenDate, const QString& screenSeq, Loaded* out, QString* error);

}  // namespace OrderInquiry
