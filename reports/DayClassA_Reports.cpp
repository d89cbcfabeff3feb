// The report routines the report window runs itself: the sale detail, the product totals and
// the daily ranking.
#include "reports/DayClassA.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/RawPrint.h"
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "reports/DailyRanking.h"
#include "reports/DayDetailReport.h"
#include "reports/ProductTotalsReport.h"
#include "sale/UPos_Shet.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

// Reads the station's printer values and the clock at the moment of the call, so one report
// carries a single time throughout.
ReportPrinter printer() { return {Inv_Cmd_Set, Prn_Init2, Prn_Cut, posClock().now()}; }

}  // namespace

void TFDayClassA::Day_Detail()
{
    // The signed-on shift as the sale screen holds it; the selection does not apply.
    get_Visa();
    DayDetailInput in;
    in.type = Prn_Type.left(1);
    in.deleFlag = Dele_Prn;
    in.tabMain = Tab_Main;
    // get_Visa above fills both names, so that call has to stay ahead of these lines.
    in.visaName1 = Visa_Name1;
    in.visaName2 = Visa_Name2;
    // The values are given by position, all of them text, so a swapped pair would still compile.
    // The date comes from the open sale screen, the others from the copies made when the window
    // was created.
    in.shift = {FPos_Shet ? FPos_Shet->Edit1->text() : ED_Sal_Date->text(),
                Edit4->text(),
                Edit5->text(),
                Edit6->text(),
                Edit8->text(),
                Edit9->text()};
    in.printer = printer();
    // queueReport throws when the report carries an error, so the message below appears only after
    // a complete report.
    queueReport(dayDetailReport(DM->Database1(), in));
    Msg_Box(QStringLiteral("印表結束後..... \r\r請按 [Enter] 鍵繼續."));
}

void TFDayClassA::Day_PdcTOT()
{
    ProductTotalsInput in;
    in.tabMain = Tab_Main;
    // The sale screen's date and register go in beside the selection, under separate names, and
    // productTotalsReport chooses between them.
    in.bizDate = FPos_Shet ? FPos_Shet->Edit1->text() : ED_Sal_Date->text();
    in.bizMchNo = FPos_Shet ? FPos_Shet->Edit6->text() : Edit6->text();
    in.selDate = ED_Sal_Date->text();
    in.selMchNo = Ed_Mch_No->text();
    in.selManCode = ED_Man_Code->text();
    in.selClassNo = Ed_Class_No->text();
    in.printer = printer();
    queueReport(productTotalsReport(DM->Database1(), in));
}

// This report bypasses Prn_Control: neither Prn_Type nor the place setting A17 applies, and its
// job goes straight to a named printer instead of the first print queue.
void TFDayClassA::SpeedButton1Click()
{
    // 1-2. The ranking's printer must be installed.
    const QString name = Read_Publ(DM->Database1(), QStringLiteral("P04"));
    if (Find_PrnIndex(name).isEmpty())
        throw std::runtime_error(
            QStringLiteral("日排行表印表機(P04) \"%1\" 不存在, 無法列印.").arg(name.trimmed()).toStdString());
    // 4-5. One raw job.
    QList<RankingRow> rows;
    QString error;
    // A database error is thrown before the job is built, so a failed query prints nothing at all.
    if (!rankingRows(DM->Database1(), ED_Sal_Date->text(), &rows, &error))
        throw std::runtime_error(error.toStdString());
    Prn_Raw(name.trimmed(), QStringLiteral("123"), rankingJob(ED_Sal_Date->text(), Ed_Mch_No->text(), posClock().now(), rows));
}
