#pragma once
// The rules of the member windows as plain code: how a typed or scanned code becomes the sale's
// member code, the chooser's typed-number navigation, the next free member number, and the
// clean-up of the texts a member row keeps.
#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace VipInqu {

// The inquiry window's hand-over of a code: "Z" + rest, the rest left-padded with zeros to
// eight characters (taken whole from eight on); "2888..." its characters 3 to 18; any other
// code unchanged. Empty stays empty (the caller then clears the member).
QString inquiryCode(const QString& code);

// The pad's decoding of a code. refused: the text of the refusal (empty when none is shown);
// otherwise code holds what goes into the member field.
struct PadResult {
    bool refused = false;
    QString message;  // shown for a refused letter number
    QString code;
};
// "99" + letter count n + n two-digit letter numbers (01..26) + rest (longer than four
// characters) becomes the letters and the trimmed rest; then the inquiry's forms; an
// eleven-character code whose first two digits name a letter becomes that letter and its
// characters 3 to 11. A letter number 00 or above 26, or a letter count or number that is not
// digits, refuses the code with the message.
PadResult padCode(const QString& code);

// The chooser's typed-number navigation over rows "0001".."nnnn" (row index 0-based). key is
// the typed-number field; each function returns the row to stand on.
int chooserDigit(QString& key, QChar digit, int rowCount, int current);
int chooserBack(QString& key, int rowCount, int current);

// Apostrophes dropped (name, address and note of a member row).
QString dropApostrophes(const QString& text);

// The next free member number: the store code and a five-digit counter kept in Loc_No under
// "POS" + the store code; the counter is stored (also past numbers already taken) before the
// caller writes the member. A database error throws std::runtime_error.
QString nextMemberNo(QSqlDatabase db, const QString& storeNo);

}  // namespace VipInqu
