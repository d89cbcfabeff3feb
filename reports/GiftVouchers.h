#pragma once
// The gift vouchers taken (Loc_Give) as the reports list them, and the statement runner of the
// report sections.
#include "reports/ReportLines.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

// Runs a report section's statement (forward only); false with r.error set on a database error.
bool reportQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds, ReportLines& r);

// Lists the Loc_Give rows matching the condition (on G.SAL_DATE and more; ordered by date and
// sale number): ".(無禮券資料)..." when there is none, else ".(禮券明細)..." and, at each new sale
// found in Loc_Main, its number and GIVE, then "         >" PRICE " * " QTY " = " SAL_AMT per
// row. *qty and *amt get the whole sums of QTY and SAL_AMT; *rows how many rows were listed.
bool appendGiftDetail(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r,
                      qint64* qty, qint64* amt, int* rows);
