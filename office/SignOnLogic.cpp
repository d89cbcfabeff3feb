/*
 * Holds the sign-on steps without any windows: message texts, lookups of shift, employee and
 * parameter, the password check, the two small text files, the sign-on record and the start of the
 * companion programs. The lookups answer a database error like a missing row, while the writing
 * calls report an error text. saveSignOn is the only one that changes tables, and it does so in
 * one transaction.
 */
#include "office/SignOnLogic.h"

#include "core/SqlExec.h"

#include "core/GlobalRoutines.h"
#include "core/dm_POS.h"
#include "core/LogErr.h"
#include "core/StationPasswords.h"
#include "core/WholeFile.h"
#include "office/CompanionNames.h"
#include "platform/Clock.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/Text950.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace SignOn {

namespace {
// Must stay above the message constants below: objects in one source file are initialised in order
// of definition, and those texts are built from this one.
const QString kEnter = QStringLiteral("請按 [Enter] 鍵繼續.");

// Without DM this is an invalid connection, on which queries fail, so the lookups report "not
// found" instead of dereferencing null.
QSqlDatabase db() { return DM ? DM->Database1() : QSqlDatabase(); }

// The content is put together completely before the single write, and the last line gets its line
// end too.
bool writeLines(const QString& fileName, const QStringList& lines, QString* error)
{
    QByteArray bytes;
    for (const QString& l : lines)
        bytes += Text950::encode(l) + "\r\n";
    return WholeFile::write(ProgramFolder::path(fileName), bytes, error);
}

}  // namespace

const QString MsgEmptyDate = QStringLiteral("日期不可為空白... \r\r") + kEnter;
const QString MsgEmptyWeather = QStringLiteral("天氣不可為空白... \r\r") + kEnter;
const QString MsgEmptyPassword = QStringLiteral("密碼不可為空白... \r\r") + kEnter;
const QString MsgWrongPassword = QStringLiteral("密碼有誤... \r\r") + kEnter;
const QString MsgSaveFailed = QStringLiteral("簽到資料寫入失敗, 請再試一次... \r\r") + kEnter;

QString msgNoShift(const QString& code)
{
    return QStringLiteral("無此班別{") + code + QStringLiteral("}資料... ") + "\r\r" + kEnter;
}

QString msgNoEmployee(const QString& code)
{
    return QStringLiteral("無此收銀員{") + code + QStringLiteral("}資料... ") + "\r\r" + kEnter;
}

QString todayRoc()
{
    const QDate d = posClock().now().date();
    // The year counts from 1911 and is filled to three digits: 9 May 2024 becomes "113/05/09". The
    // fixed width makes these dates sort correctly as text.
    return QStringLiteral("%1/%2/%3")
        .arg(d.year() - 1911, 3, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

QString nowHHMM() { return posClock().now().time().toString("HH:mm"); }

QString readMchNo() { return Read_MchNo(); }

bool writeMchNo(const QString& mchNo, QString* error) { return writeLines("MCH_NO.TXT", {mchNo}, error); }

// Only "2" and "3" are singled out; other input falls through to the sale tables.
SaleMode saleModeFor(const QString& digit)
{
    if (digit == "2")
        return {"Loc_Rtn", "Loc_RtnM", QStringLiteral("退貨作業"), true};
    if (digit == "3")
        return {"Loc_Main_TEST", "Loc_Mast_Test", QStringLiteral("訓練作業"), true};
    return {"Loc_Main", "Loc_Mast", QStringLiteral("銷售作業"), false};
}

bool writeRtnTxt(const QString& digit, const QString& caption, QString* error)
{
    return writeLines("RTN.TXT", {digit, caption}, error);
}

std::optional<QString> shiftName(const QString& wrkNo)
{
    QSqlQuery q(db());
    if (!execBound(q, "SELECT WRK_NAME FROM LOC_WRK WHERE WRK_NO = ? ORDER BY WRK_NO", {wrkNo}, nullptr) || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

// The WHERE already fixes LAB_NO, so the ordering cannot choose between duplicates; the first row
// delivered is used.
std::optional<Employee> employee(const QString& labNo)
{
    QSqlQuery q(db());
    if (!execBound(q, "SELECT CNAME, PASSW FROM LOC_PERS WHERE LAB_NO = ? ORDER BY LAB_NO", {labNo}, nullptr) || !q.next())
        return std::nullopt;
    return Employee{q.value(0).toString(), q.value(1).toString()};
}

bool passwordAccepted(const QString& typed, const QString& kept)
{
    if (typed.isEmpty())
        return false;
    // An employee without a stored password can get in only with the master password. Both
    // comparisons are finished before the results are combined, so the second runs whether or not
    // the first matched.
    const bool employeeMatch = !kept.isEmpty() && StationPasswords::equalConstantTime(typed, kept);
    const bool masterMatch = StationPasswords::matches(MasterPass, typed);
    return employeeMatch || masterMatch;
}

// One row marked 'OK' for the date and register is enough, whoever the cashier or whichever the
// shift. A failed query reads as not closed.
bool shiftClosedToday(const QString& salDate, const QString& mchNo)
{
    QSqlQuery q(db());
    return execBound(q, "SELECT 1 FROM LOC_DATE WHERE SAL_DATE = ? AND MCH_NO = ? AND CLASS_END = 'OK'", {salDate, mchNo},
               nullptr) &&
           q.next();
}

bool saveSignOn(Row& row, QString* error)
{
    QSqlDatabase d = db();
    if (!d.isOpen() || !d.transaction()) {
        if (error)
            *error = d.lastError().text();
        return false;
    }
    // Changes go into a copy, so the caller's row takes the stored weather and holiday only once
    // the commit has succeeded.
    Row out = row;
    // The query lives inside this lambda and is destroyed before the commit or rollback below, so
    // no open result is left on the connection.
    const bool ok = [&] {
        QSqlQuery q(d);
        // An earlier sign-on of this employee in the same minute is replaced; drawer rows stay.
        if (!execBound(q,
                 "DELETE FROM LOC_LOGIN WHERE SAL_DATE = ? AND MAN_CODE = ? AND STIME = ? "
                 "AND (CLASS_NO IS NULL OR CLASS_NO <> '*')",
                 {row.salDate, row.manCode, row.sTime}, error))
            return false;
        if (!execBound(q, "INSERT INTO LOC_LOGIN (SAL_DATE, MAN_CODE, STIME, ETIME, CLASS_NO) VALUES (?, ?, ?, '', ?)",
                 {row.salDate, row.manCode, row.sTime, row.classNo}, error))
            return false;
        if (!execBound(q,
                 "SELECT WEATHER, HOLDAY FROM LOC_DATE WHERE SAL_DATE = ? AND MCH_NO = ? AND MAN_CODE = ? "
                 "AND CLASS_NO = ?",
                 {row.salDate, row.mchNo, row.manCode, row.classNo}, error))
            return false;
        // No row yet for this date, register, cashier and shift: one is added with the typed
        // values and an amount of 0.
        if (!q.next()) {
            q.finish();
            return execBound(q,
                       "INSERT INTO LOC_DATE (SAL_DATE, MCH_NO, MAN_CODE, CLASS_NO, WEATHER, HOLDAY, DATE_AMT) "
                       "VALUES (?, ?, ?, ?, ?, ?, 0)",
                       {row.salDate, row.mchNo, row.manCode, row.classNo, row.weather, row.holiday}, error);
        }
        // A blank entry takes the stored value, so signing on again without typing the weather
        // does not erase it; a typed value replaces the stored one.
        if (out.weather.trimmed().isEmpty())
            out.weather = q.value(0).toString();
        if (out.holiday.trimmed().isEmpty())
            out.holiday = q.value(1).toString();
        // The stored values were copied above, so the result can be released and the query object
        // used for the update.
        q.finish();
        return execBound(q, "UPDATE LOC_DATE SET WEATHER = ?, HOLDAY = ? WHERE SAL_DATE = ? AND CLASS_NO = ?",
                   {out.weather, out.holiday, row.salDate, row.classNo}, error);
    }();
    if (!ok) {
        d.rollback();
        return false;
    }
    if (!d.commit()) {
        if (error)
            *error = d.lastError().text();
        d.rollback();
        return false;
    }
    row = out;
    return true;
}

void startSignOnCompanions(const QString& hostMode)
{
    ICompanions& c = companions();
    auto startIfIdle = [&c](const CompanionName& n) {
        if (!c.isRunning(n.windowClass))
            c.start(n.file, {"0"});
    };
    if (hostMode == "Y")
        startIfIdle(Companion::OnLineUpload);
    // The member upload is considered only when the batch upload was not yet running; a batch
    // upload already at work leaves both alone.
    if (hostMode == "A" && !c.isRunning(Companion::BatchOnLineUpload.windowClass)) {
        c.start(Companion::BatchOnLineUpload.file, {"0"});
        startIfIdle(Companion::MemberUpload);
    }
    // Wanted in each host mode, and started without the "0" argument that the uploads get.
    if (!c.isRunning(Companion::PrintServer.windowClass))
        c.start(Companion::PrintServer.file);
}

// A row whose SDATA is NULL gives an empty text, which differs from the nullopt of a missing code.
std::optional<QString> storedParam(const QString& code)
{
    QSqlQuery q(db());
    if (!execBound(q, "SELECT SDATA FROM LOC_PUBL WHERE ID_NO = ?", {code}, nullptr) || !q.next())
        return std::nullopt;
    return q.value(0).toString();
}

void logError(const QString& text) noexcept
{
    // An exception leaving a noexcept function would end the program, so a failure to log is
    // swallowed and the caller carries on.
    try {
        Log_Err(text);
    } catch (...) {
    }
}

}  // namespace SignOn
