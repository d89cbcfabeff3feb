#pragma once
#include <QList>
#include <QString>

// The shift table LOC_WRK as the shift list reads and writes it (values bound as parameters).
namespace ShiftTable {
struct Row {
    QString wrkNo, wrkName, start, over, workTime, wrkAlow, reserved;
};
// Every shift ordered by code; false + *error on a database error.
bool load(QList<Row>* rows, QString* error);
bool exists(const QString& wrkNo);
// Deletes the shift's rows. One transaction.
bool remove(const QString& wrkNo, QString* error);
// Replaces the rows of the code by one row of the five edited columns. One transaction: a
// failed insert keeps the earlier row.
bool save(const Row& row, QString* error);
}  // namespace ShiftTable
