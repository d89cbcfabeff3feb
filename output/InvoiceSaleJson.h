#pragma once
// A sale as the compositions read it, as JSON and back: the due record of a sale about to be
// stored keeps it, so a start after a stop prints that sale's invoice as its settle would have.
#include "output/InvoiceSale.h"

#include <QJsonObject>

// The card number is kept only as far as the invoice prints it (Inv_Card_As_Printed): the record
// lies in the scratch database, which is no place for a whole card number.
QJsonObject Inv_Sale_Json(const InvSale& s);
// A card number with all but what the roll and the three-part form print masked.
QString Inv_Card_As_Printed(const QString& visaNo);
InvSale Inv_Sale_From_Json(const QJsonObject& o);
