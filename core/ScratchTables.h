#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <vector>

class QSqlRecord;

// The station's local scratch tables: one SQLite file in the scratch folder, reached through
// the data module's connection "TMP". Layouts are data; the data module's NewTable_ methods
// (re)create a table from its layout.
namespace ScratchTables {

enum class Kind { Text, Float, Integer, Memo };

struct Field {
    const char* name;
    Kind kind;
    int size = 0;  // characters of a text field
};

struct Layout {
    const char* table;
    std::vector<Field> fields;
    std::vector<const char*> key;  // the leading fields, in order
};

// All sixteen layouts.
const std::vector<Layout>& all();
// The layout of a table by name (any case); nullptr when it is not a scratch table.
const Layout* find(const QString& table);

// The scratch file inside StationSettings::scratchFolder().
QString filePath();
// Leaves the scratch database and its log files to the station's user only (0600), making an
// empty database file when there is none yet, so no member data is ever readable by others.
void makePrivate();

bool exists(QSqlDatabase db, const QString& table);
// The rows of table (0 when it is missing); -1 when the count fails, with the reason in *error.
int rowCount(QSqlDatabase db, const QString& table, QString* error = nullptr);
// Drops the table when present and creates it empty from its layout. A table made here gets
// the cut of its text fields to their widths (ScratchWidths); the scratch connection puts it on
// the tables already there when it opens.
bool recreate(QSqlDatabase db, const Layout& l, QString* error);
// Creates the table only when it is missing.
bool createIfMissing(QSqlDatabase db, const Layout& l, QString* error);
// Keeps the table and its rows when it has the layout's very statement; a table of another
// layout (an earlier version's) has its rows logged with why and is made again, empty.
bool keepOrRenew(QSqlDatabase db, const Layout& l, const QString& why, QString* error);
// Writes every row of table to the error log, one line per row (non-empty fields only); with
// skip, the rows it answers true for are left out.
void logRows(QSqlDatabase db, const QString& table, const QString& why,
             const std::function<bool(const QSqlRecord&)>& skip = {});

// Replaces table `to` by a copy of `from`: `to` gets `from`'s fields, in `from`'s order, and
// its rows (the checkout's copy of the open sale into the last saved sale).
bool replaceWithCopy(QSqlDatabase db, const QString& from, const QString& to, QString* error);
// Appends the rows of `from` (those matching where, with binds) to `to`, field by field
// by name; fields only one table has are left out, and fields named in fixed get that value
// in every copied row (held orders to and from the open sale).
bool copyRowsByName(QSqlDatabase db, const QString& from, const QString& to, QString* error,
                    const QString& where = QString(), const QVariantList& binds = {},
                    const QVariantMap& fixed = {});

// How a grid over a scratch table shows a field.
struct GridColumn {
    const char* field;
    const char* caption;  // the field's own name when empty
    int width = 0;        // display width in characters; 0: the grid's own
    enum Align { Left, Right, Center } align = Left;
};
// The visible fields of the open-sale grid, in order; every other field is hidden.
const std::vector<GridColumn>& posDataGrid();
const std::vector<GridColumn>& keyMapSubGrid();
const std::vector<GridColumn>& vipInquSubGrid();

}  // namespace ScratchTables
