// The walks' rules can fail: each is fed a paper or rows that break it (and a sound one, which
// it takes).
#include "tests/walk/PaperChecks.h"
#include "tests/walk/SaleModel.h"
#include "tests/walk/StopChecks.h"

#include "tests/support/InvoicePapers.h"

#include <gtest/gtest.h>

namespace {

using namespace PaperChecks;

const QString kA = QStringLiteral("4710001000001"), kB = QStringLiteral("4710001000002");
const QStringList kCodes{kA, kB, QStringLiteral("L")};

// An item as the roll prints it: the code and name, then the amount (with the quantity past 1).
QString item(const QString& code, int qty, qint64 unit)
{
    if (qty == 1)
        return QStringLiteral("%1 品\n%2T\n").arg(code).arg(unit, 23);
    return QStringLiteral("%1 品\n    %2 X %3%4T\n").arg(code).arg(qty, 3).arg(unit, 6).arg(qty * unit, 7);
}

QString interrupted() { return InvoicePapers::kInterrupted + QLatin1Char('\n'); }

QString difference(qint64 d) { return QStringLiteral("  差額          %1T\n").arg(d, 7); }

QString end(qint64 goods, const QString& number, qint64 allowance = 0)
{
    QString t = QStringLiteral("------------------------\n     銷貨合計:%1\n").arg(goods, 8);
    if (allowance > 0)
        t += QStringLiteral("       折讓額:%1\n     折後金額:%2\n").arg(allowance, 8).arg(goods - allowance, 8);
    return t + QStringLiteral("       找  零:       0\nCO:%1\n").arg(number);
}

Expected customer()
{
    Expected e;
    e.lines = QStringList{QStringLiteral("%1 x 1").arg(kA), QStringLiteral("%1 x 2").arg(kB)};
    e.stored = QStringList(2, rollNumber(100));
    e.goods = e.storedGoods = e.due = 76;
    return e;
}

}  // namespace

TEST(WalkRules, HisOwnPaperIsHisLinesAtHisAmounts)
{
    const QString sound = item(kA, 1, 36) + item(kB, 2, 20) + end(76, rollNumber(100));
    EXPECT_TRUE(checkOwn({read(sound, kCodes)}, customer()).isEmpty())
        << checkOwn({read(sound, kCodes)}, customer()).join('\n').toStdString();
    // A printed line repriced (36 stored 30) with its difference printed adds up.
    Expected repriced = customer();
    repriced.goods = repriced.storedGoods = repriced.due = 70;
    const QString withDifference = item(kA, 1, 36) + difference(-6) + item(kB, 2, 20) + end(70, rollNumber(100));
    EXPECT_TRUE(checkOwn({read(withDifference, kCodes)}, repriced).isEmpty());

    struct Case {
        const char* name;
        QString paper;
        Expected e;
    };
    Expected twoNumbers = customer();
    twoNumbers.stored = {rollNumber(100), rollNumber(101)};
    Expected allowance = customer();
    allowance.due = 70;
    const Case cases[] = {
        {"an item of another sale", item(kA, 1, 36) + item(kB, 2, 20) + item(QStringLiteral("L"), 1, 40) +
                                        end(116, rollNumber(100)),
         customer()},
        {"a line missing", item(kA, 1, 36) + end(36, rollNumber(100)), customer()},
        {"a quantity not his", item(kA, 1, 36) + item(kB, 3, 20) + end(96, rollNumber(100)), customer()},
        {"a printed line repriced with no difference", item(kA, 1, 36) + item(kB, 2, 20) + end(70, rollNumber(100)),
         repriced},
        {"a goods' total not his", item(kA, 1, 36) + item(kB, 2, 17) + end(70, rollNumber(100)), customer()},
        {"the total he did not pay", sound, allowance},
        {"a number his lines are not stored with", sound, twoNumbers},
        {"an interrupted end", item(kA, 1, 36) + item(kB, 2, 20) + end(76, rollNumber(100)) + interrupted(),
         customer()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(checkOwn({read(c.paper, kCodes)}, c.e).isEmpty()) << c.name;
    EXPECT_FALSE(checkOwn({}, customer()).isEmpty()) << "no paper";
    EXPECT_FALSE(checkOwn({read(sound, kCodes), read(sound, kCodes)}, customer()).isEmpty()) << "two papers";
    // The health surcharge and the tax sums are his paper's own.
    Expected surcharge = customer();
    surcharge.surcharge = 10;
    EXPECT_FALSE(checkOwn({read(sound + QStringLiteral("     含健康捐:      20\n"), kCodes)}, surcharge).isEmpty());
    Expected taxes = customer();
    taxes.taxSums = true;
    taxes.taxed = 76;
    EXPECT_TRUE(checkOwn({read(sound + QStringLiteral("應稅:    76  未稅:    0\n"), kCodes)}, taxes).isEmpty());
    EXPECT_FALSE(checkOwn({read(sound + QStringLiteral("應稅:    40  未稅:    0\n"), kCodes)}, taxes).isEmpty());
}

TEST(WalkRules, AnInterruptedPaperListsOnlyTheEndingSalesLines)
{
    const QString own = QStringLiteral("%1 x 1").arg(kA);
    const QString voided =
        item(kA, 1, 36) + QStringLiteral("CO:%1\n").arg(rollNumber(100)) + interrupted();
    EXPECT_TRUE(checkInterrupted(read(voided, kCodes), {own}, {own}).isEmpty());
    // Another sale's item above it, the same code at another quantity, a printed line left off,
    // no number.
    EXPECT_FALSE(checkInterrupted(read(item(kB, 1, 20) + voided, kCodes), {own}, {}).isEmpty());
    EXPECT_FALSE(checkInterrupted(read(voided, kCodes), {QStringLiteral("%1 x 2").arg(kA)}, {}).isEmpty());
    EXPECT_FALSE(checkInterrupted(read(voided, kCodes), {own, own}, {own, own}).isEmpty());
    EXPECT_FALSE(checkInterrupted(read(item(kA, 1, 36) + interrupted(), kCodes), {own}, {}).isEmpty());
}

// A form of the second printer: its lines (a tax-free one marked "#"), then its totals, the last
// with the change; `number` after "CO:" on a numbered one.
QString form(qint64 allowance, qint64 total, const QString& number = QString())
{
    QString t = QStringLiteral("     115/12/15  09:00 機:0001-00053\n品號/品名----------數量-單價--小計-\n"
                               "%1                 1   36    36T\n  品1\n"
                               "#%2                2   20    40N\n  品2\n-----------------------------------\n"
                               "共 02 項\n            70\n             6\n")
                    .arg(kA, kB);
    if (allowance > 0)
        t += QStringLiteral("折讓額:%1\n").arg(allowance, 8);
    t += QStringLiteral("%1     找零:       0\n").arg(total, 15);
    if (!number.isEmpty())
        t += QStringLiteral("CO:") + number + QLatin1Char('\n');
    return t;
}

TEST(WalkRules, TheSecondPrintersFormIsHisLinesAndHisTotal)
{
    Expected e = customer();
    // A form lists each line as stored (a cup whose size changed after the roll printed it too).
    e.lines = {QStringLiteral("L x 1"), QStringLiteral("L x 2")};
    e.storedLines = customer().lines;
    e.stored = QStringList(2, QString());
    e.amounts = {36, 40};
    e.storedGoods = 76;
    // An allowance is printed as a tender: the total is his goods'; the stored-value card's share is not.
    for (const auto& [allowance, storedValue] : {std::pair<qint64, qint64>{0, 0}, {10, 0}, {0, 26}})
        EXPECT_TRUE(checkForm({readForm(form(allowance, 76 - storedValue), kCodes)}, e, storedValue).isEmpty())
            << allowance << " " << storedValue << ": "
            << checkForm({readForm(form(allowance, 76 - storedValue), kCodes)}, e, storedValue).join('\n').toStdString();
    EXPECT_FALSE(checkForm({}, e, 0).isEmpty()) << "no form";
    EXPECT_FALSE(checkForm({readForm(form(0, 76), kCodes), readForm(form(0, 76), kCodes)}, e, 0).isEmpty())
        << "two forms";
    EXPECT_FALSE(checkForm({readForm(form(10, 66), kCodes)}, e, 0).isEmpty()) << "the allowance taken off the total";
    Expected other = e;
    other.amounts = {36, 30};
    EXPECT_FALSE(checkForm({readForm(form(0, 76), kCodes)}, other, 0).isEmpty()) << "a line at another amount";
    other = e;
    other.storedLines = QStringList{QStringLiteral("%1 x 1").arg(kA)};
    EXPECT_FALSE(checkForm({readForm(form(0, 76), kCodes)}, other, 0).isEmpty()) << "a line not his";
    EXPECT_FALSE(checkForm({readForm(form(0, 76, rollNumber(100)), kCodes)}, e, 0).isEmpty())
        << "numbered, his lines stored with none";
    other = e;
    other.stored = QStringList(2, rollNumber(100));
    EXPECT_TRUE(checkForm({readForm(form(0, 76, rollNumber(100)), kCodes)}, other, 0).isEmpty());
    EXPECT_FALSE(checkForm({readForm(form(0, 76), kCodes)}, other, 0).isEmpty()) << "his number on no form";
}

TEST(WalkRules, EveryNumberOfTheRollIsOnOnePaper)
{
    const QMap<QString, int> sound{{rollNumber(100), 1}, {rollNumber(101), 1}};
    EXPECT_TRUE(checkNumbers(sound, 100, 102, {}, false).isEmpty());
    // The open paper's numbers (its page's and the next page's taken ahead) are carried by its
    // lines; a head with no line holds one.
    EXPECT_TRUE(checkNumbers(sound, 100, 104, {rollNumber(102), rollNumber(103)}, false).isEmpty());
    EXPECT_TRUE(checkNumbers(sound, 100, 103, {}, true).isEmpty());
    EXPECT_FALSE(checkNumbers(sound, 100, 103, {}, false).isEmpty()) << "taken, on no paper";
    EXPECT_FALSE(checkNumbers(sound, 100, 104, {}, true).isEmpty()) << "two taken for a head alone";
    EXPECT_FALSE(checkNumbers(sound, 100, 104, {rollNumber(103)}, true).isEmpty())
        << "one taken that no open line carries";
    EXPECT_FALSE(checkNumbers({{rollNumber(100), 2}, {rollNumber(101), 1}}, 100, 102, {}, false).isEmpty())
        << "on two papers";
    EXPECT_FALSE(checkNumbers({{rollNumber(100), 1}, {rollNumber(105), 1}}, 100, 101, {}, false).isEmpty())
        << "not of the roll";
    // The second printer: a form of two pages that takes no number prints "CO:" with none at its
    // page break; a numbered form's number counts, and one the roll never gave still breaks.
    const QString unnumbered = QStringLiteral("品號/品名\n%1 品\n       %2\nCO:\n\x0c品號/品名\n%1 品\n")
                                   .arg(kA, InvoicePapers::kContinued);
    EXPECT_TRUE(formNumbers(unnumbered).isEmpty());
    QMap<QString, int> on = sound;
    for (const QString& n : formNumbers(unnumbered + QStringLiteral("CO:%1\n").arg(rollNumber(102))))
        ++on[n];
    EXPECT_EQ(on.value(rollNumber(102)), 1);
    EXPECT_TRUE(checkNumbers(on, 100, 103, {}, false).isEmpty()) << checkNumbers(on, 100, 103, {}, false).join('\n').toStdString();
    EXPECT_FALSE(checkNumbers(on, 100, 102, {}, false).isEmpty()) << "a form's number the roll never gave";
}

TEST(WalkRules, WhatWasPaidIsWhatWasDueAndEachChargeIsStoredOnce)
{
    Payment p;
    p.cash = 100;
    p.change = 24;
    EXPECT_TRUE(checkPayment(p, 76).isEmpty());
    EXPECT_FALSE(checkPayment(p, 70).isEmpty());
    p.card = 76;
    EXPECT_FALSE(checkPayment(p, 76).isEmpty()) << "paid twice";
    EXPECT_TRUE(checkCharges(2, 2, 1, 1).isEmpty());
    EXPECT_FALSE(checkCharges(1, 2, 1, 1).isEmpty()) << "a charge of the terminal with no sale";
    EXPECT_FALSE(checkCharges(2, 2, 2, 1).isEmpty()) << "a stored-value payment never charged";
}

TEST(WalkRules, ThePapersPaymentsBlockIsTheStoredTenders)
{
    const QString goods = item(kA, 1, 36) + QStringLiteral("------------------------\n     銷貨合計:      76\n");
    const QString cash = goods + QStringLiteral("       現  金:     100\n       找  零:      24\nCO:AB00000100\n");
    // The card's last digits printed under the number are not its amount.
    const QString card = goods + QStringLiteral("   信用卡:      76\n       找  零:       0\nCO:AB00000100\n信用卡:1234\n");
    const QString storedValue = goods + QStringLiteral("       晶片卡:      76\n------------------------\n"
                                                       "       找  零:       0\nCO:AB00000100\n");
    Payment byCash;
    byCash.cash = 100;
    byCash.change = 24;
    Payment byCard;
    byCard.card = 76;
    Payment byStoredValue;
    byStoredValue.storedValue = 76;
    EXPECT_TRUE(checkPaymentBlock(readPayments(cash), byCash).isEmpty());
    EXPECT_TRUE(checkPaymentBlock(readPayments(card), byCard).isEmpty());
    EXPECT_TRUE(checkPaymentBlock(readPayments(storedValue), byStoredValue).isEmpty());
    Payment lessChange = byCash;
    lessChange.change = 20;
    EXPECT_FALSE(checkPaymentBlock(readPayments(cash), lessChange).isEmpty()) << "the change printed is not stored";
    EXPECT_FALSE(checkPaymentBlock(readPayments(cash), byCard).isEmpty()) << "cash printed, a card stored";
    EXPECT_FALSE(checkPaymentBlock(readPayments(goods), byCash).isEmpty()) << "no payments printed";
}

TEST(WalkRules, TheHandoverIsTheStoredRowsAndItsRanges)
{
    const QString text = QStringLiteral("來客數:     3 人次\n合  計:    176\n起-迄發票..\n AB00000100->101   2 張\n");
    const Handover h = readHandover(text);
    const QStringList numbers{rollNumber(100), rollNumber(101)};
    EXPECT_TRUE(checkHandover(h, 3, 176, numbers).isEmpty()) << checkHandover(h, 3, 176, numbers).join('\n').toStdString();
    EXPECT_FALSE(checkHandover(h, 4, 176, numbers).isEmpty()) << "a sale more stored";
    EXPECT_FALSE(checkHandover(h, 3, 200, numbers).isEmpty()) << "another amount";
    EXPECT_FALSE(checkHandover(h, 3, 176, {rollNumber(100), rollNumber(102)}).isEmpty()) << "a number outside its range";
    EXPECT_FALSE(checkHandover(h, 3, 176, {rollNumber(100)}).isEmpty()) << "an invoice it counts that is not stored";
}

// A sale stored with kind 7 and its lines under roll number n (none for n < 0), paid in cash.
StopChecks::StoredSale storedSale(const QString& salNo, int n, const QStringList& lines)
{
    StopChecks::StoredSale s;
    s.salNo = salNo;
    s.kind = QStringLiteral("7");
    s.sw = QStringLiteral("Y");
    if (n >= 0)
        s.numbers = {rollNumber(n)};
    s.lines = s.paperLines = lines;
    s.lineNumbers = QStringList(lines.size(), n >= 0 ? rollNumber(n) : QString());
    return s;
}

TEST(WalkRules, AfterAStopEveryStoredSaleHasAPaperOfItsOwnAndNoPaperTwoSales)
{
    const QString a = item(kA, 1, 36) + end(36, rollNumber(100));
    const QString b = item(kB, 2, 20) + end(40, rollNumber(101));
    const StopChecks::StoredSale sa = storedSale(QStringLiteral("1"), 100, {QStringLiteral("%1 x 1").arg(kA)});
    const StopChecks::StoredSale sb = storedSale(QStringLiteral("2"), 101, {QStringLiteral("%1 x 2").arg(kB)});
    const QList<Paper> papers{read(a, kCodes), read(b, kCodes)};
    EXPECT_TRUE(StopChecks::checkOwnPapers({sa, sb}, papers).isEmpty());
    // The stopped sale's paper voided though it was stored, or printed twice.
    const QString voided = item(kB, 2, 20) + QStringLiteral("CO:%1\n").arg(rollNumber(101)) + interrupted();
    EXPECT_FALSE(StopChecks::checkOwnPapers({sa, sb}, {read(a, kCodes), read(voided, kCodes)}).isEmpty());
    EXPECT_FALSE(StopChecks::checkOwnPapers({sa}, {read(a, kCodes), read(a, kCodes)}).isEmpty());
    // A complete invoice finished for a sale that was never stored; a voided one is no invoice.
    EXPECT_TRUE(StopChecks::checkPapersStored(papers, {sa, sb}).isEmpty());
    EXPECT_FALSE(StopChecks::checkPapersStored(papers, {sa}).isEmpty());
    EXPECT_TRUE(StopChecks::checkPapersStored({read(voided, kCodes)}, {}).isEmpty());
    // The dead sale's item above the next customer's.
    EXPECT_TRUE(StopChecks::checkOneSale(papers, {sa.lines, sb.lines}).isEmpty());
    EXPECT_FALSE(StopChecks::checkOneSale({read(item(kA, 1, 36) + b, kCodes)}, {sa.lines, sb.lines}).isEmpty());
}

TEST(WalkRules, OnlyOneRowSentAgainAtAStop)
{
    bool repeated = false;
    EXPECT_EQ(StopChecks::join(QStringLiteral("a\nb\n"), QStringLiteral("b\nc\n"), &repeated), QStringLiteral("a\nb\nc\n"));
    EXPECT_TRUE(repeated);
    // Two rows sent again: one goes, the other stays for the rules to see.
    EXPECT_EQ(StopChecks::join(QStringLiteral("a\nb\n"), QStringLiteral("a\nb\nc\n"), &repeated),
              QStringLiteral("a\nb\na\nb\nc\n"));
    EXPECT_FALSE(repeated);
}

TEST(WalkRules, AfterAStopEveryStoredSaleIsTheModels)
{
    StopChecks::StoredSale s = storedSale(QStringLiteral("1"), 100, {QStringLiteral("%1 x 1").arg(kA)});
    s.amounts = {36};
    s.paid.cash = 50;
    s.paid.change = 14;
    StopChecks::Settled e;
    e.sw = QStringLiteral("Y");
    e.kind = QStringLiteral("7");
    e.printer = KindRules::Printer::Roll;
    e.lines = s.lines;
    e.amounts = {36};
    e.due = 36;
    EXPECT_TRUE(StopChecks::checkStored(s, e).isEmpty()) << StopChecks::checkStored(s, e).join('\n').toStdString();
    // A voucher: stored in its own pair with no number.
    StopChecks::StoredSale voucher = storedSale(QStringLiteral("2"), -1, s.lines);
    voucher.voucher = true;
    voucher.amounts = s.amounts;
    voucher.paid = s.paid;
    StopChecks::Settled v = e;
    v.voucher = true;
    EXPECT_TRUE(StopChecks::checkStored(voucher, v).isEmpty()) << StopChecks::checkStored(voucher, v).join('\n').toStdString();
    struct Case {
        const char* name;
        StopChecks::StoredSale stored;
        StopChecks::Settled settled;
    };
    QList<Case> cases;
    const auto with = [&](const char* name, auto change) {
        Case c{name, s, e};
        change(c.stored, c.settled);
        cases << c;
    };
    with("a voucher stored as a sale", [](auto&, auto& m) { m.voucher = true; });
    with("a sale stored as a voucher", [](auto& r, auto&) { r.voucher = true; });
    with("a voucher with a number", [&](auto& r, auto& m) { r.voucher = m.voucher = true; });
    with("a line the model does not have", [](auto& r, auto&) { r.lines = {QStringLiteral("L x 1")}; });
    with("a line at another amount", [](auto& r, auto&) { r.amounts = {30}; });
    // The member a card read set the switch for (a card reader the station did not have).
    with("another switch", [](auto&, auto& m) { m.sw = QStringLiteral("N"); });
    with("another kind", [](auto&, auto& m) { m.kind = QStringLiteral("8"); });
    with("no number for the roll", [](auto& r, auto&) { r.lineNumbers = {QString()}; });
    with("a number for no invoice", [](auto&, auto& m) { m.printer = KindRules::Printer::None; });
    with("paid less than due", [](auto& r, auto&) { r.paid.change = 20; });
    for (const Case& c : cases)
        EXPECT_FALSE(StopChecks::checkStored(c.stored, c.settled).isEmpty()) << c.name;
    // An amount the model leaves open is not compared; the rest still is.
    Case open{"", s, e};
    open.stored.amounts = {30};
    open.settled.amounts = {-1};
    open.settled.due = -1;
    EXPECT_TRUE(StopChecks::checkStored(open.stored, open.settled).isEmpty());
    open.stored.kind = QStringLiteral("0");
    EXPECT_FALSE(StopChecks::checkStored(open.stored, open.settled).isEmpty()) << "an open split, another kind";
}

TEST(WalkRules, ASaleTheInquiryEmptiedAfterARefusedWriteLeavesTheNextCustomerHisOwnKindAndPaper)
{
    // A line-by-line station: the paper's rows refused from the first item, the kind stepped to
    // "3" (no roll), the disk back. Whether the first line reached the paper is the till's to
    // say, and with it whether the order inquiry is refused: the till emptied the sale, and the
    // walk tells the model so, as a void ends it.
    SaleModel m(true);
    for (const char* w : {"restart", "refused", "add 4710001000002", "add L", "kind step", "kind step", "kind step",
                          "kind step", "disk-back"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    ASSERT_FALSE(m.linesKnown());
    ASSERT_EQ(m.kind.kind, QStringLiteral("3"));
    const QStringList emptied = m.paperLines() + m.history();
    ASSERT_TRUE(m.apply(QStringLiteral("end voided")));
    EXPECT_FALSE(m.open());
    // The next customer: a small cup, one step to the second printer's kind "8", and the settle.
    for (const char* w : {"size S", "kind step", "settle"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    StopChecks::Settled e;
    e.sw = m.kind.sw;
    e.kind = m.kind.kind;
    e.lines = m.ownLines();
    e.linesKnown = m.linesKnown();
    e.printer = m.kind.printer(20);
    EXPECT_EQ(e.kind, QStringLiteral("8"));
    EXPECT_EQ(e.printer, KindRules::Printer::Second);
    StopChecks::StoredSale s = storedSale(QStringLiteral("41"), -1, {QStringLiteral("S x 1")});
    s.kind = QStringLiteral("8");
    s.amounts = {20};
    s.paid.cash = 120;
    s.paid.change = 100;
    EXPECT_TRUE(StopChecks::checkStored(s, e).isEmpty()) << StopChecks::checkStored(s, e).join('\n').toStdString();
    // Stored as the roll's kind with no number (his invoice lost), or numbered on the roll though
    // the kind sends it to the second printer with some lines only: broken still.
    StopChecks::StoredSale roll = s;
    roll.kind = QStringLiteral("7");
    EXPECT_FALSE(StopChecks::checkStored(roll, e).isEmpty());
    StopChecks::StoredSale half = storedSale(QStringLiteral("41"), 100, {QStringLiteral("S x 1"), QStringLiteral("L x 1")});
    half.kind = QStringLiteral("8");
    half.lineNumbers[1].clear();
    EXPECT_FALSE(StopChecks::checkStored(half, e).isEmpty());
    // The emptied sale's lines stay a sale of the round: a paper that lists its item above the
    // next customer's (a head the inquiry left open, taken on) breaks the one-sale rule.
    const QList<QStringList> sales{emptied, {QStringLiteral("S x 1")}};
    const QStringList codes{kB, QStringLiteral("S"), QStringLiteral("L")};
    EXPECT_TRUE(StopChecks::checkOneSale({read(item(QStringLiteral("S"), 1, 20) + end(20, rollNumber(101)), codes)}, sales)
                    .isEmpty());
    EXPECT_FALSE(
        StopChecks::checkOneSale({read(item(kB, 1, 20) + item(QStringLiteral("S"), 1, 20) + end(40, rollNumber(101)), codes)},
                                 sales)
            .isEmpty());
}

TEST(WalkRules, ADueBelowZeroIsSettledWithTheInvoiceOff)
{
    // A refused write left the till fewer goods than the model: the allowance keyed over them
    // leaves a due of -27, which the station settles with the invoice switched off.
    KindRules::State k;
    k.dueSettled(24);
    EXPECT_EQ(k.sw + k.kind, QStringLiteral("Y7"));
    k.dueSettled(-27);
    StopChecks::Settled e;
    e.sw = k.sw;
    e.kind = k.kind;
    e.printer = k.printer(-27);
    e.linesKnown = false;
    StopChecks::StoredSale s = storedSale(QStringLiteral("77"), -1, {QStringLiteral("%1 x 1").arg(kA)});
    s.sw = QStringLiteral("N");
    s.kind = QStringLiteral("0");
    s.paid.cash = 29;
    s.paid.change = 56;
    EXPECT_TRUE(StopChecks::checkStored(s, e).isEmpty()) << StopChecks::checkStored(s, e).join('\n').toStdString();
    // An invoice numbered on the roll for it, or the roll's kind kept, still breaks.
    StopChecks::StoredSale numbered = storedSale(QStringLiteral("77"), 100, s.lines);
    numbered.paid = s.paid;
    EXPECT_FALSE(StopChecks::checkStored(numbered, e).isEmpty());
    StopChecks::StoredSale kept = s;
    kept.sw = QStringLiteral("Y");
    kept.kind = QStringLiteral("7");
    EXPECT_FALSE(StopChecks::checkStored(kept, e).isEmpty());
}

TEST(WalkRules, ARecallNoWriteCouldTakeLeavesTheOrderHeldThroughTheNextSettle)
{
    // Every scratch table refusing writes: the recall cannot write the order's lines and is
    // refused; the walk says no recall, only the screen the till emptied for it (a sale whose
    // lines never reached the scratch ends as a void ends it). The next sale is not the order,
    // and its settle leaves the order held: a start that finds it gone breaks the held rule.
    SaleModel m(true);
    for (const char* w : {"restart", "add 4710001000004", "end held 00001", "refused all", "add 4710001000001",
                          "end voided", "disk-back", "add 4710001000002", "settle", "end settled"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_TRUE(m.recalledFrom().isEmpty());
    EXPECT_EQ(m.heldOrders(), QStringList{QStringLiteral("00001")});
    // Recalled with the disk back, the order goes with its sale's settle.
    for (const char* w : {"recall 00001", "settle", "end settled"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_TRUE(m.heldOrders().isEmpty());
}

TEST(WalkRules, AnOrderWhoseDeletionAStopTookIsHeldAgainWithItsLines)
{
    // The order touched again is deleted with the sale it became; a cut that loses the write
    // leaves it held at the start, and the walk says so: recalled, its own lines come back.
    SaleModel m(false);
    for (const char* w : {"add 4710001000004", "end held 00001", "recall 00001", "add 4710001000001",
                          "recall 00001", "restart", "held-again 00001", "recall 00001"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_EQ(m.recalledFrom(), QStringLiteral("00001"));
    EXPECT_EQ(m.ownLines(), QStringList{QStringLiteral("4710001000004 x 1")});
    // Settled, it is gone for good; an order never held is not made up.
    for (const char* w : {"settle", "end settled", "held-again 00002"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_TRUE(m.heldOrders().isEmpty());
    EXPECT_EQ(m.goneOrders(), QStringList{QStringLiteral("00001")});
}

TEST(WalkRules, APaymentHeldRefusesTheRecallUntilTheStationStartsAgain)
{
    // A settle refused after the card terminal's charge: the payment is held for the sale, and
    // the recall is refused over it, its lines deleted too. The payment window goes with the
    // screen: once the station starts again the order comes back.
    SaleModel m(false);
    for (const char* w : {"add 4710001000004", "end held 00001", "add 4710001000001", "settle", "payment-held",
                          "delete", "recall 00001"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_TRUE(m.recalledFrom().isEmpty());
    for (const char* w : {"restart", "recall 00001"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(w))) << w;
    EXPECT_EQ(m.recalledFrom(), QStringLiteral("00001"));
    EXPECT_EQ(m.ownLines(), QStringList{QStringLiteral("4710001000004 x 1")});
}

TEST(WalkRules, APrintedCupWhoseSizeChangedIsOnItsPaperUnderItsPrintedCode)
{
    // Stored as the large tea, printed as the small one before the size changed: the paper lists
    // the printed code and the difference.
    StopChecks::StoredSale s = storedSale(QStringLiteral("1"), 100, {QStringLiteral("L x 1")});
    s.paperLines = {QStringLiteral("S x 1")};
    const QString paper = item(QStringLiteral("S"), 1, 20) + difference(20) + end(40, rollNumber(100));
    const QList<Paper> printed{read(paper, {QStringLiteral("S"), QStringLiteral("L")})};
    EXPECT_TRUE(StopChecks::checkOwnPapers({s}, printed).isEmpty());
    // A paper under the stored code is not his (the cup was never printed so).
    const QString stored = item(QStringLiteral("L"), 1, 40) + end(40, rollNumber(100));
    EXPECT_FALSE(StopChecks::checkOwnPapers({s}, {read(stored, {QStringLiteral("S"), QStringLiteral("L")})}).isEmpty());
    // Where a refused write left the lines to the till, the cup may never have reached the paper
    // before its size changed: either is his paper, and one of other lines is still not.
    s.listedChoices = {{QStringLiteral("L x 1"), QStringLiteral("S x 1")}};
    EXPECT_TRUE(StopChecks::checkOwnPapers({s}, {read(stored, {QStringLiteral("S"), QStringLiteral("L")})}).isEmpty());
    EXPECT_TRUE(StopChecks::checkOwnPapers({s}, printed).isEmpty());
    const QString other = item(QStringLiteral("M"), 1, 40) + end(40, rollNumber(100));
    EXPECT_FALSE(StopChecks::checkOwnPapers({s}, {read(other, {QStringLiteral("M"), QStringLiteral("L")})}).isEmpty());
    // Each line is listed once, under one of its own codes.
    const QList<QStringList> two{{QStringLiteral("L x 1"), QStringLiteral("S x 1")}, {QStringLiteral("M x 1")}};
    EXPECT_TRUE(StopChecks::listedAsChosen({QStringLiteral("M x 1"), QStringLiteral("S x 1")}, two));
    EXPECT_FALSE(StopChecks::listedAsChosen({QStringLiteral("S x 1"), QStringLiteral("L x 1")}, two));
    EXPECT_FALSE(StopChecks::listedAsChosen({QStringLiteral("M x 1")}, two));
    // A cup the model's lines do not name may have been any item of its quantity.
    const QList<QStringList> any{{QStringLiteral("M x 1"), QStringLiteral("* x 1")}, {QStringLiteral("6 x 1")}};
    EXPECT_TRUE(StopChecks::listedAsChosen({QStringLiteral("6 x 1"), QStringLiteral("6 x 1")}, any));
    EXPECT_FALSE(StopChecks::listedAsChosen({QStringLiteral("6 x 2"), QStringLiteral("6 x 1")}, any));
}

TEST(WalkRules, APaperOfASaleARefusedWriteLeftToTheTillMayListACupUnderAnyCodeItHad)
{
    // Keyed with the paper's rows refused: whether the small tea reached the paper before its
    // size changed is the till's to say; with every write taken, a cup never printed small is not.
    SaleModel open(false), known(false);
    for (const char* e : {"add S", "refused", "size M"})
        ASSERT_TRUE(open.apply(QString::fromLatin1(e))) << e;
    for (const char* e : {"add S", "size M"})
        ASSERT_TRUE(known.apply(QString::fromLatin1(e))) << e;
    EXPECT_TRUE(open.linesPapersMayList().contains(QStringLiteral("S x 1")));
    EXPECT_TRUE(open.linesPapersMayList().contains(QStringLiteral("M x 1")));
    EXPECT_FALSE(known.linesPapersMayList().contains(QStringLiteral("S x 1")));
}

TEST(WalkRules, AFormOfTwoPagesIsReadWhole)
{
    // The first page goes on to the next one; the second holds the rest and the totals.
    const QString first = QStringLiteral("     115/12/15  09:00 機:0001-00053\n品號/品名----------數量-單價--小計-\n"
                                         "%1                 1   36    36T\n  品1\n-----------------------------------\n"
                                         "       %2\nCO:\n\x0c")
                              .arg(kA, InvoicePapers::kContinued);
    const QString whole = first + form(0, 112) + QStringLiteral("\x0c");
    Expected e = customer();
    e.storedLines = {QStringLiteral("%1 x 1").arg(kA), QStringLiteral("%1 x 1").arg(kA), QStringLiteral("%1 x 2").arg(kB)};
    e.stored = QStringList(3, QString());
    e.amounts = {36, 36, 40};
    e.storedGoods = 112;
    QString rest;
    const QStringList forms = splitForms(whole + QStringLiteral("partly"), &rest);
    ASSERT_EQ(forms.size(), 1);
    EXPECT_EQ(rest, QStringLiteral("partly"));
    EXPECT_TRUE(checkForm({readForm(forms.first(), kCodes)}, e, 0).isEmpty())
        << checkForm({readForm(forms.first(), kCodes)}, e, 0).join('\n').toStdString();
    // Its last page alone lacks the first page's line.
    EXPECT_FALSE(checkForm({readForm(form(0, 112), kCodes)}, e, 0).isEmpty());
    // A first page still waiting for the next one is no form yet.
    EXPECT_TRUE(splitForms(first, &rest).isEmpty());
    EXPECT_EQ(rest, first.chopped(1));
}

TEST(WalkRules, AFormsNumbersAreItsPrintedOnesAndGoUnderTheRollsRule)
{
    // A form of two pages: the first page's foot carries its number after "CO:" (empty on a form
    // that takes no number), the last page its totals and, numbered, its own.
    const auto twoPages = [](const QString& firstNo, const QString& lastNo) {
        return QStringLiteral("     115/12/15  09:00 機:0001-00053\n品號/品名----------數量-單價--小計-\n"
                              "%1                 1   36    36T\n  品1\n-----------------------------------\n"
                              "       %2\nCO:%3\n\x0c")
                   .arg(kA, InvoicePapers::kContinued, firstNo) +
               form(0, 112, lastNo) + QStringLiteral("\x0c");
    };
    const auto counts = [](const QMap<QString, QStringList>& onForms) {
        QMap<QString, int> on;
        for (auto it = onForms.cbegin(); it != onForms.cend(); ++it)
            on[it.key()] = int(it.value().size());
        return on;
    };
    const QString unnumbered = twoPages(QString(), QString()), numbered = twoPages(rollNumber(100), rollNumber(101));
    EXPECT_TRUE(formsByNumber(unnumbered).isEmpty()) << "the empty CO: of an unnumbered form is no number";
    // Each number with the whole form it is on (its pages joined).
    const QMap<QString, QStringList> sound = formsByNumber(numbered);
    EXPECT_EQ(sound.keys(), (QStringList{rollNumber(100), rollNumber(101)}));
    for (const QStringList& texts : sound)
        EXPECT_TRUE(texts.size() == 1 && texts.first().contains(QStringLiteral("CO:") + rollNumber(100)) &&
                    texts.first().contains(QStringLiteral("找零:")))
            << texts.join('\n').toStdString();
    // A form still being printed carries the numbers printed so far.
    EXPECT_EQ(formsByNumber(numbered.left(numbered.indexOf(QLatin1Char('\x0c')) + 1) + QStringLiteral("partly"))
                  .keys(),
              QStringList{rollNumber(100)});
    const struct {
        const char* what;
        QString printed;
        int next;  // the roll's next number after the forms
        bool sound;
    } cases[] = {
        {"an unnumbered form, the roll untouched", unnumbered + unnumbered, 100, true},
        {"a numbered form of two pages", numbered, 102, true},
        {"an unnumbered form beside a numbered one", unnumbered + numbered, 102, true},
        {"a page of a numbered form without its number", twoPages(QString(), rollNumber(101)), 102, false},
        {"a form printed twice", numbered + numbered, 102, false},
        {"a form numbered beyond the roll", numbered, 101, false},
    };
    for (const auto& c : cases) {
        const QMap<QString, QStringList> onForms = formsByNumber(c.printed);
        const QStringList f = checkNumbers(counts(onForms), 100, c.next, {}, false, onForms);
        EXPECT_EQ(f.isEmpty(), c.sound) << c.what << ": " << f.join('\n').toStdString();
    }
    // A fault of a number shows the paper it is on.
    const QMap<QString, QStringList> beyond = formsByNumber(numbered);
    const QStringList f = checkNumbers(counts(beyond), 100, 101, {}, false, beyond);
    ASSERT_EQ(f.size(), 1);
    EXPECT_TRUE(f.first().contains(rollNumber(101)) && f.first().contains(QStringLiteral("找零:")))
        << f.first().toStdString();
}

namespace {

// A kitchen ticket as the roll prints it between two papers, and a label as the label printer
// gets it.
QString ticket(const QString& seq, const QStringList& lines)
{
    QString t = QStringLiteral("\x1b@\x1bz\x01\n115/12/15 %1  09:00\r\n()   桌號:\r\n機:0001 收銀:001   頁:00\r\n\r\n").arg(seq);
    for (const QString& l : lines)
        t += l + QLatin1Char('\n');
    return t + QStringLiteral("------------------------\r\n\x0c\r\n");
}
QString label(const QString& pickup, int count, int number, const QString& name)
{
    return QStringLiteral("CLS\rTEXT  7,17,\"TST24.BF2\",0,1,1,\"店-內用\"\rTEXT  7,42,\"TST24.BF2\",0,1,1,\"12/15 09:00 "
                          "%2/%3牌號:%1\"\rTEXT  7,67,\"TST24.BF2\",0,1,2,\"%4$40\"\rPRINT 1,1\r")
        .arg(pickup)
        .arg(count)
        .arg(number)
        .arg(name);
}

}  // namespace

TEST(WalkRules, EachStoredSalesTicketAndLabelsArePrintedOnce)
{
    const QString paper = item(kA, 1, 36) + end(36, rollNumber(100));
    QString text = paper + ticket(QStringLiteral("00007"), {QStringLiteral("1  紅茶(大杯)  (珍珠)"), QStringLiteral("2  品1")});
    const QList<Ticket> tickets = takeTickets(&text);
    EXPECT_EQ(text, paper) << "the papers are what is left";
    const QStringList lines{QStringLiteral("1  紅茶(大杯)"), QStringLiteral("2  品1")};
    EXPECT_TRUE(checkTicket(tickets, QStringLiteral("00007"), lines).isEmpty())
        << checkTicket(tickets, QStringLiteral("00007"), lines).join('\n').toStdString();
    const struct {
        const char* what;
        QList<Ticket> tickets;
        QStringList lines;
    } tickets_[] = {
        {"no ticket", {}, lines},
        {"two tickets", tickets + tickets, lines},
        {"another line", tickets, {QStringLiteral("1  紅茶(大杯)")}},
        {"a ticket owed none", tickets, {}},
    };
    for (const auto& c : tickets_)
        EXPECT_FALSE(checkTicket(c.tickets, QStringLiteral("00007"), c.lines).isEmpty()) << c.what;

    const QStringList cups{QStringLiteral("紅茶(大杯)"), QStringLiteral("品1")};
    const QString both = label(QStringLiteral("0007"), 2, 1, cups[0]) + label(QStringLiteral("0007"), 2, 2, cups[1]);
    const QString other = label(QStringLiteral("0008"), 1, 1, cups[1]);
    EXPECT_TRUE(checkLabels(readLabels(both + other), QStringLiteral("0007"), cups).isEmpty())
        << checkLabels(readLabels(both + other), QStringLiteral("0007"), cups).join('\n').toStdString();
    const struct {
        const char* what;
        QString text;
        int repeats;
    } labels_[] = {
        {"a label missing", label(QStringLiteral("0007"), 2, 1, cups[0]), 0},
        {"a label twice", both + label(QStringLiteral("0007"), 2, 2, cups[1]), 0},
        {"another cup", label(QStringLiteral("0007"), 2, 1, cups[0]) + label(QStringLiteral("0007"), 2, 2, cups[0]), 0},
        {"another count", label(QStringLiteral("0007"), 3, 1, cups[0]) + label(QStringLiteral("0007"), 3, 2, cups[1]), 0},
        {"two repeats where one may come", both + both, 1},
    };
    for (const auto& c : labels_)
        EXPECT_FALSE(checkLabels(readLabels(c.text), QStringLiteral("0007"), cups, c.repeats).isEmpty()) << c.what;
    EXPECT_TRUE(checkLabels(readLabels(both + label(QStringLiteral("0007"), 2, 2, cups[1])), QStringLiteral("0007"),
                            cups, 1)
                    .isEmpty())
        << "the one a stop had in flight";
}

TEST(WalkRules, CardPricesWithNoMemberAreRefusedAtTheSettleThroughARefusedWriteToo)
{
    // The settle checks the card prices against the member before it writes: a write of the
    // sale's lines refused while they were keyed leaves the amounts to the till, not that check.
    struct Case {
        const char* name;
        QStringList events;
        bool refused;
        bool lineByLine = false;
    };
    const QList<Case> cases{
        {"card prices, no member", {"add 4710001000001", "card"}, true},
        {"keyed while the disk refused", {"add 4710001000001", "refused", "card", "disk-back"}, true},
        {"every table refused", {"refused all", "add 4710001000001", "card", "card-read X9", "disk-back"}, true},
        {"a member found afterwards", {"add 4710001000001", "refused", "card", "disk-back", "member Y1"}, false},
        {"card prices pressed twice", {"add 4710001000001", "refused", "card", "card"}, false},
        // On the line-by-line paper a printed line keeps the card prices off; where a refused
        // write left the lines to the till, they are on as the till took them.
        {"over a printed line", {"add 4710001000001", "add 4710001000002", "card"}, false, true},
        {"taken by the till over lines a refused write left it",
         {"add 4710001000001", "add 4710001000002", "refused", "card-on Y", "disk-back"}, true, true},
        {"refused by the till there", {"add 4710001000001", "add 4710001000002", "refused", "card-on N"}, false, true},
    };
    for (const Case& c : cases) {
        SaleModel m(c.lineByLine);
        for (const QString& e : c.events)
            ASSERT_TRUE(m.apply(e)) << c.name << ": " << e.toStdString();
        EXPECT_EQ(m.settleRefusal(), c.refused ? QStringLiteral("ERR2_<貸放>資料異常") : QString()) << c.name;
    }
}

TEST(WalkRules, AnInquiryOverASaleBegunWithNoLineTakesItsCardAndLeavesItsKind)
{
    // The disk refused the sale's every line: the till's sale is begun with none, its kind the
    // cashier's; the card read into it goes, the kind stays for the sale's first item.
    SaleModel m(true);
    for (const char* e : {"refused all", "add L", "kind list 2", "card-read Y1", "disk-back", "lines-none", "inquiry"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(e))) << e;
    EXPECT_TRUE(m.cardMember().isEmpty());
    EXPECT_EQ(m.kind.kind, QStringLiteral("2"));
    EXPECT_FALSE(m.open());
}

TEST(WalkRules, NoSaleBeginsOverAnEndedSalesLinesWhileEveryTableRefuses)
{
    // The settled sale's lines stay in the scratch until the next sale empties it: while every
    // table refuses, an item begins no sale; with the disk back the next item begins the sale.
    SaleModel m(false);
    for (const char* e : {"add 4710001000001", "end settled", "refused all", "add 4710001000002", "qty 3"})
        ASSERT_TRUE(m.apply(QString::fromLatin1(e))) << e;
    EXPECT_FALSE(m.open());
    ASSERT_TRUE(m.apply(QStringLiteral("disk-back")));
    ASSERT_TRUE(m.apply(QStringLiteral("add 4710001000002")));
    EXPECT_TRUE(m.open());
    ASSERT_EQ(m.lines().size(), 1);
    EXPECT_EQ(m.lines().first().qty, 1);
    // Only every table's refusal keeps them: refused paper rows let the sale begin.
    SaleModel paper(false);
    for (const char* e : {"add 4710001000001", "end settled", "refused", "add 4710001000002"})
        ASSERT_TRUE(paper.apply(QString::fromLatin1(e))) << e;
    EXPECT_TRUE(paper.open());
    // Nor does the order inquiry empty them then: the member keyed over them stays.
    SaleModel inquiry(false);
    for (const char* e : {"add 4710001000001", "end settled", "refused all", "member Y1", "inquiry"})
        ASSERT_TRUE(inquiry.apply(QString::fromLatin1(e))) << e;
    EXPECT_EQ(inquiry.kind.member, QStringLiteral("Y1"));
    ASSERT_TRUE(inquiry.apply(QStringLiteral("disk-back")));
    ASSERT_TRUE(inquiry.apply(QStringLiteral("inquiry")));
    EXPECT_TRUE(inquiry.kind.member.isEmpty());
}
