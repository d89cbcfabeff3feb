#pragma once
// The sale screen of one station keyed at random, road after road, as a cashier keys a day at
// the till, with the papers and the stored rows checked after every sale that ends.
#include "tests/sale/TouchFixture.h"

#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <random>
#include <string>

class SaleWalk : public TouchFixture {
public:
    enum class Station { LineByLine, Plain };

protected:
    void TearDown() override;

    // The items typed or scanned, by their bar codes, and every code the walk keys, the touch
    // panels' drinks too.
    static QString itemCode(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }
    static QStringList everyCode();
    // The roll's number n (the roll starts at AB00000100).
    static QString rollNumber(int n) { return QStringLiteral("AB%1").arg(n, 8, 10, QLatin1Char('0')); }

    // Sales per station kind: POS_WALK_SALES, else `fallback`.
    static int walkSales(int fallback);
    // POS_WALK_SEED, else the clock.
    static quint64 walkSeed();

    void setUpStation(Station station);
    // Keys `sales` sales (settled, held or voided) from the seed; stops at the first sale that
    // breaks a rule, after saying which, with the seed, the sale's count and its roads.
    void walk(quint64 seed, int sales, const std::string& replay);
    // A new screen made as a new process makes it: what the process held in memory is gone, and
    // nothing queued was sent to the printers before it stopped.
    void restart();

private:
    // What a road is taken on.
    struct Line {
        QString bar;
        int qty = 0;
        qint64 amt = 0;
        bool operator==(const Line&) const = default;
    };
    struct Snapshot {
        QList<Line> lines;
        QString member, edit3, kind, due;
        bool operator==(const Snapshot&) const = default;
    };
    enum class End { None, Settled, Held, Voided };

    // One step of the walk: picks a road fit for the screen's state and keys it.
    End step();
    Snapshot snapshot();
    qint64 due();
    bool saleOpen();
    // The roads.
    void item();
    void quantity();
    void deleteLine();
    void member();
    void invoiceKind();
    void allowance();
    End hold();
    End recall();
    End voidSale();
    End orderInquiry();
    End settle();
    void signOffAndOn();
    void refusedKey();
    void answerAtOnce();

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    void road(const QString& name);
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool chance(int percent) { return pick(100) < percent; }

    // The rules after a sale ended.
    void checkEnd(End end);
    void checkPapers(End end);
    void checkRoll();
    void checkPayments(End end);
    void checkHandover();
    void fail(const QString& rule, const QString& what);
    void failOnce(const QString& rule, const QString& what);
    QString receiptText();

    Station m_station = Station::LineByLine;
    std::mt19937_64 m_rng;
    std::string m_replay;  // the command that replays the walk
    int m_sale = 0;          // sales ended so far
    QStringList m_roads;     // keyed in the sale now open
    QStringList m_failures;  // the rules broken by the sale that just ended
    bool m_trace = false;
    QElapsedTimer m_roadClock;

    // What the sale now open was keyed with: every code that was on it (also deleted or moved),
    // the lines as they stood before its end, what its settle was asked to pay.
    QSet<QString> m_codesKeyed, m_nextCodes;
    Snapshot m_beforeEnd;
    QString m_saleNo;  // Edit1 + the sale's number, as stored
    int m_terminals = 0, m_cardReads = 0;
    int m_paidTerminal = 0, m_paidCard = 0;  // payments the walk saw stored

    // The papers: the text printed after the last whole paper, the numbers on every ended paper
    // (number -> papers), the numbers on valid invoices of settled sales.
    QString m_receiptRest;
    QMap<QString, int> m_onPapers;
    int m_rollStart = 0;
    // The shift's sales as the walk settled them.
    int m_shiftSales = 0;
    qint64 m_shiftAmount = 0;
    QSet<QString> m_shiftNumbers;  // on their invoices
    QStringList m_messages;  // told to the cashier in the sale now open
    QSet<QString> m_told;    // what the rules on the roll and the stored numbers said already
};
