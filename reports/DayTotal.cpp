/*
 * Turns a supervisor's answers into one cash report: Day_PdcTOT_DAY asks whether to print, then
 * for the revenue text, and hands both with the fixed settings of kind() to runCashReport.
 */
#include "reports/DayTotal.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "reports/CashReportRun.h"
#include "reports/DayClassA.h"

namespace DayTotal {

const CashReport::Kind& kind()
{
    // Built once, on the first call, so the returned reference stays good until the program ends.
    static const CashReport::Kind k = [] {
        CashReport::Kind c;
        c.invoicedAnswers = {3};
        c.revenueLine = true;
        c.lists = CashReport::sharedLists();
        c.consumerByShift = true;
        c.rangeSelector = QStringLiteral("5");
        return c;
    }();
    return k;
}

}  // namespace DayTotal

void TFDayClassA::Day_PdcTOT_DAY()
{
    // A supervisor's report: anyone else gets nothing, not even the question.
    if (Man_Level != 9)
        return;
    Con_Form(QStringLiteral("\r\n是否印<日各班合計現金報表>!!"), QStringLiteral("PRIN"));
    if (Con_Result == 2)
        return;
    CashReport::Input in;
    in.answer = Con_Result;
    in.revenue = Input_Data(QString(), QStringLiteral("請輸入(所有營收金額)_作業"), QStringLiteral("請輸入金額:>"), QString(), 8);
    runCashReport(*this, DayTotal::kind(), in);
}
