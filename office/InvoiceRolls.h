#pragma once
// The station's invoice rolls (table LOC_WORD, one row per period): finding a period's roll,
// starting a new roll (two-part rolls of 250 numbers, or an electronic invoice range from
// EINVOICE_WORD), and the next and previous roll of a number. The setup windows call these.
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace InvoiceRolls {

// Two capital letters, or four digits naming them ("0320" is "CT": 01 is A .. 26 is Z);
// nullopt for anything else.
std::optional<QString> wordOf(const QString& typed);

// The first month of the two-month period of a month ("01" or "02" give "01" .. "11", "12"
// give "11"); the month itself when it is no month.
QString periodMonth(const QString& mm);

// The 250-number roll of an eight-digit number: its prefix (digits 1-5) and the three-digit
// start and end of the roll its last three digits lie in.
struct RollOf {
    QString prefix, start, end;
};
RollOf rollOf(const QString& number);
// The first number of the next or previous roll from the current number (two letters and
// eight digits): nullopt when the current number is not one, or the step would leave
// 00000000 .. 99999999.
std::optional<QString> nextRoll(const QString& current);
std::optional<QString> previousRoll(const QString& current);

// A period's row.
struct Period {
    QString word, ini, end;  // Inv_Word, INV_NO_INI, INV_NO_end
};
std::optional<Period> findPeriod(QSqlDatabase db, const QString& yy, const QString& mm, QString* error = nullptr);
// The first electronic invoice range of a period in EINVOICE_WORD.
std::optional<Period> findRange(QSqlDatabase db, const QString& yy, const QString& mm, QString* error = nullptr);

// Starts a roll for the period in one transaction: the used-up row and the current row become
// retired ("UU"), and the period's row (edited, or added) becomes current ("NN") with the
// typed number next. Two-part (range empty): the roll ends at the end of the 250-number roll
// the number lies in. Electronic (range given): the number must lie inside the range, which
// ends the roll. Returns an empty text, or why nothing was stored.
struct RollInput {
    QString yy, mm, word, number;
    QString rangeIni{}, rangeEnd{};  // electronic invoices only
    bool electronic = false;
};
QString storeRoll(QSqlDatabase db, const RollInput& in);

// A two-part start number that does not open a roll (its last three digits are not 000, 250,
// 500 or 750).
bool unusualStart(const QString& number);

}  // namespace InvoiceRolls
