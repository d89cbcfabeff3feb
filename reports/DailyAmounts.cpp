/*
 * Moves the shift takings, weather and holiday between a DailyAmounts and LOC_DATE. Loading takes
 * one row for each shift, while saving checks both amount texts first and then updates or inserts
 * shift by shift inside one transaction. The shifts are keyed by the texts "1" and "2" in both
 * directions.
 */
#include "reports/DailyAmounts.h"

#include "core/Money.h"
#include "core/SqlExec.h"

#include <QSqlQuery>

namespace DailyAmountStore {

bool load(QSqlDatabase db, const QString& salDate, DailyAmounts* out, QString* error)
{
    // If the query for shift 2 fails, the values of shift 1 are already in *out, so a caller
    // should not use *out after false.
    for (const char* shift : {"1", "2"}) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!execBound(q,
                       QStringLiteral("SELECT DATE_AMT, WEATHER, HOLDAY FROM LOC_DATE WHERE SAL_DATE = ? AND CLASS_NO = ? "
                                      "ORDER BY MCH_NO, MAN_CODE"),
                       {salDate, QString::fromLatin1(shift)}, error))
            return false;
        if (!q.next())
            continue;
        (shift[0] == '1' ? out->amt1 : out->amt2) = Money::storedText(q.value(0));
        out->weather = q.value(1).toString();
        out->holiday = q.value(2).toString();
    }
    return true;
}

namespace {

// An amount as the window holds it: the keypad's digits, or a stored amount shown as it was
// read; empty means 0.
bool amountValue(const QString& text, double* value)
{
    // Text of blanks alone counts as empty too, so it is stored as 0 and not refused.
    if (text.trimmed().isEmpty()) {
        *value = 0;
        return true;
    }
    bool ok = false;
    // The parse only decides whether the text is accepted; its result is dropped and the number is
    // read from the trimmed text below.
    Money::parse(text, &ok);
    if (ok)
        *value = text.trimmed().toDouble();
    return ok;
}

}  // namespace

bool save(QSqlDatabase db, const QString& salDate, const QString& mchNo, const QString& manCode,
          const DailyAmounts& amounts, QString* error)
{
    double amt[2] = {0, 0};
    // Both texts are converted before the transaction opens, so a bad evening amount also keeps
    // the morning amount from being written.
    if (!amountValue(amounts.amt1, &amt[0]) || !amountValue(amounts.amt2, &amt[1])) {
        *error = QStringLiteral("金額不是數字, 未存檔.");
        return false;
    }
    error->clear();
    return inTransaction(db, error, [&] {
        QSqlQuery q(db);
        for (int i = 0; i < 2; ++i) {
            const QString shift = QString::number(i + 1);
            if (!execBound(q, QStringLiteral("SELECT 1 FROM LOC_DATE WHERE SAL_DATE = ? AND CLASS_NO = ?"),
                           {salDate, shift}, error))
                return false;
            const bool exists = q.next();
            // The result is released because the same query object runs the UPDATE or INSERT next.
            q.finish();
            // The UPDATE does not name a register or cashier: with rows of two registers for shift
            // 1 and an amount of 500, both rows hold 500 afterwards. The INSERT adds a single row.
            const bool ok =
                exists ? execBound(q,
                                   QStringLiteral("UPDATE LOC_DATE SET DATE_AMT = ?, WEATHER = ?, HOLDAY = ? "
                                                  "WHERE SAL_DATE = ? AND CLASS_NO = ?"),
                                   {amt[i], amounts.weather, amounts.holiday, salDate, shift}, error)
                       : execBound(q,
                                   QStringLiteral("INSERT INTO LOC_DATE (SAL_DATE, MCH_NO, MAN_CODE, CLASS_NO, WEATHER, "
                                                  "HOLDAY, DATE_AMT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   {salDate, mchNo, manCode, shift, amounts.weather, amounts.holiday, amt[i]},
                                   error);
            if (!ok)
                return false;
        }
        return true;
    });
}

}  // namespace DailyAmountStore
