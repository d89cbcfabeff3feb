#include "core/TellThenLog.h"

#include "core/Dialogs.h"
#include "core/LogErr.h"
#include "platform/SilentRefusal.h"

#include <exception>

namespace {

// The event turn in which a refused log line was last shown: one box per event is enough, the
// reason is the same for every line the disk refuses.
quint64 g_refusalShownIn = ~quint64(0);

void tellRefusal(const std::exception& e)
{
    if (g_refusalShownIn == eventTurn())
        return;
    g_refusalShownIn = eventTurn();
    Sys_Message(QString::fromUtf8(e.what()));
}

}  // namespace

bool Log_Err_Told(const QString& text)
{
    try {
        Log_Err(text);
        return true;
    } catch (const std::exception& e) {
        tellRefusal(e);
        return false;
    }
}

void Log_Err_Quietly(const QString& text)
{
    try {
        Log_Err(text);
    } catch (const std::exception&) {
    }
}

void Tell_Then_Log(const QString& message, const QString& logLine)
{
    Msg_Box(message);
    Log_Err_Told(logLine.isEmpty() ? message : logLine);
}
