// Services of the sale screen that other windows call: audit rows, station status, the
// shared sale-number link, and the held-order buttons
// (the print queues are in UPos_Shet_Print.cpp).
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/dm_POS.h"
#include "sale/PosAudit.h"
#include "sale/ShetLinks.h"

#include <QLineEdit>

void TFPos_Shet::App_Key_Type(const QString& code, const QString& name)
{
    const AuditFields f{Edit1->text(), Edit2->text(), Edit6->text(), Edit8->text(), Edit4->text()};
    QString error;
    if (!::App_Key_Type(DM->Database1(), f, code, name, &error))
        Msg_Box(QStringLiteral("按鍵記錄存檔失敗: ") + error);
}

void TFPos_Shet::Chk_Login(const QString& state, const QString& text)
{
    QString error;
    if (!::Chk_Login(DM->Database1(), state, text, &error))
        Msg_Box(QStringLiteral("狀態記錄存檔失敗: ") + error);
}

bool TFPos_Shet::Connect_PubNO(const QString& host)
{
    return ShetLinks::connectPubNo(this, host);
}
