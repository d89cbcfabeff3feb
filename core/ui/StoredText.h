#pragma once
#include <QString>

class QLineEdit;

// Puts a stored value into a field with a typing limit. QLineEdit::setText cuts a text to the
// field's maxLength, and a window that saves what its fields show would then write the cut
// value back. Here the limit limits typing only: a longer value is shown whole and saved as
// it was stored unless the cashier changes it; while it is shown, typing can bring the text
// back up to the stored value's length, not past it. Once the field is emptied (cleared or
// wiped) its own limit holds again.
void setStoredText(QLineEdit* field, const QString& value);
