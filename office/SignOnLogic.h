#pragma once
#include "core/StationPasswords.h"

#include <QString>
#include <optional>

// The sign-on start screen's logic without its window: the station files it reads and writes,
// the lookups, the password rule, the rows of a confirmed sign-on and the companion starts.
namespace SignOn {

// Operator messages (shown exactly so).
QString msgNoShift(const QString& code);     // "無此班別{code}資料... \r\r請按 [Enter] 鍵繼續."
QString msgNoEmployee(const QString& code);  // "無此收銀員{code}資料... \r\r請按 [Enter] 鍵繼續."
extern const QString MsgEmptyDate;
extern const QString MsgEmptyWeather;
extern const QString MsgEmptyPassword;
extern const QString MsgWrongPassword;
extern const QString MsgSaveFailed;

// Names of the station passwords (station.ini [Passwords], set by pos-admin set-password NAME).
inline constexpr const char* MasterPass = StationPasswords::MasterPass;
inline constexpr const char* MchNoPass = StationPasswords::MchNoPass;

// Today of the station clock: ROC business date "YYY/MM/DD" and the time "HH:MM".
QString todayRoc();
QString nowHHMM();

// MCH_NO.TXT in the program folder (code page 950, one line ended by CR LF): the reader takes
// the last line; "ZZZZ" when the file is missing, empty when the file is empty.
QString readMchNo();
bool writeMchNo(const QString& mchNo, QString* error);

// Sale modes chosen by digit: "2" return, "3" training, anything else sale.
struct SaleMode {
    QString tabMain, tabMast, caption;
    bool shown = false;  // the mode captions are shown (return, training)
};
SaleMode saleModeFor(const QString& digit);
// RTN.TXT: the digit as typed and the caption, code page 950, each line ended by CR LF.
bool writeRtnTxt(const QString& digit, const QString& caption, QString* error);

// Lookups (values bound as parameters). nullopt when there is no row or the query fails.
std::optional<QString> shiftName(const QString& wrkNo);
struct Employee {
    QString name;
    QString passw;  // as stored by head office; never logged or shown
};
std::optional<Employee> employee(const QString& labNo);

// The typed password passes when it equals the employee's stored password (constant time) or
// the station's master password; an empty typed password never passes.
bool passwordAccepted(const QString& typed, const QString& kept);

// Evening-shift preset: a business-day row of this date and register whose shift was closed.
bool shiftClosedToday(const QString& salDate, const QString& mchNo);

// One sign-on: the log row and the business-day row, written in one transaction.
struct Row {
    QString salDate, mchNo, manCode, classNo, sTime;
    QString weather, holiday;  // in: the fields; out: filled from the earlier row when empty
};
// Replaces an earlier sign-on row of the same employee, date and minute (never a drawer row,
// shift "*"), inserts the business-day row or brings the weather and holiday of the date and
// shift up to date. false + *error (the engine's text) when anything failed; nothing is kept then.
bool saveSignOn(Row& row, QString* error);

// The companions of a sign-on by the upload mode HOS: "Y" on-line upload, "A" batch on-line and
// member upload, always the print server; each only when it is not running already.
void startSignOnCompanions(const QString& hostMode);

// The sData of a stored station parameter row; nullopt when the row is missing.
std::optional<QString> storedParam(const QString& code);

// Appends to the error log; a log that cannot be written is not an error of the caller.
void logError(const QString& text) noexcept;

}  // namespace SignOn
