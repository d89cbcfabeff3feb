#pragma once
// The sale walk with the station stopped for real: the station runs in a child process of the
// test program on the parent's program folder and keys the walk's roads there, reporting each
// road (with the model's words for it) on its standard output before it presses the key; the
// parent keeps the model from those reports, kills the child with SIGKILL at an instant of the
// round's choosing, starts the station again in its own process and checks the papers and the
// stored rows (StopChecks), then keys a plain sale before the next round.
#include "tests/walk/SaleWalk.h"
#include "tests/walk/StopChecks.h"

#include <QProcess>

class StopWalk : public SaleWalk {
protected:
    // Where the child is stopped: at the start, during an item (its paper's lines being queued
    // on a line-by-line station), during the settle and its commit, while the print choice
    // waits, or right after a road picked at random.
    enum class Instant { Start, Item, Settle, PrintChoice, Random };
    static const char* instantName(Instant i);

    // The parent: `kills` rounds from the seed.
    void stopWalk(Station station, quint64 seed, int kills);
    // The child: keys the walk's roads on the parent's folder until it is killed.
    void childWalk();

private:
    bool round(int n, quint64 seed);
    void startAgain();
    void checkAfterStart(const QString& printed, bool repeated);
    void plainSale();
    QList<StopChecks::StoredSale> storedSales();

    QStringList m_events;          // every word of the model so far, in order
    QList<QStringList> m_saleLines; // the lines of every sale the model saw end or stop
    QString m_printed;             // everything the receipt printer printed
    QString m_second;              // and the second printer
    QString m_queued;              // printed or queued before the last stop
    int m_settled = 0;             // settles reported stored
    bool m_settling = false;       // the child was stopped inside a settle
    int m_repeats = 0;
    QString m_roll = QStringLiteral("?");  // the roll's next number at the last check
    std::mt19937_64 m_plan;
};
