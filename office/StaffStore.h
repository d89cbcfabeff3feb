#pragma once
// Employees (LOC_PERS) and their program rights (PERS_USE) as the staff window keeps them.
// Every routine works on the station connection and throws std::runtime_error with the
// engine's message on a database error.
#include <QList>
#include <QString>

namespace Staff {

struct Employee {
    QString labNo, cName;
};
struct Right {
    QString pgNo, pgName, appC;
};

// The six programs, in the order rights are created.
struct Program {
    const char* pgNo;
    const char* pgName;  // UTF-8
};
extern const Program kPrograms[6];

QList<Employee> employees();       // ordered by LAB_NO
QList<Right> rights(const QString& labNo);  // ordered by PG_NO
bool exists(const QString& labNo);
QString password(const QString& labNo);  // empty when the employee is missing

// Creates the right row (all six flags "Y") or renames an existing one, keeping its flags.
void App_use(const QString& labNo, const QString& pgNo, const QString& pgName);
// The six App_use calls, in program order.
void completeRights(const QString& labNo);

// One transaction: the employee row (inserted, or name and password changed, other columns
// kept), every nameless right row removed, the six rights completed.
void saveEmployee(const QString& labNo, const QString& cName, const QString& passW);
// "Y" becomes "N", anything else "Y"; returns the new value.
QString toggleRight(const QString& labNo, const QString& pgNo);
// Removes the employee row; the rights rows stay.
void deleteEmployee(const QString& labNo);

}  // namespace Staff
