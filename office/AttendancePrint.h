#pragma once
// Prints the daily attendance list on a printer of the station chosen by name: a spooler queue
// through Qt's printer, or a file printer of station.ini, which receives the list as a PDF.
#include <QString>
#include <QStringList>

namespace AttendancePrint {
// The position of the first installed printer whose name equals the trimmed name, as text,
// or empty when there is none.
QString printerIndex(const QString& name);
// The first line in 19 point, the rest in 14. false + *error (the text for the cashier) when
// the printer is not installed or printing fails.
bool print(const QString& printer, const QStringList& lines, QString* error);
}  // namespace AttendancePrint
