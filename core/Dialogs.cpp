#include "core/Dialogs.h"

#include "core/Globals.h"
#include "core/LogErr.h"
#include "core/StationLink.h"
#include "platform/SilentRefusal.h"

#include <QtGlobal>

namespace {

// Used before the program installs its dialogs (and by command-line tools): nothing can be
// asked, so every question is answered "no" and every message goes to the log.
class LogDialogs : public IDialogs {
public:
    void msgBox(const QString& t) override { qWarning("%s", qUtf8Printable(t)); }
    void msgBoxF6(const QString& t) override { qWarning("%s", qUtf8Printable(t)); }
    int conForm(const QString& t, const QString&) override
    {
        qWarning("%s", qUtf8Printable(t));
        return 2;
    }
    QString inputData(const QString&, const QString&, const QString&, const QString&, int, QString*) override
    {
        return {};
    }
    QString inputNo(const QString&, const QString&, const QString&, const QString&, int) override { return {}; }
    QString chkCashier() override { return {}; }
    QString chkManager() override { return {}; }
    void sysMessage(const QString& t) override { qWarning("%s", qUtf8Printable(t)); }
};

LogDialogs g_log;
IDialogs* g_dialogs = &g_log;

// The general error handling of every event: the engine's or the service's text as it stands
// in the error box, and the same text in the error log. The box comes first: a log that
// cannot be written must not hide the error from the cashier.
void showEventError(const QString& text)
{
    if (Station_Ending)
        return;
    // A server that cannot be reached is told in the station's words; the log keeps the engine's.
    const bool lost = StationLink::isLostConnection(text) && text != StationLink::lostMessage();
    Sys_Message(lost ? StationLink::lostMessage() : text);
    Log_Err(lost ? StationLink::lostMessage() + QStringLiteral(" ") + text : text);
}

// Installed with the dialogs seam, so every program that shows dialogs handles its events' errors.
[[maybe_unused]] const bool g_errorHandlerInstalled = [] {
    setEventErrorHandler(showEventError);
    return true;
}();

}  // namespace

IDialogs& dialogs() { return *g_dialogs; }
void setDialogs(IDialogs* d) { g_dialogs = d ? d : &g_log; }

void Msg_Box(const QString& text) { dialogs().msgBox(text); }
void Msg_BoxF6(const QString& text) { dialogs().msgBoxF6(text); }

int Con_Form(const QString& text, const QString& mode)
{
    Con_Result = 1;
    Con_Result = dialogs().conForm(text, mode);
    return Con_Result;
}

QString Input_Data(const QString& nameLine, const QString& title, const QString& prompt, const QString& preset,
                   int maxLength)
{
    QString remark;
    const QString r = dialogs().inputData(nameLine, title, prompt, preset, maxLength, &remark);
    Input_Name = remark;
    return r;
}

QString Input_No(const QString& title, const QString& unitWord, const QString& prompt, const QString& preset,
                 int maxLength)
{
    return dialogs().inputNo(title, unitWord, prompt, preset, maxLength);
}

QString Chk_Cashier() { return dialogs().chkCashier(); }
QString Chk_Manager() { return dialogs().chkManager(); }
void Sys_Message(const QString& text) { dialogs().sysMessage(text); }
bool Ask_YesNo(const QString& text) { return dialogs().yesNo(text); }
