#pragma once
// The parts a stored sale's due record holds beside its invoice, as JSON: the kitchen tickets
// printed at the till (the stations, the ticket's head and lines as the sale was stored) and the
// cup labels (the label job's sale). The start prints them from the record alone.
#include "output/CupLabel.h"
#include "output/KitchenTicket.h"

#include <QJsonObject>
#include <QList>
#include <QString>

namespace DueParts {

QJsonObject ticketsPart(const QList<int>& stations, const KitchenTicket::Head& head,
                        const QList<KitchenTicket::Line>& lines);
QList<int> ticketStations(const QJsonObject& tickets);
KitchenTicket::Head ticketHead(const QJsonObject& tickets);
QList<KitchenTicket::Line> ticketLines(const QJsonObject& tickets);

// A label job's sale: its lines and what its labels print beside them.
struct LabelSale {
    QList<CupLabel::SaleLine> lines;
    QString takeType, changedSale, date, salNo, mch;
};
QJsonObject labelsPart(const LabelSale& sale);
LabelSale labelSale(const QJsonObject& labels);

}  // namespace DueParts
