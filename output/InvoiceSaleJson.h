#pragma once
// A sale as the compositions read it, as JSON and back: the due record of a sale about to be
// stored keeps it, so a start after a stop prints that sale's invoice as its settle would have.
#include "output/InvoiceSale.h"

#include <QJsonObject>

QJsonObject Inv_Sale_Json(const InvSale& s);
InvSale Inv_Sale_From_Json(const QJsonObject& o);
