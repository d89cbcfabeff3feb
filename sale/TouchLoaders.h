#pragma once
// The reads of the touch ordering panels and the drink options from the station database.
// Every value travels as a bound parameter; a database error is thrown as std::runtime_error.
#include "sale/TouchPanelModel.h"

#include <QSqlDatabase>
#include <QString>

#include <array>
#include <vector>

namespace TouchLoad {

// The shown product types (M_SHOW "Y") in the order of A98 ("1" code, "2" SORT_ORD then code,
// else the database's), without the income/expense codes "ZZ..." and "YY...".
std::vector<Touch::Entry> types(QSqlDatabase db, const QString& a98);

// The classes of a type that have at least one product of the type not stopped, by
// PROD_CLASS.SORT_ORD; a class without its PROD_CLASS row gets an empty caption.
std::vector<Touch::Entry> classes(QSqlDatabase db, const QString& typeNo);

// Income/expense items of a key ("ZZ02"): the products of type "ZZ01" ("YY01" for a "YY" key)
// in that class, in the order of A88, captions cut to 30 bytes, prices from the A96 column.
// *typeNo gets the type code used.
std::vector<Touch::Entry> incomeItems(QSqlDatabase db, const QString& key, const QString& a88, const QString& a96,
                                      QString* typeNo);

struct ProductPanel {
    std::vector<Touch::Entry> entries;  // products, then promotion entries, then mix-and-match entries
    int productCount = 0;
    QString defaultCode;  // the last product with "大" in its name, else the first
};
// The product panel of a class. date: Gregorian "YYYY/MM/DD"; time "hh:mm".
ProductPanel products(QSqlDatabase db, const QString& classId, const QString& typeNo, const QString& a88,
                      const QString& a96, const QString& date, const QString& time);

// One drink option of a product, by option number 1..54 (01-09 sugar, 10-18 ice, 19-54 toppings).
struct Option {
    QString caption;  // trimmed name; empty: no option on that button
    QString code;
    qint64 price = 0;
    qint64 calorie = 0;
};
using OptionTable = std::array<Option, 55>;  // index 0 unused
// Nine sugar levels by SUGAR_ID, nine ice levels by ICE_ID, 36 toppings by price, dearest first.
OptionTable options(QSqlDatabase db, const QString& productCode);

}  // namespace TouchLoad
