#pragma once
// The sale screen of one station keyed at random, road after road, as a cashier keys a day at
// the till, with the papers and the stored rows checked after every sale that ends against what
// the walk's own model of the keys expects (SaleModel, KindRules, PaperChecks).
#include "platform/CardReaders.h"
#include "tests/sale/TouchFixture.h"
#include "tests/support/FakeLabelPrinter.h"
#include "tests/support/PtyPair.h"
#include "tests/walk/PaperChecks.h"
#include "tests/walk/SaleModel.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>
#include <random>
#include <string>

class SaleWalk : public TouchFixture {
public:
    enum class Station { LineByLine, LineByLineTaxSums, Plain };
    static const char* stationName(Station s);

protected:
    void TearDown() override;

    // The items typed or scanned, by their bar codes, and every code the walk keys, the touch
    // panels' drinks too.
    static QString itemCode(int i) { return QStringLiteral("47100010000%1").arg(i, 2, 10, QLatin1Char('0')); }
    static QStringList everyCode();
    // The roll's number n (the roll starts at AB00000100).
    static QString rollNumber(int n) { return PaperChecks::rollNumber(n); }

    // Sales per station kind: POS_WALK_SALES, else `fallback`.
    static int walkSales(int fallback);
    // POS_WALK_SEED, else the suite's own seed.
    static quint64 walkSeed();
    static QString env(const char* name);

    // The station of the tests of single roads (items at 35, 20, 45, 15, 60, 25, the touch
    // fixture's teas), then the screen.
    void setUpStation(Station station);
    // The walk's station: its own products (WalkProducts), promotions, parameters; then the screen.
    void setUpWalkStation(Station station);
    void makeStation(Station station);
    // The devices the walk's station is keyed with that are no part of its folder (the
    // stored-value card reader), set in each process that runs the station; with labelPrinter,
    // the cup label printer too (a fake on a pseudo-terminal, ready, named in the station's
    // settings), which the stop walk's parent keeps for every process of the station. Made
    // before the station database is opened, or after it is closed, where another process opens
    // it (the pseudo-terminals' own process would hold its lock).
    void walkDevices(bool labelPrinter = true);
    // The label timer and the label recovery as the event loop runs them, once each when due.
    void labelJobs();
    // The labels the label printer received whole so far and those filed for its recovery.
    QList<PaperChecks::Label> labelsSoFar();
    // What a stored sale is owed at station 0 and on the label printer, from its stored lines:
    // its ticket's lines ("qty  name") and one name per cup.
    void owedKitchen(const QString& salNo, QStringList* ticket, QStringList* cups);
    // Rule 6 for the stored sale.
    void checkKitchen(const QString& salNo, int labelRepeats = 0);
    void members();
    void startScreen();
    // Keys `sales` sales (settled, held or voided) from the seed; stops at the first sale that
    // breaks a rule, after saying which, with the seed, the sale's count and its roads.
    void walk(quint64 seed, int sales, const std::string& replay);
    // A new screen made as a new process makes it: what the process held in memory is gone, and
    // nothing queued was sent to the printers before it stopped.
    void restart();
    bool reopen();  // the station closed and started again in this process; false: it did not start

    enum class End { None, Settled, Held, Voided };
    // One step of the walk: picks a road fit for the screen's state and keys it.
    End step();
    // The stop walk's station child: its trace goes to the error channel the parent forwards.
    void seedWalk(quint64 seed)
    {
        m_rng.seed(seed);
        m_trace = qEnvironmentVariable("POS_WALK_TRACE") == QLatin1String("1");
    }
    // Each road is reported here before its key is pressed (the stop walk's child process).
    std::function<void(const QString& road, const QStringList& events)> onRoad;
    std::function<void(End end, const QString& saleNo)> onEnd;

    bool saleOpen();
    void answerAtOnce();
    // The rules after a sale ended.
    void checkEnd(End end);
    QString receiptText();
    QString secondText();
    void fail(const QString& rule, const QString& what);

    Station m_station = Station::LineByLine;
    SaleModel m_model{true};
    SaleModel m_before{true};  // the model as the sale stood before its end
    QStringList m_failures;     // the rules broken by the sale that just ended
    QStringList m_roads;        // keyed in the sale now open
    QStringList m_messages;     // told to the cashier in the sale now open
    QStringList m_settleTold;   // told by the settle that took a payment
    bool m_settleRefused = false;  // a settle of the open sale was refused
    bool m_handoverOwed = false;   // the sign-off's handover report was refused by the disk
    QString m_saleNo;           // Edit6 + the sale's number, as stored
    int m_sale = 0;             // sales ended so far
    int m_rollStart = 100;
    int m_terminals = 0, m_cardCharges = 0;
    int m_paidTerminal = 0, m_paidCard = 0;  // payments the walk saw stored
    bool m_heldTerminal = false, m_heldCard = false;  // taken by a settle that did not store the sale
    QString m_receiptRest;
    QString m_secondRest;  // the second printer's form still being printed
    QMap<QString, int> m_onPapers;
    QList<PaperChecks::Ticket> m_tickets;  // the kitchen tickets the roll printed
    QList<PaperChecks::Label> m_labels;    // the labels the label printer received whole

private:
    qint64 productDue();
    // The roads.
    void item(bool typedOnly = false);
    void quantity();
    void deleteLine();
    void touchLine();
    void touchRow(int row);  // the grid's row touched, as the cashier picks a line
    void topping();
    void toppingOnPrintedCup();
    void sizeOfAnotherKind();
    void cardRead();
    void voucherEntry();
    void backToSale();
    void touchPanel();
    End cardReadThenRecall();
    void sizeButton();
    void groupButton();
    void member();
    void memberPad();
    void invoiceKind();
    void allowance();
    void halfPrice();
    void cardPrices();
    void cardCancel();
    void saidOnTheMessageLine(const QString& what);
    End hold();
    End recall();
    End voidSale();
    End orderInquiry();
    End settle();
    void signOffAndOn();
    void refusedKey();

    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    void click(QAbstractButton* b);
    void fun(int code);
    void collect();
    // Names the road, applies its words to the model and reports both, before the key.
    void road(const QString& name, const QStringList& events = {});
    void model(const QString& event);
    int pick(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool chance(int percent) { return pick(100) < percent; }
    End ended(End end);

    void checkPapers(End end);
    void checkLines(End end);
    void checkRoll();
    void checkPayments(End end);
    void checkHandover();
    void failOnce(const QString& rule, const QString& what);

    std::mt19937_64 m_rng;
    std::string m_replay;  // the command that replays the walk
    bool m_trace = false;
    QElapsedTimer m_roadClock;
    QString m_padMember;  // what the member pad is answered with
    FakeContactReader m_reader;  // the stored-value card reader, a card on it while a read road keys
protected:
    std::unique_ptr<PtyPair> m_labelPty;
    FakeLabelPrinter m_labelPrinter;
private:
    // The shift's sales as the walk settled them.
    QSet<QString> m_told;  // what the rules on the roll and the stored numbers said already
};
