#pragma once
// The rules of voiding a saved sale from the report window, without the window: the columns
// copied into the void tables, the sale number typed, the keypad, and the stored-value card
// refund that must succeed on the sale's own card before the void is committed.
#include <QString>
#include <QStringList>

namespace SaleVoidRules {

// Header columns copied into Loc_MaiD and line columns into Loc_MasD, in order (CAN_DATE and
// TRN_CODE are stamped by the move).
const QStringList& headerColumns();
const QStringList& lineColumns();

// The five-digit number typed (zeros in front) after the register number; empty when nothing
// but blanks was typed.
QString salNo(const QString& mchNo, const QString& typed);
QString fiveDigits(const QString& typed);

// The keypad: buttons 0-9 append their digit, 10 "00", 12 removes the last character, 13
// empties; the new display text.
QString keypadPress(const QString& display, int button);

// A sale paid from a stored-value card gets the amount back on the card first.
bool needsCard(const QString& icCard, const QString& pdcShet);
// The refund written to the card: the stored-value amount as a negative whole number.
QString refundAmount(const QString& pdcShet);

enum class CardAnswer { Ok, OtherCard, Failed };
// The card window's answer: another card than the sale's is refused, and only a write that
// reports "OK" counts as done.
CardAnswer cardAnswer(const QString& icCard, const QString& rtnNo, const QString& result);
// The messages of a refused card.
QString cardMessage(CardAnswer a);

}  // namespace SaleVoidRules
