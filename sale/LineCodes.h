#pragma once
// Rules of the line and price function codes, kept apart from the window: quantity steps and
// typed quantities, the linked line a delete takes along, the card-price switch.
#include <QString>

#include <optional>

namespace LineCodes {

// The digits of a text, in order.
QString digitsOf(const QString& text);

// Quantity plus one: a result of 0 or less becomes 1 (a return line of -2 gives 1).
qint64 plusOne(qint64 qty);
// Quantity minus one: a sale line ("銷") stays at least 1; a return line ("退") that would
// reach 0 goes to -1 (so -1 gives -2).
qint64 minusOne(qint64 qty, const QString& salCode);
// A typed quantity: nothing when it must be asked again (no digits, or above 99999); a line
// with a negative quantity takes the negative of the number, any other line at least 1.
std::optional<qint64> typedQuantity(const QString& answer, qint64 currentQty);

// True when deleting a line with this promotion flag takes its linked line along.
bool dragsLinkedLine(const QString& psaleFlag);

// The card-price flag the whole sale switches to: "N" unless it is "N" now.
QString nextCardFlag(const QString& current);

}  // namespace LineCodes
