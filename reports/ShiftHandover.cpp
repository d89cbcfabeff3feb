/*
 * Configures the cash report for one cashier's shift and starts it after a confirmation.
 * Day_Detail_A1 asks through Con_Form, reads the reply from Con_Result, and hands the mapped
 * answer and the fixed kind to runCashReport.
 */
#include "reports/ShiftHandover.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "reports/CashReportRun.h"
#include "reports/DayClassA.h"

namespace ShiftHandover {

const CashReport::Kind& kind()
{
    static const CashReport::Kind k = [] {
        using CashReport::Row;
        using CashReport::Sum;
        CashReport::Kind c;
        c.cashier = true;
        // The length is given because the last byte is zero and would otherwise end the string
        // early.
        c.opening = QByteArray("\x1b\x21\x00", 3);
        c.invoicedAnswers = {3, 4};
        c.lists = {
            {"(印二聯單)明細", "LOC_MAIN", "A.SHET_YN = 'Y'", nullptr, true, Row::Sale, Sum::A, 4},
            {"賒帳(印二聯單)明細", "LOC_MAIN", "A.N_RECAMT > 0"},
        };
        c.lists += CashReport::sharedLists();
        c.giftLinesAnswer = 3;
        c.rangeSelector = QStringLiteral("9");
        return c;
    }();
    return k;
}

int answerOf(int conResult) { return conResult == 3 || conResult == 4 ? conResult : 1; }

}  // namespace ShiftHandover

void TFDayClassA::Day_Detail_A1()
{
    Con_Form(QStringLiteral("\r\n是否印<日各班個人現金報表>!!"), QStringLiteral("PRIN1"));
    // Must come before answerOf, which would turn 2 into 1 and print.
    if (Con_Result == 2)
        return;
    CashReport::Input in;
    in.answer = ShiftHandover::answerOf(Con_Result);
    runCashReport(*this, ShiftHandover::kind(), in);
}
