#include "tests/walk/StopWalk.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "output/PrintQueue.h"
#include "platform/Text950.h"
#include "tests/sale/ChildStation.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const kHome = "POS_STOP_HOME";
const char* const kSeed = "POS_STOP_SEED";
const char* const kStation = "POS_STOP_STATION";
const char* const kEvents = "POS_STOP_EVENTS";
const char* const kPause = "POS_STOP_PAUSE";
const char* const kSales = "POS_STOP_SALES";

void report(const QString& line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

}  // namespace

const char* StopWalk::instantName(Instant i)
{
    switch (i) {
    case Instant::Start: return "during the start";
    case Instant::Item: return "during an item";
    case Instant::Settle: return "during the settle";
    case Instant::PrintChoice: return "while the print choice waits";
    case Instant::Random: return "after a road at random";
    }
    return "";
}

// ---- the child ---------------------------------------------------------------------------------

void StopWalk::childWalk()
{
    // The fixture made a folder of its own: the station is the parent's.
    delete DM;
    ProgramFolder::setHomeOverride(env(kHome));
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    m_station = Station(env(kStation).toInt());
    m_model = SaleModel(m_station != Station::Plain);
    // What the parent's model holds (the held orders, the kind) comes from every word so far.
    QFile events(env(kEvents));
    if (events.open(QIODevice::ReadOnly))
        for (const QString& e : QString::fromUtf8(events.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            m_model.apply(e);
    seedWalk(env(kSeed).toULongLong());
    onRoad = [](const QString& name, const QStringList& words) {
        report(QStringLiteral("ROAD %1\t%2").arg(name, words.join(QLatin1Char(';'))));
    };
    report(QStringLiteral("AT start"));
    startScreen();
    const auto shown = TFPos_Shet::Shet_ShowModal;
    const bool pause = env(kPause) == QLatin1String("print-choice");
    TFPos_Shet::Shet_ShowModal = [shown, pause](QDialog* d) {
        if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFInputPRN")) {
            report(QStringLiteral("AT print-choice"));
            if (pause)
                std::getchar();  // the parent kills the process here; its end ends the wait
        }
        return shown(d);
    };
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
    m_model.apply(QStringLiteral("restart"));
    report(QStringLiteral("ROAD start\trestart"));
    report(QStringLiteral("READY"));
    const int sales = qMax(1, env(kSales).toInt());
    int ended = 0;
    for (int steps = 0; ended < sales && steps < sales * 60; ++steps) {
        if (step() != End::None)
            ++ended;
        w->Timer_PrinTimer();
    }
    report(QStringLiteral("DONE"));
    QThread::sleep(60);  // the parent kills the process here; the sleep only bounds a lost parent
    std::_Exit(3);
}

// ---- the parent --------------------------------------------------------------------------------

void StopWalk::stopWalk(Station station, quint64 seed, int kills)
{
    m_plan.seed(seed);
    makeStation(station);
    onRoad = [this](const QString&, const QStringList& words) { m_events << words; };
    // The first start is the child's.
    delete DM;
    DM = nullptr;
    int r = 0;
    for (; r < kills; ++r)
        if (!round(r, seed + 1 + quint64(r)))
            break;
    std::printf("stop walk: %d kills, %d settles stored, %d repeated rows, roll at %s\n", r, m_settled, m_repeats,
                qPrintable(m_roll));
}

bool StopWalk::round(int n, quint64 seed)
{
    const auto pick = [this](int k) { return int(std::uniform_int_distribution<int>(0, k - 1)(m_plan)); };
    const Instant instant = Instant(pick(5));
    const int target = 1 + pick(instant == Instant::Random ? 12 : 3);
    const QString eventsFile = file(QStringLiteral("stop-events.txt"));
    {
        QFile f(eventsFile);
        if (!f.open(QIODevice::WriteOnly)) {
            ADD_FAILURE() << "cannot write " << qPrintable(eventsFile);
            return false;
        }
        f.write(m_events.join(QLatin1Char('\n')).toUtf8());
    }
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(kHome, home());
    e.insert(kSeed, QString::number(seed));
    e.insert(kStation, QString::number(int(m_station)));
    e.insert(kEvents, eventsFile);
    e.insert(kSales, QString::number(2 + pick(4)));
    e.insert(kPause, instant == Instant::PrintChoice ? QStringLiteral("print-choice") : QString());
    QProcess child;
    if (!startStationChild(child, e, file(QStringLiteral("lock%1").arg(n)),
                           QStringLiteral("StopWalkChild.KeysTheRoadsUntilKilled"))) {
        ADD_FAILURE() << "the station child did not start";
        return false;
    }

    QStringList roads;
    QByteArray out;
    int count = 0;
    bool killed = false;
    m_settling = false;
    const auto kill = [&] {
        child.kill();  // SIGKILL
        killed = true;
    };
    for (const QDeadlineTimer t(120000); !killed && !t.hasExpired() && child.state() == QProcess::Running;) {
        if (!child.canReadLine() && !child.waitForReadyRead(200))
            continue;
        while (!killed && child.canReadLine()) {
            const QString line = QString::fromUtf8(child.readLine()).trimmed();
            if (line == QLatin1String("AT start")) {
                if (instant == Instant::Start)
                    kill();
            } else if (line == QLatin1String("AT print-choice")) {
                if (instant == Instant::PrintChoice)
                    kill();
            } else if (line == QLatin1String("DONE")) {
                kill();
            } else if (line.startsWith(QLatin1String("ROAD "))) {
                const QString name = line.mid(5).section(QLatin1Char('\t'), 0, 0);
                const QStringList words = line.section(QLatin1Char('\t'), 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                roads << name;
                for (const QString& w : words) {
                    if (w.startsWith(QLatin1String("end ")) || w.startsWith(QLatin1String("recall")))
                        m_saleLines << m_model.paperLines() + m_model.history();
                    if (w == QLatin1String("end settled"))
                        ++m_settled, m_settling = false;
                    if (!m_model.apply(w))
                        ADD_FAILURE() << "the model knows no key " << qPrintable(w);
                    m_events << w;
                }
                const bool item = words.join(' ').contains(QLatin1String("add ")) ||
                                  words.join(' ').contains(QLatin1String("size ")) || words.contains(QLatin1String("group"));
                const bool settle = name.startsWith(QLatin1String("settle ")) && !name.contains(QLatin1String("no sale"));
                if (settle)
                    m_settling = true;
                if ((instant == Instant::Item && item) || (instant == Instant::Settle && settle) ||
                    instant == Instant::Random)
                    if (++count == target)
                        kill();
            }
        }
    }
    if (!killed)
        kill();
    child.waitForFinished(10000);
    // The sale the child was keying when it stopped.
    m_saleLines << m_model.paperLines() + m_model.history();
    // What the child printed, taken before the start prints; read once the start has loaded the
    // station's drawer kick, which a settle's paper begins with.
    QByteArray printedBytes;
    {
        QFile f(file(QStringLiteral("LPT1_DOC.TXT")));
        if (f.open(QIODevice::ReadOnly))
            printedBytes = f.readAll();
        f.close();
        f.remove();
    }
    m_second += secondText();
    startAgain();
    if (HasFatalFailure())
        return false;
    if (!Prn_Drawer.isEmpty())
        printedBytes.replace(Prn_Drawer, QByteArray());
    const QString before = Text950::decode(printedBytes);
    const QString after = receiptText();
    bool repeated = false;
    m_queued = before + m_queued;
    m_printed += StopChecks::join(before, after, &repeated);
    if (repeated)
        ++m_repeats;
    m_failures.clear();
    checkAfterStart(after, repeated);
    if (!m_failures.isEmpty()) {
        ADD_FAILURE() << "round " << n + 1 << ": killed " << instantName(instant) << " (" << target
                      << "), seed " << seed << ", roads: " << qPrintable(roads.join(QStringLiteral(", ")))
                      << "\n  model: " << qPrintable(m_model.describe())
                      << "\n  told at the start: " << qPrintable(m_messages.join(QStringLiteral(" | ")))
                      << "\n  broken: " << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")))
                      << "\n  papers so far:\n" << qPrintable(m_printed);
        return false;
    }
    plainSale();
    if (!m_failures.isEmpty()) {
        ADD_FAILURE() << "round " << n + 1 << ", the plain sale after the start: "
                      << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")));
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
    // What a new process knows before it reads its files.
    InvoicePapers::forgetPrinterState();
    Inv_OnLine_Open = Inv_Page = 0;
    Hold_Date.clear();
    Hold_Order.clear();
    Sal_New = 1;
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
    // What the stopped station had queued and not sent: the start sends it, but it finishes none
    // of it.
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
    m_events << QStringLiteral("restart");
    m_model.apply(QStringLiteral("restart"));
}

QList<StopChecks::StoredSale> StopWalk::storedSales()
{
    QList<StopChecks::StoredSale> r;
    QSqlQuery q(db());
    q.exec("SELECT SAL_NO, INV3_SW FROM LOC_MAIN ORDER BY SAL_NO");
    while (q.next())
        r << StopChecks::StoredSale{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), {}, {}};
    for (StopChecks::StoredSale& s : r) {
        QSqlQuery l(db());
        l.prepare("SELECT BAR_CODE, SAL_QTY, CO_NAME FROM LOC_MAST WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS INTEGER)");
        l.addBindValue(s.salNo);
        l.exec();
        while (l.next()) {
            s.lines << QStringLiteral("%1 x %2").arg(l.value(0).toString().trimmed()).arg(qRound64(l.value(1).toDouble()));
            const QString n = l.value(2).toString().trimmed();
            if (!n.isEmpty() && !s.numbers.contains(n))
                s.numbers << n;
        }
    }
    return r;
}

void StopWalk::checkAfterStart(const QString& printed, bool repeated)
{
    using namespace PaperChecks;
    Q_UNUSED(repeated);
    QString rest;
    QList<Paper> papers;
    for (const QString& t : InvoicePapers::split(m_printed, &rest))
        papers << read(t, everyCode());
    QMap<QString, int> on;
    for (const Paper& p : papers)
        for (const QString& n : p.numbers)
            if (!n.isEmpty())
                ++on[n];
    const QStringList second = InvoicePapers::coNumbers(m_second);
    for (const QString& n : second)
        ++on[n];
    for (const QString& n : InvoicePapers::coNumbers(rest))
        ++on[n];
    m_roll = scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed();
    const int next = rollIndex(m_roll);
    const int open = rest.isEmpty() ? 0 : 1 + (Inv_Next_Taken == 1 ? 1 : 0);
    for (const QString& f : checkNumbers(on, m_rollStart, next, open))
        fail(QStringLiteral("roll"), f);
    const QList<StopChecks::StoredSale> stored = storedSales();
    for (const QString& f : StopChecks::checkOwnPapers(stored, papers))
        fail(QStringLiteral("own paper"), f);
    for (const StopChecks::StoredSale& s : stored)
        if (s.kind == QLatin1String("8"))
            for (const QString& n : s.numbers)
                if (!second.contains(n))
                    fail(QStringLiteral("own paper"), QStringLiteral("stored sale %1's number %2 is on no form of the "
                                                                     "second printer").arg(s.salNo, n));
    QList<QStringList> sales = m_saleLines;
    for (const StopChecks::StoredSale& s : stored)
        sales << s.lines;
    for (const QString& f : StopChecks::checkOneSale(papers, sales))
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
    // A stored sale's invoice the start finished (its end was not queued before the stop) is told
    // to the cashier, with its number.
    for (const Paper& p : papers) {
        if (p.interrupted || p.numbers.isEmpty() || !printed.contains(p.text) ||
            m_queued.contains(InvoicePapers::coLines(p.text).last()))
            continue;
        bool told = false;
        for (const QString& m : m_messages)
            told |= m.contains(p.numbers.first());
        if (!told)
            fail(QStringLiteral("told"), QStringLiteral("the start finished the invoice %1 and told nobody:\n%2")
                                             .arg(p.numbers.first(), p.text));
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
    w->Ed_ID->setText(QStringLiteral("500"));
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    if (Sal_New != 1) {
        fail(QStringLiteral("plain sale"), QStringLiteral("not settled: ") + dlg.texts().join('|'));
        return;
    }
    m_saleLines << m_model.paperLines();
    m_model.apply(QStringLiteral("end settled"));
    m_events << QStringLiteral("end settled");
    ++m_settled;
    m_printed += receiptText();
    m_second += secondText();
    dlg.shown.clear();
    checkAfterStart(QString(), false);
}
