// The report types of the shift handover ("5") and the day total ("7"): their routines belong
// to the handover and day total reports' own unit; until it is built they print nothing.
#include "reports/DayClassA.h"

void TFDayClassA::Day_Detail_A1() {}

void TFDayClassA::Day_PdcTOT_DAY() {}
