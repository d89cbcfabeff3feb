#pragma once
// Names the shift and day reports print beside codes.
#include <QSqlDatabase>
#include <QString>

namespace ReportNames {

// The text printed when a code has no name.
inline const QString Unknown = QStringLiteral("********");

// The cashier's CName in Loc_Pers (first row in Lab_No order), else Unknown. false + *error
// on a database error.
bool manName(QSqlDatabase db, const QString& labNo, QString* out, QString* error);
// The shift's Wrk_Name in Loc_Wrk (first row in Wrk_No order), else Unknown.
bool className(QSqlDatabase db, const QString& wrkNo, QString* out, QString* error);
// The acquirer of a card terminal's bank setting (read as a whole number, 0 when it is not
// one): 1 "台新", 2 "聯合", 3 "中國"; any other value keeps current.
QString visaName(const QString& bankSetting, const QString& current);

}  // namespace ReportNames
