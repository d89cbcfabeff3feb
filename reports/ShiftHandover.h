#pragma once
// The shift handover report ("日各班個人現金報表"): the cash report of one cashier's shift at one
// register, printed when the cashier hands the shift over (report type "5" of the report
// window, TFDayClassA::Day_Detail_A1).
#include "reports/CashReport.h"

namespace ShiftHandover {

// The handover's kind: the cashier's own sales, the lists of two-part invoices printed
// ("(印二聯單)明細", left out for answer 4) and of credit sales before the shared lists, the
// gift voucher lines only for answer 3, the consumption vouchers of the whole date and the
// invoice ranges of the cashier's shift.
const CashReport::Kind& kind();

// The confirmation's answer as the report takes it: 3 and 4 as given, any other (the preset)
// as 1. Answer 2 prints nothing and never reaches the report.
int answerOf(int conResult);

}  // namespace ShiftHandover
