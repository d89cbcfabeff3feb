/*
 * Password, entry and confirmation follow one another, and the first refusal ends the dialog
 * before the file is touched.
 */
#include "office/MchNoDialog.h"

#include "core/Dialogs.h"
#include "core/StationPasswords.h"
#include "office/SignOnLogic.h"

std::optional<QString> Mch_No_Dialog()
{
    const QString title = QStringLiteral("機號設定作業...");
    const QString pass = Input_Data(QString(), title, QStringLiteral("請輸入密碼:>"), "Y", 8);
    if (pass.isEmpty() || !StationPasswords::matches(SignOn::MchNoPass, pass))
        return std::nullopt;
    // Cutting and upper-casing come before the question, so the cashier confirms exactly what is
    // written: "ab12" is shown and stored as "AB12".
    const QString no = Input_Data(QString(), title, QStringLiteral("請輸入機號(4碼):>"), QString(), 4).left(4).toUpper();
    if (no.isEmpty())
        return std::nullopt;
    if (Con_Form(QStringLiteral("\r\n機號是否正確< ") + no + QStringLiteral(" > !!")) != 1)
        return std::nullopt;
    QString error;
    if (!SignOn::writeMchNo(no, &error)) {
        SignOn::logError(QStringLiteral("MCH_NO.TXT: ") + error);
        Msg_Box(QStringLiteral("機號檔寫入失敗... \r\r請按 [Enter] 鍵繼續."));
        return std::nullopt;
    }
    return no;
}
