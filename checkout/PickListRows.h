#pragma once
// The rows of the sale screen's three pick lists, read from the station database, and the
// rule by which a picked name joins a field's text.
#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace PickList {

struct Row {
    QString no;    // Lab_No, Other_No or Taste_No
    QString name;  // CName, Other_Name or Taste_Name
};

// Staff numbers and names of Loc_Ent2, by number.
QList<Row> ent2Rows(const QSqlDatabase& db);
// Other options of Loc_Oth, by number.
QList<Row> otherRows(const QSqlDatabase& db);
// Tastes of one product in Loc_Pdc2, by number.
QList<Row> tasteRows(const QSqlDatabase& db, const QString& pdcNo);

// The text with the name appended: "," between a non-empty text and the name.
QString append(const QString& text, const QString& name);

}  // namespace PickList
