#pragma once
// Prints a cash report of the report window's selection (date, register, shift, cashier)
// into the first print queue and shows the closing message.
#include "reports/CashReport.h"

class TFDayClassA;

// in brings the answer (and the revenue text); the rest comes from the window and the loaded
// station values. A database error is thrown after the lines before it are queued, so no
// closing message follows.
void runCashReport(TFDayClassA& w, const CashReport::Kind& kind, CashReport::Input in);
