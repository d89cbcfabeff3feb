#pragma once
// The sale walk with the station stopped for real: the station runs in a child process of the
// test program on the parent's program folder and keys the walk's roads there, reporting each
// road (with the model's words for it) on its standard output before it presses the key; the
// parent keeps the model from those reports and stops the child at an instant of the round's
// choosing, by SIGKILL or by SIGTERM (the station's own shutdown, taken as the program takes it).
// On a cut walk the program folder is on a disk that keeps only what was flushed, and the disk
// is cut after each stop, as a power cut leaves it. Sometimes a second child only starts the
// station and is stopped in its start. Then the station starts again in the parent, the papers
// and the stored rows are checked (StopChecks, PaperChecks), and a plain sale is keyed before
// the next round.
#include "tests/walk/SaleWalk.h"
#include "tests/walk/StopChecks.h"

#include <QMap>
#include <QSet>
#include <QProcess>

#include <memory>

class CutDisk;

class StopWalk : public SaleWalk {
protected:
    // Where the child is stopped: at the start, during an item (its paper's lines being queued
    // on a line-by-line station), during the settle and its commit, while the print choice
    // waits, or right after a road picked at random.
    // Roll is asked for by POS_STOP_AT=roll alone: inside a number taken from the invoice roll,
    // its intent on the disk and the roll's write not made yet, or (by turns drawn from the
    // seed) the roll's write made and the paper's state that confirms it not committed.
    // Done, in a round whose stop is a refused write, only once its sales are keyed.
    enum class Instant { Start, Item, Settle, PrintChoice, Random, Roll, Done, Hold };
    static const char* instantName(Instant i);
    // How: SIGKILL, or SIGTERM and the station's own end (a SIGKILL only when it does not end).
    enum class Way { Kill, Term };
    static const char* wayName(Way w);

    StopWalk();
    ~StopWalk() override;

    // The fourth stop kind, beside the two signals and the cut: the scratch database refuses the
    // child's writes (the paper's rows, in some rounds every table's) from an item or a settle for
    // a few keys, as a full disk refuses them, then the disk is back and the child keys on; it is
    // stopped once its sales are keyed. POS_STOP_REFUSE=1 makes every third round such a round,
    // POS_STOP_SIGNAL=refuse every round.
    // The parent: `rounds` stops from the seed; with `cuts`, on a disk cut after each stop
    // (false when the disk could not be had: *why says why).
    void stopWalk(Station station, quint64 seed, int rounds, bool cuts = false);
    // Whether a cut walk can run here; *why says what is missing when not.
    static bool cutsAvailable(QString* why);
    // The child: keys the walk's roads on the parent's folder until it is stopped (or, started
    // to start only, starts the station and waits to be stopped).
    void childWalk();

private:
    struct Stopped {
        bool ok = true;          // the child started and ended
        QByteArray printed;      // what it sent to the receipt printer, as sent
        QString second;          // and to the second printer
    };
    bool round(int n, quint64 seed);
    // Runs a child (a walk, or with startOnly a start alone), stops it as planned, cuts the
    // disk on a cut walk; roads lists what it keyed.
    Stopped runChild(int n, quint64 seed, bool startOnly, QStringList* roads, QString* how);
    void handleLine(const QString& line, QStringList* roads);
    bool cut();
    // The scratch database's first print queue as it stands, read on a connection of its own.
    QString queuedNow();
    void startAgain();
    void checkAfterStart(const QString& printed, const QString& queuedBeforeStarts);
    void checkMoney(const QList<StopChecks::StoredSale>& stored, const QList<PaperChecks::Paper>& papers);
    void checkToldOnce(const QList<PaperChecks::Paper>& papers, const QString& printed,
                       const QString& queuedBeforeStarts);
    void plainSale();
    QList<StopChecks::StoredSale> storedSales();
    void checkStoredSales(const QList<StopChecks::StoredSale>& stored);
    int pickPlan(int k);

    QStringList m_events;          // every word of the model so far, in order
    QStringList m_childFailures;   // the rules the round's children broke as they keyed
    QSet<QString> m_toldUnprinted; // stored sales whose tickets and labels the cashier was told to do by hand
    QList<QStringList> m_saleLines; // the lines of each sale of the round the model saw end or stop
    QMap<QString, SaleModel> m_settledModels;  // the model as each sale stood at its settle, by SAL_NO
                                               // ("V" before a voucher's)
    QSet<QString> m_roundSettled;  // the sales settled in this round, so keyed
    int m_roundPapers = 0;         // the complete papers printed before this round
    QString m_printed;             // everything the receipt printer printed
    QString m_second;              // and the second printer
    QString m_queued;              // queued and not sent when the last start began
    QString m_startsPrinted;       // what the starts printed since the last stop
    int m_settled = 0;             // settles reported stored
    bool m_settling = false;       // the child was stopped inside a settle
    QString m_settlingNo;          // the sale of that settle
    int m_repeats = 0;
    int m_terms = 0, m_kills = 0, m_cuts = 0, m_doubleStarts = 0;
    QString m_roll = QStringLiteral("?");  // the roll's next number at the last check
    std::mt19937_64 m_plan;
    std::mt19937_64 m_afterSavePlan;  // whether a refused write from a settle begins after its commit
    std::unique_ptr<CutDisk> m_disk;
    QString m_stationHome;         // the program folder the station runs on
    // The round's plan, read by runChild.
    Instant m_instant = Instant::Random;
    Way m_way = Way::Kill;
    int m_target = 1;
    bool m_termOnly = false, m_killOnly = false;
    bool m_atRoll = false;  // every round stops inside a roll take
    bool m_rollWritten = false;  // this round's roll stop comes after the roll's write
    bool m_atHold = false;  // every round stops right after a hold told done
    int m_holdStops = 0;
    QStringList m_toldHeld;  // the orders the model held at the stop
    QSet<QString> m_notLookedFor;  // orders a stopped settle of their recalled sale may have ended
    bool m_refuseRounds = false, m_refuseOnly = false;
    QString m_refusePlan;   // the round's refused write, for the child ("" none)
    int m_refusals = 0;     // refused writes the children really made
};
