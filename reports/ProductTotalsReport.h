#pragma once
// The day product totals: quantity and net amount of each product sold in the selection
// (date, register, cashier, shift), the discount sums of the selected date, and the gift
// vouchers taken. The header and its customer count are the business date's at the sale
// screen's register.
#include "reports/ReportInput.h"
#include "reports/ReportLines.h"

#include <QSqlDatabase>

struct ProductTotalsInput {
    QString tabMain = QStringLiteral("Loc_Main");
    QString bizDate, bizMchNo;  // the sale screen's business date and register
    QString selDate, selMchNo, selManCode, selClassNo;  // the window's selection
    ReportPrinter printer;
};

ReportLines productTotalsReport(QSqlDatabase db, const ProductTotalsInput& in);
