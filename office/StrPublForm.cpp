/*
 * Turns stored parameter rows into the texts a settings window shows, and those texts back into
 * rows. The table from fields() drives both directions: each entry gives the parameter code, the
 * window field, the screen default and the way the value is stored. load() fills the map, reset()
 * puts some defaults back, and save() writes what rowsToSave() builds from it. save() does not
 * call checkBeforeSave(), so a caller has to run that first.
 */
#include "office/StrPublForm.h"

#include "core/GlobalRoutines.h"
#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "office/StrPublFields.h"

namespace StrPubl {

namespace {
QString fieldName(const Field& f) { return QString::fromLatin1(f.field); }
}  // namespace

Shown load(const PublRows& rows)
{
    Shown s;
    for (const Field& f : fields()) {
        const QString name = fieldName(f);
        const QString def = QString::fromUtf8(f.screenDefault);
        const auto it = rows.constFind(QString::fromLatin1(f.code));
        const QString second = secondField(f);
        if (it == rows.constEnd()) {
            // A field that an earlier code already set (Ed_Path holds "A11", then "A16") keeps
            // what that code put there; only a field nothing set shows its default.
            if (!s.contains(name))
                s[name] = def;
            if (!second.isEmpty() && !s.contains(second))
                s[second] = QString();
            continue;
        }
        // The row holds a position in the item list, counted from 0: with three items "2" shows
        // the last one, while "3", "-1" or "x" shows the default.
        if (f.storage == Storage::ItemNumber) {
            const QStringList items = valuesOf(f);
            bool ok = false;
            const int n = it->sData.trimmed().toInt(&ok);
            s[name] = ok && n >= 0 && n < items.size() ? items[n] : def;
        } else {
            s[name] = it->sData;
        }
        if (!second.isEmpty())
            s[second] = it->memo;
    }
    return s;
}

// Writes main fields only; the memo text of a two-valued parameter stays as it was.
void reset(Shown& shown)
{
    for (const Field& f : fields())
        if (inReset(QString::fromLatin1(f.code)))
            shown[fieldName(f)] = QString::fromUtf8(f.screenDefault);
}

QString checkBeforeSave(const Shown& shown)
{
    // A key missing from the map reads as an empty string, so with SeaTT at "Y" an absent SeaTT_NO
    // stops the save too.
    if (shown.value(QStringLiteral("SeaTT")) == QLatin1String("Y") &&
        shown.value(QStringLiteral("SeaTT_NO")).size() != 2)
        return QStringLiteral("生鮮碼_其他 長度至少要為二");
    return {};
}

QList<SavedRow> rowsToSave(const Shown& shown)
{
    QList<SavedRow> r;
    for (const Field& f : fields()) {
        SavedRow row;
        row.code = QString::fromLatin1(f.code);
        const QString text = shown.value(fieldName(f));
        switch (f.storage) {
        case Storage::Text:
            row.sData = text;
            break;
        case Storage::ItemNumber: {
            const int n = valuesOf(f).indexOf(text);
            // The inverse of load(): the third item is written as "2". A text that is not in the
            // list is stored as the position of the screen default.
            row.sData = QString::number(n >= 0 ? n : valuesOf(f).indexOf(QString::fromUtf8(f.screenDefault)));
            break;
        }
        case Storage::TwoValued:
            row.sData = text;
            row.memo = shown.value(secondField(f));
            row.twoValued = true;
            break;
        }
        r << row;
    }
    return r;
}

void App_PublNew(const QString& code, const QString& sData, const QString& memo)
{
    // A change empties SNAME as well, since it is among the listed columns.
    execBoundOrThrow(DM->Database1(),
                     QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, '') "
                                    "MATCHING (ID_NO)"),
                     {code, sData, memo});
}

void save(const Shown& shown)
{
    const QList<SavedRow> rows = rowsToSave(shown);
    inTransaction(DM->Database1(), [&] {
        for (const SavedRow& row : rows) {
            if (row.twoValued) {
                App_PublNew(row.code, row.sData, row.memo);
            } else {
                const StationParam* p = findStationParam(row.code);
                App_Publ(row.code, row.sData, p ? QString::fromUtf8(p->description) : QString());
            }
        }
    });
}

QString promKinds(const QString& a69)
{
    return a69 == QLatin1String("06789") ? QStringLiteral("#678#") : QStringLiteral("##");
}

}  // namespace StrPubl
