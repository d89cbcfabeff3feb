#include "app/SignalShutdown.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/TellThenLog.h"
#include "core/dm_POS.h"
#include "platform/ShutdownSignals.h"
#include "sale/UPos_Shet.h"

#include <QCoreApplication>

bool Install_Signal_Shutdown()
{
    if (!ShutdownSignals::install())
        return false;
    QObject::connect(ShutdownSignals::instance(), &ShutdownSignals::shutdownRequested, QCoreApplication::instance(),
                     [](int signo) { End_Station_On_Signal(signo); });
    return true;
}

void End_Station_On_Signal(int signo)
{
    if (Station_Ending)
        return;
    // A log that cannot be written does not hold the end.
    const QString name = ShutdownSignals::name(signo);
    Log_Err_Quietly(QStringLiteral("收到系統結束信號 %1, 收銀程式結束.").arg(name));
    // A payment held for the open sale goes with no sale (the next start discards the lines and
    // tells it from its file): the log keeps what the cashier needs to reverse it too.
    if (FPOS_Rcv)
        for (const QString& paid : FPOS_Rcv->Held.takenInFull())
            Log_Err_Quietly(QStringLiteral("收到系統結束信號 %1, 無成交銷售: %2").arg(name, paid));
    Station_Ending = 1;
    if (FPos_Shet)
        FPos_Shet->Stop_Devices();
    // No statement starts from here on. The connections themselves are released when the data
    // module goes, after the interrupted events have unwound: an attachment ended under a
    // statement that is still open on the stack does not end in the engine.
    if (DM)
        DM->Refuse_Statements();
    // Ends the main loop and every nested one (the modal windows) at once.
    QCoreApplication::exit(0);
}
