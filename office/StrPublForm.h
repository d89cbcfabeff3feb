#pragma once
// What the settings window shows and saves, without the window: the fields' texts from the
// stored parameter rows, the reset, the check before saving and the save itself.
#include "core/StationParams.h"

#include <QHash>
#include <QList>
#include <QString>

namespace StrPubl {

// The text of each field by field name (second fields such as "Ed01_1" and "SeaTT_NO" too).
using Shown = QHash<QString, QString>;

// Every field for the stored rows: a missing row shows the screen default; an item number
// that names no item of its list shows the default item.
Shown load(const PublRows& rows);
// The "清除" step: the listed parameters back to their screen defaults, the rest unchanged.
void reset(Shown& shown);
// The message that stops a save, or empty.
QString checkBeforeSave(const Shown& shown);

struct SavedRow {
    QString code, sData, memo;
    bool twoValued = false;  // written by App_PublNew, else by App_Publ with the description
};
// The rows a save writes, one per parameter, in field order.
QList<SavedRow> rowsToSave(const Shown& shown);
// Writes them all in one transaction; a database error rolls every row back and is thrown.
void save(const Shown& shown);
// A two-valued row: found by ID_NO and changed, else added; sName empty, no save time.
void App_PublNew(const QString& code, const QString& sData, const QString& memo);

// "#678#" when the promotion kinds are "06789", else "##".
QString promKinds(const QString& a69);

}  // namespace StrPubl
