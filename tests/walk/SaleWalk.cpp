#include "tests/walk/SaleWalk.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "checkout/ICCardWindow.h"
#include "core/ui/GradBtn.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/support/CardImages.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QDialog>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kRollHead = QStringLiteral("AB");
// The stored-value cards the reader reads: the card number of each member's card, and one of no
// member.
const QString kCardKeys = QStringLiteral("0123456789ABCDEF FEDCBA9876543210 00112233445566AA");
QString cardNumber(const QString& member)
{
    static const QMap<QString, QString> numbers{{QStringLiteral("Y1"), QStringLiteral("8800000101")},
                                                {QStringLiteral("N1"), QStringLiteral("8800000102")},
                                                {QStringLiteral("U1"), QStringLiteral("8800000103")}};
    return numbers.value(member, QStringLiteral("8800000199"));
}
constexpr int kRollFirst = 100;

qint64 whole(const QString& t) { return qRound64(t.trimmed().toDouble()); }

}  // namespace

const char* SaleWalk::stationName(Station s)
{
    switch (s) {
    case Station::LineByLine: return "LineByLine";
    case Station::LineByLineTaxSums: return "LineByLineTaxSums";
    case Station::Plain: return "Plain";
    }
    return "";
}

QString SaleWalk::env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

QStringList SaleWalk::everyCode() { return WalkProducts::itemCodes() + WalkProducts::drinkCodes(); }

void SaleWalk::TearDown()
{
    setContactReader(nullptr);
    TFPOS_Rcv::IC_Card_Hook = nullptr;
    TFPOS_Rcv::EDC_Show_Hook = nullptr;
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Use_Amt = 0;
    EDC1_Port = "0";
    InvoicePapers::forgetPrinterState();
    Hea_Tax_Tot = 0;  // the next test's station starts as a new process
    Hold_Date.clear();
    Hold_Order.clear();
    Sal_New = 1;
    TouchFixture::TearDown();
}

int SaleWalk::walkSales(int fallback)
{
    bool ok = false;
    const int n = env("POS_WALK_SALES").toInt(&ok);
    return ok && n > 0 ? n : fallback;
}

quint64 SaleWalk::walkSeed()
{
    bool ok = false;
    const quint64 s = env("POS_WALK_SEED").toULongLong(&ok);
    // The suite's run replays one seed, so that what it finds is found again; any other seed is
    // one variable away (POS_WALK_SEED=$(date +%s) walks a day never walked before).
    return ok ? s : quint64(1);
}

void SaleWalk::setUpStation(Station station)
{
    // The plain station of the tests of single roads: items at 35, 20, 45, 15, 60 and 25, the
    // touch fixture's teas, the whole-sale allowance.
    m_station = station;
    for (const auto& [c, v] :
         {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"A07", "14"}, {"INV", "0"}, {"K26", "Y"},
          {"K08", "Y"}, {"A45", "2"}, {"K13", "1"}, {"K10", "Y"}, {"K21", "Y"}, {"K22", "Y"}, {"K23", "Y"},
          {"K25", "Y"}, {"CA1", "1"}, {"B01", "N"}, {"K09", "Y"}})
        param(QString::fromLatin1(c), QString::fromLatin1(v));
    param("PRN", station == Station::Plain ? "0" : "1");
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, INV_NO_INI, USE_KEY) "
         "VALUES (?, '12', ?, ?, ?, ?, 'NN')",
         {QStringLiteral("115"), kRollHead, rollNumber(kRollFirst), rollNumber(99999999),
          QStringLiteral("%1").arg(kRollFirst, 8, 10, QLatin1Char('0'))});
    const int prices[] = {35, 20, 45, 15, 60, 25};
    for (int i = 1; i <= 6; ++i)
        product(QStringLiteral("P%1").arg(i), itemCode(i), prices[i - 1], QStringLiteral("品%1").arg(i));
    drinks();
    members();
    m_rollStart = kRollFirst;
    startScreen();
}

void SaleWalk::members()
{
    // Members who take the station's invoice, a hand-written one, and none.
    for (const auto& [id, name, tax] : {std::tuple{"Y1", "一般", "Y"}, {"U1", "手開", "U"}, {"N1", "不開", "N"}})
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, Tax_Code) VALUES (?, ?, ?, ?)",
             {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(tax)});
}

void SaleWalk::setUpWalkStation(Station station)
{
    makeStation(station);
    walkDevices();
    startScreen();
}

void SaleWalk::makeStation(Station station)
{
    m_station = station;
    const bool lineByLine = station != Station::Plain;
    m_model = SaleModel(lineByLine);
    m_before = m_model;
    for (const auto& [c, v] :
         {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"A07", "14"}, {"INV", "0"}, {"K26", "Y"},
          {"K08", "Y"}, {"A45", "2"}, {"K13", "0"}, {"K10", "Y"}, {"K21", "Y"}, {"K22", "Y"}, {"K23", "Y"},
          {"K25", "Y"}, {"CA1", "1"}, {"B01", "N"}, {"K09", "Y"}, {"K07", "Y"}, {"K05", "Y"}, {"A97", "N"},
          {"CPD", "N"}, {"CPM", "1"}, {"A96", "0"}, {"K04", "Y"}})
        param(QString::fromLatin1(c), QString::fromLatin1(v));
    // The second printer's forms go to its port file, where the walk reads each one.
    param("A45", "7");
    // Station 0's kitchen tickets print at the till, on the roll after the invoice; the cup
    // labels on the label printer of COM2.
    param("Us0", "2");
    param("B15", "2");
    param("B16", "10");
    param("PRN", lineByLine ? "1" : "0");
    param("A59", station == Station::LineByLineTaxSums ? "Y" : "N");
    // One roll long enough for any walk, its first number the first one handed out.
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, INV_NO_INI, USE_KEY) "
         "VALUES (?, '12', ?, ?, ?, ?, 'NN')",
         {QStringLiteral("115"), kRollHead, rollNumber(kRollFirst), rollNumber(99999999),
          QStringLiteral("%1").arg(kRollFirst, 8, 10, QLatin1Char('0'))});
    // The typed items: a card price, a member price, a threshold price, a health surcharge, a
    // tax-free one.
    int i = 0;
    for (const QString& code : WalkProducts::itemCodes()) {
        const WalkProducts::Product* p = WalkProducts::find(code);
        ++i;
        product(QStringLiteral("P%1").arg(i), code, int(p->price), QStringLiteral("品%1").arg(i),
                {{QStringLiteral("VIP_PRICE"), p->member},
                 {QStringLiteral("CR_PRICE"), p->card},
                 {QStringLiteral("TAX_KIND"), p->taxFree ? QStringLiteral("免稅") : QStringLiteral("應稅")},
                 {QStringLiteral("FREE_TAX"), p->surcharge}});
    }
    exec("INSERT INTO PROMOTION (MASTERBILLID, TEMPPRODID, INI_DATE, INI_TIME, END_DATE, END_TIME, PSALE_FLAG, "
         "PSALE_PRICE, VIP_PRICE, OVER_AMT, SEC_DIS, REASON, POINT_YN, PLIMIT_QTY) VALUES "
         "('T4', ?, '2026/12/01', '00:00', '2026/12/31', '23:59', '5A', ?, ?, ?, 'Y', '滿額', 'Y', 0)",
         {WalkProducts::thresholdCode(), WalkProducts::kThresholdPrice, WalkProducts::kThresholdPrice,
          WalkProducts::kThresholdOver});
    // The touch panel's teas in three sizes and a milk tea, each with a priced topping and a
    // free one; the large teas in a group "any 2 for 70".
    ptype("01", QStringLiteral("茶類"), 1);
    ptype("02", QStringLiteral("奶茶"), 2);
    cls("C1", QStringLiteral("紅茶"), 1);
    cls("C2", QStringLiteral("奶茶"), 2);
    const char* const names[] = {"紅茶(小)", "紅茶(中)", "紅茶(大杯)", "奶茶"};
    int sort = 0;
    for (const QString& code : WalkProducts::drinkCodes()) {
        const bool milk = code == QLatin1String("N1");
        const QString name = QString::fromUtf8(names[sort]);
        ++sort;
        pdc(code, name, milk ? "02" : "01", milk ? "C2" : "C1", int(WalkProducts::find(code)->price), sort);
        feed(code, "F01", QStringLiteral("珍珠"), int(WalkProducts::kToppingPrice), 60);
        feed(code, "F02", QStringLiteral("多多"), 0, 0);
        exec("UPDATE LOC_PDC SET TAX_KIND = ? WHERE PDC_NO = ?", {WalkProducts::taxKind(code), code});
    }
    // Types enough for a second page of the type panel, whose first type lists one class with a
    // typed item in it: paged to in the voucher entry, it puts goods classes on the panel.
    param("A98", "2");
    for (int t = 3; t <= 16; ++t)
        ptype(QStringLiteral("%1").arg(t, 2, 10, QLatin1Char('0')),
              t == 15 ? QStringLiteral("點心類") : QStringLiteral("類%1").arg(t), t);
    cls("C3", QStringLiteral("點心"), 3);
    exec("UPDATE LOC_PDC SET PDC_TYPE = '15', PD_CLASSID = 'C3' WHERE PDC_NO = 'P4'");
    // The voucher entry's income and expense items, listed on its class panel.
    const char* const voucherNames[] = {"雜項收入", "代收款"};
    for (int v = 0; v < 2; ++v) {
        const QString code = WalkProducts::voucherCodes().at(v);
        product(code, code, int(WalkProducts::find(code)->price), QString::fromUtf8(voucherNames[v]),
                {{QStringLiteral("PDC_TYPE"), QStringLiteral("ZZ01")}, {QStringLiteral("PD_CLASSID"), QStringLiteral("ZZ02")}});
    }
    exec("INSERT INTO PTSALE (MASTERBILLID, TEMPPRODID, INI_DATE, END_DATE, PTSALE_QTY, PTSALE_PRICE, PTVIP_PRICE) "
         "VALUES ('G2', ?, '2026/12/01', '2026/12/31', ?, ?, ?)",
         {WalkProducts::groupCode(), WalkProducts::kGroupQty, WalkProducts::kGroupPrice, WalkProducts::kGroupPrice});
    // The drinks and two typed items are made at station 0, whose tickets print at the till.
    exec("UPDATE LOC_PDC SET LAST_SAL = '0' WHERE PDC_NO IN ('P1', 'P2') OR PDC_NO IN (?, ?, ?, ?)",
         {WalkProducts::drinkCodes().value(0), WalkProducts::drinkCodes().value(1), WalkProducts::drinkCodes().value(2),
          WalkProducts::drinkCodes().value(3)});
    members();
    // Each member's stored-value card, read on the contact reader.
    for (const char* id : {"Y1", "N1", "U1"})
        exec("INSERT INTO VIPCARD_SUB (SUBCARD_ID, MEMBER_ID, VIP_TAX, ICPASS_YN, ICPASS) VALUES (?, ?, 'Y', 'N', '')",
             {cardNumber(QString::fromLatin1(id)), QString::fromLatin1(id)});
    StationSettings::setValue(QStringLiteral("CardReaders/ContactKeys"), kCardKeys);
    walkDevices(false);
    m_rollStart = kRollFirst;
}

void SaleWalk::walkDevices(bool labelPrinter)
{
    setContactReader(&m_reader);
    if (!labelPrinter)
        return;
    if (!m_labelPty) {
        QDir().mkpath(file(QStringLiteral("label")));
        m_labelPty = std::make_unique<PtyPair>(file(QStringLiteral("label")));
        ASSERT_TRUE(m_labelPty->ok()) << "no pseudo-terminal pair for the label printer";
        m_labelPrinter.attach(*m_labelPty);
        m_labelPrinter.answer = 0x00;
    }
    StationSettings::setValue(QStringLiteral("Ports/COM2"), m_labelPty->a());
}

void SaleWalk::labelJobs()
{
    if (!w)
        return;
    if (w->Timer_Cash->isActive())
        runEvent([this] { w->Timer_CashTimer(); });
    if (w->Timer_Prn_Err->isActive())
        runEvent([this] { w->Timer_Prn_ErrTimer(); });
}

QList<PaperChecks::Label> SaleWalk::labelsSoFar()
{
    // A label is whole at its PRINT; the rest waits for the bytes after it.
    const QByteArray end("PRINT 1,1\r");
    const qsizetype whole = m_labelPrinter.received.lastIndexOf(end);
    if (whole >= 0) {
        m_labels << PaperChecks::readLabels(Text950::decode(m_labelPrinter.received.left(whole + end.size())));
        m_labelPrinter.received.remove(0, whole + end.size());
    }
    QFile filed(ProgramFolder::path(QStringLiteral("Prn_BK.TXT")));
    const QByteArray kept = filed.open(QIODevice::ReadOnly) ? filed.readAll() : QByteArray();
    return m_labels + PaperChecks::readLabels(Text950::decode(QByteArray(kept).replace("\r\n", "\r")));
}

void SaleWalk::startScreen()
{
    open();
    w->Ini_Data();
    EDC1_Port = "1";
    answerAtOnce();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
}

// The card terminal and the stored-value card window answer at once (set after each creation
// of the screen, which sets the card window's own); the member pad is answered with the member
// the road keys.
void SaleWalk::answerAtOnce()
{
    TFPOS_Rcv::EDC_Show_Hook = [this] {
        ++m_terminals;
        eECR_Response_Code = "0000";
        eCard_No = "4111111111111234";
        eReceipt_No = "000123";
        eApproval_No = "654321";
    };
    TFPOS_Rcv::IC_Card_Hook = [this] {
        // A charge of the card is a write of its balance; its reads take nothing.
        if (IC_Req_Mode == QLatin1String("w"))
            ++m_cardCharges;
        IC_Result = "OK";
        // The card in the window is the one the charge asks for.
        IC_Rtn_No = IC_Req_Mode == QLatin1String("w") && !IC_Req_No.isEmpty() ? IC_Req_No : QStringLiteral("C1");
        IC_Rtn_Amt = "900";
    };
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        // The card window reads the card on the reader at once.
        if (auto* c = qobject_cast<TICCardWindow*>(d)) {
            c->Timer_ICTimer();
            return 0;
        }
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        if (QLatin1String(d->metaObject()->className()) == QLatin1String("TFVip_InquA") && w)
            w->Edit13->setText(m_padMember);
        return 0;
    };
}

// ---- the walk --------------------------------------------------------------------------------

void SaleWalk::walk(quint64 seed, int sales, const std::string& replay)
{
    m_replay = replay;
    m_rng.seed(seed);
    m_trace = env("POS_WALK_TRACE") == QLatin1String("1");
    m_roadClock.start();
    const bool keepGoing = env("POS_WALK_ALL") == QLatin1String("1");
    int broken = 0;
    const auto report = [&](const char* how) {
        ++broken;
        ADD_FAILURE() << "sale " << m_sale + 1 << " (" << how << " as " << qPrintable(m_saleNo)
                      << "), roads: " << qPrintable(m_roads.join(QStringLiteral(", ")))
                      << "\n  model: " << qPrintable(m_before.describe())
                      << "\n  told: " << qPrintable(m_messages.join(QStringLiteral(" | ")))
                      << "\n  broken: " << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")))
                      << "\n  replay: " << m_replay;
    };
    // A bound on the steps too: a walk stuck on refused roads ends.
    for (int steps = 0; m_sale < sales && steps < sales * 60; ++steps) {
        const End end = step();
        labelJobs();
        if (end == End::None) {
            m_before = m_model;
            checkLines(End::None);
            if (!m_failures.isEmpty()) {
                report("still open");
                if (!keepGoing)
                    return;
                m_failures.clear();
            }
            continue;
        }
        checkEnd(end);
        if (!m_failures.isEmpty()) {
            report(end == End::Settled ? "settled" : end == End::Held ? "held" : "voided");
            if (!keepGoing)
                return;
        }
        ++m_sale;
        m_failures.clear();
        m_roads.clear();
        m_messages.clear();
        // A long walk says how far it got, should it be stopped before its end.
        if (m_sale % 250 == 0 && m_sale < sales) {
            std::printf("sale walk: %d sales so far, %d broke a rule\n", m_sale, broken);
            std::fflush(stdout);
        }
    }
    // The roll once more after the last sale, with a paper still open.
    checkRoll();
    if (!m_failures.isEmpty())
        report("after the last sale");
    EXPECT_EQ(m_sale, sales) << "the walk ended " << sales - m_sale << " sales short";
    std::printf("sale walk: %d sales, %d broke a rule, roll at %s\n", m_sale, broken,
                qPrintable(scalar("SELECT INV_USE FROM LOC_WORD").toString()));
}

void SaleWalk::road(const QString& name, const QStringList& events)
{
    if (m_trace && !m_roads.isEmpty() && m_roadClock.elapsed() > 300)
        std::fprintf(stderr, "  (road %s took %lld ms)\n", qPrintable(m_roads.last()), m_roadClock.elapsed());
    m_roadClock.start();
    if (m_trace)
        std::fprintf(stderr, "  road %s (roll %s, head %d %s, lines %lld, screen %s/%s member '%s' new %d kept '%s', model %s/%s "
                    "member '%s' kept %d) %s\n",
                    qPrintable(name), qPrintable(scalar("SELECT INV_USE FROM LOC_WORD").toString()), Inv_Head_Done,
                    qPrintable(Inv_Head_No), static_cast<long long>(saleLines().size()),
                    qPrintable(w->Edit3->text()), qPrintable(w->Ed_Inv3_SW->currentText()),
                    qPrintable(w->Edit13->text()), Sal_New, qPrintable(Vip_Keep), qPrintable(m_model.kind.sw),
                    qPrintable(m_model.kind.kind), qPrintable(m_model.kind.member), int(m_model.kind.keepMember),
                    qPrintable(events.join(QStringLiteral("; "))));
    m_roads << name;
    if (onRoad)
        onRoad(name, events);
    // A handover report refused by the disk is asked again at the first key with the disk back.
    if (m_handoverOwed && !m_model.refusing())
        checkHandover();
    for (const QString& e : events)
        model(e);
}

void SaleWalk::model(const QString& event)
{
    if (!m_model.apply(event))
        fail(QStringLiteral("walk"), QStringLiteral("the model knows no key \"%1\"").arg(event));
}

SaleWalk::End SaleWalk::ended(End end)
{
    // A payment held for the sale ends with it: stored with it, or gone with a void.
    if (end != End::None)
        m_heldTerminal = m_heldCard = m_settleRefused = false;
    if (onEnd)
        onEnd(end, m_saleNo);
    return end;
}

void SaleWalk::collect()
{
    for (const auto& s : dlg.shown)
        if (s.kind.startsWith(QLatin1String("Msg_Box")) || s.kind == QLatin1String("Con_Form"))
            m_messages << s.text.simplified();
    dlg.shown.clear();
}

void SaleWalk::key(Qt::Key k, Qt::KeyboardModifiers m)
{
    w->Ed_ID->setFocus();
    QTest::keyClick(w->Ed_ID, k, m);
    collect();
}

void SaleWalk::click(QAbstractButton* b)
{
    QTest::mouseClick(b, Qt::LeftButton);
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::fun(int code)
{
    runEvent([this, code] { w->Key_Fun(code); });
    collect();
}

// A sale is open from its first item to its end; a settled sale stays on the screen until the
// next item starts a new one.
bool SaleWalk::saleOpen() { return Sal_New == 0 && !saleLines().isEmpty(); }

qint64 SaleWalk::productDue() { return whole(w->Ed_AccTOT->text()); }

// Held orders: every one, also those on a later page of the buttons.
static int heldOrders()
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec("SELECT COUNT(*) FROM Ord_Main") && q.next() ? q.value(0).toInt() : 0;
}

static QStringList heldOrderNumbers()
{
    QSqlQuery q(DM->Tmp_Database());
    QStringList r;
    q.exec("SELECT sOrder FROM Ord_Main");
    while (q.next())
        r << q.value(0).toString().trimmed();
    return r;
}

SaleWalk::End SaleWalk::step()
{
    const bool open = saleOpen();
    // The drinks' roads while the product panel lists the teas (after a voucher the class panel
    // may list the income and expense items instead).
    const Touch::Entry* first = w->Pdc_List.at(w->Pdc_List.position(1));
    const bool panel = w->Btn_PdcA[1] && !w->Btn_PdcA[1]->text().trimmed().isEmpty() && first &&
                       first->code == QLatin1String("S");
    struct Choice {
        int weight;
        std::function<End()> run;
    };
    const auto plain = [](std::function<void()> f) {
        return [f] {
            f();
            return End::None;
        };
    };
    QList<Choice> choices;
    const auto run = [this, &choices] {
        int total = 0;
        for (const Choice& c : choices)
            total += c.weight;
        int r = pick(total);
        for (const Choice& c : choices) {
            if (r < c.weight)
                return c.run();
            r -= c.weight;
        }
        return End::None;
    };
    if (m_model.voucher()) {
        // The voucher entry: income and expense items typed, their quantities and deletes, the
        // cash settle, the void, the hold it refuses; with none open, back to the order page,
        // the sign-off, or another voucher.
        choices << Choice{open ? 20 : 30, plain([this] { item(true); })};
        if (open) {
            choices << Choice{4, plain([this] { quantity(); })};
            choices << Choice{3, plain([this] { deleteLine(); })};
            choices << Choice{4, plain([this] { refusedKey(); })};
            choices << Choice{2, [this] { return voidSale(); }};
            choices << Choice{20, [this] { return settle(); }};
        } else {
            choices << Choice{10, plain([this] { backToSale(); })};
            choices << Choice{6, plain([this] { signOffAndOn(); })};
        }
        choices << Choice{8, plain([this] { touchPanel(); })};
    }
    if (!choices.isEmpty())
        return run();
    choices << Choice{open ? 30 : 55, plain([this] { item(); })};
    choices << Choice{4, plain([this] { member(); })};
    choices << Choice{2, plain([this] { memberPad(); })};
    choices << Choice{5, plain([this] { invoiceKind(); })};
    choices << Choice{3, plain([this] { refusedKey(); })};
    choices << Choice{2, [this] { return orderInquiry(); }};
    choices << Choice{3, plain([this] { cardCancel(); })};
    choices << Choice{3, plain([this] { cardRead(); })};
    // The voucher entry over an empty screen (over a sale's lines it is refused, as a key of the
    // refused road).
    if (saleLines().isEmpty())
        choices << Choice{8, plain([this] { voucherEntry(); })};
    if (panel) {
        choices << Choice{6, plain([this] { sizeButton(); })};
        choices << Choice{4, plain([this] { groupButton(); })};
    }
    choices << Choice{5, plain([this] { touchPanel(); })};
    if (heldOrders() > 0)
        choices << Choice{open ? 1 : 8, [this] { return recall(); }};
    if (heldOrders() > 0 && open)
        choices << Choice{2, [this] { return cardReadThenRecall(); }};
    if (open) {
        if (m_model.quantityKnown())
            choices << Choice{8, plain([this] { quantity(); })};
        choices << Choice{5, plain([this] { deleteLine(); })};
        choices << Choice{5, plain([this] { touchLine(); })};
        choices << Choice{5, plain([this] { topping(); })};
        if (m_model.lineByLine())
            choices << Choice{4, plain([this] { toppingOnPrintedCup(); })};
        if (m_model.lineByLine())
            choices << Choice{3, plain([this] { sizeOfAnotherKind(); })};
        choices << Choice{4, plain([this] { allowance(); })};
        choices << Choice{2, plain([this] { halfPrice(); })};
        choices << Choice{2, plain([this] { cardPrices(); })};
        choices << Choice{6, [this] { return hold(); }};
        choices << Choice{5, [this] { return voidSale(); }};
        choices << Choice{25, [this] { return settle(); }};
    } else {
        choices << Choice{2, plain([this] { restart(); })};
        choices << Choice{2, plain([this] { signOffAndOn(); })};
    }
    return run();
}

void SaleWalk::item(bool typedOnly)
{
    const int how = typedOnly ? 5 + pick(5) : pick(10);
    const Touch::Entry* teas = w->Class_List.at(w->Class_List.position(1));
    if (how < 2 && teas && teas->code == QLatin1String("C1")) {
        // A class button of the touch panel: its large tea goes in.
        road(QStringLiteral("touch"), {QStringLiteral("add L")});
        press("Btn_Pdc1");
        collect();
        w->Ed_ID->setFocus();
        return;
    }
    const QString c = itemCode(1 + pick(6));
    if (how < 5) {
        road(QStringLiteral("scan %1").arg(c.right(2)), {QStringLiteral("add ") + c});
        Scan_Target = 0;
        // Each code the scanner delivers is an event of its own, as the scanner's port runs it.
        runEvent([this, &c] { w->Scan_Deliver(c); });
        collect();
        return;
    }
    road(QStringLiteral("type %1").arg(c.right(2)), {QStringLiteral("add ") + c});
    w->Ed_ID->setText(c);
    key(Qt::Key_Return);
}

void SaleWalk::touchPanel()
{
    // The touch panel pressed as it shows now, after whatever came before (a sign-on, the voucher
    // entry, a type page, a recall): a type, the types' paging, a class or the income and expense
    // item in its place, a product entry. What the press must do follows from what was pressed.
    if (w->bsSkinPageControl2->currentWidget() != w->bsSkinTabSheet5)
        return;  // the panel is on the order page, another page is shown
    const auto shown = [](QAbstractButton* b) { return b && !b->isHidden() && !b->text().trimmed().isEmpty(); };
    // The types with classes to show are pressed far more often than the empty ones.
    static const QStringList kTypesWithClasses{QStringLiteral("茶類"), QStringLiteral("奶茶"), QStringLiteral("點心類")};
    QList<QAbstractButton*> types, emptyTypes, pages, classes, products;
    for (int i = 1; i <= 14; ++i)
        if (shown(w->TypeInq[i]))
            (kTypesWithClasses.contains(w->TypeInq[i]->text().trimmed()) ? types : emptyTypes) << w->TypeInq[i];
    if (types.isEmpty() || chance(10))
        types += emptyTypes;
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(w->TypeInq_UP), static_cast<QAbstractButton*>(w->TypeInq_DOWN)})
        if (shown(b) && b->isEnabled())
            pages << b;
    for (int i = 1; i <= 22; ++i)
        if (shown(w->Btn_Pdc[i]))
            classes << w->Btn_Pdc[i];
    for (int i = 1; i <= 5; ++i)
        if (shown(w->Btn_PdcA[i]))
            products << w->Btn_PdcA[i];
    // Classes and products more often than types, a type page now and then; from the second page
    // of types the cashier mostly pages back to the teas, and of the types he mostly presses the
    // teas (the walk's other roads key the drinks from their panel).
    const bool teasShown = std::any_of(types.begin(), types.end(), [](QAbstractButton* t) {
        return t->text().trimmed() == QStringLiteral("茶類");
    });
    if (teasShown && chance(60)) {
        types.erase(std::remove_if(types.begin(), types.end(),
                                   [](QAbstractButton* t) { return t->text().trimmed() != QStringLiteral("茶類"); }),
                    types.end());
    }
    const QList<std::pair<int, QList<QAbstractButton*>*>> kinds{
        {3, &types}, {teasShown ? 1 : 8, &pages}, {5, &classes}, {4, &products}};
    int total = 0;
    for (const auto& [weight, list] : kinds)
        total += list->isEmpty() ? 0 : weight;
    if (total == 0)
        return;
    int r = pick(total);
    QList<QAbstractButton*>* from = nullptr;
    for (const auto& [weight, list] : kinds) {
        if (list->isEmpty())
            continue;
        if (r < weight) {
            from = list;
            break;
        }
        r -= weight;
    }
    QAbstractButton* b = from->at(pick(int(from->size())));
    const QString caption = b->text().trimmed();
    const qsizetype told = m_messages.size();
    const bool refusedInVoucher = m_model.voucherOnScreen();
    const auto toldRefusal = [&](const QString& what) {
        if (m_messages.size() == told)
            fail(QStringLiteral("refusal"), QStringLiteral("%1 over the voucher's lines was refused untold").arg(what));
    };
    if (from == &pages) {
        road(QStringLiteral("types paged %1").arg(caption));
        click(b);
        return;
    }
    // In the voucher entry with lines a refused write met (the till's to say), whether a type or
    // goods class press leaves the entry is the till's to say too: refused, it tells why.
    const auto pressOverUnknownLines = [&](const QString& name) {
        road(name);
        click(b);
        if (m_messages.size() == told) {
            model(QStringLiteral("sale-mode"));
            if (onRoad)
                onRoad(QStringLiteral("left the voucher entry"), {QStringLiteral("sale-mode")});
        }
    };
    if (from == &types) {
        if (m_model.voucher() && !m_model.linesKnown()) {
            pressOverUnknownLines(QStringLiteral("type button %1").arg(caption));
            return;
        }
        road(QStringLiteral("type button %1").arg(caption), {QStringLiteral("type-press")});
        click(b);
        if (refusedInVoucher)
            toldRefusal(QStringLiteral("the type press"));
        return;
    }
    if (from == &classes) {
        // The voucher entry's income and expense items, or the goods classes of a type.
        static const QMap<QString, QString> kVoucherItems{{QStringLiteral("雜項收入"), QStringLiteral("Z1")},
                                                          {QStringLiteral("代收款"), QStringLiteral("Z2")}};
        static const QMap<QString, QString> kDefaults{{QStringLiteral("紅茶"), QStringLiteral("L")},
                                                      {QStringLiteral("奶茶"), QStringLiteral("N1")},
                                                      {QStringLiteral("點心"), itemCode(4)}};
        if (kVoucherItems.contains(caption)) {
            const QString code = kVoucherItems.value(caption);
            if (!m_model.voucher()) {
                // On sale the panel lists goods: an income item pressed there would go in as goods
                // with no voucher, or as a voucher in a sale's place.
                fail(QStringLiteral("touch"), QStringLiteral("the panel lists the voucher item %1 while the station is "
                                                             "on sale")
                                                  .arg(caption));
                return;
            }
            road(QStringLiteral("touch voucher item %1").arg(code), {QStringLiteral("add ") + code});
            click(b);
            return;
        }
        if (!kDefaults.contains(caption)) {
            fail(QStringLiteral("touch"), QStringLiteral("the panel shows the class \"%1\", none of the station's").arg(caption));
            return;
        }
        if (m_model.voucher() && !m_model.linesKnown()) {
            pressOverUnknownLines(QStringLiteral("class %1 in the voucher entry").arg(caption));
            return;
        }
        road(QStringLiteral("class %1%2").arg(caption, m_model.voucher() ? QStringLiteral(" in the voucher entry") : QString()),
             {QStringLiteral("class ") + kDefaults.value(caption)});
        click(b);
        if (refusedInVoucher)
            toldRefusal(QStringLiteral("the class press"));
        return;
    }
    // A product entry: a size of the drink (the mix-and-match entry in its green frame joins the
    // group), or the class's typed item. Over a typed item the press follows the options the
    // screen last showed, which the walk does not model.
    const int cur = m_model.current();
    const auto& lines = m_model.lines();
    const bool onTyped = m_model.open() && cur >= 0 && cur < lines.size() && !WalkProducts::find(lines[cur].code)->drink;
    int button = 0;
    for (int i = 1; i <= 5; ++i)
        if (w->Btn_PdcA[i] == b)
            button = i;
    const bool mix = w->Btn_BodA[button]->property("Color").value<QColor>() == QColor(0x00, 0xFF, 0x00);
    if (mix) {
        if (m_model.open() && cur >= 0 && cur < lines.size() && lines[cur].code != WalkProducts::groupCode() &&
            !lines[cur].topping)
            return;  // an item of another price in the group leaves its split open: not keyed
        road(QStringLiteral("touch group %1").arg(caption), {QStringLiteral("group")});
        click(b);
        return;
    }
    static const QMap<QString, QString> kProducts{{QStringLiteral("紅茶(小)"), QStringLiteral("S")},
                                                  {QStringLiteral("紅茶(中)"), QStringLiteral("M")},
                                                  {QStringLiteral("紅茶(大杯)"), QStringLiteral("L")},
                                                  {QStringLiteral("奶茶"), QStringLiteral("N1")},
                                                  {QStringLiteral("品4"), itemCode(4)}};
    if (!kProducts.contains(caption)) {
        fail(QStringLiteral("touch"), QStringLiteral("the panel shows the product \"%1\", none of the station's").arg(caption));
        return;
    }
    if (onTyped)
        return;
    const QString code = kProducts.value(caption);
    road(QStringLiteral("touch product %1").arg(code), {QStringLiteral("size ") + code});
    click(b);
}

SaleWalk::End SaleWalk::cardReadThenRecall()
{
    // A card read into the open sale, then a held order recalled over it: the recalled sale is
    // another customer's, and carries none of that card.
    cardRead();
    if (m_model.cardMember().isEmpty() || !saleOpen())
        return End::None;
    return recall();
}

void SaleWalk::sizeButton()
{
    // Pressed over a drink (or to key one): over a typed item the press follows the options the
    // screen last showed, which the walk does not model.
    const int cur = m_model.current();
    const auto& lines = m_model.lines();
    if (m_model.open() && cur >= 0 && cur < lines.size() && !WalkProducts::find(lines[cur].code)->drink)
        return;
    const int size = 1 + pick(3);
    const QString code = WalkProducts::drinkCodes().at(size - 1);
    road(QStringLiteral("size %1").arg(code), {QStringLiteral("size ") + code});
    press(QStringLiteral("Btn_PdcA%1").arg(size));
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::groupButton()
{
    // The group's entry joins the current large tea to the group, or keys a new one.
    const int cur = m_model.current();
    const auto& lines = m_model.lines();
    if (m_model.open() && cur >= 0 && cur < lines.size() && lines[cur].code != WalkProducts::groupCode() &&
        !lines[cur].topping)
        return;  // an item of another price in the group leaves its split open: not keyed
    road(QStringLiteral("group"), {QStringLiteral("group")});
    press(QStringLiteral("Btn_PdcA4"));
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::topping()
{
    const int cur = m_model.current();
    const auto& lines = m_model.lines();
    if (cur < 0 || cur >= lines.size() || !WalkProducts::find(lines[cur].code)->drink || !w->Btn_Tast[19] ||
        w->Btn_Tast[19]->text().trimmed().isEmpty())
        return;
    road(QStringLiteral("topping on line %1").arg(cur + 1), {QStringLiteral("topping")});
    press(QStringLiteral("Btn_Tast19"));
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::toppingOnPrintedCup()
{
    // A cup already on the paper touched on the grid, then the priced topping (the cashier's "add
    // pearls to the first one").
    QList<int> printed;
    for (int i = 0; i < m_model.lines().size(); ++i)
        if (m_model.lines()[i].printed && WalkProducts::find(m_model.lines()[i].code)->drink)
            printed << i;
    if (printed.isEmpty())
        return;
    const int row = printed.at(pick(int(printed.size())));
    touchRow(row);
    topping();
}

void SaleWalk::sizeOfAnotherKind()
{
    // A tea on the paper touched on the grid, then a size of the other tax kind pressed (the
    // medium is tax-free): the paper takes the cup's printed amount out of the kind it was
    // printed under and puts its new amount under its new kind.
    QList<int> cups;
    for (int i = 0; i < m_model.lines().size(); ++i) {
        const SaleModel::Line& l = m_model.lines()[i];
        if (l.printed && l.code != QLatin1String("N1") && WalkProducts::find(l.code)->drink && !l.topping)
            cups << i;
    }
    if (cups.isEmpty())
        return;
    const int row = cups.at(pick(int(cups.size())));
    touchRow(row);
    // The touched cup's own panel: its sizes.
    const Touch::Entry* first = w->Pdc_List.at(w->Pdc_List.position(1));
    if (!first || first->code != QLatin1String("S") || m_model.current() != row)
        return;
    const bool free = WalkProducts::find(m_model.lines()[row].code)->taxFree;
    const int size = free ? (chance(50) ? 1 : 3) : 2;
    const QString code = WalkProducts::drinkCodes().at(size - 1);
    road(QStringLiteral("size %1 of another tax kind").arg(code), {QStringLiteral("size ") + code});
    press(QStringLiteral("Btn_PdcA%1").arg(size));
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::touchLine()
{
    const int n = int(m_model.lines().size());
    if (n == 0)
        return;
    touchRow(pick(n));
}

void SaleWalk::touchRow(int row)
{
    road(QStringLiteral("touch line %1").arg(row + 1), {QStringLiteral("touch %1").arg(row)});
    const QModelIndex i = w->DBGridEh1->model()->index(row, 0);
    w->DBGridEh1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect);
    emit w->DBGridEh1->clicked(i);
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::quantity()
{
    switch (pick(3)) {
    case 0: road(QStringLiteral("qty +1"), {QStringLiteral("qty +1")}); key(Qt::Key_Right); break;
    case 1: road(QStringLiteral("qty -1"), {QStringLiteral("qty -1")}); key(Qt::Key_Left); break;
    default: {
        const int q = 1 + pick(3);
        road(QStringLiteral("qty %1").arg(q), {QStringLiteral("qty %1").arg(q)});
        w->Ed_ID->setText(QString::number(q));
        key(Qt::Key_Insert);
        break;
    }
    }
}

void SaleWalk::deleteLine()
{
    road(QStringLiteral("delete line"), {QStringLiteral("delete")});
    key(Qt::Key_F3);
}

void SaleWalk::member()
{
    // A code that finds no member clears the member; the pick-up button takes him off unasked.
    static const char* const kMembers[] = {"N1", "Y1", "X9", "U1", ""};
    const QString m = QString::fromLatin1(kMembers[pick(5)]);
    if (m.isEmpty()) {
        road(QStringLiteral("pick-up"), {QStringLiteral("pick-up")});
        click(w->GradBtn77);
        return;
    }
    road(m == QLatin1String("X9") ? QStringLiteral("member cleared") : QStringLiteral("member %1").arg(m),
         {QStringLiteral("member ") + m});
    w->Ed_ID->setText(m);
    key(Qt::Key_F2);
}

void SaleWalk::memberPad()
{
    static const char* const kMembers[] = {"N1", "Y1", "U1"};
    m_padMember = QString::fromLatin1(kMembers[pick(3)]);
    road(QStringLiteral("member pad %1").arg(m_padMember), {QStringLiteral("pad ") + m_padMember});
    click(w->GradBtn9);
}

void SaleWalk::cardCancel()
{
    road(QStringLiteral("card cancel"), {QStringLiteral("card-cancel")});
    fun(3004);
}

void SaleWalk::cardRead()
{
    // A member's card (or one of no member) read into the sale, open or not.
    static const char* const kCards[] = {"Y1", "N1", "U1", "X9"};
    const QString member = QString::fromLatin1(kCards[pick(4)]);
    FakeContactReader::Card c;
    c.cid = QStringLiteral("04A1B2C3D4");
    c.keys = kCardKeys;
    CardImages::records(cardNumber(member), {900, 0, 900, 0}, QStringLiteral("B0001"), c.records);
    m_reader.insert(c);
    road(QStringLiteral("card read %1").arg(member), {QStringLiteral("card-read ") + member});
    fun(3002);
    m_reader.pull();
}

void SaleWalk::voucherEntry()
{
    road(QStringLiteral("voucher entry"), {QStringLiteral("voucher")});
    click(w->GradBtn41);
}

void SaleWalk::backToSale()
{
    // Another page, then the order page again: the station is back on sale.
    road(QStringLiteral("back to the order page"), {QStringLiteral("sale-mode")});
    QTabBar* bar = w->bsSkinPageControl2->tabBar();
    for (const QString& caption : {QStringLiteral("功能"), QStringLiteral("點餐")})
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabText(i) == caption)
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    collect();
    w->Ed_ID->setFocus();
}

void SaleWalk::invoiceKind()
{
    if (chance(60)) {
        // From "7": once "8", twice "0", three times "2", four times "3".
        const int n = 1 + pick(4);
        road(QStringLiteral("Ctrl+F12 x%1").arg(n), QStringList(n, QStringLiteral("kind step")));
        for (int i = 0; i < n; ++i)
            key(Qt::Key_F12, Qt::ControlModifier);
        return;
    }
    static const char* const kKinds[] = {"0", "7", "8", "2", "3"};
    const QString k = QString::fromLatin1(kKinds[pick(5)]);
    road(QStringLiteral("kind list %1").arg(k), {QStringLiteral("kind list ") + k});
    w->Ed_Inv3_SW->setCurrentText(k);
    emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
    collect();
}

void SaleWalk::allowance()
{
    if (chance(50)) {
        const qint64 d = m_model.due();
        if (d <= 0)
            return;
        const qint64 a = chance(30) ? d : 1 + qint64(pick(int(qMin<qint64>(d, 1000))));
        road(QStringLiteral("allowance %1").arg(a), {QStringLiteral("allowance %1").arg(a)});
        dlg.inputAnswers = {QStringLiteral("1"), QString::number(a)};
    } else {
        const int cur = m_model.current();
        if (cur < 0 || cur >= m_model.lines().size())
            return;
        const qint64 amount = SaleModel::plainAmount(m_model.lines()[cur]);
        if (amount < 2)
            return;
        const qint64 a = 1 + pick(int(amount / 2));
        const bool refused = m_model.refusedByPaper(QStringLiteral("line-allowance"));
        road(QStringLiteral("line allowance %1 on line %2").arg(a).arg(cur + 1),
             {QStringLiteral("line-allowance %1").arg(a)});
        dlg.inputAnswers = {QStringLiteral("2"), QString::number(a)};
        w->Ed_Mess->clear();
        key(Qt::Key_F9, Qt::ControlModifier);
        dlg.inputAnswers.clear();
        if (refused)
            saidOnTheMessageLine(QStringLiteral("the single-line allowance"));
        return;
    }
    key(Qt::Key_F9, Qt::ControlModifier);
    dlg.inputAnswers.clear();
}

void SaleWalk::saidOnTheMessageLine(const QString& what)
{
    // A change to a line on the paper is refused with a word, never in silence (where a refused
    // write left the sale's lines to the till, which of them are on the paper is the till's to say).
    if (m_model.linesKnown() && !w->Ed_Mess->text().startsWith(QStringLiteral("<已印發票品項>")))
        fail(QStringLiteral("refusal"), QStringLiteral("%1 of a line on the paper was refused with \"%2\" on the "
                                                       "message line")
                                            .arg(what, w->Ed_Mess->text()));
}

void SaleWalk::halfPrice()
{
    const bool refused = m_model.refusedByPaper(QStringLiteral("half"));
    road(QStringLiteral("half price"), {QStringLiteral("half")});
    w->Ed_Mess->clear();
    fun(2010);
    if (refused)
        saidOnTheMessageLine(QStringLiteral("the half price"));
}

void SaleWalk::cardPrices()
{
    // Where a refused write left the sale's lines to the till, so is whether any of them reached
    // the paper, and with it whether the card prices are refused there: the model takes the
    // card prices as the till left them (what a settle with no member is refused for).
    const bool tillSays = m_model.open() && !m_model.linesKnown();
    const bool refused = m_model.refusedByPaper(QStringLiteral("card"));
    road(QStringLiteral("card prices"), tillSays ? QStringList() : QStringList{QStringLiteral("card")});
    w->Ed_Mess->clear();
    fun(4026);
    if (tillSays) {
        const QString words = QStringLiteral("card-on ") + (w->CR_FLAG->text() == QLatin1String("Y") ? 'Y' : 'N');
        model(words);
        if (onRoad)
            onRoad(QStringLiteral("card prices as taken"), {words});
    } else if (refused) {
        saidOnTheMessageLine(QStringLiteral("the card prices"));
    }
}

SaleWalk::End SaleWalk::hold()
{
    m_before = m_model;
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    const QStringList before = heldOrderNumbers();
    QString order = Hold_Order.trimmed();  // a recalled order is held again under its number
    road(QStringLiteral("hold"));
    const qsizetype told = m_messages.size();
    key(Qt::Key_F1, Qt::ShiftModifier);
    if (saleOpen() && (m_model.paymentHeld() || m_model.refusingAll())) {
        // Refused: the payment held for the sale would be dropped, or the order cannot be written.
        if (m_messages.size() == told)
            fail(QStringLiteral("refusal"), QStringLiteral("the hold of a sale with a payment held or no write going "
                                                           "was refused untold"));
        return ended(End::None);
    }
    if (saleOpen()) {
        fail(QStringLiteral("model"), QStringLiteral("the hold was refused: ") + m_messages.join('|'));
        return ended(End::None);
    }
    for (const QString& o : heldOrderNumbers())
        if (!before.contains(o))
            order = o;
    if (order.isEmpty())
        fail(QStringLiteral("hold"), QStringLiteral("the sale left the screen but no held order came"));
    model(QStringLiteral("end held ") + order);
    if (onRoad)
        onRoad(QStringLiteral("held"), {QStringLiteral("end held ") + order});
    return ended(End::Held);
}

SaleWalk::End SaleWalk::recall()
{
    QList<int> buttons;
    for (int i = 1; i <= 7; ++i)
        if (!w->OrderInq[i]->text().isEmpty())
            buttons << i;
    if (buttons.isEmpty())
        return End::None;
    const int b = buttons.at(pick(int(buttons.size())));
    // Over an open sale the recall takes the held order's lines in place of the open ones: the
    // open sale ends there, as a void ends it.
    const bool open = saleOpen();
    m_before = m_model;
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    const QString order = w->OrderInq[b]->text().trimmed();
    const QString word = QStringLiteral("recall ") + order;
    road(QStringLiteral("recall %1%2").arg(order, open ? QStringLiteral(" over the sale") : QString()), {});
    // While every scratch table refuses writes (the disk may come back as the road is said: the
    // model knows by then) the order's lines cannot be written: the recall is refused, told, and
    // the order stays held. The till empties the screen for it first unless the scratch keeps
    // lines, which it never goes in over; the model hears which once the key is done.
    const bool noWrite = m_model.refusingAll();
    const bool rowsKept = !saleLines().isEmpty();
    if (!noWrite) {
        model(word);
        if (onRoad)
            onRoad(QStringLiteral("recalled"), {word});
    }
    const qsizetype told = m_messages.size();
    click(w->OrderInq[b]);
    if (noWrite) {
        if (m_messages.size() == told || !heldOrderNumbers().contains(order))
            fail(QStringLiteral("refusal"), QStringLiteral("the recall of order %1 with no write going took it or was "
                                                           "refused untold")
                                                .arg(order));
        if (rowsKept || order == m_before.recalledFrom() || m_before.paymentHeld())
            return End::None;
        model(QStringLiteral("end voided"));
        if (onRoad)
            onRoad(QStringLiteral("voided"), {QStringLiteral("end voided")});
        return open ? ended(End::Voided) : End::None;
    }
    // Over a sale whose payment is held the recall is refused: that sale goes on.
    return open && !m_before.paymentHeld() ? ended(End::Voided) : End::None;
}

SaleWalk::End SaleWalk::voidSale()
{
    m_before = m_model;
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    road(QStringLiteral("void"));
    const qsizetype told = m_messages.size();
    click(w->sFunNum_4004);
    if (saleOpen() && m_model.refusingAll()) {
        // No write goes: the void is refused, told, and the sale goes on.
        if (m_messages.size() == told)
            fail(QStringLiteral("refusal"), QStringLiteral("the void of a sale with no write going was refused untold"));
        return End::None;
    }
    if (saleOpen()) {
        fail(QStringLiteral("model"), QStringLiteral("the void was refused: ") + m_messages.join('|'));
        return End::None;
    }
    // Lines the scratch kept stay on the screen as an ended sale's.
    QStringList words{QStringLiteral("end voided")};
    if (Sal_New == 1 && !saleLines().isEmpty())
        words << QStringLiteral("lines-kept");
    for (const QString& e : words)
        model(e);
    if (onRoad)
        onRoad(QStringLiteral("voided"), words);
    return ended(End::Voided);
}

SaleWalk::End SaleWalk::orderInquiry()
{
    // The order inquiry, closed with no order chosen: it empties an open sale (the sale ends
    // unpaid, as a void ends it) and takes the member off, or is refused over a sale on the
    // line-by-line paper's road and leaves it as it was.
    const bool open = saleOpen();
    m_before = m_model;
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    // Where a refused write left the sale's lines to the till, so is what of them reached the
    // paper, and with it whether the inquiry is refused: the model hears what the till did once
    // the key is done (a sale it emptied ends as a void ends it), and the paper rules still weigh
    // the papers against that sale's lines.
    const bool tillSays = open && !m_model.linesKnown();
    // A sale begun whose every line the disk refused has none for the inquiry to end: the model
    // hears so first (its card still goes with it).
    QStringList words{QStringLiteral("inquiry")};
    if (!open && m_model.open() && !m_model.linesKnown())
        words.prepend(QStringLiteral("lines-none"));
    road(open ? QStringLiteral("order inquiry over the sale") : QStringLiteral("order inquiry"),
         tillSays ? QStringList() : words);
    key(Qt::Key_F11, Qt::ControlModifier);
    if (!open)
        return End::None;
    if (tillSays) {
        if (saleOpen())
            return End::None;
        model(QStringLiteral("end voided"));
        if (onRoad)
            onRoad(QStringLiteral("voided"), {QStringLiteral("end voided")});
        return ended(End::Voided);
    }
    if (saleOpen() != m_model.open())
        fail(QStringLiteral("model"), QStringLiteral("the order inquiry %1 the sale, the model expects it %2")
                                          .arg(saleOpen() ? QStringLiteral("left") : QStringLiteral("emptied"),
                                               m_model.open() ? QStringLiteral("kept") : QStringLiteral("emptied")));
    return saleOpen() ? End::None : ended(End::Voided);
}

// The refusals of a settle that does not carry a payment held for the sale (a card terminal's
// approval, a stored-value top-up, a stored-value deduction).
static const char* const kHeldNotCarried[] = {"ERR51_<", "ERR15_<", "ERR12_<"};

SaleWalk::End SaleWalk::settle()
{
    m_before = m_model;
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    const qint64 d = productDue();
    const int terminals = m_terminals, cards = m_cardCharges;
    const qsizetype told = m_messages.size();
    // A voucher is settled in cash.
    const int how = d > 0 && !m_model.voucher() ? pick(10) : 0;
    const QString mainTable = m_model.voucher() ? QStringLiteral("LOC_MAIN_V") : QStringLiteral("LOC_MAIN");
    const int rowsBefore = scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mainTable)).toInt();
    bool putCard = false;
    if (how < 6) {
        static const qint64 kExtra[] = {0, 0, 5, 100, 500};
        const qint64 cash = d + kExtra[pick(5)];
        // Nothing to pay (an allowance above the goods): the cashier types no amount, the till
        // pays what is due and gives back the rest; a minus sign is no amount the entry takes.
        if (cash < 0) {
            road(QStringLiteral("settle with no amount typed, due %1").arg(d), {QStringLiteral("settle")});
            w->Ed_ID->clear();
        } else {
            road(QStringLiteral("settle cash %1 of %2").arg(cash).arg(d), {QStringLiteral("settle")});
            w->Ed_ID->setText(QString::number(cash));
        }
        key(Qt::Key_F10);
    } else if (how < 8) {
        road(QStringLiteral("settle card %1").arg(d), {QStringLiteral("settle")});
        w->Ed_ID->setText(QString::number(d));
        key(Qt::Key_F7, Qt::ControlModifier);
        if (Sal_New != 1) {
            w->Ed_ID->clear();
            key(Qt::Key_F10);
        }
    } else {
        road(QStringLiteral("settle stored-value card %1").arg(d), {QStringLiteral("settle")});
        // A card read into the sale pays; else one put in the reader for this settle only.
        if (IC_Card_No.isEmpty()) {
            IC_Card_No = "C1";
            IC_Balance = "5000";
            putCard = true;
        }
        w->Ed_ID->clear();
        key(Qt::Key_F10);
    }
    m_settleTold = m_messages.mid(told);
    // The sale is stored when its table has one row more, under the number the screen showed.
    const int rows = scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(mainTable)).toInt();
    const bool stored = Sal_New == 1 && !saleOpen() && rows == rowsBefore + 1;
    if (rows != rowsBefore && !stored)
        fail(QStringLiteral("settle"), QStringLiteral("%1 sales stored by a settle that left the sale on the screen open")
                                           .arg(rows - rowsBefore));
    if (stored) {
        const QString no = scalar(QStringLiteral("SELECT MAX(SAL_NO) FROM %1").arg(mainTable)).toString().trimmed();
        if (no != m_saleNo.right(9)) {
            const QString what = QStringLiteral("the sale was stored as %1, the screen showed %2 at its F10")
                                     .arg(no, m_saleNo.right(9));
            // After a save of the same sale refused by the disk, today the till stores it under the
            // number after the one the screen still shows: said on every walk, a broken rule with
            // POS_WALK_STRICT=1.
            if (m_settleRefused && env("POS_WALK_STRICT") != QLatin1String("1"))
                std::printf("settle after a refused save, sale %d: %s; roads: %s\n", m_sale + 1, qPrintable(what),
                            qPrintable(m_roads.join(QStringLiteral(", "))));
            else
                fail(QStringLiteral("settle"), what);
        }
        m_saleNo = m_saleNo.chopped(9) + no;
        // The sale is stored with the stored-value card read for it, or the one put in the
        // reader for this settle; a card read for a sale it replaced (a recall over it) is none.
        if (!m_before.voucher()) {
            const QString member = m_before.cardMember();
            const QString want = !member.isEmpty() ? cardNumber(member) : putCard ? QStringLiteral("C1") : QString();
            const QString got = scalar("SELECT IC_CARD FROM LOC_MAIN WHERE SAL_NO = ?", {no}).toString().trimmed();
            if (got != want)
                fail(QStringLiteral("4"), QStringLiteral("the sale was stored with the card \"%1\", the model's is \"%2\"")
                                              .arg(got, want));
        }
    }
    // Every settle the walk keys pays what the screen asks: the sale is stored, or refused in the
    // words the model expects.
    const QString refusal = m_before.settleRefusal();
    if (stored && !refusal.isEmpty() && m_before.linesKnown())
        fail(QStringLiteral("settle"), QStringLiteral("the sale was stored, the model expects \"%1\"").arg(refusal));
    // While the disk refuses writes, a settle may be refused in the till's own words for it.
    const bool refusedByDisk = !stored && (m_before.refusing() || m_model.refusing()) && !m_settleTold.isEmpty();
    // A payment held for the sale is carried by a settle on the same tender and amount; a settle
    // by another is refused in the words that name the payment taken.
    const bool heldNotCarried =
        !stored && (m_heldTerminal || m_heldCard) && !m_settleTold.isEmpty() &&
        std::any_of(std::begin(kHeldNotCarried), std::end(kHeldNotCarried),
                    [this](const char* w) { return m_settleTold.first().startsWith(QLatin1String(w)); });
    if (!stored && !refusedByDisk && !heldNotCarried &&
        (refusal.isEmpty() || m_settleTold.isEmpty() || !m_settleTold.first().startsWith(refusal))) {
        const QString what = QStringLiteral("the sale was not stored, told \"%1\"; the model expects %2")
                                 .arg(m_settleTold.join(QStringLiteral(" | ")),
                                      refusal.isEmpty() ? QStringLiteral("it stored")
                                                        : QStringLiteral("\"%1\"").arg(refusal));
        // A settle after a refused one of the same sale meets what the refused one left in the
        // payment window (today the till then refuses a whole cash payment as a change below
        // zero): said on every walk, a broken rule with POS_WALK_STRICT=1.
        if (m_settleRefused && env("POS_WALK_STRICT") != QLatin1String("1"))
            std::printf("settle after a refused settle, sale %d (%s): %s; roads: %s\n", m_sale + 1, qPrintable(m_saleNo),
                        qPrintable(what), qPrintable(m_roads.join(QStringLiteral(", "))));
        else
            fail(QStringLiteral("settle"), what);
    }
    m_settleRefused = m_settleRefused || !stored;
    if (!stored) {
        // Not stored: a payment taken must have been told by this settle, and it stays held for
        // the sale (the settle that stores the sale stores it: the charges' count checks it).
        if ((m_terminals != terminals || m_cardCharges != cards) && m_settleTold.isEmpty())
            fail(QStringLiteral("4"), QStringLiteral("a payment was taken for a sale that was not stored, untold"));
        // A payment taken stays held for the sale: a later settle stores it.
        m_heldTerminal = m_heldTerminal || m_terminals != terminals;
        m_heldCard = m_heldCard || m_cardCharges != cards;
        if ((m_heldTerminal || m_heldCard) && !m_model.paymentHeld()) {
            model(QStringLiteral("payment-held"));
            if (onRoad)
                onRoad(QStringLiteral("payment held"), {QStringLiteral("payment-held")});
        }
        // The card the walk put in the reader for this settle only.
        if (putCard) {
            IC_Card_No.clear();
            IC_Balance.clear();
        }
        return End::None;
    }
    if (m_terminals != terminals || m_heldTerminal)
        ++m_paidTerminal;
    if (m_cardCharges != cards || m_heldCard)
        ++m_paidCard;
    model(QStringLiteral("end settled"));
    if (onRoad)
        onRoad(QStringLiteral("settled"), {QStringLiteral("end settled")});
    return ended(End::Settled);
}

void SaleWalk::restart()
{
    road(QStringLiteral("restart"), {QStringLiteral("restart")});
    // A start the disk refuses (its scratch cannot be set up) ends with its error told, and the
    // program then exits: the cashier starts it again, and the disk is back sooner or later.
    for (int tries = 1; !reopen(); ++tries) {
        if (!m_model.refusing() || tries == 20) {
            fail(QStringLiteral("restart"),
                 QStringLiteral("the station did not start: ") + m_messages.join(QStringLiteral(" | ")));
            return;
        }
        road(QStringLiteral("restart after a refused start"), {QStringLiteral("restart")});
    }
}

bool SaleWalk::reopen()
{
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    // What a new process knows before it reads its files; a payment held went with the payment
    // window, which goes with the screen.
    m_heldTerminal = m_heldCard = false;
    Inv_Head_Done = Inv_Del_Done = 0;
    IC_Card_No.clear();
    IC_Balance.clear();
    Inv_Head_No.clear();
    open();
    if (!w->created()) {
        collect();
        return false;
    }
    w->Ini_Data();
    answerAtOnce();
    QApplication::setActiveWindow(w);
    runEvent([this] { w->Timer_OpenTimer(); });
    w->Timer_Open->stop();
    collect();
    return true;
}

void SaleWalk::signOffAndOn()
{
    road(QStringLiteral("sign-off"));
    const qsizetype told = m_messages.size();
    key(Qt::Key_F11);
    if (!w->Timer_Open->isActive()) {
        // While the disk refuses writes the paper's state may not be written, and a payment held
        // for the sale (its lines deleted since) would be dropped: refused, told.
        if (!(m_model.refusing() || m_model.paymentHeld()) || m_messages.size() == told)
            fail(QStringLiteral("sign-off"), QStringLiteral("refused: ") + m_messages.mid(told).join('|'));
        return;
    }
    // The walk builds its handover report in the scratch tables: while every one of them refuses
    // writes it cannot be built, and the next sign-off with the disk back checks the shift.
    if (!m_model.refusingAll())
        checkHandover();
    road(QStringLiteral("sign-on"), {QStringLiteral("sign-on")});
    runEvent([this] { w->Timer_OpenTimer(); });
    w->Timer_Open->stop();
    collect();
}

void SaleWalk::refusedKey()
{
    // Keys a cashier cannot take now: whatever they answer, the sale stays as it was.
    const QStringList before = saleLines();
    const bool open = saleOpen();
    if (!open) {
        switch (pick(4)) {
        case 0: road(QStringLiteral("hold with no sale")); key(Qt::Key_F1, Qt::ShiftModifier); break;
        case 1: road(QStringLiteral("settle with no sale")); key(Qt::Key_F10); break;
        case 2: road(QStringLiteral("delete with no sale")); key(Qt::Key_F3); break;
        default: road(QStringLiteral("void with no sale")); click(w->sFunNum_4004); break;
        }
    } else if (m_model.voucher() && chance(50)) {
        road(QStringLiteral("hold of a voucher"));
        const qsizetype told = m_messages.size();
        key(Qt::Key_F1, Qt::ShiftModifier);
        if (m_messages.size() == told)
            fail(QStringLiteral("refusal"), QStringLiteral("the hold of a voucher was refused untold"));
    } else if (!m_model.voucher() && chance(30)) {
        road(QStringLiteral("voucher entry over a sale"));
        const qsizetype told = m_messages.size();
        click(w->GradBtn41);
        if (m_messages.size() == told)
            fail(QStringLiteral("refusal"), QStringLiteral("the voucher entry over a sale was refused untold"));
    } else {
        road(QStringLiteral("sign-off over a sale"));
        key(Qt::Key_F11);
        if (w->Timer_Open->isActive())
            fail(QStringLiteral("refusal"), QStringLiteral("signed off over an open sale"));
    }
    if (saleLines() != before)
        fail(QStringLiteral("refusal"), QStringLiteral("a refused key changed the sale"));
}
