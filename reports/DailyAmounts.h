#pragma once
// The takings counted for the two shifts of a business date, with the day's weather and
// holiday, in the day table LOC_DATE. The sign-on writes one row per date, register, cashier
// and shift; these routines treat all rows of a date and shift together.
#include <QSqlDatabase>
#include <QString>

struct DailyAmounts {
    QString amt1 = QStringLiteral("0");  // morning shift ("1")
    QString amt2 = QStringLiteral("0");  // evening shift ("2")
    QString weather, holiday;
};

namespace DailyAmountStore {

// The amounts, weather and holiday of the date: shift 1's first row, then shift 2's first row,
// whose weather and holiday replace those of shift 1. A shift without rows keeps the preset.
// false + *error on a database error.
bool load(QSqlDatabase db, const QString& salDate, DailyAmounts* out, QString* error);

// Writes both shifts in one transaction: a shift without rows gets one with the register and
// cashier; otherwise every row of the date and shift gets its amount, the weather and the
// holiday. An empty amount is 0; an amount that is not a number is refused with *error and
// nothing is written.
bool save(QSqlDatabase db, const QString& salDate, const QString& mchNo, const QString& manCode,
          const DailyAmounts& amounts, QString* error);

}  // namespace DailyAmountStore
