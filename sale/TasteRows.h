#pragma once
// The drink-option rows of one sale line in LOC_MAST_ADD. Every row is written or deleted by
// one bound statement; writing a row first deletes the line's row of the same kind and code,
// so a line holds at most one row per kind and code. A database error is thrown as
// std::runtime_error.
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace TasteRows {

// The rows of one line: business date (Edit1), SAL_NO and line number (ED_OR).
struct LineKey {
    QString salDate;
    QString salNo;
    QString ordNo;
};
// SAL_NO of the open sale's option rows: the register number (Edit6) followed by the sequence
// of the saved sale being changed (Chg_Sal_No) when there is one, else the sale's (Edit2).
QString salNo(const QString& mchNo, const QString& chgSalNo, const QString& saleSeq);
// The key of a line of the open sale, from the sale screen's values.
LineKey lineKey(const QString& salDate, const QString& mchNo, const QString& chgSalNo, const QString& saleSeq,
                const QString& ordNo);

struct Row {
    QString typeNo;      // "1" sugar, "2" ice, "3" topping
    QString pdcNo;       // the option's code
    QString pdcName;
    QString tempProdId;  // the line's product code
    qint64 price = 0;
    qint64 calorie = 0;
};

// Deletes the line's row of that kind and code (nothing to delete is fine).
void remove(QSqlDatabase db, const LineKey& key, const QString& typeNo, const QString& pdcNo);
// Deletes the line's rows of that kind, whatever their code (sugar "1" and ice "2": a line
// holds one of each at most).
void removeKind(QSqlDatabase db, const LineKey& key, const QString& typeNo);
// Deletes the line's rows with that code, whatever their kind.
void removeCode(QSqlDatabase db, const LineKey& key, const QString& pdcNo);
// Deletes every option row of the line (the line itself is deleted).
void removeLine(QSqlDatabase db, const LineKey& key);
// Deletes the line's row of the same kind and code, then inserts this one (quantity 1).
void write(QSqlDatabase db, const LineKey& key, const Row& row);

std::vector<Row> rows(QSqlDatabase db, const LineKey& key);

struct Sums {
    qint64 price = 0;
    qint64 calorie = 0;
};
// Sums of U_PRICE and CALORIE over all the line's rows, whatever their kind.
Sums sums(QSqlDatabase db, const LineKey& key);

}  // namespace TasteRows
