/*
 * Walks through password, digit and confirmation, then puts the chosen sale tables in force in
 * memory and records the choice in RTN.TXT.
 */
#include "office/SaleModeDialog.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationPasswords.h"

std::optional<SignOn::SaleMode> Sale_Mode_Dialog()
{
    const QString pass = Input_Data(QString(), QStringLiteral("銷售/退貨/訓練設定作業..."),
                                    QStringLiteral("請輸入密碼:>"), "Y", 8);
    if (pass.isEmpty() || !StationPasswords::matches(SignOn::MasterPass, pass))
        return std::nullopt;
    const QString digit =
        Input_Data(QString(), QStringLiteral("設定作業..."), QStringLiteral("輸入1銷 2退 3訓練:>"), QString(), 1);
    if (digit.isEmpty())
        return std::nullopt;
    if (Con_Form(QStringLiteral("\r\n是否正確< ") + digit + QStringLiteral(" > !!")) != 1)
        return std::nullopt;
    const SignOn::SaleMode mode = SignOn::saleModeFor(digit);
    // Both table pairs get the same names, so they agree after each change of mode.
    Tab_Main = mode.tabMain;
    Tab_Mast = mode.tabMast;
    Sign_Tab_Main = mode.tabMain;
    Sign_Tab_Mast = mode.tabMast;
    QString error;
    // The mode is already in force at this point, so a failed write is logged and told, but the
    // mode is still returned.
    if (!SignOn::writeRtnTxt(digit, mode.caption, &error)) {
        SignOn::logError(QStringLiteral("RTN.TXT: ") + error);
        Msg_Box(QStringLiteral("RTN.TXT 寫入失敗... \r\r請按 [Enter] 鍵繼續."));
    }
    return mode;
}
