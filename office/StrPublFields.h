#pragma once
// The fields of the settings window: one row per station parameter it edits, with the page it
// sits on, the field that edits it, the values the field offers, what it shows when the
// parameter's row is missing and how the value is stored.
#include <QString>
#include <QStringList>

#include <span>

namespace StrPubl {

enum class FieldKind {
    Combo,     // a drop-down list that also takes typed text (item-number fields take list items only)
    Text,      // a one-line edit
    ReadOnly,  // shown, not editable: keeps the loaded value or the screen default
};

enum class Storage {
    Text = 1,        // sData is the field's text, saved with the save time and the description
    ItemNumber = 2,  // sData is the number of the chosen list item (0 for the first)
    TwoValued = 3,   // sData from the field, Memo from its second field; no save time, no description
};

struct Field {
    const char* page;  // outer page
    const char* sub;   // inner page, "" when the outer page has none
    const char* code;  // ID_NO
    const char* field;  // the field's name (objectName)
    FieldKind kind;
    const char* values;  // the values offered, '|' between them (an empty item stands as such)
    int maxLength;       // 0: no limit
    const char* screenDefault;  // what the field shows when the row is missing
    Storage storage;
};

// Every parameter of the screen, once, in page order ("A11" before "A16", which share Ed_Path).
std::span<const Field> fields();
const Field* findField(const QString& code);
QStringList valuesOf(const Field& f);

// The second field of a two-valued parameter ("Ed01_1", "Gi01_1", "SeaTT_NO") and its list.
QString secondField(const Field& f);
QStringList secondValues(const Field& f);

// True for the parameters the "清除" button sets back to their screen default.
bool inReset(const QString& code);

// The outer pages in order, and the inner pages of one of them in order.
QStringList pages();
QStringList subPages(const QString& page);

}  // namespace StrPubl
