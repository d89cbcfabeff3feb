#pragma once
// The recorded shifts of the report window's grid: one row per date, cashier, shift and
// register found in Loc_Main (every date, whatever the sale mode), with its number of sales,
// ordered by date, shift, cashier and register.
#include <QSqlDatabase>
#include <QString>

class ListRows;

namespace RecordedShifts {

struct Row {
    QString SAL_DATE, MAN_CODE, CLASS_NO, MCH_NO;
};

// The grouped statement (no parameters).
QString sql();
// Fills the list with every row (read to the end into memory, so its last row is the latest
// shift and nothing of it stays open on the connection). false + *error on a database error.
bool load(QSqlDatabase db, ListRows* model, QString* error);
// The row's values; empty values for a row outside the list.
Row rowAt(const ListRows* model, int row);

}  // namespace RecordedShifts
