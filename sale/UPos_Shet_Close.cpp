// Closing the sale screen: confirmation, the label printer's port, the drain timer, the
// scratch tables and the database connection.
//
// A close is all or nothing: every step that can refuse it (a held payment, the confirmation,
// the station database's link) is asked before anything is stopped, so a refused close leaves
// the printers' drains, the customer display, the ports and the timers running as they were.
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "output/DisplayLink.h"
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
    // A close confirmed while a label job waited comes back here once the job has ended; refused
    // now, it is no longer pending and the label jobs go on as before.
    const bool confirmed = m_closePending;
    m_closePending = false;
    if (!confirmed) {
        // A payment held for the open sale would go unseen with the closed program (the next
        // start discards the lines): refused as the sign-off refuses it. A save still to be
        // looked up with nothing held is kept in its file and looked up at the next start.
        if (FPOS_Rcv && FPOS_Rcv->Held.any() && Refused_While_Sale_Held(QString()))
            return;
        if (Con_Form(QStringLiteral("\r\n是否結束<>收銀作業0<> !!")) != 1)
            return;  // refused silently: the window and the open sale stay as they are
    }
    // Over a server link the close needs the station database to answer: a link silent past
    // its bound refuses the close with the lost-link words, before anything is stopped.
    if (DM)
        DM->Event_Link_Check();
    if (m_tagBusy) {
        // A label job or the recovery waits on the label printer with this window on its
        // stack: it ends at its next look, files the labels it has not sent and then closes
        // the window again (endPendingClose), without asking.
        m_closePending = true;
        return;
    }
    Close_Station();
    event->accept();
    // The window is freed after the close; nothing may reach it through the global afterwards.
    if (FPos_Shet == this)
        FPos_Shet = nullptr;
    setAttribute(Qt::WA_DeleteOnClose);
}

void TFPos_Shet::Stop_Devices()
{
    closeStationPort(TSC_225Com);
    if (m_displayLink)
        m_displayLink->stop();
    if (Timer_Prin->isActive())
        Timer_Prin->stop();
#define STOP(name, ms) name->stop();
    POS_SHET_TIMERS(STOP)
#undef STOP
}

void TFPos_Shet::Close_Station()
{
    // The station connection is taken first: its link check is the one step that can still
    // refuse, and it does so with every device running. What follows only closes.
    QSqlDatabase db = DM ? DM->Database1() : QSqlDatabase();
    Stop_Devices();
    // The open sale stays in its scratch table as it is; the next start recreates the table.
    if (DM && QSqlDatabase::contains(TDM::TMP)) {
        QSqlDatabase tmp = QSqlDatabase::database(TDM::TMP, false);
        tmp.close();
    }
    if (db.isOpen())
        db.close();
}
