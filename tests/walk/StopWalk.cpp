#include "tests/walk/StopWalk.h"

#include "app/StartUp.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "output/InvoicePaper.h"
#include "output/PrintQueue.h"
#include "platform/ProgramFolder.h"
#include "platform/ShutdownSignals.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/sale/ChildStation.h"
#include "tests/support/CutDisk.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>

#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kHome = "POS_STOP_HOME";
const char* const kSeed = "POS_STOP_SEED";
const char* const kStation = "POS_STOP_STATION";
const char* const kEvents = "POS_STOP_EVENTS";
const char* const kPause = "POS_STOP_PAUSE";
const char* const kSales = "POS_STOP_SALES";
const char* const kRefuse = "POS_STOP_REFUSE_PLAN";

// The walk's triggers that refuse the scratch database's writes, as a full disk refuses them.
const QString kRefusePrefix = QStringLiteral("walk_refuse_");

// Refuses every write of the paper's rows (`all`: of every scratch table) on `tmp`; false and
// *error when a trigger could not be set.
bool refuseWrites(QSqlDatabase tmp, bool all, QString* error)
{
    QStringList tables{QStringLiteral("Inv_Paper")};
    if (all) {
        tables.clear();
        QSqlQuery q(tmp);
        q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
        while (q.next())
            tables << q.value(0).toString();
    }
    QSqlQuery q(tmp);
    for (const QString& t : tables)
        for (const char* op : {"INSERT", "UPDATE", "DELETE"})
            if (!q.exec(QStringLiteral("CREATE TRIGGER IF NOT EXISTS \"%1%2_%3\" BEFORE %3 ON \"%2\" "
                                       "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END")
                            .arg(kRefusePrefix, t, QLatin1String(op)))) {
                *error = q.lastError().text();
                return false;
            }
    return true;
}

// The disk is back: the walk's triggers go.
void takeWritesBack(QSqlDatabase tmp)
{
    QSqlQuery q(tmp);
    QStringList names;
    q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' AND name LIKE '%1%'").arg(kRefusePrefix));
    while (q.next())
        names << q.value(0).toString();
    for (const QString& n : names)
        q.exec(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(n));
}

void report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

// A number the roll is handing out: armed once its intent is written; the roll's write follows,
// and the next write of the paper's state is the one that confirms it.
bool g_rollTaking = false;

// The scratch database's row writes, seen in the child that is to stop after the roll's write:
// the first write of the paper's state after a take began is inside the transaction that
// confirms it, the roll's own write committed before. The child waits there to be killed.
void afterRollWrite(void*, int, const char*, const char* table, sqlite3_int64)
{
    if (!g_rollTaking || std::strcmp(table, "Inv_Paper") != 0)
        return;
    g_rollTaking = false;
    report(QStringLiteral("AT roll written"));
    for (const QDeadlineTimer t(60000); !t.hasExpired();)
        QThread::msleep(20);  // the parent kills the station here
}

// Watches the scratch connection's row writes for afterRollWrite; false when its handle is not
// SQLite's.
bool watchPaperWrites(QSqlDatabase tmp)
{
    const QVariant h = tmp.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0)
        return false;
    sqlite3* db = *static_cast<sqlite3* const*>(h.data());
    if (db == nullptr)
        return false;
    sqlite3_update_hook(db, afterRollWrite, nullptr);
    return true;
}

qint64 storedAmount(const QVariant& v) { return qRound64(v.toString().trimmed().toDouble()); }

// The model's key of a settled sale: its number, a voucher's marked (the voucher pair numbers its
// own).
QString settledKey(bool voucher, const QString& salNo) { return (voucher ? QStringLiteral("V") : QString()) + salNo; }

// Runs the event loop, as a window waiting for the cashier does, until a shutdown signal ends
// it or `boundMs` passes (a bound for a lost parent only).
void waitInLoop(int boundMs)
{
    if (Station_Ending)
        return;
    QEventLoop loop;
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits for the child's next output, bounded, running this process's events meanwhile: the
// label printer the child prints on answers from them.
bool waitForChild(QProcess& child, int boundMs)
{
    if (child.canReadLine())
        return true;
    QEventLoop loop;
    QTimer::singleShot(boundMs, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::readyReadStandardOutput, &loop, &QEventLoop::quit);
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    if (child.state() == QProcess::Running)
        loop.exec();
    return child.bytesAvailable() > 0;
}

// A shutdown signal received while the station was busy is taken where the program takes it:
// at the next turn of the event loop.
void takePendingSignal()
{
    if (ShutdownSignals::pending() != 0 && !Station_Ending)
        waitInLoop(10000);
}

// The child's boxes: answered by the walk's script, each one first a turn of the event loop
// (a box waits in one); with `pause` each box is reported and waits there to be stopped.
class ChildDialogs : public IDialogs {
public:
    ChildDialogs(ScriptedDialogs& script, bool pause) : m_script(script), m_pause(pause) {}
    void msgBox(const QString& t) override
    {
        box(t);
        m_script.msgBox(t);
    }
    void msgBoxF6(const QString& t) override
    {
        box(t);
        m_script.msgBoxF6(t);
    }
    int conForm(const QString& t, const QString& mode) override
    {
        box(t);
        return m_script.conForm(t, mode);
    }
    QString inputData(const QString& nameLine, const QString& title, const QString& prompt, const QString& deflt,
                      int maxLen, QString* remark) override
    {
        return m_script.inputData(nameLine, title, prompt, deflt, maxLen, remark);
    }
    QString inputNo(const QString& title, const QString& unitWord, const QString& prompt, const QString& deflt,
                    int maxLen) override
    {
        return m_script.inputNo(title, unitWord, prompt, deflt, maxLen);
    }
    QString chkCashier() override { return m_script.chkCashier(); }
    QString chkManager() override { return m_script.chkManager(); }
    void sysMessage(const QString& t) override
    {
        box(t);
        m_script.sysMessage(t);
    }
    bool yesNo(const QString& t) override
    {
        box(t);
        return m_script.yesNo(t);
    }

private:
    void box(const QString& t)
    {
        report(QStringLiteral("TOLD\t") + QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace('\r', ' '));
        if (m_pause && !Station_Ending) {
            report(QStringLiteral("AT box\t") + QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace('\r', ' '));
            waitInLoop(60000);
        }
        takePendingSignal();
    }
    ScriptedDialogs& m_script;
    bool m_pause;
};

// "code x qty" of the open sale's lines as the till holds them.
QStringList openLines()
{
    QSqlQuery q(DM->Tmp_Database());
    q.exec(QStringLiteral("SELECT Bar_Code, Sal_Qty FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1 x %2").arg(q.value(0).toString().trimmed()).arg(storedAmount(q.value(1)));
    // A cup on the paper keeps the code it was printed with after its size changed.
    for (const InvoicePaper::PrintedLine& l : TFPos_Shet::paper().state().lines)
        r << QStringLiteral("%1 x %2").arg(l.barCode.trimmed()).arg(l.qty);
    return r;
}

// The station's end after a shutdown signal, as the program's main ends it.
[[noreturn]] void endAsTheProgramEnds()
{
    report(QStringLiteral("ENDED"));
    Destroy_StartUp_Windows();
    setDialogs(nullptr);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace

StopWalk::StopWalk() = default;

StopWalk::~StopWalk()
{
    if (m_disk) {
        delete DM;
        DM = nullptr;
        m_disk->unmount();
    }
}

const char* StopWalk::instantName(Instant i)
{
    switch (i) {
    case Instant::Start: return "during the start";
    case Instant::Item: return "during an item";
    case Instant::Settle: return "during the settle";
    case Instant::PrintChoice: return "while the print choice waits";
    case Instant::Random: return "after a road at random";
    case Instant::Roll: return "inside a number taken from the roll";
    case Instant::Done: return "once its sales were keyed";
    case Instant::Hold: return "right after a hold";
    }
    return "";
}

const char* StopWalk::wayName(Way w) { return w == Way::Kill ? "SIGKILL" : "SIGTERM"; }

bool StopWalk::cutsAvailable(QString* why) { return CutDisk::available(why); }

int StopWalk::pickPlan(int k) { return int(std::uniform_int_distribution<int>(0, k - 1)(m_plan)); }

// ---- the child ---------------------------------------------------------------------------------

void StopWalk::childWalk()
{
    // The fixture made a folder of its own: the station is the parent's.
    delete DM;
    ProgramFolder::setHomeOverride(env(kHome));
    const int sales = env(kSales).toInt();
    ChildDialogs boxes(dlg, sales == 0);
    setDialogs(&boxes);
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    m_station = Station(env(kStation).toInt());
    m_model = SaleModel(m_station != Station::Plain);
    walkDevices(false);  // the label printer is the parent's, on the port its settings name
    // What the parent's model holds (the held orders, the kind) comes from every word so far.
    QFile events(env(kEvents));
    if (events.open(QIODevice::ReadOnly))
        for (const QString& e : QString::fromUtf8(events.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m_model.apply(e);
    seedWalk(env(kSeed).toULongLong());
    // A refused-write round: from its `target`-th item or settle (or from the after-save of its
    // `target`-th settle, the sale committed and its paper not yet printed, as a disk that fills
    // up then) the scratch database refuses writes (the paper's rows, or every table's) for `keys`
    // keys, then the disk is back.
    const QStringList refusePlan = env(kRefuse).split(QLatin1Char(':'));
    struct Refusal {
        QString at;  // "item", "settle" or "after-save"
        int target = 0, keys = 0;
        bool all = false;
    };
    Refusal refusal{refusePlan.value(0), refusePlan.size() == 4 ? refusePlan.at(1).toInt() : 0,
                    refusePlan.value(2).toInt(), refusePlan.value(3) == QLatin1String("all")};
    const auto refuseNow = [this, &refusal] {
        QString e;
        if (refuseWrites(DM->Tmp_Database(), refusal.all, &e)) {
            const QString words = refusal.all ? QStringLiteral("refused all") : QStringLiteral("refused");
            m_model.apply(words);
            report(QStringLiteral("ROAD disk full%1\t%2\t").arg(refusal.all ? QStringLiteral(" (every table)")
                                                                              : QString(), words));
        } else {
            report(QStringLiteral("the walk could not refuse the scratch writes: ") + e);
        }
    };
    // The sale a settle is for goes with each road, so the parent knows whose model it keeps.
    onRoad = [this, &refusal, refuseNow](const QString& name, const QStringList& words) {
        // The ends of a sale and what the till answered to a key just keyed are no keys of their own.
        static const QStringList kNoKeys{QStringLiteral("settled"),        QStringLiteral("held"),
                                         QStringLiteral("voided"),         QStringLiteral("payment held"),
                                         QStringLiteral("recalled"),       QStringLiteral("card prices as taken")};
        const bool key = !kNoKeys.contains(name);
        if (key && m_model.refusing() && refusal.keys-- == 0) {
            takeWritesBack(DM->Tmp_Database());
            m_model.apply(QStringLiteral("disk-back"));
            report(QStringLiteral("ROAD disk back\tdisk-back\t"));
        }
        const bool item = words.contains(QLatin1String("group")) ||
                          std::any_of(words.begin(), words.end(), [](const QString& w) {
                              return w.startsWith(QLatin1String("add ")) || w.startsWith(QLatin1String("size "));
                          });
        const bool settle = name.startsWith(QLatin1String("settle ")) && !name.contains(QLatin1String("no sale"));
        // (One from an after-save begins at the print choice.)
        const bool refuseHere =
            (refusal.at == QLatin1String("settle") && settle) || (refusal.at == QLatin1String("item") && item);
        if (key && refusal.target > 0 && refuseHere && --refusal.target == 0)
            refuseNow();
        report(QStringLiteral("ROAD %1\t%2\t%3").arg(name, words.join(QLatin1Char(';')), m_saleNo));
    };
    report(QStringLiteral("AT start"));
    open();
    // A signal taken while a box of the screen's start showed ends the start there, as the
    // program's start does.
    if (Station_Ending)
        endAsTheProgramEnds();
    w->Ini_Data();
    EDC1_Port = "1";
    answerAtOnce();
    QApplication::setActiveWindow(w);
    takePendingSignal();
    if (Station_Ending)
        endAsTheProgramEnds();
    const auto shown = TFPos_Shet::Shet_ShowModal;
    TFPos_Shet::Shet_ShowModal = [shown, &refusal, refuseNow](QDialog* d) {
        if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFInputPRN")) {
            // The print choice comes once the sale is stored, before its paper is printed.
            if (refusal.at == QLatin1String("after-save") && refusal.target > 0 && --refusal.target == 0)
                refuseNow();
            report(QStringLiteral("AT print-choice"));
            if (env(kPause) == QLatin1String("print-choice"))
                waitInLoop(60000);  // the parent stops the station here
        }
        takePendingSignal();
        // A window ended by a shutdown signal returns as cancelled.
        return Station_Ending ? 0 : shown(d);
    };
    // Every number taken from the invoice roll colours the next-number field before the roll's
    // write: the instant a take is under way.
    const auto colour = Inv_Color_Hook;
    // Stopped after the roll's write, the scratch connection's writes are watched for the one
    // that confirms the take.
    if (env(kPause) == QLatin1String("roll-written") && !watchPaperWrites(DM->Tmp_Database()))
        report(QStringLiteral("the walk cannot watch the scratch writes: no SQLite handle"));
    Inv_Color_Hook = [colour](bool red) {
        if (Inv_Step == 1) {
            report(QStringLiteral("AT roll"));
            if (env(kPause) == QLatin1String("roll"))
                waitInLoop(60000);  // the parent stops the station here
            g_rollTaking = env(kPause) == QLatin1String("roll-written");
        }
        if (colour)
            colour(red);
    };
    runEvent([this] { w->Timer_OpenTimer(); });
    w->Timer_Open->stop();
    takePendingSignal();
    if (Station_Ending)
        endAsTheProgramEnds();
    m_model.apply(QStringLiteral("restart"));
    report(QStringLiteral("ROAD start\trestart\t"));
    report(QStringLiteral("READY"));
    int ended = 0;
    for (int steps = 0; ended < sales && steps < sales * 60; ++steps) {
        try {
            if (step() != End::None)
                ++ended;
        } catch (const std::exception&) {
            // A road calls the sign-on timer's body straight, where the program runs it through
            // its event wrapper, which takes the error of a statement refused after a shutdown
            // signal.
            if (!Station_Ending)
                throw;
        }
        // The rules a road checks as it keys (a refusal said, a settle stored or refused in the
        // model's words) are the parent's to report.
        // (Past a shutdown signal every statement is refused: what a road read then says nothing.)
        if (!Station_Ending && ShutdownSignals::pending() == 0)
            for (const QString& f : std::as_const(m_failures))
                report(QStringLiteral("FAIL\t") + QString(f).replace(QLatin1Char('\n'), QLatin1Char(' ')));
        m_failures.clear();
        takePendingSignal();
        if (Station_Ending)
            endAsTheProgramEnds();
        runEvent([this] { w->Timer_PrinTimer(); });
        labelJobs();
        // Where a refused write leaves the open sale's lines to the till, the parent weighs its
        // papers against the lines the till holds.
        if (!m_model.linesKnown())
            report(QStringLiteral("LINES\t") + openLines().join(QLatin1Char(';')));
    }
    if (sales > 0)
        report(QStringLiteral("DONE"));
    waitInLoop(60000);  // the parent stops the station here
    if (Station_Ending)
        endAsTheProgramEnds();
    std::_Exit(3);
}

// ---- the parent --------------------------------------------------------------------------------

void StopWalk::stopWalk(Station station, quint64 seed, int rounds, bool cuts)
{
    m_plan.seed(seed);
    m_afterSavePlan.seed(~seed);
    makeStation(station);
    const QString how = env("POS_STOP_SIGNAL");
    m_termOnly = how == QLatin1String("term");
    m_killOnly = how == QLatin1String("kill");
    m_atRoll = env("POS_STOP_AT") == QLatin1String("roll");
    m_atHold = env("POS_STOP_AT") == QLatin1String("hold");
    m_refuseOnly = how == QLatin1String("refuse");
    m_refuseRounds = m_refuseOnly || env("POS_STOP_REFUSE") == QLatin1String("1");
    onRoad = [this](const QString&, const QStringList& words) { m_events << words; };
    // The first start is the child's.
    delete DM;
    DM = nullptr;
    // The label printer's pseudo-terminals come from a process of their own, which must not
    // inherit the station database's file (and its lock) from this one: made with it closed.
    walkDevices();
    m_stationHome = home();
    if (cuts) {
        // The program folder, its database and its scratch folder go on the disk that keeps only
        // what was flushed (put on its backing folder before the mount: that much is on the
        // disk); the printers' port files stay off it, as a printer keeps what it was sent.
        m_stationHome = file(QStringLiteral("station"));
        m_disk = std::make_unique<CutDisk>();
        QString e;
        ASSERT_TRUE(m_disk->mountCopyOf(home(), file(QStringLiteral("disk")), m_stationHome,
                                        {QStringLiteral("disk/"), QStringLiteral("station/"), QStringLiteral("LPT")}, &e))
            << qPrintable(e);
        ProgramFolder::setHomeOverride(m_stationHome);
        for (const int printer : {1, 2}) {
            const QString port = QStringLiteral("LPT%1_DOC.TXT").arg(printer);
            ASSERT_TRUE(StationSettings::setValue(QStringLiteral("Ports/DocFile%1").arg(printer), file(port), &e))
                << qPrintable(e);
        }
    }
    int r = 0;
    for (; r < rounds; ++r) {
        if (!round(r, seed + 1 + quint64(r)))
            break;
        // A long walk says how far it got, should it be stopped before its end.
        if ((r + 1) % 10 == 0 && r + 1 < rounds) {
            std::printf("stop walk: %d rounds so far (%d by SIGKILL, %d by SIGTERM, %d cuts, %d refused writes), "
                        "%d settles stored\n",
                        r + 1, m_kills, m_terms, m_cuts, m_refusals, m_settled);
            std::fflush(stdout);
        }
    }
    std::printf("stop walk: %d rounds (stops: %d by SIGKILL, %d by SIGTERM, %d right after a hold; %d cuts, %d of them "
                "losing writes, %d started twice; %d refused writes), %d settles stored, %d repeated rows, roll at %s\n",
                r, m_kills, m_terms, m_holdStops, m_cuts, m_disk ? m_disk->cutsThatLostWrites() : 0, m_doubleStarts,
                m_refusals,
                m_settled, m_repeats, qPrintable(m_roll));
    std::fflush(stdout);
}

bool StopWalk::cut()
{
    if (!m_disk)
        return true;
    QString e;
    if (!m_disk->cut(&e)) {
        ADD_FAILURE() << "the disk was not cut: " << qPrintable(e);
        return false;
    }
    ++m_cuts;
    return true;
}

void StopWalk::handleLine(const QString& line, QStringList* roads)
{
    const QString name = line.mid(5).section(QLatin1Char('\t'), 0, 0);
    const QStringList words = line.section(QLatin1Char('\t'), 1, 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QString saleNo = line.section(QLatin1Char('\t'), 2, 2).right(9);
    *roads << name;
    // A sale stored under another number than the screen showed at its settle: its model goes
    // with the number it was stored under.
    const auto was = m_settledModels.constFind(settledKey(m_model.voucher(), m_settlingNo));
    if (words.contains(QLatin1String("end settled")) && saleNo != m_settlingNo && was != m_settledModels.cend()) {
        const SaleModel model = *was;
        m_settledModels.remove(settledKey(m_model.voucher(), m_settlingNo));
        m_settledModels.insert(settledKey(m_model.voucher(), saleNo), model);
        m_roundSettled.remove(settledKey(m_model.voucher(), m_settlingNo));
        m_roundSettled << settledKey(m_model.voucher(), saleNo);
    }
    for (const QString& w : words) {
        if (w.startsWith(QLatin1String("end ")) || w.startsWith(QLatin1String("recall")))
            m_saleLines << m_model.linesPapersMayList();
        if (w == QLatin1String("end settled"))
            ++m_settled, m_settling = false;
        if (!m_model.apply(w))
            ADD_FAILURE() << "the model knows no key " << qPrintable(w);
        m_events << w;
    }
    if (name.startsWith(QLatin1String("settle ")) && !name.contains(QLatin1String("no sale"))) {
        m_settling = true;
        m_settlingNo = saleNo;
        m_settledModels.insert(settledKey(m_model.voucher(), saleNo), m_model);
        m_roundSettled << settledKey(m_model.voucher(), saleNo);
    }
}

StopWalk::Stopped StopWalk::runChild(int n, quint64 seed, bool startOnly, QStringList* roads, QString* how)
{
    Stopped r;
    const QString eventsFile = file(QStringLiteral("stop-events.txt"));
    {
        QFile f(eventsFile);
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << qPrintable(eventsFile);
            r.ok = false;
            return r;
        }
        f.write(m_events.join(QLatin1Char('\n')).toUtf8());
    }
    // A start alone is stopped as it starts (somewhere inside it), or in its first box (or when
    // it is ready, if it shows none).
    const Way way = startOnly ? (m_termOnly ? Way::Term : m_killOnly ? Way::Kill : Way(pickPlan(2))) : m_way;
    const bool atStartLine = startOnly && pickPlan(2) == 0;
    *how = startOnly ? QStringLiteral("then started again and stopped by %1 %2")
                           .arg(QLatin1String(wayName(way)),
                                atStartLine ? QStringLiteral("during that start") : QStringLiteral("in its first box"))
                     : QStringLiteral("%4stopped by %1 %2 (%3)")
                           .arg(QLatin1String(wayName(way)),
                                QLatin1String(instantName(m_instant)) +
                                    (m_instant == Instant::Roll && m_rollWritten
                                         ? QStringLiteral(", after the roll's write")
                                         : QString()))
                           .arg(m_target)
                           .arg(m_refusePlan.isEmpty() ? QString()
                                                       : QStringLiteral("scratch writes refused (%1), then ")
                                                             .arg(m_refusePlan));
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(kHome, m_stationHome);
    e.insert(kSeed, QString::number(seed));
    e.insert(kStation, QString::number(int(m_station)));
    e.insert(kEvents, eventsFile);
    e.insert(kSales, startOnly ? QStringLiteral("0") : QString::number(2 + pickPlan(4)));
    e.insert(kRefuse, startOnly ? QString() : m_refusePlan);
    e.insert(kPause, startOnly                              ? QString()
                     : m_instant == Instant::PrintChoice ? QStringLiteral("print-choice")
                     : m_instant == Instant::Roll        ? (m_rollWritten ? QStringLiteral("roll-written")
                                                                          : QStringLiteral("roll"))
                                                         : QString());
    QProcess child;
    if (!startStationChild(child, e, file(QStringLiteral("lock%1%2").arg(n).arg(startOnly ? "s" : "")),
                           QStringLiteral("StopWalkChild.KeysTheRoadsUntilKilled"))) {
        ADD_FAILURE() << "the station child did not start";
        r.ok = false;
        return r;
    }

    int count = 0;
    bool stopped = false, ended = false;
    QStringList said;  // the child's other output (its test's own words), the last of it
    const auto stop = [&] {
        if (stopped)
            return;
        stopped = true;
        // A child that ended on its own is signalled no more: its number may be another
        // process's by now, and a pid of 0 would signal this whole process group.
        if (child.state() != QProcess::Running)
            return;
        if (way == Way::Kill) {
            child.kill();
            ++m_kills;
        } else {
            ::kill(pid_t(child.processId()), SIGTERM);
            ++m_terms;
        }
    };
    // Every line the child wrote is applied, those after the stop too: each was written before
    // its key, and the stop came after.
    const auto take = [&] {
        while (child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line == QLatin1String("ENDED")) {
                ended = true;
            } else if (line.startsWith(QLatin1String("TOLD\t"))) {
                // A stored sale told as printed from no copy: its tickets and labels are written by
                // hand or reprinted, as the words say.
                const QRegularExpressionMatch m =
                    QRegularExpression(QStringLiteral("本筆已存檔: 單號 (\\d{9}).*出單請手寫")).match(line);
                if (m.hasMatch())
                    m_toldUnprinted << m.captured(1);
            } else if (line.startsWith(QLatin1String("FAIL\t"))) {
                m_childFailures << line.mid(5);
            } else if (line.startsWith(QLatin1String("LINES\t"))) {
                m_saleLines << line.mid(6).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            } else if (line.startsWith(QLatin1String("ROAD "))) {
                if (line.startsWith(QLatin1String("ROAD disk full")))
                    ++m_refusals;
                handleLine(line, roads);
                if (stopped || startOnly)
                    continue;
                const QString name = line.mid(5).section(QLatin1Char('\t'), 0, 0);
                const QString words = line.section(QLatin1Char('\t'), 1, 1);
                const bool item = words.contains(QLatin1String("add ")) || words.contains(QLatin1String("size ")) ||
                                  words.split(QLatin1Char(';')).contains(QLatin1String("group"));
                const bool settle = name.startsWith(QLatin1String("settle ")) && !name.contains(QLatin1String("no sale"));
                const bool held = name == QLatin1String("held");
                if ((m_instant == Instant::Item && item) || (m_instant == Instant::Settle && settle) ||
                    (m_instant == Instant::Hold && held) || m_instant == Instant::Random)
                    if (++count == m_target) {
                        m_holdStops += int(held);
                        stop();
                    }
            } else if (!line.startsWith(QLatin1String("AT ")) && line != QLatin1String("READY") &&
                       line != QLatin1String("DONE")) {
                said << line;
                if (said.size() > 40)
                    said.removeFirst();
            } else if (stopped) {
                continue;
            } else if (line == QLatin1String("AT start")) {
                if ((startOnly && atStartLine) || (!startOnly && m_instant == Instant::Start))
                    stop();
            } else if (line.startsWith(QLatin1String("AT box")) || line == QLatin1String("READY")) {
                if (startOnly)
                    stop();
            } else if (line == QLatin1String("AT print-choice")) {
                if (m_instant == Instant::PrintChoice)
                    stop();
            } else if (line == QLatin1String("AT roll")) {
                if (!startOnly && m_instant == Instant::Roll && !m_rollWritten)
                    stop();
            } else if (line == QLatin1String("AT roll written")) {
                if (!startOnly && m_instant == Instant::Roll)
                    stop();
            } else if (line == QLatin1String("DONE")) {
                stop();
            }
        }
    };
    for (const QDeadlineTimer t(120000); !stopped && !t.hasExpired() && child.state() == QProcess::Running;)
        if (waitForChild(child, 200))
            take();
    const bool runningAtStop = child.state() == QProcess::Running;
    if (!runningAtStop) {
        child.waitForFinished(10000);
        take();  // the lines it wrote before it ended
    }
    if (!stopped && !runningAtStop) {
        ADD_FAILURE() << "round " << n + 1 << ": the station child ended before its stop (exit " << child.exitCode()
                      << (child.exitStatus() == QProcess::CrashExit ? ", crashed" : "") << "), seed " << seed
                      << ", roads: " << qPrintable(roads->join(", ")) << "\n  the child said:\n"
                      << qPrintable(said.join('\n'));
        r.ok = false;
    }
    stop();
    if (way == Way::Term) {
        // The station's own end, bounded; a station that does not end is ended.
        for (const QDeadlineTimer t(30000); !t.hasExpired() && child.state() == QProcess::Running;)
            if (waitForChild(child, 200))
                take();
        if (child.state() == QProcess::Running) {
            ADD_FAILURE() << "round " << n + 1 << ": the station did not end within 30 s of SIGTERM, seed " << seed;
            child.kill();
            r.ok = false;
        }
    }
    child.waitForFinished(10000);
    take();
    if (way == Way::Term && runningAtStop && r.ok && !ended) {
        ADD_FAILURE() << "round " << n + 1 << ": the station did not end as the program ends on SIGTERM (exit "
                      << child.exitCode() << "), seed " << seed << ", roads: " << qPrintable(roads->join(", "))
                      << "\n  the child said:\n" << qPrintable(said.join('\n'));
        r.ok = false;
    }
    if (!cut())
        r.ok = false;
    QFile f(file(QStringLiteral("LPT1_DOC.TXT")));
    if (f.open(QIODevice::ReadOnly))
        r.printed = f.readAll();
    f.close();
    f.remove();
    r.second = secondText();
    return r;
}

QString StopWalk::queuedNow()
{
    QString text;
    const QString name = QStringLiteral("stop-walk-queue");
    {
        QSqlDatabase tmp = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        tmp.setDatabaseName(QDir(StationSettings::scratchFolder()).filePath(QStringLiteral("POS_TMP.db")));
        if (QFileInfo::exists(tmp.databaseName()) && tmp.open())
            for (const PrintQueue::Row& r : PrintQueue::rows(tmp, QString::fromLatin1(PrintQueue::First)))
                text += Text950::decode(r.text + r.echo);
        tmp.close();
    }
    QSqlDatabase::removeDatabase(name);
    return text;
}

bool StopWalk::round(int n, quint64 seed)
{
    // The round's papers are of its sales, or of the one before it, whose paper it may end.
    if (!m_saleLines.isEmpty())
        m_saleLines = {m_saleLines.last()};
    m_roundSettled.clear();
    m_childFailures.clear();
    QString open;
    m_roundPapers = int(InvoicePapers::split(m_printed, &open).size());
    m_instant = Instant(pickPlan(5));
    m_target = 1 + pickPlan(m_instant == Instant::Random ? 12 : 3);
    // The plan is drawn all the same, so a seed replays its rounds whatever the instant.
    if (m_atRoll) {
        m_instant = Instant::Roll;
        // Before the roll's write, or after it with the take not yet confirmed on the paper:
        // the start then finds the number gone from the roll and on no paper.
        m_rollWritten = pickPlan(2) == 0;
    }
    if (m_atHold) {
        m_instant = Instant::Hold;
        m_target = 1;  // the round's first hold
    }
    // SIGKILL and SIGTERM by turns, unless one is asked for.
    m_way = m_termOnly ? Way::Term : m_killOnly ? Way::Kill : Way(n % 2);
    // Inside a roll take the station turns no event loop, so no shutdown signal is taken there:
    // only a kill (or a cut) stops it at that instant.
    if (m_instant == Instant::Roll)
        m_way = Way::Kill;
    // A refused-write round: its plan drawn only then, so that the other rounds replay as before.
    m_refusePlan.clear();
    if (m_refuseRounds && (m_refuseOnly || n % 3 == 2)) {
        // From an item, or from a settle: before its commit, or in its after-save (the sale
        // committed, its paper not printed yet), the next customer keyed over it. Which of the
        // two comes from a draw of its own, so the rounds replay their other draws as before.
        const bool atSettle = pickPlan(3) == 0;
        const bool afterSave = atSettle && std::uniform_int_distribution<int>(0, 1)(m_afterSavePlan) == 0;
        m_refusePlan = QStringLiteral("%1:%2:%3:%4")
                           .arg(afterSave  ? QStringLiteral("after-save")
                                : atSettle ? QStringLiteral("settle")
                                           : QStringLiteral("item"))
                           .arg(1 + pickPlan(atSettle ? 2 : 3))
                           .arg(1 + pickPlan(6))
                           .arg(pickPlan(3) == 0 ? QStringLiteral("all") : QStringLiteral("paper"));
        m_instant = Instant::Done;
    }
    QStringList roads;
    QString how, startHow;
    m_settling = false;
    const Stopped a = runChild(n, seed, false, &roads, &how);
    if (!a.ok)
        return false;
    m_second += a.second;
    // The sale the child was keying when it stopped.
    m_saleLines << m_model.linesPapersMayList();
    // What was queued before any start: the start sends it, but it finishes none of it.
    const QString queuedBeforeStarts = queuedNow();
    // Sometimes the station is started and stopped again before a start runs to its end.
    Stopped s;
    if (pickPlan(4) == 0) {
        ++m_doubleStarts;
        s = runChild(n, seed, true, &roads, &startHow);
        if (!s.ok)
            return false;
        m_second += s.second;
    }
    // The orders told held as the station stopped (the start forgets which one the open sale came from).
    // The order the stopped sale was recalled from is held still, or went with that sale stored:
    // the model does not know which, and it is not looked for from then on.
    if (!m_model.recalledFrom().isEmpty())
        m_notLookedFor << m_model.recalledFrom();
    m_toldHeld = m_model.heldOrders();
    for (const QString& o : std::as_const(m_notLookedFor))
        m_toldHeld.removeAll(o);
    startAgain();
    if (HasFatalFailure())
        return false;
    // Read once the start has loaded the station's drawer kick, which a settle's paper begins with.
    const auto decoded = [](QByteArray bytes) {
        if (!Prn_Drawer.isEmpty())
            bytes.replace(Prn_Drawer, QByteArray());
        return Text950::decode(bytes);
    };
    const QString before = decoded(a.printed), between = decoded(s.printed);
    const QString after = receiptText();
    bool repeatedBefore = false, repeatedAfter = false;
    const QString stopped = StopChecks::join(before, between, &repeatedBefore);
    QString all = StopChecks::join(stopped, after, &repeatedAfter);
    m_startsPrinted = all.mid(before.size());
    // The kitchen tickets go apart from the invoice papers.
    m_tickets << PaperChecks::takeTickets(&all);
    m_printed += all;
    m_repeats += int(repeatedBefore) + int(repeatedAfter);
    m_failures = m_childFailures;
    m_childFailures.clear();
    checkAfterStart(after, before + queuedBeforeStarts);
    if (!m_failures.isEmpty()) {
        ADD_FAILURE() << "round " << n + 1 << ": " << qPrintable(how) << (startHow.isEmpty() ? "" : ", ")
                      << qPrintable(startHow) << ", seed " << seed
                      << ", roads: " << qPrintable(roads.join(QStringLiteral(", ")))
                      << "\n  model: " << qPrintable(m_model.describe())
                      << "\n  told at the start: " << qPrintable(m_messages.join(QStringLiteral(" | ")))
                      << "\n  broken: " << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")))
                      << "\n  papers so far:\n" << qPrintable(m_printed);
        return false;
    }
    plainSale();
    if (!m_failures.isEmpty()) {
        ADD_FAILURE() << "round " << n + 1 << ", the plain sale after the start (" << qPrintable(how)
                      << (startHow.isEmpty() ? "" : ", ") << qPrintable(startHow) << "), seed " << seed
                      << ", roads: " << qPrintable(roads.join(QStringLiteral(", ")))
                      << "\n  told at the start: " << qPrintable(m_messages.join(QStringLiteral(" | ")))
                      << "\n  broken: " << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")));
        return false;
    }
    // The next round's child opens the station alone.
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    delete DM;
    DM = nullptr;
    return true;
}

void StopWalk::startAgain()
{
    // The disk is back: a refusal the child left in place goes.
    {
        const QString name = QStringLiteral("stop-walk-disk-back");
        {
            QSqlDatabase tmp = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            tmp.setDatabaseName(QDir(StationSettings::scratchFolder()).filePath(QStringLiteral("POS_TMP.db")));
            if (QFileInfo::exists(tmp.databaseName()) && tmp.open())
                takeWritesBack(tmp);
            tmp.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // What a new process knows before it reads its files.
    InvoicePapers::forgetPrinterState();
    Inv_OnLine_Open = Inv_Page = 0;
    Hold_Date.clear();
    Hold_Order.clear();
    Sal_New = 1;
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    // What the stopped station (or a start stopped before its end) had queued and not sent.
    m_queued.clear();
    for (const PrintQueue::Row& r : PrintQueue::rows(DM->Tmp_Database(), QString::fromLatin1(PrintQueue::First)))
        m_queued += Text950::decode(r.text + r.echo);
    dlg.shown.clear();
    m_messages.clear();
    startScreen();
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
    for (const auto& s : dlg.shown)
        m_messages << s.text.simplified();
    dlg.shown.clear();
    for (const QString& e : {QStringLiteral("disk-back"), QStringLiteral("restart")}) {
        m_events << e;
        m_model.apply(e);
    }
}

QList<StopChecks::StoredSale> StopWalk::storedSales()
{
    QList<StopChecks::StoredSale> r;
    for (const bool voucher : {false, true}) {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT SAL_NO, INV3_SW, CASH, VISA, PDCSHET, GIVE, DISROL, CHANGE, CO_CODE FROM %1 "
                              "ORDER BY SAL_NO")
                   .arg(voucher ? QStringLiteral("LOC_MAIN_V") : QStringLiteral("LOC_MAIN")));
        while (q.next()) {
            StopChecks::StoredSale s;
            s.salNo = q.value(0).toString().trimmed();
            s.kind = q.value(1).toString().trimmed();
            s.paid.cash = storedAmount(q.value(2));
            s.paid.card = storedAmount(q.value(3));
            s.paid.storedValue = storedAmount(q.value(4));
            s.paid.vouchers = storedAmount(q.value(5)) + storedAmount(q.value(6));
            s.paid.change = storedAmount(q.value(7));
            s.sw = q.value(8).toString().trimmed();
            s.voucher = voucher;
            r << s;
        }
    }
    for (StopChecks::StoredSale& s : r) {
        QSqlQuery l(db());
        l.prepare(QStringLiteral("SELECT BAR_CODE, SAL_QTY, CO_NAME, AMT FROM %1 WHERE SAL_NO = ? "
                                 "ORDER BY CAST(ORD_NO AS INTEGER)")
                      .arg(s.voucher ? QStringLiteral("LOC_MAST_V") : QStringLiteral("LOC_MAST")));
        l.addBindValue(s.salNo);
        l.exec();
        QStringList codes;
        QList<qint64> qty;
        while (l.next()) {
            codes << l.value(0).toString().trimmed();
            qty << storedAmount(l.value(1));
            s.lines << QStringLiteral("%1 x %2").arg(codes.last()).arg(qty.last());
            const QString n = l.value(2).toString().trimmed();
            s.lineNumbers << n;
            if (!n.isEmpty() && !s.numbers.contains(n))
                s.numbers << n;
            s.amounts << storedAmount(l.value(3));
            s.goods += s.amounts.last();
        }
        // The roll lists a cup printed before its size changed under the code it was printed with.
        const auto model = m_settledModels.constFind(settledKey(s.voucher, s.salNo));
        const bool printedOpen = model != m_settledModels.cend() && !model->linesKnown();
        for (qsizetype i = 0; i < codes.size(); ++i) {
            s.paperLines << QStringLiteral("%1 x %2")
                                .arg(model == m_settledModels.cend()
                                         ? codes.at(i)
                                         : model->rollCode(int(i), int(codes.size()), codes.at(i)))
                                .arg(qty.at(i));
            if (printedOpen) {
                QStringList choices;
                for (const QString& c : model->listedCodes(int(i), int(codes.size()), codes.at(i)))
                    choices << QStringLiteral("%1 x %2").arg(c).arg(qty.at(i));
                s.listedChoices << choices;
            }
        }
    }
    return r;
}

// Each stored sale against what the model said of it at its settle.
void StopWalk::checkStoredSales(const QList<StopChecks::StoredSale>& stored)
{
    for (const StopChecks::StoredSale& s : stored) {
        const auto model = m_settledModels.constFind(settledKey(s.voucher, s.salNo));
        if (model == m_settledModels.cend()) {
            fail(QStringLiteral("stored"), QStringLiteral("stored sale %1 was settled by no road the walk keyed").arg(s.salNo));
            continue;
        }
        StopChecks::Settled e;
        e.voucher = model->voucher();
        e.lines = model->ownLines();
        e.linesKnown = model->linesKnown();
        const bool plain = model->amountsPlain();
        for (int i = 0; i < model->lines().size(); ++i)
            e.amounts << (plain ? model->amountOf(i) : -1);
        e.due = plain ? model->due() : -1;
        // Where the split is left open, whether an invoice is owed follows what was stored as paid.
        const PaperChecks::Payment& p = s.paid;
        const qint64 due = plain ? e.due : p.cash + p.card + p.storedValue + p.vouchers - p.change;
        // (A due below zero, which only a refused write's lines can leave, switches the invoice off.)
        KindRules::State kind = model->kind;
        kind.dueSettled(due);
        e.sw = kind.sw;
        e.kind = kind.kind;
        e.printer = kind.printer(due);
        for (const QString& f : StopChecks::checkStored(s, e))
            fail(QStringLiteral("stored"), f);
    }
}

void StopWalk::checkAfterStart(const QString& printed, const QString& queuedBeforeStarts)
{
    using namespace PaperChecks;
    QString rest;
    QList<Paper> papers;
    for (const QString& t : InvoicePapers::split(m_printed, &rest))
        papers << read(t, everyCode());
    QMap<QString, int> on;
    // The text of each paper a number is on, to show with a fault of that number.
    QMap<QString, QStringList> onText;
    for (const Paper& p : papers)
        for (const QString& n : p.numbers)
            if (!n.isEmpty()) {
                ++on[n];
                onText[n] << p.text;
            }
    const QMap<QString, QStringList> onForms = formsByNumber(m_second);
    const QStringList second = onForms.keys();
    for (auto it = onForms.cbegin(); it != onForms.cend(); ++it)
        for (const QString& t : it.value()) {
            ++on[it.key()];
            onText[it.key()] << QStringLiteral("(second printer) ") + t;
        }
    for (const QString& n : InvoicePapers::coNumbers(rest)) {
        ++on[n];
        onText[n] << QStringLiteral("(the roll's open paper) ") + rest;
    }
    m_roll = scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed();
    const int next = rollIndex(m_roll);
    // The numbers the open sale's lines carry go on its paper at its page ends.
    const QStringList holds = DM ? InvoicePapers::openLineNumbers(DM->Tmp_Database()) : QStringList();
    for (const QString& f : checkNumbers(on, m_rollStart, next, holds, !rest.isEmpty(), onText))
        fail(QStringLiteral("roll"), f);
    const QList<StopChecks::StoredSale> stored = storedSales();
    for (const QString& f : StopChecks::checkOwnPapers(stored, papers))
        fail(QStringLiteral("own paper"), f);
    for (const QString& f : StopChecks::checkPapersStored(papers, stored))
        fail(QStringLiteral("own paper"), f);
    checkStoredSales(stored);
    // Every order told held is still held (a stop or a cut right after the hold too).
    if (DM) {
        QSqlQuery q(DM->Tmp_Database());
        QStringList held;
        if (q.exec(QStringLiteral("SELECT sOrder FROM Ord_Main")))
            while (q.next())
                held << q.value(0).toString().trimmed();
        for (const QString& o : m_toldHeld) {
            if (held.contains(o))
                continue;
            const QString what = QStringLiteral("the order %1 told held is not held after the start (held: %2)")
                                     .arg(o, held.join(QLatin1Char(' ')));
            fail(QStringLiteral("held"), what);
        }
        // An order whose deletion the stop took with it is held again, with its own lines.
        for (const QString& o : std::as_const(held)) {
            if (m_model.heldOrders().contains(o) || !m_model.goneOrders().contains(o))
                continue;
            const QString e = QStringLiteral("held-again ") + o;
            m_events << e;
            m_model.apply(e);
        }
    }
    // The second printer's forms, each whole (its pages joined), by the sale their head names.
    QMap<QString, QList<Form>> forms;
    QString formRest;
    for (const QString& t : splitForms(m_second, &formRest)) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("機:\\S+-(\\d+)")).match(t);
        if (m.hasMatch())
            forms[m.captured(1)] << readForm(t, everyCode());
    }
    for (const StopChecks::StoredSale& s : stored) {
        if (s.voucher || s.kind != QLatin1String("8"))
            continue;
        for (const QString& n : s.numbers)
            if (!second.contains(n))
                fail(QStringLiteral("own paper"), QStringLiteral("stored sale %1's number %2 is on no form of the "
                                                                 "second printer").arg(s.salNo, n));
        // The last form printed for it is his whole form (a stop may have cut one short before
        // it was sent again; one left queued may still wait for its drain).
        const auto it = forms.constFind(s.salNo.right(5));
        if (it == forms.constEnd())
            continue;
        Expected e;
        e.storedLines = s.lines;
        e.amounts = s.amounts;
        e.stored = s.lineNumbers;
        e.storedGoods = s.goods;
        for (const QString& f : checkForm({it->last()}, e, s.paid.storedValue))
            fail(QStringLiteral("own paper"), QStringLiteral("stored sale %1: ").arg(s.salNo) + f);
    }
    checkMoney(stored, papers);
    // Each stored sale's kitchen ticket and cup labels, once.
    for (const StopChecks::StoredSale& s : stored)
        if (!s.voucher && !m_toldUnprinted.contains(s.salNo))
            checkKitchen(s.salNo);
    // Each paper of the round against the sales of the round (and the one before it, whose paper
    // the round may end).
    QList<QStringList> sales = m_saleLines;
    for (const StopChecks::StoredSale& s : stored)
        if (m_roundSettled.contains(settledKey(s.voucher, s.salNo)))
            sales << s.paperLines;
    for (const QString& f : StopChecks::checkOneSale(papers.mid(m_roundPapers), sales))
        fail(QStringLiteral("two sales"), f);
    const int count = int(stored.size());
    if (count != m_settled && !(m_settling && count == m_settled + 1))
        fail(QStringLiteral("stored once"), QStringLiteral("%1 sales stored, %2 settles stored before the stop%3")
                                                .arg(count)
                                                .arg(m_settled)
                                                .arg(m_settling ? QStringLiteral(" and one inside it") : QString()));
    if (m_settling && count == m_settled + 1)
        ++m_settled;  // the settle the stop came in committed
    m_settling = false;
    QSqlQuery q(db());
    q.exec("SELECT CO_NAME, COUNT(DISTINCT SAL_NO) FROM LOC_MAST WHERE CO_NAME <> '' GROUP BY CO_NAME "
           "HAVING COUNT(DISTINCT SAL_NO) > 1");
    while (q.next())
        fail(QStringLiteral("roll"),
             QStringLiteral("number %1 stored with %2 sales").arg(q.value(0).toString()).arg(q.value(1).toInt()));
    // A start that found a due sale finished or dropped its record: a later start has nothing
    // of it to print.
    QSqlQuery d(DM->Tmp_Database());
    InvoicePaper::State state;
    if (d.exec(QStringLiteral("SELECT state FROM Inv_Paper WHERE id = 1")) && d.next() &&
        Paper_State_Read(d.value(0).toByteArray(), &state) && !state.due.isEmpty())
        fail(QStringLiteral("due"), QStringLiteral("the start left the due record of sale %1")
                                        .arg(state.due.value(QStringLiteral("salNo")).toString()));
    checkToldOnce(papers, printed, queuedBeforeStarts);
}

// Each stored sale's own paper adds up: its items and differences to its 銷貨合計, that to the
// stored lines and the model's goods, its total to what the model says was due, its payments
// block to the stored tenders.
void StopWalk::checkMoney(const QList<StopChecks::StoredSale>& stored, const QList<PaperChecks::Paper>& papers)
{
    using namespace PaperChecks;
    for (const StopChecks::StoredSale& s : stored) {
        if (s.voucher || s.numbers.isEmpty() || s.kind != QLatin1String("7"))
            continue;
        const QList<Paper> own = StopChecks::ownPapers(s, papers);
        if (own.size() != 1)
            continue;  // said by the rule of its own paper
        Expected e;
        e.lines = StopChecks::listedLines(s, own.first());
        e.stored = s.lineNumbers;
        e.storedGoods = s.goods;
        e.due = s.paid.cash + s.paid.card + s.paid.storedValue + s.paid.vouchers - s.paid.change;
        // The surcharge its stored lines hold (they are the model's where it knows them; where a
        // refused write left them to the till, its paper is weighed against what it stored).
        for (qsizetype i = 0; i < s.lines.size(); ++i)
            if (const WalkProducts::Product* p = WalkProducts::find(s.lines.at(i).section(QLatin1Char(' '), 0, 0)))
                e.surcharge += p->surcharge * s.lines.at(i).section(QLatin1Char(' '), 2, 2).toLongLong();
        // What it was due is checked with the stored sale (checkStoredSales).
        const auto model = m_settledModels.constFind(settledKey(false, s.salNo));
        if (model != m_settledModels.cend() && model->amountsPlain()) {
            e.goods = model->goods();
            e.due = model->due();
        }
        for (const QString& f : checkOwn(own, e))
            fail(QStringLiteral("money"), QStringLiteral("sale %1: %2").arg(s.salNo, f));
        for (const QString& f : checkPaymentBlock(readPayments(own.first().text), s.paid))
            fail(QStringLiteral("money"), QStringLiteral("sale %1: %2:\n%3").arg(s.salNo, f, own.first().text));
    }
}

// A stored sale's invoice a start completed (its end was not queued before the stop) is logged
// once, before the start's box, so a stop in that box loses no word of it; the start that ran
// to its end here told it in its box too.
void StopWalk::checkToldOnce(const QList<PaperChecks::Paper>& papers, const QString& printed,
                             const QString& queuedBeforeStarts)
{
    QFile logFile(QDir(m_stationHome).filePath(QStringLiteral("ErrMessage.TXT")));
    const QStringList log = logFile.open(QIODevice::ReadOnly) ? QString::fromUtf8(logFile.readAll()).split('\n')
                                                              : QStringList();
    for (const PaperChecks::Paper& p : papers) {
        if (p.interrupted || p.numbers.isEmpty())
            continue;
        const QString co = InvoicePapers::coLines(p.text).last();
        if (!m_startsPrinted.contains(co) || queuedBeforeStarts.contains(co))
            continue;
        const QString number = p.numbers.first();
        int logged = 0;
        for (const QString& l : log)
            logged += l.contains(QStringLiteral("補印完成")) && l.contains(number) ? 1 : 0;
        if (logged != 1)
            fail(QStringLiteral("told"), QStringLiteral("a start completed the invoice %1 and the log holds %2 lines "
                                                        "of it:\n%3")
                                             .arg(number)
                                             .arg(logged)
                                             .arg(p.text));
        if (!printed.contains(co) || m_queued.contains(co))
            continue;
        bool told = false;
        for (const QString& m : m_messages)
            told |= m.contains(number);
        if (!told)
            fail(QStringLiteral("told"), QStringLiteral("the start finished the invoice %1 and told nobody:\n%2")
                                             .arg(number, p.text));
    }
}

void StopWalk::plainSale()
{
    // The next customer, keyed as a cashier keys him: an item and cash.
    const QString code = itemCode(2);
    m_before = m_model;
    m_roads.clear();
    m_model.apply(QStringLiteral("add ") + code);
    m_events << QStringLiteral("add ") + code;
    w->Ed_ID->setText(code);
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    m_model.apply(QStringLiteral("settle"));
    m_events << QStringLiteral("settle");
    w->Ed_ID->setText(QStringLiteral("500"));
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    labelJobs();
    if (Sal_New != 1) {
        fail(QStringLiteral("plain sale"), QStringLiteral("not settled: ") + dlg.texts().join('|'));
        return;
    }
    m_saleLines << m_model.linesPapersMayList();
    m_settledModels.insert(settledKey(false, m_saleNo.right(9)), m_model);
    m_roundSettled << settledKey(false, m_saleNo.right(9));
    m_model.apply(QStringLiteral("end settled"));
    m_events << QStringLiteral("end settled");
    ++m_settled;
    m_printed += receiptText();
    m_second += secondText();
    dlg.shown.clear();
    m_startsPrinted.clear();
    checkAfterStart(QString(), QString());
}
