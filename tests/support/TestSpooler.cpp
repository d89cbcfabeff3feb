/*
 * Finds a CUPS server on a local socket and directs printing calls to it through CUPS_SERVER.
 * lpadmin sets the variable only for its child process, while useSpooler and SpoolerScope change
 * it for the whole process, so nested scopes must end in reverse order.
 */
#include "tests/support/TestSpooler.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <cups/cups.h>
#include <unistd.h>

QString testSpoolerDir()
{
    const QString dir = qEnvironmentVariable("POS_CUPSD_DIR");
    return dir.isEmpty() ? QDir::temp().filePath(QStringLiteral("pos-test-cupsd-%1").arg(getuid())) : dir;
}

QString testSpoolerSocket()
{
    const QString sock = QDir(testSpoolerDir()).filePath("cups.sock");
    if (!QFileInfo(sock).exists())
        return {};
    // A socket file can outlive its server, so only a connection made within 3 seconds counts.
    QLocalSocket probe;
    probe.connectToServer(sock);
    return probe.waitForConnected(3000) ? sock : QString();
}

bool lpadmin(const QString& socketPath, const QStringList& args, QString* output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("CUPS_SERVER", socketPath);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("lpadmin", args);
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Filled on failure too, with standard error merged in, so a caller can show what lpadmin
    // complained about.
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

void useSpooler(const QString& socketPath)
{
    qputenv("CUPS_SERVER", socketPath.toUtf8());
    cupsSetServer(nullptr);  // forget the server chosen so far; the next call reads CUPS_SERVER
}

// m_had tells an unset variable from an empty one, so the destructor can put either back.
SpoolerScope::SpoolerScope(const QString& socketPath)
    : m_had(qEnvironmentVariableIsSet("CUPS_SERVER")), m_server(qgetenv("CUPS_SERVER"))
{
    useSpooler(socketPath);
}

SpoolerScope::~SpoolerScope()
{
    if (m_had)
        qputenv("CUPS_SERVER", m_server);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}
