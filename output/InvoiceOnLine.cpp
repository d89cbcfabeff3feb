/*
 * Asks the station's shared paper for printed items, in print mode 1 only.
 */
#include "output/InvoiceOnLine.h"

#include "core/StationValues.h"
#include "output/InvoicePaper.h"

bool Inv_OnLine_Items_On_Paper() { return Prn_Mode == 1 && InvoicePaper::station().itemsOn(); }
