#pragma once
// How the sale screen reads a key press: which function code it gives and whether the focused
// control still receives it. Plain rules, kept apart from the window.
#include <QString>
#include <Qt>

namespace KeyMap {

struct Result {
    int code = 0;          // function code, 0 for none
    bool consumed = false; // the focused control never receives the press
    bool refused = false;  // the whole press ends silently (Ctrl in points-exchange mode)
    bool clearEntry = false;  // the entry field is emptied first (F9 after "01")
};

// The modifier set as the key handler compares it: keyboard modifiers without the keypad flag,
// plus the mouse buttons held at the time of the press.
enum class ModSet { Shift, Ctrl, Alt, Other };
ModSet modSet(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);

// Maps one key press. text is the press's text (what a character key types); chgMode the
// points-exchange flag; entry the text of the entry field.
Result map(int key, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, const QString& text, int chgMode,
           const QString& entry);

}  // namespace KeyMap
