/*
 * Turns a key press into a number whose thousands show the modifier: 1000 for Shift, 2000 for
 * Ctrl, 3000 for Alt and 4000 for none or a mix, plus the F-key number. map sorts the modifiers
 * with modSet and fills one Result. Only the Alt and Other branches ask reachesControl, so Shift
 * and Ctrl presses go on to the focused control unless Ctrl is refused.
 */
#include "sale/KeyMap.h"

namespace KeyMap {

namespace {

// F1 .. F12 as 1 .. 12; 0 for any other key.
int fNumber(int key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F12 ? key - Qt::Key_F1 + 1 : 0;
}

// Keys that reach the control even while the screen swallows the others: what types a
// character, erases one, confirms or moves the focus.
bool reachesControl(int key, const QString& text)
{
    switch (key) {
    // Named by key because their text is empty or a control character, which the print test below
    // would reject.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return false;
    default:
        break;
    }
    return !text.isEmpty() && text.at(0).isPrint();
}

int plainCode(int key)
{
    switch (key) {
    case Qt::Key_End: return 4026;
    case Qt::Key_Home: return 4027;
    case Qt::Key_Left: return 4023;
    case Qt::Key_Up: return 4024;
    case Qt::Key_Right: return 4022;
    case Qt::Key_Down: return 4025;
    case Qt::Key_Insert: return 4021;
    default: break;
    }
    const int f = fNumber(key);
    return f ? 4000 + f : 0;
}

}  // namespace

ModSet modSet(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons)
{
    const Qt::KeyboardModifiers m = mods & ~Qt::KeyboardModifiers(Qt::KeypadModifier);
    if (buttons != Qt::NoButton)
        return ModSet::Other;  // a held mouse button is part of the set
    // The comparison is exact: Ctrl+Shift+F5 matches none of the three, ends as Other and gives
    // 4005.
    if (m == Qt::ShiftModifier)
        return ModSet::Shift;
    if (m == Qt::ControlModifier)
        return ModSet::Ctrl;
    if (m == Qt::AltModifier)
        return ModSet::Alt;
    return ModSet::Other;
}

Result map(int key, Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, const QString& text, int chgMode,
           const QString& entry)
{
    Result r;
    const int f = fNumber(key);
    switch (modSet(mods, buttons)) {
    case ModSet::Shift:
        // Shift+F5 gives 1005, but Shift+F10 gives no code.
        if (f && f != 10)
            r.code = 1000 + f;
        return r;
    case ModSet::Ctrl:
        if (chgMode == 1) {
            r.refused = r.consumed = true;
            return r;
        }
        if (f)
            r.code = 2000 + f;
        return r;
    case ModSet::Alt:
        if (f)
            r.code = 3000 + f;
        r.consumed = !reachesControl(key, text);
        return r;
    case ModSet::Other:
        break;
    }
    r.code = plainCode(key);
    // Plain F9 is 4009 here; only the exact entry "01" turns it into a code of its own.
    if (r.code == 4009 && entry == QLatin1String("01")) {
        r.clearEntry = true;
        r.code = 400901;
    }
    r.consumed = !reachesControl(key, text);
    return r;
}

}  // namespace KeyMap
