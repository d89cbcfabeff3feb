#pragma once
// Staff attendance rows (LOC_DAY, one per employee and day) and the daily attendance list,
// without the window. Database errors are thrown with the engine's message.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Attendance {

struct Employee {
    QString labNo, cName;
};
struct DayRow {
    QString labNo, labName, iniDate, timeIn, timeOut, cardId;
};

// The employee of a card (the first by LAB_NO), if any.
std::optional<Employee> findByCard(const QString& cardDigits);
// The employee's row of that date, if any.
std::optional<DayRow> dayRow(const QString& labNo, const QString& date);
// The rows of a date by LAB_NO; an empty Lab_Name shows the employee's name.
QList<DayRow> dayRows(const QString& date);

// kind 1 clock-in, 2 clock-out.
void AppPUB(int kind, const QString& labNo, const QString& time, const QString& date, const QString& cardId);
void UpdatePUB(int kind, const QString& labNo, const QString& time, const QString& date);

// The digits of a card field.
QString digitsOf(const QString& text);
// Seven digits YYYMMDD of a real calendar date as "YYY/MM/DD" (ROC year), else nothing.
std::optional<QString> padDate(const QString& digits);

// The daily attendance list as printed; the first line is the title.
QStringList reportLines(const QList<DayRow>& rows, const QString& date, const QString& mchNo, const QDateTime& now);

}  // namespace Attendance
