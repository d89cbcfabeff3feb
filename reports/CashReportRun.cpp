/*
 * Fills the report input from the report window and the station values, replacing all but the
 * answer and the revenue text, then builds the lines, queues them and shows the closing message.
 */
#include "reports/CashReportRun.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "reports/DayClassA.h"

#include <QLineEdit>

void runCashReport(TFDayClassA& w, const CashReport::Kind& kind, CashReport::Input in)
{
    TFDayClassA::get_Visa();
    in.tabMain = Tab_Main;
    in.salDate = w.ED_Sal_Date->text();
    in.mchNo = w.Ed_Mch_No->text();
    in.classNo = w.Ed_Class_No->text();
    in.manCode = w.ED_Man_Code->text();
    in.keyDetail = Key_Detail_Prn;
    in.visaName1 = TFDayClassA::Visa_Name1;
    in.visaName2 = TFDayClassA::Visa_Name2;
    // The clock is read once here, so the build gets a single print time.
    in.printer = {Inv_Cmd_Set, Prn_Init2, Prn_Cut, posClock().now()};
    TFDayClassA::queueReport(CashReport::build(DM->Database1(), DM->Tmp_Database(), kind, in));
    Msg_Box(QStringLiteral("印表結束後..... \r\r請按 [Enter] 鍵繼續."));
}
