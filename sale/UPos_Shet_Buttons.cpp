// The on-screen keypad (sPubNum_00Click) and the shared handler of the function buttons that
// run the code in their name (sFunNum_40101Click).
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "sale/ShetRules.h"

#include <QLineEdit>
#include <QPushButton>

void TFPos_Shet::sFunNum_40101Click(QObject* sender)
{
    // The code is the four characters after "sFunNum_".
    const QString code = sender->objectName().mid(8, 4);
    if ((code == QLatin1String("2011") || code == QLatin1String("4006")) && hasLines()) {
        Msg_Box(QStringLiteral("當筆交易已有資料處理.... \r\r請按 [Enter] 鍵繼續."));
        return;
    }
    Key_Fun(code.toInt());
}

void TFPos_Shet::sPubNum_00Click(QObject* sender)
{
    // The key's number is the two characters after "sPubNum_".
    const int n = sender->objectName().mid(8, 2).toInt();
    if (n >= 0 && n <= 10) {
        Ed_ID->setText(Ed_ID->text() + (n == 10 ? QStringLiteral("00") : QString::number(n)));
    } else if (n == 12) {
        Ed_ID->setText(Ed_ID->text().chopped(qMin<qsizetype>(1, Ed_ID->text().size())));
    } else if (n == 14) {
        Keypad_Enter();
        return;
    } else {
        return;
    }
    Ed_ID->setFocus();
    if (DisTTT_Keypad == 1)
        Ed_DisTTT_B->setText(Ed_ID->text());
}

void TFPos_Shet::Keypad_Enter()
{
    if (DisTTT_Keypad != 1) {
        KeyIN_PUB();
        return;
    }
    applyAllowanceEntry();
}

bool TFPos_Shet::applyAllowanceEntry()
{
    // The allowance typed on the keypad: never more than the amount due.
    Ed_DisTTT_B->hide();
    GradBtn13->hide();
    if (Ed_DisTTT_B->text().isEmpty())
        Ed_DisTTT_B->setText(QStringLiteral("0"));
    Ed_DisTTT->setText(Ed_DisTTT_B->text());
    const bool refused = ShetRules::toIntOr0(Ed_AccTOT->text()) < ShetRules::toIntOr0(Ed_DisTTT->text());
    if (refused) {
        Ed_DisTTT->setText(QStringLiteral("0"));
        Sys_Message(QStringLiteral("折讓金額錯誤..."));
    } else {
        DisTTT_Fixed = 999;
    }
    rePrice();
    DisTTT_Keypad = 0;
    Ed_ID->clear();
    Ed_ID->setFocus();
    return !refused;
}
