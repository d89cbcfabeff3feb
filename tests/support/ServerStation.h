#pragma once
// Station databases on the loopback Firebird server (127.0.0.1:3050, started by
// scripts/test-services.d/firebird-server.sh and never stopped by a test), and a loopback TCP
// relay between a station and that server whose link a test can cut and restore.
#include <QProcess>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ServerStation {
bool serverReachable();
QString user();      // POS_TEST_FB_USER, default pos_test
QString password();  // POS_TEST_FB_PASSWORD, default pos_test_pw
// A path on the server for a new database of this test process (nothing is there yet).
QString newPath(const QString& tag);
// Makes a station database (creation script and connect-time steps) at "127.0.0.1:" + path
// through a data module of its own in a temporary program folder, as pos-admin init does;
// false + *error when it cannot. The current program folder is left as it was. Unless asked,
// its forced writes are switched off afterwards (nothing a test stores needs to outlive a crash
// of the machine, and every station start commits some fifty schema statements).
bool create(const QString& path, QString* error, bool forcedWrites = false);
// Drops the database at "127.0.0.1[/port]:" + path; quiet when it is not there.
void drop(const QString& path);
// Names the server database in the current program folder's station.ini, through the given port.
void useInSettings(const QString& path, int port = 3050);
// Points the open data module's station connection at the server database (through port):
// the connection is closed, renamed and opened again. false + *error when it does not open.
bool switchDataModule(const QString& path, int port, QString* error);
// After the relay is restored: whether the open data module's link answers again. Each check is
// bounded by the station's link-check time, which a loaded machine may let lapse again and again
// while the server picks the link up: it is asked until it answers, for at most kAnswerAgainMs.
bool linkAnswersAgain();
constexpr int kAnswerAgainMs = 60000;

// Station processes of a test: count copies of this test program, each running the one test
// that filter names, with env set and POS_STATION_DB (the server path), POS_STATION_MCH
// ("0001" upwards, or from POS_STATION_FIRST of env) and POS_STATION_GO added. Each is started only once the one before has
// said it is ready (its start-up schema step done); go() lets them all run at once.
class StationProcesses {
public:
    StationProcesses(int count, const QString& path, const QStringList& args,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());
    void go();
    // Waits (bounded) until every process has written the line on standard output; false when
    // one ends or the time is up first. What they wrote stays for finish().
    bool waitForLine(const QString& line, int milliseconds);
    // Waits for every process (bounded); what each wrote on standard output, and whether all
    // ended with 0.
    bool finish(QStringList* outputs, int milliseconds = 180000);

private:
    QString m_go;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    std::vector<QByteArray> m_read;  // standard output read before finish(), per process
};

// The station side of StationProcesses: the data module of a program folder of its own on the
// server database, scripted dialogs; says it is ready and waits (bounded) until it may run.
// false when the process is not one of them (POS_STATION_DB unset) or cannot start.
class StationProcess {
public:
    StationProcess();
    ~StationProcess();
    bool ok() const { return m_ok; }
    QString mchNo() const;
    QString error() const { return m_error; }
    static bool isChild();
    static void say(const QString& line);

private:
    bool m_ok = false;
    QString m_error;
    QString m_home;
};
}  // namespace ServerStation

// A loopback relay to 127.0.0.1:3050 on a free port of its own. cut() closes every relayed
// connection and closes each new one at once (the server seems gone to the station); restore()
// relays again. silence() stops relaying in both directions without closing anything, as a cable
// pulled at the server's side: the station's requests and the server's answers stay in the
// sockets, new connections are taken and left without a word; restore() relays again, the kept
// bytes too; silence(ms) restores by itself once ms have passed, so a station that waits on the
// silent link for longer is let go of in the end. loseNextAnswer() lets the station's next
// request reach the server and then throws away what the server answers to it and closes that
// connection once the answer has come (the server did the work, the station never hears of it);
// answerLost() says whether it has happened. holdNextAnswer(ms) lets the station's next request
// reach the server and goes silent once the server answers it, the answer left unread (the server
// did the work, the station waits for word of it); answerHeld() says whether it has happened.
// stationBytesWaiting() says whether bytes the station sent sit unrelayed (while silent).
// waitedOnTheLink(act) runs act, during which the link may go silent until the test restores
// it, and says whether act waited on the silent link: a station that does would wait for ever,
// so once act has run kLetGoMs the relay lets it go (it relays again) and the answer is true.
// That bound only says how soon an act that would wait for ever is reported: a sound act ends
// at the station's own link-check bound of a second or so, a minute being far past it even on a
// starved machine.
// The relay runs on a thread of its own, so a station blocked in the client library on the test's
// thread still gets its answer.
class TcpRelay {
public:
    TcpRelay();
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return m_port; }
    void cut();
    void silence(int restoreAfterMs = 0);
    void restore();
    void loseNextAnswer();
    bool answerLost() const { return m_lossState == LossDone; }
    void holdNextAnswer(int restoreAfterMs = 0);
    bool answerHeld() const { return m_holdState == LossDone; }
    bool stationBytesWaiting();
    bool waitedOnTheLink(const std::function<void()>& act);
    static constexpr int kLetGoMs = 60000;

private:
    void run();
    void closeAll();

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_cut{false};
    std::atomic<int> m_cutsDone{0};
    std::atomic<bool> m_silent{false};
    std::atomic<qint64> m_silentUntil{0};  // steady clock ms; 0: until restore()
    std::atomic<qint64> m_letGoAt{0};      // steady clock ms; 0: no act under way
    std::atomic<bool> m_letGone{false};
    enum { LossNone, LossArmed, LossWaiting, LossDone };
    std::atomic<int> m_lossState{LossNone};
    int m_lossStation = -1;  // the station side whose answer is lost (relay thread only)
    std::atomic<int> m_holdState{LossNone};
    std::atomic<int> m_holdRestoreMs{0};
    int m_holdStation = -1;  // the station side whose answer is held (relay thread only)
    std::mutex m_mutex;
    std::vector<std::pair<int, int>> m_pairs;  // station side, server side
    std::thread m_thread;
};
