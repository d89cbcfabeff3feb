// Closing the sale screen: confirmation, the label printer's port, the drain timer, the
// scratch tables and the database connection.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/SerialOpen.h"
#include "platform/SilentRefusal.h"

#include <QCloseEvent>
#include <QSqlDatabase>
#include <QTimer>

void TFPos_Shet::closeEvent(QCloseEvent* event)
{
    runEvent([this, event] { FormClose(event); });
}

void TFPos_Shet::FormClose(QCloseEvent* event)
{
    event->ignore();
    if (Con_Form(QStringLiteral("\r\n是否結束<>收銀作業0<> !!")) != 1)
        return;  // refused silently: the window and the open sale stay as they are
    closeStationPort(TSC_225Com);
    if (Timer_Prin->isActive())
        Timer_Prin->stop();
#define STOP(name, ms) name->stop();
    POS_SHET_TIMERS(STOP)
#undef STOP
    if (DM) {
        QSqlDatabase db = DM->Database1();
        if (db.isOpen())
            db.close();
    }
    event->accept();
    // The window is freed after the close; nothing may reach it through the global afterwards.
    if (FPos_Shet == this)
        FPos_Shet = nullptr;
    setAttribute(Qt::WA_DeleteOnClose);
}
