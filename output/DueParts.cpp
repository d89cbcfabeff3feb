/*
 * Turns kitchen tickets and cup label sales into JSON objects and back. What ticketsPart stores
 * comes back through ticketStations, ticketHead and ticketLines, and labelSale undoes labelsPart.
 * The two directions share only the key names, spelled out on both sides, so a key changed on one
 * side alone reads back empty with no error. No state is kept between calls.
 */
#include "output/DueParts.h"

#include <QJsonArray>

namespace DueParts {

namespace {

// A missing key or a value that is not a string gives an empty text, so a field read this way must
// be stored as a string.
QString text(const QJsonObject& o, const char* key) { return o.value(QLatin1String(key)).toString(); }

}  // namespace

QJsonObject ticketsPart(const QList<int>& stations, const KitchenTicket::Head& head,
                        const QList<KitchenTicket::Line>& lines)
{
    QJsonArray st, ls;
    for (int s : stations)
        st << s;
    for (const KitchenTicket::Line& l : lines)
        ls << QJsonObject{{"pdcNo", l.pdcNo},     {"prnOk", l.prnOk},   {"salQty", l.salQty},
                          {"salCode", l.salCode}, {"tempNo", l.tempNo}, {"taste", l.taste}};
    const QJsonObject h{{"date", head.date},       {"salNo", head.salNo}, {"time", head.time},
                        {"coupons", head.coupons}, {"table", head.table}, {"mchNo", head.mchNo},
                        {"cashier", head.cashier}, {"page", head.page}};
    return QJsonObject{{"stations", st}, {"head", h}, {"lines", ls}};
}

QList<int> ticketStations(const QJsonObject& tickets)
{
    QList<int> out;
    // Without a "stations" array, toArray() is empty and so is the list.
    for (const QJsonValue& v : tickets.value("stations").toArray())
        out << v.toInt();
    return out;
}

KitchenTicket::Head ticketHead(const QJsonObject& tickets)
{
    const QJsonObject h = tickets.value("head").toObject();
    // Filled by position: the order must stay that of Head's fields, and a swap of two texts would
    // still compile. The page is stored as a number, hence toInt(), which gives 0 when it is
    // missing.
    return KitchenTicket::Head{text(h, "date"),  text(h, "salNo"), text(h, "time"),    text(h, "coupons"),
                               text(h, "table"), text(h, "mchNo"), text(h, "cashier"), h.value("page").toInt()};
}

QList<KitchenTicket::Line> ticketLines(const QJsonObject& tickets)
{
    QList<KitchenTicket::Line> out;
    for (const QJsonValue& v : tickets.value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        out << KitchenTicket::Line{text(l, "pdcNo"),  text(l, "prnOk"),  text(l, "salQty"),
                                   text(l, "salCode"), text(l, "tempNo"), text(l, "taste")};
    }
    return out;
}

QJsonObject labelsPart(const LabelSale& sale)
{
    QJsonArray ls;
    for (const CupLabel::SaleLine& l : sale.lines)
        ls << QJsonObject{{"salDate", l.salDate}, {"salNo", l.salNo},   {"ordNo", l.ordNo},
                          {"pdcNo", l.pdcNo},     {"prnQty", l.prnQty}, {"prnOk", l.prnOk},
                          {"tagPrn", l.tagPrn},   {"taste", l.taste},   {"tempNo", l.tempNo},
                          {"uPrice", l.uPrice},   {"calorieAdd", l.calorieAdd}, {"prnYn", l.prnYn}};
    // The sale's own fields lie beside "lines" at the top level, not in a "head" object as the
    // tickets have; labelSale looks for them there.
    return QJsonObject{{"lines", ls},          {"takeType", sale.takeType}, {"changedSale", sale.changedSale},
                       {"date", sale.date},    {"salNo", sale.salNo},       {"mch", sale.mch}};
}

LabelSale labelSale(const QJsonObject& labels)
{
    LabelSale s;
    for (const QJsonValue& v : labels.value("lines").toArray()) {
        const QJsonObject l = v.toObject();
        // By position again, twelve texts in the order of SaleLine's fields.
        s.lines << CupLabel::SaleLine{text(l, "salDate"), text(l, "salNo"),  text(l, "ordNo"),
                                      text(l, "pdcNo"),   text(l, "prnQty"), text(l, "prnOk"),
                                      text(l, "tagPrn"),  text(l, "taste"),  text(l, "tempNo"),
                                      text(l, "uPrice"),  text(l, "calorieAdd"), text(l, "prnYn")};
    }
    s.takeType = text(labels, "takeType");
    s.changedSale = text(labels, "changedSale");
    s.date = text(labels, "date");
    s.salNo = text(labels, "salNo");
    s.mch = text(labels, "mch");
    return s;
}

}  // namespace DueParts
