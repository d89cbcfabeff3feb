#pragma once
// Reads of the ticket, label and bill printing: the lines of the sale's print copy or of the
// reloaded order, and the product's printed name and station fields, by bound parameters.
#include "output/CupLabel.h"
#include "output/KitchenTicket.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace SavedLines {

// The lines of a scratch table of the open-sale kind (Pos_Data, Pos_Data1) in table order.
// A read failure is thrown as std::runtime_error.
QList<KitchenTicket::Line> ticketLines(QSqlDatabase tmp, const QString& table);
QList<CupLabel::SaleLine> labelLines(QSqlDatabase tmp, const QString& table);
// The product of LOC_PDC; nullopt when missing. A read failure is thrown.
std::optional<KitchenTicket::Product> product(QSqlDatabase db, const QString& pdcNo);
// INV_NAME of the product, "Not Found" when it is missing.
QString invName(QSqlDatabase db, const QString& pdcNo);

}  // namespace SavedLines
