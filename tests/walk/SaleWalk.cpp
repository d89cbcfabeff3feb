#include "tests/walk/SaleWalk.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "reports/CashReport.h"
#include "reports/ShiftHandover.h"
#include "sale/ShetRules.h"
#include "tests/support/InvoicePapers.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <cstdio>
#include <cstdlib>

namespace {

// The items typed or scanned, at prices of their own so a line's amount tells them apart.
constexpr int kItems = 6;
const int kPrices[kItems] = {35, 20, 45, 15, 60, 25};
// The drinks the touch panels enter.
const QStringList kTouchCodes{"S", "M", "L", "N1"};
const QString kRollHead = QStringLiteral("AB");
constexpr int kRollFirst = 100;

QString number(int n) { return kRollHead + QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }
qint64 whole(const QString& t) { return qRound64(t.trimmed().toDouble()); }
QString env(const char* name) { return QString::fromLocal8Bit(qgetenv(name)); }

}  // namespace

QStringList SaleWalk::everyCode()
{
    QStringList r = kTouchCodes;
    for (int i = 1; i <= kItems; ++i)
        r << itemCode(i);
    return r;
}

void SaleWalk::TearDown()
{
    TFPOS_Rcv::IC_Card_Hook = nullptr;
    TFPOS_Rcv::EDC_Show_Hook = nullptr;
    IC_Card_No.clear();
    IC_Balance.clear();
    IC_Use_Amt = 0;
    EDC1_Port = "0";
    InvoicePapers::forgetPrinterState();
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
    return ok ? s : quint64(QDateTime::currentMSecsSinceEpoch());
}

void SaleWalk::setUpStation(Station station)
{
    m_station = station;
    for (const auto& [c, v] :
         {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"A07", "14"}, {"INV", "0"}, {"K26", "Y"},
          {"K08", "Y"}, {"A45", "2"}, {"K13", "1"}, {"K10", "Y"}, {"K21", "Y"}, {"K22", "Y"}, {"K23", "Y"},
          {"K25", "Y"}, {"CA1", "1"}, {"B01", "N"}, {"K09", "Y"}})
        param(QString::fromLatin1(c), QString::fromLatin1(v));
    param("PRN", station == Station::LineByLine ? "1" : "0");
    // One roll long enough for any walk, its first number the first one handed out.
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, INV_NO_INI, USE_KEY) "
         "VALUES (?, '12', ?, ?, ?, ?, 'NN')",
         {QStringLiteral("115"), kRollHead, number(kRollFirst), number(99999999),
          QStringLiteral("%1").arg(kRollFirst, 8, 10, QLatin1Char('0'))});
    for (int i = 1; i <= kItems; ++i)
        product(QStringLiteral("P%1").arg(i), itemCode(i), kPrices[i - 1], QStringLiteral("品%1").arg(i));
    drinks();
    // Members who take the station's invoice, a hand-written one, and none.
    for (const auto& [id, name, tax] : {std::tuple{"Y1", "一般", "Y"}, {"U1", "手開", "U"}, {"N1", "不開", "N"}})
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, Tax_Code) VALUES (?, ?, ?, ?)",
             {QString::fromLatin1(id), QString::fromLatin1(id), QString::fromUtf8(name), QString::fromLatin1(tax)});
    open();
    w->Ini_Data();
    EDC1_Port = "1";
    answerAtOnce();
    QApplication::setActiveWindow(w);
    QApplication::processEvents();
    m_rollStart = kRollFirst;
}

// The card terminal and the stored-value card window answer at once (set after each creation
// of the screen, which sets the card window's own).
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
        ++m_cardReads;
        IC_Result = "OK";
        IC_Rtn_No = "C1";
        IC_Rtn_Amt = "900";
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
    // A bound on the steps too: a walk stuck on refused roads ends.
    for (int steps = 0; m_sale < sales && steps < sales * 60; ++steps) {
        const End end = step();
        if (end == End::None)
            continue;
        ++m_sale;
        checkEnd(end);
        if (!m_failures.isEmpty()) {
            ++broken;
            ADD_FAILURE() << "sale " << m_sale << " ("
                          << (end == End::Settled ? "settled" : end == End::Held ? "held" : "voided") << " as "
                          << qPrintable(m_saleNo) << "), roads: " << qPrintable(m_roads.join(QStringLiteral(", ")))
                          << "\n  told: " << qPrintable(m_messages.join(QStringLiteral(" | ")))
                          << "\n  broken: " << qPrintable(m_failures.join(QStringLiteral("\n  broken: ")))
                          << "\n  replay: " << m_replay;
            if (!keepGoing)
                return;
        }
        m_failures.clear();
        m_roads.clear();
        m_messages.clear();
        m_codesKeyed = m_nextCodes;
        m_nextCodes.clear();
    }
    EXPECT_EQ(m_sale, sales) << "the walk ended " << sales - m_sale << " sales short";
    std::printf("sale walk: %d sales, %d broke a rule, roll at %s\n", m_sale, broken,
                qPrintable(scalar("SELECT INV_USE FROM LOC_WORD").toString()));
}

void SaleWalk::road(const QString& name)
{
    if (m_trace && !m_roads.isEmpty() && m_roadClock.elapsed() > 300)
        std::printf("  (road %s took %lld ms)\n", qPrintable(m_roads.last()), m_roadClock.elapsed());
    m_roadClock.start();
    if (m_trace)
        std::printf("  road %s (roll %s, head %d %s, lines %lld)\n", qPrintable(name),
                    qPrintable(scalar("SELECT INV_USE FROM LOC_WORD").toString()), Inv_Head_Done,
                    qPrintable(Inv_Head_No), static_cast<long long>(saleLines().size()));
    m_roads << name;
}

void SaleWalk::key(Qt::Key k, Qt::KeyboardModifiers m)
{
    w->Ed_ID->setFocus();
    QTest::keyClick(w->Ed_ID, k, m);
    for (const auto& s : dlg.shown)
        if (s.kind.startsWith(QLatin1String("Msg_Box")) || s.kind == QLatin1String("Con_Form"))
            m_messages << s.text.simplified();
    dlg.shown.clear();
}

// A sale is open from its first item to its end; a settled sale stays on the screen until the
// next item starts a new one.
bool SaleWalk::saleOpen() { return Sal_New == 0 && !saleLines().isEmpty(); }

qint64 SaleWalk::due() { return whole(w->Ed_AccTOT->text()); }

SaleWalk::Snapshot SaleWalk::snapshot()
{
    Snapshot s;
    QSqlQuery q(DM->Tmp_Database());
    q.exec("SELECT Bar_Code, Sal_Qty, Amt FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
    while (q.next())
        s.lines << Line{q.value(0).toString().trimmed(), int(whole(q.value(1).toString())),
                        whole(q.value(2).toString())};
    s.member = w->Edit13->text().trimmed();
    s.edit3 = w->Edit3->text().trimmed();
    s.kind = w->Ed_Inv3_SW->currentText().trimmed();
    s.due = w->Ed_AccTOT->text().trimmed();
    return s;
}

// Held orders: every one, also those on a later page of the buttons.
static int heldOrders(TFPos_Shet*)
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec("SELECT COUNT(*) FROM Ord_Main") && q.next() ? q.value(0).toInt() : 0;
}

SaleWalk::End SaleWalk::step()
{
    const bool open = saleOpen();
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
    choices << Choice{open ? 30 : 55, plain([this] { item(); })};
    choices << Choice{5, plain([this] { member(); })};
    choices << Choice{5, plain([this] { invoiceKind(); })};
    choices << Choice{3, plain([this] { refusedKey(); })};
    choices << Choice{2, [this] { return orderInquiry(); }};
    if (heldOrders(w) > 0)
        choices << Choice{open ? 1 : 8, [this] { return recall(); }};
    if (open) {
        choices << Choice{8, plain([this] { quantity(); })};
        choices << Choice{5, plain([this] { deleteLine(); })};
        choices << Choice{3, plain([this] { allowance(); })};
        choices << Choice{6, [this] { return hold(); }};
        choices << Choice{5, [this] { return voidSale(); }};
        choices << Choice{25, [this] { return settle(); }};
    } else {
        choices << Choice{2, plain([this] { restart(); })};
        choices << Choice{2, plain([this] { signOffAndOn(); })};
    }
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
}

void SaleWalk::item()
{
    const int how = pick(10);
    if (how < 2) {
        // A class button of the touch panel, then one of its sizes.
        road(QStringLiteral("touch"));
        press("Btn_Pdc1");
        if (chance(50)) {
            const int size = 1 + pick(3);
            road(QStringLiteral("touch size %1").arg(size));
            press(QStringLiteral("Btn_PdcA%1").arg(size));
        }
        for (const QString& c : kTouchCodes)
            m_codesKeyed << c;
        w->Ed_ID->setFocus();
        return;
    }
    const QString c = itemCode(1 + pick(kItems));
    m_codesKeyed << c;
    if (how < 5) {
        road(QStringLiteral("scan %1").arg(c.right(2)));
        Scan_Target = 0;
        w->Scan_Deliver(c);
        return;
    }
    road(QStringLiteral("type %1").arg(c.right(2)));
    w->Ed_ID->setText(c);
    key(Qt::Key_Return);
}

void SaleWalk::quantity()
{
    switch (pick(3)) {
    case 0: road(QStringLiteral("qty +1")); key(Qt::Key_Right); break;
    case 1: road(QStringLiteral("qty -1")); key(Qt::Key_Left); break;
    default: {
        const int q = 1 + pick(3);
        road(QStringLiteral("qty %1").arg(q));
        w->Ed_ID->setText(QString::number(q));
        key(Qt::Key_Insert);
        break;
    }
    }
}

void SaleWalk::deleteLine()
{
    const Snapshot before = snapshot();
    road(QStringLiteral("delete line"));
    key(Qt::Key_F3);
    const Snapshot after = snapshot();
    // Refused (a line on the paper cannot be deleted) it leaves the sale as it was; taken, it
    // takes one line.
    if (after.lines.size() != before.lines.size() - 1 && !(after == before))
        fail(QStringLiteral("refusal"), QStringLiteral("the line delete neither took one line nor left the sale"));
}

void SaleWalk::member()
{
    // A code that finds no member clears the member; the pick-up button takes him off unasked.
    static const char* const kMembers[] = {"N1", "Y1", "X9", "U1", ""};
    const QString m = QString::fromLatin1(kMembers[pick(5)]);
    if (m.isEmpty()) {
        road(QStringLiteral("pick-up"));
        QTest::mouseClick(w->GradBtn77, Qt::LeftButton);
        for (const auto& s : dlg.shown)
            m_messages << s.text.simplified();
        dlg.shown.clear();
        return;
    }
    road(m == QLatin1String("X9") ? QStringLiteral("member cleared") : QStringLiteral("member %1").arg(m));
    w->Ed_ID->setText(m);
    key(Qt::Key_F2);
}

void SaleWalk::invoiceKind()
{
    if (chance(60)) {
        // From "7": once "8", twice "0", three times "2", four times "3".
        const int n = 1 + pick(4);
        road(QStringLiteral("Ctrl+F12 x%1").arg(n));
        for (int i = 0; i < n; ++i)
            key(Qt::Key_F12, Qt::ControlModifier);
        return;
    }
    static const char* const kKinds[] = {"0", "7", "8", "2", "3"};
    const QString k = QString::fromLatin1(kKinds[pick(5)]);
    road(QStringLiteral("kind list %1").arg(k));
    w->Ed_Inv3_SW->setCurrentText(k);
    emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
}

void SaleWalk::allowance()
{
    const qint64 d = due();
    if (d <= 0)
        return;
    const qint64 a = chance(30) ? d : 1 + qint64(pick(int(qMin<qint64>(d, 1000))));
    road(QStringLiteral("allowance %1").arg(a));
    dlg.inputAnswers = {QString::number(a)};
    key(Qt::Key_F9, Qt::ControlModifier);
    dlg.inputAnswers.clear();
}

SaleWalk::End SaleWalk::hold()
{
    m_beforeEnd = snapshot();
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    road(QStringLiteral("hold"));
    // A recalled order is held again under its own number.
    const int held = heldOrders(w) + (Hold_Order.isEmpty() ? 1 : 0);
    key(Qt::Key_F1, Qt::ShiftModifier);
    if (saleOpen()) {
        if (!(snapshot() == m_beforeEnd))
            fail(QStringLiteral("refusal"), QStringLiteral("a refused hold changed the sale"));
        return End::None;
    }
    if (heldOrders(w) != held)
        fail(QStringLiteral("hold"), QStringLiteral("the sale left the screen but no held order came"));
    return End::Held;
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
    if (open) {
        m_beforeEnd = snapshot();
        m_saleNo = w->Edit6->text() + w->Edit2->text();
    }
    road(QStringLiteral("recall %1%2").arg(w->OrderInq[b]->text(), open ? QStringLiteral(" over the sale") : QString()));
    QTest::mouseClick(w->OrderInq[b], Qt::LeftButton);
    for (const auto& s : dlg.shown)
        m_messages << s.text.simplified();
    dlg.shown.clear();
    // What the recalled order holds is keyed into the sale it starts.
    for (const Line& l : snapshot().lines)
        (open ? m_nextCodes : m_codesKeyed) << l.bar;
    return open ? End::Voided : End::None;
}

SaleWalk::End SaleWalk::voidSale()
{
    m_beforeEnd = snapshot();
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    road(QStringLiteral("void"));
    QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton);
    for (const auto& s : dlg.shown)
        m_messages << s.text.simplified();
    dlg.shown.clear();
    if (saleOpen()) {
        if (!(snapshot() == m_beforeEnd))
            fail(QStringLiteral("refusal"), QStringLiteral("a refused void changed the sale"));
        return End::None;
    }
    return End::Voided;
}

SaleWalk::End SaleWalk::orderInquiry()
{
    // The order inquiry, closed with no order chosen: it empties an open sale (the sale ends
    // unpaid, as a void ends it), or is refused over lines on the paper and leaves it as it was.
    const bool open = saleOpen();
    m_beforeEnd = snapshot();
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    road(open ? QStringLiteral("order inquiry over the sale") : QStringLiteral("order inquiry"));
    key(Qt::Key_F11, Qt::ControlModifier);
    if (!open)
        return End::None;
    if (saleOpen()) {
        if (!(snapshot() == m_beforeEnd))
            fail(QStringLiteral("refusal"), QStringLiteral("a refused order inquiry changed the sale"));
        return End::None;
    }
    return End::Voided;
}

SaleWalk::End SaleWalk::settle()
{
    m_beforeEnd = snapshot();
    m_saleNo = w->Edit6->text() + w->Edit2->text();
    const qint64 d = due();
    const int terminals = m_terminals, cards = m_cardReads;
    const int how = d > 0 ? pick(10) : 0;
    if (how < 6) {
        static const qint64 kExtra[] = {0, 0, 5, 100, 500};
        const qint64 cash = d + kExtra[pick(5)];
        road(QStringLiteral("settle cash %1 of %2").arg(cash).arg(d));
        w->Ed_ID->setText(QString::number(cash));
        key(Qt::Key_F10);
    } else if (how < 8) {
        road(QStringLiteral("settle card %1").arg(d));
        w->Ed_ID->setText(QString::number(d));
        key(Qt::Key_F7, Qt::ControlModifier);
        if (Sal_New != 1) {
            w->Ed_ID->clear();
            key(Qt::Key_F10);
        }
    } else {
        road(QStringLiteral("settle stored-value card %1").arg(d));
        IC_Card_No = "C1";
        IC_Balance = "5000";
        w->Ed_ID->clear();
        key(Qt::Key_F10);
    }
    const bool stored = Sal_New == 1 && !saleOpen() &&
                        scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = ?", {m_saleNo.right(9)}).toInt() == 1;
    if (!stored) {
        // Not stored: a payment taken must have been told, and the sale is still there.
        if ((m_terminals != terminals || m_cardReads != cards) && m_messages.isEmpty())
            fail(QStringLiteral("4"), QStringLiteral("a payment was taken for a sale that was not stored, untold"));
        IC_Card_No.clear();
        return End::None;
    }
    if (m_terminals != terminals)
        ++m_paidTerminal;
    if (m_cardReads != cards)
        ++m_paidCard;
    return End::Settled;
}

void SaleWalk::restart()
{
    road(QStringLiteral("restart"));
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    // What a new process knows before it reads its files.
    Inv_Head_Done = Inv_Del_Done = 0;
    Inv_Head_No.clear();
    open();
    w->Ini_Data();
    answerAtOnce();
    QApplication::setActiveWindow(w);
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
}

void SaleWalk::signOffAndOn()
{
    road(QStringLiteral("sign-off"));
    key(Qt::Key_F11);
    if (!w->Timer_Open->isActive()) {
        fail(QStringLiteral("sign-off"), QStringLiteral("refused: ") + m_messages.join('|'));
        return;
    }
    checkHandover();
    road(QStringLiteral("sign-on"));
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
}

void SaleWalk::refusedKey()
{
    // Keys a cashier cannot take now: whatever they answer, the sale stays as it was.
    const Snapshot before = snapshot();
    const bool open = saleOpen();
    if (!open) {
        switch (pick(4)) {
        case 0: road(QStringLiteral("hold with no sale")); key(Qt::Key_F1, Qt::ShiftModifier); break;
        case 1: road(QStringLiteral("settle with no sale")); key(Qt::Key_F10); break;
        case 2: road(QStringLiteral("delete with no sale")); key(Qt::Key_F3); break;
        default: road(QStringLiteral("void with no sale")); QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); break;
        }
    } else {
        road(QStringLiteral("sign-off over a sale"));
        key(Qt::Key_F11);
        if (w->Timer_Open->isActive())
            fail(QStringLiteral("refusal"), QStringLiteral("signed off over an open sale"));
    }
    dlg.shown.clear();
    if (!(snapshot() == before))
        fail(QStringLiteral("refusal"), QStringLiteral("a refused key changed the sale"));
}
