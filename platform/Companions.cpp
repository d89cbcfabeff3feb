/*
 * Starts companion programs and talks to them without keeping any record of them. Each call turns
 * a file name or window class into a path in the program folder, then asks the file system or a
 * fresh local socket. A successful start does not mean the socket is up yet.
 */
#include "platform/Companions.h"

#include "platform/ProgramFolder.h"
#include "platform/ShutdownSignals.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

namespace {

class RealCompanions : public ICompanions {
public:
    bool exists(const QString& fileName) override
    {
        return QFileInfo(ProgramFolder::path(fileName)).isFile();
    }

    bool start(const QString& fileName, const QStringList& args) override
    {
        const QString program = ProgramFolder::path(fileName);
        if (!QFileInfo(program).isFile())
            return false;
        // A child inherits the signal mask, so this guard must live across startDetached; its
        // destructor restores the old mask.
        const ShutdownSignals::Unblocked unblocked;  // the companion gets the default signal mask
        return QProcess::startDetached(program, args, ProgramFolder::home());
    }

    bool isRunning(const QString& windowClass) override
    {
        QLocalSocket s;
        s.connectToServer(companionSocketPath(windowClass));
        // A socket file left by a dead companion refuses the connection and counts as not running.
        const bool up = s.waitForConnected(300);
        s.abort();
        return up;
    }

    bool postKey(const QString& windowClass, const QString& key) override
    {
        QLocalSocket s;
        s.connectToServer(companionSocketPath(windowClass));
        if (!s.waitForConnected(300))
            return false;
        s.write(QStringLiteral("KEY %1\n").arg(key).toUtf8());
        // True means the line was written to the socket, not that the companion acted on it.
        const bool ok = s.waitForBytesWritten(500);
        s.disconnectFromServer();
        return ok;
    }
};

RealCompanions g_real;
ICompanions* g_current = &g_real;

}  // namespace

ICompanions& companions() { return *g_current; }
void setCompanions(ICompanions* c) { g_current = c ? c : &g_real; }

QString companionSocketPath(const QString& windowClass)
{
    return ProgramFolder::path(QStringLiteral("run/") + windowClass);
}
