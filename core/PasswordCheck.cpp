#include "core/PasswordCheck.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationPasswords.h"
#include "core/dm_POS.h"

#include <QSqlRecord>
#include <QVariant>

namespace {
const QString kPressEnter = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");
}

PasswordCheck::PasswordCheck(bool supervisor) : m_supervisor(supervisor) { Man_Level = 0; }

bool PasswordCheck::lookUp(const QString& labNo, QString* name)
{
    m_found = false;
    m_level = 1;
    m_stored.clear();
    // The row is read and its statement ended before the cashier is told anything.
    const QList<QSqlRecord> rows = readRows(
        DM->Database1(), QStringLiteral("SELECT CNAME, PASSW, CHK_CODE FROM LOC_PERS WHERE LAB_NO = ?"), {labNo}, 1);
    if (rows.isEmpty()) {
        Msg_Box(QStringLiteral("無此收銀員{") + labNo + QStringLiteral("}資料...") + kPressEnter);
        if (name)
            name->clear();
        return false;
    }
    const QSqlRecord& row = rows.first();
    m_found = true;
    if (name)
        *name = row.value(0).toString().trimmed();
    m_stored = row.value(1).toString().trimmed();
    if (row.value(2).toString().trimmed() == QLatin1String("Y"))
        m_level = 9;
    return true;
}

PasswordCheck::Outcome PasswordCheck::check(const QString& typed)
{
    if (StationPasswords::matches(StationPasswords::MasterPass, typed)) {
        Man_Level = 9;
        return Outcome::Accepted;
    }
    if (typed.isEmpty() || !m_found || m_stored.isEmpty()) {
        Msg_Box(QStringLiteral("資料異常...") + kPressEnter);
        return Outcome::DataError;
    }
    if (!StationPasswords::equalConstantTime(typed, m_stored) || (m_supervisor && m_level != 9)) {
        Msg_Box(QStringLiteral("密碼不符...") + kPressEnter);
        return Outcome::Mismatch;
    }
    Man_Level = m_level;
    return Outcome::Accepted;
}
