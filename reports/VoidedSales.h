#pragma once
// The voided sales as the shift and day reports list them: "發票作廢數明細", then each voided
// sale of Loc_MaiD with the distinct invoice numbers of its lines in Loc_MasD, and their sum
// and count.
#include "reports/ReportLines.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

// The voided sales of the date matching filter (further conditions on Loc_MaiD, "" for none),
// in sale order. None: ".....(無)..." and, when dashWhenNone, a dash line. false with r.error
// set on a database error.
bool appendVoidedSales(QSqlDatabase db, const QString& salDate, const QString& filter, const QVariantList& binds,
                       bool dashWhenNone, ReportLines& r);
