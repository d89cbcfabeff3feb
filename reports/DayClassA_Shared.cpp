// What the shift and day reports share: names, acquirers, queueing and the invoice ranges.
#include "reports/DayClassA.h"

#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "reports/ReportNames.h"
#include "sale/UPos_Shet.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

[[noreturn]] void fail(const QString& error) { throw std::runtime_error(error.toStdString()); }

}  // namespace

QString TFDayClassA::get_Man(const QString& labNo)
{
    QString name, error;
    // False means a database error and nothing else. An unknown number still counts as success and
    // returns the placeholder name.
    if (!ReportNames::manName(DM->Database1(), labNo, &name, &error))
        fail(error);
    return name;
}

QString TFDayClassA::get_Class(const QString& wrkNo)
{
    QString name, error;
    if (!ReportNames::className(DM->Database1(), wrkNo, &name, &error))
        fail(error);
    return name;
}

void TFDayClassA::get_Visa()
{
    // The name held so far is passed in along with the bank setting, and the answer replaces it
    // for every report that follows.
    Visa_Name1 = ReportNames::visaName(EDC1_Bank, Visa_Name1);
    Visa_Name2 = ReportNames::visaName(EDC2_Bank, Visa_Name2);
}

ReportLines TFDayClassA::newReport() { return ReportLines(Prn_Init2); }

void TFDayClassA::queueReport(const ReportLines& r)
{
    for (const PrintQueue::Line& l : r.lines()) {
        // The queue is reached through the sale screen. Without that screen the first line already
        // throws, so no part of the report is queued.
        if (FPos_Shet)
            FPos_Shet->Inv_Prin_App(l.text, QString(), l.echo);
        else
            fail(QStringLiteral("銷售畫面未開啟, 報表無法列印."));
    }
    if (!r.error.isEmpty())
        fail(r.error);
}

QList<ViewPos2Row> TFDayClassA::DoViewPOS2(const QString& salDate)
{
    QList<ViewPos2Row> rows;
    QString error;
    if (!ReportViews::viewPos2(DM->Database1(), salDate, &rows, &error))
        fail(error);
    return rows;
}

// The values are given by position and are all text. The register comes before the cashier here,
// unlike in the window, and a swap would compile without complaint.
InvRangeSelection TFDayClassA::rangeSelection(const QString& selector) const
{
    return {selector, ED_Sal_Date->text(), Ed_Mch_No->text(), ED_Man_Code->text(), Ed_Class_No->text()};
}

bool TFDayClassA::Inv_S_E(const QString& selector, ReportLines& r)
{
    // The ranges use whatever the selection fields hold at this moment, and the work spans both
    // the main and the temporary database.
    return printInvoiceRanges(DM->Database1(), DM->Tmp_Database(), rangeSelection(selector), r);
}
