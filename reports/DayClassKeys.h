#pragma once
// What a key does in the shift and day report window, without the window: digits by the
// character typed, F1, F6 and F7 whatever Shift, Ctrl and Alt; the supervisor's keys 5, 6 and
// 9 only at level 9. A digit typed while a selection field has the focus goes to the field
// and does nothing else.
#include <QString>

namespace DayClassKeys {

enum class Action {
    None,
    Close,         // "0"
    Report,        // report of the type given
    OpenVoid,      // "6": the supervisor dialog, then the void window
    Reprint,       // F1
    CloseQuery,    // F6
    GrantManager,  // F7
};

struct Result {
    Action action = Action::None;
    QString reportType;  // for Report
    bool operator==(const Result&) const = default;
};

struct Flags {
    QString MG1, MG2, MG3, MG5, MG9;
};

// A character key (the text the key typed).
Result forCharacter(QChar c, int manLevel, const Flags& f, bool selectionEditFocused);
// A function key by its Qt key code (Qt::Key_F1 ...); modifiers do not matter.
Result forKey(int qtKey);

}  // namespace DayClassKeys
