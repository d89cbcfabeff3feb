#pragma once
// The recorded shifts of the report window's grid: one row per date, cashier, shift and
// register found in Loc_Main (every date, whatever the sale mode), with its number of sales,
// ordered by date, shift, cashier and register.
#include <QSqlDatabase>
#include <QString>

class QSqlQueryModel;

namespace RecordedShifts {

struct Row {
    QString SAL_DATE, MAN_CODE, CLASS_NO, MCH_NO;
};

// The grouped statement (no parameters).
QString sql();
// Fills the model with every row (fetched to the end, so its last row is the latest shift).
// false + *error on a database error.
bool load(QSqlDatabase db, QSqlQueryModel* model, QString* error);
// The row's values; empty values for a row outside the model.
Row rowAt(const QSqlQueryModel* model, int row);

}  // namespace RecordedShifts
