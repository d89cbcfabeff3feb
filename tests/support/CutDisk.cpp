/*
 * Starts the flushfs daemon as a child process and steers it through its standard input and
 * output, one line for a command and one line for the answer. A mount is complete when the daemon
 * says "ready"; after that, cuts are sent as commands, and "quit" ends the daemon and its mount.
 * The process state together with m_mountDir decides whether the disk counts as mounted, and a cut
 * is refused when it does not. Failures return false and put a text into the error pointer if the
 * caller gave one.
 */
#include "tests/support/CutDisk.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty when the build did not define the path; available() turns that into a reason.
QString flushfsBinary()
{
#ifdef POS_FLUSHFS_BINARY
    return QStringLiteral(POS_FLUSHFS_BINARY);
#else
    return {};
#endif
}

// A mount left by a daemon that died answers every call with ENOTCONN; it is let go, so the
// folder can be mounted again.
void releaseDeadMount(const QString& dir)
{
    // Only ENOTCONN leads to an unmount, so a missing folder or a working mount is left alone.
    // MNT_DETACH takes the mount out of the tree even while something still holds it open.
    struct stat st;
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 && errno == ENOTCONN)
        ::umount2(QFile::encodeName(dir).constData(), MNT_DETACH);
}

}  // namespace

CutDisk::~CutDisk()
{
    // Ends the daemon even when a test stops early; with no error pointer, a failure goes
    // unreported.
    unmount();
}

// The checks stop at the first thing missing, and only that one is reported.
bool CutDisk::available(QString* why)
{
    auto no = [why](const QString& text) {
        if (why)
            *why = text;
        return false;
    };
    const QString binary = flushfsBinary();
    if (binary.isEmpty() || !QFileInfo(binary).isExecutable())
        return no(QStringLiteral("the cut disk needs flushfs, which is built only where libfuse3 is "
                                 "installed (packages fuse3 and libfuse3-dev)"));
    if (::geteuid() != 0)
        return no(QStringLiteral("the cut disk needs root to mount a FUSE file system"));
    // The device is opened and not just looked for, because it can exist and still refuse access.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return no(QStringLiteral("the cut disk needs /dev/fuse (%1)")
                      .arg(QString::fromLocal8Bit(strerror(errno))));
    ::close(fd);
    return true;
}

bool CutDisk::mount(const QString& backingDir, const QString& mountDir, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // One object owns one daemon process, so it can serve only one mount at a time.
    if (mounted())
        return fail(QStringLiteral("the cut disk is already mounted on %1").arg(m_mountDir));
    QString why;
    if (!available(&why))
        return fail(why);
    // This has to come before mkpath, since a dead mount would make that and the new mount fail.
    releaseDeadMount(mountDir);
    if (!QDir().mkpath(backingDir) || !QDir().mkpath(mountDir))
        return fail(QStringLiteral("cannot make %1 or %2").arg(backingDir, mountDir));
    // The daemon's own messages go to the test's output; its answers come on its standard output.
    m_daemon.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_daemon.start(flushfsBinary(), {QDir(backingDir).absolutePath(), QDir(mountDir).absolutePath()});
    if (!m_daemon.waitForStarted(10000))
        return fail(QStringLiteral("flushfs did not start: %1").arg(m_daemon.errorString()));
    QByteArray answer;
    // The empty command sends nothing and waits for the line the daemon prints by itself. On
    // failure ask() has already set the error; the daemon is killed and waited for, so this object
    // can start it again.
    if (!ask({}, &answer, error)) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
        return false;
    }
    if (answer != "ready") {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
        return fail(QStringLiteral("flushfs answered \"%1\" to its mount").arg(QString::fromUtf8(answer)));
    }
    // Set only after "ready", so mounted() stays false through a mount that fails halfway.
    m_mountDir = QDir(mountDir).absolutePath();
    return true;
}

bool CutDisk::mountCopyOf(const QString& folder, const QString& backingDir, const QString& mountDir,
                          const QStringList& keptOff, QString* error)
{
    const QDir from(folder), to(backingDir);
    if (!QDir().mkpath(backingDir)) {
        if (error)
            *error = QStringLiteral("cannot make %1").arg(backingDir);
        return false;
    }
    QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext()) {
        const QString rel = from.relativeFilePath(it.next());
        // A kept-off entry ending in "/" names a folder (its files too); any other is a prefix.
        const auto off = [&rel](const QString& k) {
            // For example, "log/" keeps off log and log/a.txt but not log.txt, while "log" keeps
            // off all three. Comparing with the slash chopped off also stops the folder itself
            // from being created empty.
            return k.endsWith(QLatin1Char('/')) ? rel == k.chopped(1) || rel.startsWith(k) : rel.startsWith(k);
        };
        if (std::any_of(keptOff.begin(), keptOff.end(), off))
            continue;
        // Folders are made during the walk and files are copied after it, so each copy finds its
        // target folder whatever order the iterator uses.
        if (it.fileInfo().isDir())
            to.mkpath(rel);
        else
            files << rel;
    }
    // QFile::copy does not overwrite, so a file already present in the backing folder makes this
    // fail.
    for (const QString& rel : files)
        if (!QFile::copy(from.filePath(rel), to.filePath(rel))) {
            if (error)
                *error = QStringLiteral("cannot copy %1 onto the disk").arg(rel);
            return false;
        }
    return mount(backingDir, mountDir, error);
}

bool CutDisk::cut(QString* error)
{
    // Any negative number means a cut without a time limit.
    return cutLosingLast(-1, error);
}

bool CutDisk::cutLosingLast(int seconds, QString* error)
{
    if (!mounted()) {
        if (error)
            *error = QStringLiteral("the cut disk is not mounted");
        return false;
    }
    // Zero is still sent as a number: 0 gives "cut 0", and only a negative value gives the bare
    // "cut".
    const QByteArray command = seconds < 0 ? QByteArray("cut") : "cut " + QByteArray::number(seconds);
    QByteArray answer;
    if (!ask(command, &answer, error))
        return false;
    // "cut <files changed> <blocks changed>"
    const QList<QByteArray> words = answer.split(' ');
    // Both flags start false and turn true only for a well-formed number in its place. "cut 2 17"
    // gives 2 files and 17 blocks; "cut 2" has too few words and is refused below.
    bool filesOk = false, blocksOk = false;
    const long files = words.size() == 3 && words[0] == "cut" ? words[1].toLong(&filesOk) : 0;
    const long blocks = words.size() == 3 ? words[2].toLong(&blocksOk) : 0;
    if (!filesOk || !blocksOk) {
        if (error)
            *error = QStringLiteral("flushfs answered \"%1\" to a cut").arg(QString::fromUtf8(answer));
        return false;
    }
    // Counts cuts and not files: "cut 0 0" succeeds but adds nothing.
    if (files > 0 || blocks > 0)
        ++m_cutsThatLost;
    return true;
}

bool CutDisk::unmount(QString* error)
{
    // Unmounting twice, or after a mount that failed, is a success; the destructor relies on this
    // after an explicit unmount.
    if (m_daemon.state() == QProcess::NotRunning) {
        m_mountDir.clear();
        return true;
    }
    // The daemon unmounts and ends when its input closes.
    m_daemon.write("quit\n");
    m_daemon.closeWriteChannel();
    // The result is settled before the kill below, so a daemon that had to be killed still counts
    // as a failure.
    bool ok = m_daemon.waitForFinished(30000) && m_daemon.exitStatus() == QProcess::NormalExit
              && m_daemon.exitCode() == 0;
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.kill();
        m_daemon.waitForFinished(10000);
    }
    // A daemon that crashed or was killed can leave its mount behind, so the folder is released
    // before its name is forgotten.
    if (!m_mountDir.isEmpty())
        releaseDeadMount(m_mountDir);
    if (!ok && error)
        *error = QStringLiteral("flushfs did not end cleanly (exit code %1)").arg(m_daemon.exitCode());
    m_mountDir.clear();
    return ok;
}

bool CutDisk::mounted() const
{
    // Both parts are needed: a daemon still starting has no folder yet, and one that died still
    // has its folder recorded.
    return m_daemon.state() == QProcess::Running && !m_mountDir.isEmpty();
}

// Sends one command line (none: only reads) and reads the daemon's one-line answer, bounded in
// time. An answer "error <text>" is a refusal.
bool CutDisk::ask(const QByteArray& command, QByteArray* answer, QString* error)
{
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // The extra 1 is the newline that ends the command; a shorter write would leave the daemon
    // with half a line.
    if (!command.isEmpty() && m_daemon.write(command + '\n') != command.size() + 1)
        return fail(QStringLiteral("cannot write to flushfs"));
    // One deadline covers the whole wait, so output arriving in pieces does not extend it.
    const QDeadlineTimer deadline(60000);
    // The buffer is looked at before the process state, so an answer that arrived just before the
    // daemon ended is still read.
    while (!m_daemon.canReadLine()) {
        if (m_daemon.state() != QProcess::Running)
            return fail(QStringLiteral("flushfs ended (exit code %1) before it answered").arg(m_daemon.exitCode()));
        if (deadline.hasExpired())
            return fail(QStringLiteral("flushfs did not answer within 60 s"));
        // Waits at most one second at a time, so the state and the deadline are checked again
        // soon, and never longer than the time left.
        m_daemon.waitForReadyRead(std::min<qint64>(1000, deadline.remainingTime()));
    }
    *answer = m_daemon.readLine().trimmed();
    // The prefix is 6 characters long, so "error busy" is reported as "flushfs: busy".
    if (answer->startsWith("error "))
        return fail(QStringLiteral("flushfs: %1").arg(QString::fromUtf8(answer->mid(6))));
    return true;
}
