#pragma once
// The sale detail report of the signed-on cashier's shift: the sales with their tender totals,
// the deleted lines, the voided sales with their invoice numbers, the gift vouchers of the
// shift and the consumption vouchers of the whole business date.
#include "reports/ReportInput.h"
#include "reports/ReportLines.h"

#include <QSqlDatabase>

struct DayDetailInput {
    QString type = QStringLiteral("1");  // "2" leaves out the per-sale lines
    QString deleFlag = QStringLiteral("Y");  // A18: "Y" lists the deleted lines
    QString tabMain = QStringLiteral("Loc_Main");  // the header table of the sale mode
    QString visaName1, visaName2;
    ReportShift shift;
    ReportPrinter printer;
};

// The report's lines; a database error ends it with .error set and the lines before it kept.
ReportLines dayDetailReport(QSqlDatabase db, const DayDetailInput& in);
