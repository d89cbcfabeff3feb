/*
 * Lets tests work against a database server on the loopback address. Free functions create and
 * drop databases and point the settings or the open connection at one. StationProcesses starts
 * copies of the test program and passes the database path, machine number and start file's name in
 * their environment; in such a copy StationProcess loads the data module, says READY and waits for
 * the start file that go() creates. TcpRelay passes bytes between its own port and port 3050 on a
 * thread of its own, and can cut connections, fall silent, or lose or hold back one answer.
 */
#include "tests/support/ServerStation.h"

#include "core/ScriptedDialogs.h"
#include "core/StationDb.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The caller has to close the descriptor returned; -1 means no connection was made, and nothing is
// left open then.
int connectLoopback(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(quint16(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

namespace ServerStation {

namespace {

QString envOr(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    // A variable that is set but empty counts as not set.
    return v.isEmpty() ? QString::fromLatin1(fallback) : QString::fromLocal8Bit(v);
}

}  // namespace

bool serverReachable()
{
    const int fd = connectLoopback(3050);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString user() { return envOr("POS_TEST_FB_USER", "pos_test"); }
QString password() { return envOr("POS_TEST_FB_PASSWORD", "pos_test_pw"); }

QString newPath(const QString& tag)
{
    static int n = 0;
    // The counter keeps names apart within a process, the process id between running processes,
    // and the time when an id is used again.
    return QStringLiteral("/tmp/pos_%1_%2_%3_%4.fdb")
        .arg(tag)
        .arg(QCoreApplication::applicationPid())
        .arg(++n)
        .arg(QDateTime::currentMSecsSinceEpoch());
}

void useInSettings(const QString& path, int port)
{
    StationSettings::setValue(QStringLiteral("Database/Path"),
                              port == 3050 ? QStringLiteral("127.0.0.1:") + path
                                           : QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(path));
    StationSettings::setValue(QStringLiteral("Database/User"), user());
    StationSettings::setValue(QStringLiteral("Database/Password"), password());
}

bool create(const QString& path, QString* error, bool forcedWrites)
{
    const QString before = ProgramFolder::home();
    QTemporaryDir home;
    ProgramFolder::setHomeOverride(home.path());
    useInSettings(path);
    bool ok = false;
    {
        // DM points at the local module during the load and is put back before the block ends, so
        // it is not left pointing at a destroyed object. The block also ends dm while the
        // temporary home is still set.
        TDM* saved = DM;
        TDM dm;
        DM = &dm;
        dm.createOnServer = true;
        int code = 0;
        ok = dm.Load(&code);
        if (!ok && error)
            *error = dm.lastError();
        dm.DataModuleDestroy();
        DM = saved;
    }
    ProgramFolder::setHomeOverride(before);
    // Runs after the data module is gone. A failure here makes create() return false although the
    // load succeeded.
    if (ok && !forcedWrites)
        ok = StationDb::setForcedWrites(QStringLiteral("127.0.0.1:") + path, user(), password(), false, error);
    return ok;
}

void drop(const QString& path)
{
    QString error;
    StationDb::dropDatabase(QStringLiteral("127.0.0.1:") + path, user(), password(), &error);
}

bool linkAnswersAgain()
{
    // The bound is looked at between tries, so a try that blocks can run past it.
    for (const QDeadlineTimer t(kAnswerAgainMs); !t.hasExpired(); QThread::msleep(100))
        if (DM->Database1_Ready())
            return true;
    return false;
}

bool switchDataModule(const QString& path, int port, QString* error)
{
    useInSettings(path, port);
    // A QSqlDatabase is a handle to a shared connection, so the changes reach the one the data
    // module uses. It is closed first because new connection values take effect at the next
    // open(). Unlike in create(), error must not be null.
    QSqlDatabase db = DM->Database1();
    db.close();
    db.setDatabaseName(StationSettings::value(QStringLiteral("Database/Path")));
    db.setUserName(user());
    db.setPassword(password());
    if (!db.open()) {
        *error = db.lastError().text();
        return false;
    }
    StationLink::nextGeneration(QString::fromLatin1(TDM::LOC));
    return true;
}

namespace {
const char* const kDbVar = "POS_STATION_DB";
const char* const kMchVar = "POS_STATION_MCH";
const char* const kGoVar = "POS_STATION_GO";
}  // namespace

StationProcesses::StationProcesses(int count, const QString& path, const QStringList& args,
                                   const QProcessEnvironment& base)
    : m_go(QDir::temp().filePath(QStringLiteral("pos_go_%1_%2")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(QDateTime::currentMSecsSinceEpoch())))
{
    // A file left under this name would let the stations run without waiting for go().
    QFile::remove(m_go);
    // Text that is not a number becomes 0 and is raised to 1. With a first number of 3 and a count
    // of 2 the machine numbers are 0003 and 0004.
    const int first = qMax(1, base.value(QStringLiteral("POS_STATION_FIRST"), QStringLiteral("1")).toInt());
    for (int k = first; k < first + count; ++k) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = base;
        env.insert(kDbVar, path);
        env.insert(kMchVar, QStringLiteral("%1").arg(k, 4, 10, QChar('0')));
        env.insert(kGoVar, m_go);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(), args);
        p->waitForStarted(10000);
        QByteArray seen;
        // The next station is started once this one has said READY, has ended or has used up its
        // time. The output read here is not kept, so waitForLine() and finish() do not see it.
        for (QDeadlineTimer ready(120000);
             !seen.contains("READY") && !ready.hasExpired() && p->state() == QProcess::Running;) {
            p->waitForReadyRead(100);
            seen += p->readAllStandardOutput();
        }
        m_processes.push_back(std::move(p));
        // Grows together with m_processes: the same index means the same station.
        m_read.emplace_back();
    }
}

// The file's existence is the signal, its content is not read. The waiting stations look for it
// every 5 ms and so start close together.
void StationProcesses::go() { QFile(m_go).open(QIODevice::WriteOnly); }

bool StationProcesses::waitForLine(const QString& line, int milliseconds)
{
    const QByteArray want = line.toUtf8() + '\n';
    // One deadline for all stations together, unlike finish(), which grants the time to each.
    const QDeadlineTimer deadline(milliseconds);
    for (size_t i = 0; i < m_processes.size(); ++i) {
        QProcess& p = *m_processes[i];
        // Looks for a whole line: want ends in a line break and has to stand at the start or after
        // another one, so "DONE" is not found in "NOT DONE".
        while (!m_read[i].startsWith(want) && !m_read[i].contains('\n' + want)) {
            // A station that has ended is given up only when its remaining output has been read.
            if (deadline.hasExpired() || (p.state() != QProcess::Running && p.bytesAvailable() == 0))
                return false;
            p.waitForReadyRead(50);
            m_read[i] += p.readAllStandardOutput();
        }
    }
    return true;
}

bool StationProcesses::finish(QStringList* outputs, int milliseconds)
{
    bool all = true;
    for (size_t i = 0; i < m_processes.size(); ++i) {
        QProcess* p = m_processes[i].get();
        if (!p->waitForFinished(milliseconds))
            p->kill();
        // waitForLine() has already taken the bytes in m_read out of the process, so they go
        // first.
        outputs->append(QString::fromUtf8(m_read[i] + p->readAllStandardOutput() + p->readAllStandardError()));
        all = all && p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
    }
    QFile::remove(m_go);
    return all;
}

bool StationProcess::isChild() { return !qEnvironmentVariableIsEmpty(kDbVar); }

void StationProcess::say(const QString& line)
{
    std::fputs(qPrintable(line + '\n'), stdout);
    // Output to a pipe is buffered in blocks; without the flush the parent would not see READY
    // while the station waits.
    std::fflush(stdout);
}

QString StationProcess::mchNo() const { return qEnvironmentVariable(kMchVar); }

namespace {
ScriptedDialogs& childDialogs()
{
    // One object for the whole process: the constructor installs it, and the destructor reports
    // what it has shown.
    static ScriptedDialogs d;
    return d;
}
}  // namespace

StationProcess::StationProcess()
{
    // In the parent program both constructor and destructor do nothing.
    if (!isChild())
        return;
    m_home = QDir::temp().filePath(QStringLiteral("pos_station_%1").arg(QCoreApplication::applicationPid()));
    QDir(m_home).removeRecursively();
    QDir().mkpath(m_home);
    // The home folder is set before the settings are written, and both settings and dialogs are in
    // place before the data module is loaded.
    ProgramFolder::setHomeOverride(m_home);
    useInSettings(qEnvironmentVariable(kDbVar));
    setDialogs(&childDialogs());
    DM = new TDM();
    int code = 0;
    if (!DM->Load(&code)) {
        m_error = DM->lastError();
        return;
    }
    say(QStringLiteral("READY"));
    const QString go = qEnvironmentVariable(kGoVar);
    for (QDeadlineTimer wait(120000); !QFile::exists(go) && !wait.hasExpired();)
        QThread::msleep(5);
    m_ok = true;
}

StationProcess::~StationProcess()
{
    if (!isChild())
        return;
    // Said first, so the lines still reach the parent's finish(). The data module then goes before
    // the dialogs and the home folder it was loaded with.
    for (const auto& s : childDialogs().shown)
        say(QStringLiteral("SHOWN %1").arg(s.text));
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    ProgramFolder::setHomeOverride(QString());
    QDir(m_home).removeRecursively();
}

}  // namespace ServerStation

TcpRelay::TcpRelay()
{
    // No process the test starts later (socat, a station) holds a relayed socket open: a cut
    // closes each connection for the station too.
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_listen, 16);
    // The system chose the port, as 0 was asked for; it is read back here.
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
    // Started last, because run() uses the listening socket from its first pass on.
    m_thread = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay()
{
    m_stop = true;
    // Once the thread has ended, nothing else uses the sockets closed next.
    m_thread.join();
    closeAll();
    ::close(m_listen);
}

void TcpRelay::closeAll()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // shutdown() ends a connection even where another process holds a copy of the descriptor,
    // which close() alone would not.
    for (auto [a, b] : m_pairs) {
        ::shutdown(a, SHUT_RDWR);
        ::shutdown(b, SHUT_RDWR);
        ::close(a);
        ::close(b);
    }
    m_pairs.clear();
}

void TcpRelay::cut()
{
    // Done on the relay's thread; waited for, bounded.
    const int before = m_cutsDone;
    // Stays set until restore(); meanwhile new connections are accepted and closed at once. run()
    // acts when the flag changes from false to true, so restore() has to come between two cuts.
    // The count was read first so that a quick cut is not missed.
    m_cut = true;
    const QDeadlineTimer deadline(5000);
    while (m_cutsDone == before && !deadline.hasExpired())
        QThread::msleep(5);
}

void TcpRelay::silence(int restoreAfterMs)
{
    // Set before m_silent, so the relay does not pair the new silence with an old bound. 0 means
    // no end by time.
    m_silentUntil = restoreAfterMs > 0 ? QDeadlineTimer(restoreAfterMs).deadline() : 0;
    m_silent = true;
}

void TcpRelay::restore()
{
    m_silentUntil = 0;
    m_silent = false;
    m_cut = false;
}

bool TcpRelay::waitedOnTheLink(const std::function<void()>& act)
{
    // Tells whether act was still running on a silent link after kLetGoMs. run() then ends the
    // silence, which lets act return, and notes it in m_letGone; that flag is cleared before the
    // new bound is set.
    m_letGone = false;
    m_letGoAt = QDeadlineTimer(kLetGoMs).deadline();
    act();
    m_letGoAt = 0;
    return m_letGone;
}

// The next bytes from a station turn Armed into Waiting for its connection; the server's next
// bytes there are dropped and the connection closed. The server has then acted on a request whose
// answer the station does not get.
void TcpRelay::loseNextAnswer() { m_lossState = LossArmed; }

void TcpRelay::holdNextAnswer(int restoreAfterMs)
{
    // Set before the state, since run() uses it as soon as the answer comes.
    m_holdRestoreMs = restoreAfterMs;
    m_holdState = LossArmed;
}

bool TcpRelay::stationBytesWaiting()
{
    // The relay's thread changes the list of pairs; the lock lets another thread walk it. While
    // the link is silent, a station's request stays unread in its socket and is counted here.
    const std::lock_guard<std::mutex> lock(m_mutex);
    for (auto [station, server] : m_pairs) {
        int n = 0;
        if (::ioctl(station, FIONREAD, &n) == 0 && n > 0)
            return true;
    }
    return false;
}

void TcpRelay::run()
{
    // Each pass waits at most 20 ms, so a stop is seen soon; the thread ends with the object.
    bool wasCut = false;
    while (!m_stop) {
        if (m_cut && !wasCut) {
            closeAll();
            ++m_cutsDone;
        }
        wasCut = m_cut;
        // Each bound is read once: the test's thread sets it to 0 when it is done with it, and a
        // second read could then compare the clock against 0 and let go of a link it keeps silent.
        const qint64 now = QDeadlineTimer::current().deadline();
        const qint64 silentUntil = m_silentUntil;
        if (m_silent && silentUntil != 0 && now >= silentUntil) {
            m_silentUntil = 0;
            m_silent = false;
        }
        // An act still under way past its bound waits on the silent link: it is let go of.
        const qint64 letGoAt = m_letGoAt;
        if (m_silent && letGoAt != 0 && now >= letGoAt) {
            m_silentUntil = 0;
            m_silent = false;
            m_letGone = true;
        }
        // While silent, nothing relayed is read (it waits in the sockets) and new connections
        // are taken and kept open without a word.
        std::vector<pollfd> fds;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // The listening socket is entry 0 and pair p has entries 1 + 2p (station) and 2 + 2p
            // (server). Entry 4 is thus the server side of pair 1, as worked out again below.
            fds.push_back({m_listen, POLLIN, 0});
            for (auto [a, b] : m_pairs) {
                if (m_silent)
                    break;
                fds.push_back({a, POLLIN, 0});
                fds.push_back({b, POLLIN, 0});
            }
        }
        if (::poll(fds.data(), nfds_t(fds.size()), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int station = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
            if (station >= 0) {
                const int server = m_cut ? -1 : connectLoopback(3050);
                if (server < 0) {
                    ::close(station);
                } else {
                    const std::lock_guard<std::mutex> lock(m_mutex);
                    // Added at the end, so the pair indexes behind the current poll list still
                    // hold.
                    m_pairs.emplace_back(station, server);
                }
            }
        }
        std::vector<int> broken;
        char buf[65536];
        for (size_t i = 1; i < fds.size(); ++i) {
            if (m_silent)
                break;  // silenced while the poll waited: nothing more is read
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int from = fds[i].fd;
            const size_t pair = (i - 1) / 2;
            int to = -1;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (pair < m_pairs.size())
                    to = (i % 2 == 1) ? m_pairs[pair].second : m_pairs[pair].first;
            }
            const bool fromStation = i % 2 == 1;
            // Applies to the connection that sent the request; answers on other connections pass
            // as usual.
            if (!fromStation && m_holdState == LossWaiting && to == m_holdStation) {
                // The server has answered the request: the answer stays unread, the link silent.
                m_holdState = LossDone;
                m_holdStation = -1;
                silence(m_holdRestoreMs);
                continue;
            }
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n > 0 && fromStation && m_holdState == LossArmed) {
                m_holdStation = from;
                m_holdState = LossWaiting;
            }
            if (n > 0 && fromStation && m_lossState == LossArmed) {
                m_lossStation = from;
                m_lossState = LossWaiting;
            } else if (n > 0 && !fromStation && m_lossState == LossWaiting && to == m_lossStation) {
                // The server has answered the request: drop the answer and the connection.
                m_lossState = LossDone;
                m_lossStation = -1;
                broken.push_back(int(pair));
                continue;
            }
            // A read of 0 bytes means that side has closed; like an error, it ends the pair.
            bool ok = n > 0 && to >= 0;
            // write() may take part of the bytes, so the rest is offered again.
            for (ssize_t done = 0; ok && done < n;) {
                const ssize_t w = ::write(to, buf + done, size_t(n - done));
                ok = w > 0;
                done += w > 0 ? w : 0;
            }
            if (!ok)
                broken.push_back(int(pair));
        }
        if (!broken.empty()) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // Pairs are removed after the loop, because removing one inside it would shift the
            // indexes of those behind it. A pair listed twice is still closed once.
            std::vector<std::pair<int, int>> keep;
            for (size_t p = 0; p < m_pairs.size(); ++p) {
                if (std::find(broken.begin(), broken.end(), int(p)) != broken.end()) {
                    ::close(m_pairs[p].first);
                    ::close(m_pairs[p].second);
                } else {
                    keep.push_back(m_pairs[p]);
                }
            }
            m_pairs.swap(keep);
        }
    }
}
