#pragma once
// The catalogue of the station parameters (rows of LOC_PUBL keyed by ID_NO), the reading rule
// that turns a stored row into a value, and the readers of the parameter table.
// Writes of a parameter go through App_Publ (core/GlobalRoutines.h).
#include <QHash>
#include <QSqlDatabase>
#include <QString>

#include <span>

// How a code's sData becomes its value.
enum class ParamKind {
    Text,          // sData unchanged, also when empty
    Integer,       // sData as a whole number; anything else gives 0
    Decimal,       // sData as a number (whole currency units, fraction cut); anything else gives 0
    ListIndex,     // item number of a settings-window list, read as Integer
    ControlText,   // text put into a control of the sale screen (caption or edit)
    ControlCheck,  // check box of the sale screen: checked unless the trimmed text is "2"
};

struct StationParam {
    const char* code;         // ID_NO
    const char* builtIn;      // value that stands when the row is missing (UTF-8)
    ParamKind kind;
    const char* valueName;    // the station-wide value it loads (core/StationValues.h), or ""
    bool loaded;              // true: read by the sale screen's parameter load; false: by its own reader
    const char* description;  // the description stored with the code (sName)
};

// Every code, once, in catalogue order.
std::span<const StationParam> stationParams();
// nullptr for a code outside the catalogue. The match is exact (codes such as "Us0" are mixed case).
const StationParam* findStationParam(const QString& code);

// One stored row of LOC_PUBL.
struct PublRow {
    QString sData;
    QString memo;
};
using PublRows = QHash<QString, PublRow>;  // by ID_NO (trailing blanks removed)

// The reading rule for one code: a missing row (row == nullptr) gives the built-in value; an
// existing row gives its sData as stored, also when empty, except "CAS" and "IC4", which take
// their built-in value when empty; "*TT" gives its Memo (trimmed) when its trimmed sData is "Y",
// else the empty text. The text returned is what Integer/Decimal codes are then converted from.
QString paramText(const StationParam& p, const PublRow* row);
// Whole number of a text (surrounding blanks allowed); a text that is no whole number gives 0.
int paramInt(const QString& text);
// A number such as "10000" or "10000.50" in whole units (the fraction is cut); otherwise 0.
qint64 paramDecimal(const QString& text);

// Reads every row of LOC_PUBL in one query. false + *error on a database error.
bool loadPublRows(const QSqlDatabase& db, PublRows* rows, QString* error = nullptr);

// A reader that fetches one code itself (codes the parameter load does not read, such as
// "A17", "P05", "B15"): the stored sData, or the catalogue's built-in value when the row is
// missing or cannot be read. *memo (when given) receives the row's Memo (empty when missing).
QString Read_Publ(const QString& code, QString* memo = nullptr);
QString Read_Publ(const QSqlDatabase& db, const QString& code, QString* memo = nullptr);
