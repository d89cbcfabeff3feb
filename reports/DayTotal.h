#pragma once
// The day total report ("日各班合計現金報表"): the supervisor's cash report of one shift at one
// register, over all its cashiers (report type "7" of the report window,
// TFDayClassA::Day_PdcTOT_DAY).
#include "reports/CashReport.h"

namespace DayTotal {

// The day total's kind: every cashier of the shift, the reset pair of command set 1 first, the
// typed revenue text after the heading, only the shared lists, every gift voucher line, the
// consumption vouchers of the shift and the invoice ranges of the register's day.
const CashReport::Kind& kind();

}  // namespace DayTotal
