// The rules the walk checks after every key and every sale that ends, on the papers and the
// stored rows, against its own model of what was keyed.
#include "tests/walk/SaleWalk.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "reports/CashReport.h"
#include "reports/ShiftHandover.h"
#include "sale/ShetRules.h"
#include "tests/support/InvoicePapers.h"
#include "tests/walk/StopChecks.h"

#include <QSqlQuery>
#include <QTest>

#include <cstdio>

namespace {

qint64 whole(const QVariant& v) { return qRound64(v.toString().trimmed().toDouble()); }

struct StoredLine {
    QString code, number;
    int qty = 0;
    qint64 amount = 0;
};

// The sale's tables: a voucher's are the income and expense pair.
QString mainTable(bool voucher) { return voucher ? QStringLiteral("LOC_MAIN_V") : QStringLiteral("LOC_MAIN"); }
QString mastTable(bool voucher) { return voucher ? QStringLiteral("LOC_MAST_V") : QStringLiteral("LOC_MAST"); }

QList<StoredLine> storedLines(QSqlDatabase db, const QString& salNo, bool voucher)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT BAR_CODE, SAL_QTY, AMT, CO_NAME FROM %1 WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS "
                             "INTEGER)")
                  .arg(mastTable(voucher)));
    q.addBindValue(salNo);
    q.exec();
    QList<StoredLine> r;
    while (q.next())
        r << StoredLine{q.value(0).toString().trimmed(), q.value(3).toString().trimmed(), int(whole(q.value(1))),
                        whole(q.value(2))};
    return r;
}

qint64 storedPaid(QSqlDatabase db, const QString& salNo, bool voucher)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CASH, VISA, PDCSHET, GIVE, DISROL, CHANGE FROM %1 WHERE SAL_NO = ?")
                  .arg(mainTable(voucher)));
    q.addBindValue(salNo);
    if (!q.exec() || !q.next())
        return 0;
    return whole(q.value(0)) + whole(q.value(1)) + whole(q.value(2)) + whole(q.value(3)) + whole(q.value(4)) -
           whole(q.value(5));
}

qint64 storedTender(QSqlDatabase db, const QString& salNo, const char* column)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT %1 FROM LOC_MAIN WHERE SAL_NO = ?").arg(QLatin1String(column)));
    q.addBindValue(salNo);
    return q.exec() && q.next() ? whole(q.value(0)) : 0;
}

}  // namespace

void SaleWalk::fail(const QString& rule, const QString& what) { m_failures << rule + QStringLiteral(": ") + what; }

// A fault of what is kept over the sales (the roll, the stored numbers) is said once.
void SaleWalk::failOnce(const QString& rule, const QString& what)
{
    if (!m_told.contains(what)) {
        m_told << what;
        fail(rule, what);
    }
}

QString SaleWalk::receiptText()
{
    w->Timer_PrinTimer();
    QString text = InvoicePapers::take(file("LPT1_DOC.TXT"));
    m_tickets << PaperChecks::takeTickets(&text);
    return text;
}

void SaleWalk::owedKitchen(const QString& salNo, QStringList* ticket, QStringList* cups)
{
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT m.SAL_QTY, p.INV_NAME, p.LAST_SAL FROM LOC_MAST m LEFT JOIN LOC_PDC p ON "
                             "p.PDC_NO = m.PDC_NO WHERE m.SAL_NO = ? ORDER BY CAST(m.ORD_NO AS INTEGER)"));
    q.addBindValue(salNo);
    q.exec();
    while (q.next()) {
        const qint64 qty = whole(q.value(0));
        const QString name = q.value(1).toString().trimmed();
        if (q.value(2).toString().trimmed() == QLatin1String("0"))
            *ticket << QStringLiteral("%1  %2").arg(qty).arg(name);
        for (qint64 i = 0; i < qty; ++i)
            *cups << name;
    }
}

void SaleWalk::checkKitchen(const QString& salNo, int labelRepeats)
{
    QStringList ticket, cups;
    owedKitchen(salNo, &ticket, &cups);
    const QString seq = salNo.right(5), pickup = salNo.right(4);
    for (const QString& f : PaperChecks::checkTicket(m_tickets, seq, ticket))
        fail(QStringLiteral("ticket"), f);
    // The label job's bytes are on their way to the printer: wait, bounded, for the sale's cups.
    const auto labelled = [&] {
        const QList<PaperChecks::Label> labels = labelsSoFar();
        return std::count_if(labels.begin(), labels.end(), [&](const PaperChecks::Label& l) {
                   return l.pickup == pickup;
               }) >= cups.size();
    };
    if (!cups.isEmpty() && !labelled())
        (void)QTest::qWaitFor(labelled, 5000);
    const QList<PaperChecks::Label> labels = labelsSoFar();
    const QStringList broken = PaperChecks::checkLabels(labels, pickup, cups, labelRepeats);
    if (broken.isEmpty())
        return;
    // The pickup numbers the last labels came under (and how many each) say where a sale's
    // labels went instead.
    QStringList last;
    for (qsizetype i = labels.size() - 1, n = 1; i >= 0 && last.size() < 6; --i, ++n)
        if (i == 0 || labels.at(i - 1).pickup != labels.at(i).pickup) {
            last.prepend(QStringLiteral("%1 x%2").arg(labels.at(i).pickup).arg(n));
            n = 0;
        }
    for (const QString& f : broken)
        fail(QStringLiteral("labels"), f + QStringLiteral(" (the last labels came under %1)")
                                               .arg(last.isEmpty() ? QStringLiteral("none") : last.join(QLatin1Char(' '))));
}

QString SaleWalk::secondText()
{
    // The forms wait in their queue until the second printer's drain sends them to its port file.
    const auto waiting = [] {
        QSqlQuery q(DM->Tmp_Database());
        return q.exec(QStringLiteral("SELECT COUNT(*) FROM Prn_Data3")) && q.next() && q.value(0).toInt() > 0;
    };
    // (The stop walk's parent has no screen of its own: its child's timers drained them.)
    for (int i = 0; w && DM && i < 50 && waiting(); ++i)
        w->Timer_Prin3Timer();
    return InvoicePapers::take(file("LPT2_DOC.TXT"));
}

void SaleWalk::checkEnd(End end)
{
    checkLines(end);
    checkPapers(end);
    checkRoll();
    checkPayments(end);
    if (end == End::Settled && !m_before.voucher())
        checkKitchen(m_saleNo.right(9));
}

// The open sale's lines (or the stored ones of a settled sale) as the model has them: codes and
// quantities always, amounts where they follow plainly.
void SaleWalk::checkLines(End end)
{
    const SaleModel& m = m_before;
    QStringList product, expected = m.ownLines(), kinds;
    QList<qint64> amounts;
    if (end == End::Settled) {
        for (const StoredLine& l : storedLines(db(), m_saleNo.right(9), m.voucher())) {
            product << QStringLiteral("%1 x %2").arg(l.code).arg(l.qty);
            amounts << l.amount;
        }
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT TAX_KIND FROM %1 WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS INTEGER)")
                      .arg(mastTable(m.voucher())));
        q.addBindValue(m_saleNo.right(9));
        q.exec();
        while (q.next())
            kinds << q.value(0).toString().trimmed();
    } else if (end == End::None) {
        QSqlQuery q(DM->Tmp_Database());
        q.exec("SELECT Bar_Code, Sal_Qty, Amt, Tax_Kind FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
        while (q.next()) {
            product << QStringLiteral("%1 x %2").arg(q.value(0).toString().trimmed()).arg(whole(q.value(1)));
            amounts << whole(q.value(2));
            kinds << q.value(3).toString().trimmed();
        }
        // A settled sale still on the screen is checked at its settle.
        if (Sal_New == 1 && !m.open())
            return;
    } else {
        return;
    }
    // The member the sale is keyed for (a held order keeps him).
    if (end == End::None && m.open() && w->Edit13->text().trimmed() != m.kind.member)
        fail(QStringLiteral("model"), QStringLiteral("the sale's member is \"%1\", the model's \"%2\"")
                                          .arg(w->Edit13->text().trimmed(), m.kind.member));
    if (product != expected) {
        fail(QStringLiteral("model"), QStringLiteral("the sale's lines are [%1], the model's [%2]")
                                          .arg(product.join(QStringLiteral(", ")), expected.join(QStringLiteral(", "))));
        return;
    }
    // Each line is stored under the tax kind of its product as it now stands: a cup changed to a
    // size of another kind goes with its new size, on the open sale's rows and the stored ones.
    QStringList wantKinds;
    for (const SaleModel::Line& l : m.lines())
        wantKinds << WalkProducts::taxKind(l.code);
    if (m.linesKnown() && kinds != wantKinds)
        fail(QStringLiteral("model"), QStringLiteral("the lines' tax kinds are [%1], the model's [%2]")
                                          .arg(kinds.join(QStringLiteral(", ")), wantKinds.join(QStringLiteral(", "))));
    if (!m.amountsPlain())
        return;
    QStringList got, want;
    bool differ = false;
    for (int i = 0; i < amounts.size(); ++i) {
        const qint64 a = m.amountOf(i);
        got << QString::number(amounts[i]);
        want << (a < 0 ? QStringLiteral("?") : QString::number(a));
        differ |= a >= 0 && a != amounts[i];
    }
    if (differ)
        fail(QStringLiteral("model"), QStringLiteral("the lines' amounts are [%1], the model's [%2]")
                                          .arg(got.join(QStringLiteral(", ")), want.join(QStringLiteral(", "))));
    if (end == End::None && m.open() && productDue() != m.due())
        fail(QStringLiteral("model"), QStringLiteral("the screen's due is %1, the model's %2").arg(productDue()).arg(m.due()));
}

void SaleWalk::checkPapers(End end)
{
    using namespace PaperChecks;
    const QString text = m_receiptRest + receiptText();
    const QStringList papers = InvoicePapers::split(text, &m_receiptRest);
    // The second printer's forms, each ended by its form feed.
    const QStringList secondPapers = splitForms(m_secondRest + secondText(), &m_secondRest);
    QList<Form> forms;
    for (const QString& t : secondPapers) {
        forms << readForm(t, everyCode());
        for (const QString& n : forms.last().numbers)
            if (!n.isEmpty())
                ++m_onPapers[n];
    }
    if (m_trace)
        std::printf("---- sale %d %s [%s]\n%s\n---- rest: %s\n---- second: %s\n", m_sale, qPrintable(m_saleNo),
                    qPrintable(m_roads.join(", ")), qPrintable(papers.join("\n<page end>\n")),
                    qPrintable(m_receiptRest), qPrintable(secondPapers.join("\n<page end>\n")));

    const SaleModel& s = m_before;
    const bool settled = end == End::Settled;
    const QList<StoredLine> stored = settled ? storedLines(db(), m_saleNo.right(9), s.voucher()) : QList<StoredLine>();
    qint64 storedGoods = 0;
    Expected e;
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const StoredLine& l = stored.at(i);
        e.lines << QStringLiteral("%1 x %2").arg(s.rollCode(int(i), int(stored.size()), l.code)).arg(l.qty);
        e.storedLines << QStringLiteral("%1 x %2").arg(l.code).arg(l.qty);
        e.stored << l.number;
        e.amounts << l.amount;
        storedGoods += l.amount;
    }
    // What he paid: the model's due, or where a split is left open what was stored as paid.
    const qint64 paid = s.amountsPlain() ? s.due() : storedPaid(db(), m_saleNo.right(9), s.voucher());
    // A voucher prints no invoice, whatever the switch and the kind.
    const KindRules::Printer printer = settled && !s.voucher() ? s.kind.printer(paid) : KindRules::Printer::None;

    // The sale's own paper is the last one ended as interrupted: it lists every line the model
    // put on it. An earlier one is a head kept for the next sale (after a hold, a sign-off), ended
    // when this sale started.
    const bool endsInterrupted = s.paperOpen() && !(settled && printer == KindRules::Printer::Roll);
    qsizetype ownInterrupted = -1;
    for (qsizetype i = 0; i < papers.size(); ++i)
        if (papers.at(i).contains(InvoicePapers::kInterrupted))
            ownInterrupted = i;
    QList<Paper> own;
    for (qsizetype i = 0; i < papers.size(); ++i) {
        const Paper p = read(papers.at(i), everyCode());
        for (const QString& n : p.numbers)
            if (!n.isEmpty())
                ++m_onPapers[n];
        if (p.interrupted) {
            const QStringList mustList = i == ownInterrupted && endsInterrupted ? s.printedLines() : QStringList();
            for (const QString& f : checkInterrupted(p, s.paperLines() + s.history(), mustList))
                fail(QStringLiteral("3"), f);
        } else if (!p.numbers.isEmpty()) {
            own << p;
        }
    }
    if (!settled) {
        if (!own.isEmpty())
            fail("1", QStringLiteral("a sale that was not paid ended a paper as an invoice:\n") + own.first().text);
        if (!forms.isEmpty())
            fail("1", QStringLiteral("a sale that was not paid was handed a form:\n") + forms.first().text);
        return;
    }
    QStringList distinct;
    for (const QString& n : e.stored)
        if (!distinct.contains(n))
            distinct << n;
    if (printer == KindRules::Printer::Roll) {
        // Where a refused write left the lines to the till, whether a cup reached the paper
        // before its size changed is the till's to say: its paper may list the lines as stored.
        if (!s.linesKnown() && !own.isEmpty()) {
            QList<QStringList> choices;
            for (qsizetype i = 0; i < stored.size(); ++i) {
                QStringList c;
                for (const QString& code : s.listedCodes(int(i), int(stored.size()), stored.at(i).code))
                    c << QStringLiteral("%1 x %2").arg(code).arg(stored.at(i).qty);
                choices << c;
            }
            if (StopChecks::listedAsChosen(own.first().lines(), choices))
                e.lines = own.first().lines();
        }
        e.goods = s.amountsPlain() ? s.goods() : -1;
        e.due = paid;
        e.storedGoods = storedGoods;
        e.surcharge = s.surcharge();
        e.taxSums = m_station == Station::LineByLineTaxSums;
        e.taxed = s.taxable();
        e.taxFree = s.taxFree();
        for (const QString& f : checkOwn(own, e))
            fail(QStringLiteral("1"), f);
        if (!forms.isEmpty())
            fail("1", QStringLiteral("a customer handed his invoice on the roll was handed a form too:\n") +
                          forms.first().text);
        return;
    }
    if (!own.isEmpty())
        fail("1", QStringLiteral("a sale whose invoice is not printed on the roll (switch %1, kind %2) was handed an "
                                 "invoice:\n%3")
                      .arg(s.kind.sw, s.kind.kind, own.first().text));
    if (printer == KindRules::Printer::Second) {
        e.storedGoods = storedGoods;
        for (const QString& f : checkForm(forms, e, storedTender(db(), m_saleNo.right(9), "PDCSHET")))
            fail(QStringLiteral("1"), f);
        return;
    }
    if (!forms.isEmpty())
        fail("1", QStringLiteral("a sale with no printed invoice (switch %1, kind %2) was handed a form:\n%3")
                      .arg(s.kind.sw, s.kind.kind, forms.first().text));
    if (s.voucher() && scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = ?", {m_saleNo.right(9)}).toInt() != 0)
        fail("1", QStringLiteral("a voucher was stored as a sale"));
    if (!(distinct.isEmpty() || (distinct.size() == 1 && distinct.first().isEmpty())))
        fail("1", QStringLiteral("a sale with no printed invoice (switch %1, kind %2, due %3) stored with number %4")
                      .arg(s.kind.sw, s.kind.kind)
                      .arg(paid)
                      .arg(e.stored.join(',')));
}

void SaleWalk::checkRoll()
{
    // Rule 2: each number on one paper and one sale; the numbers taken are the ones on papers,
    // and those the paper still open holds (its page's, and the next page's taken ahead).
    QMap<QString, int> on = m_onPapers;
    const QStringList onOpenPaper = InvoicePapers::coNumbers(m_receiptRest);
    for (const QString& n : onOpenPaper)
        ++on[n];
    const int next = PaperChecks::rollIndex(scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed());
    // The numbers the open sale's lines carry go on its paper at its page ends.
    const QStringList holds = InvoicePapers::openLineNumbers(DM->Tmp_Database());
    for (const QString& f : PaperChecks::checkNumbers(on, m_rollStart, next, holds, !m_receiptRest.isEmpty()))
        failOnce(QStringLiteral("2"), f);
    QSqlQuery q(db());
    q.exec("SELECT CO_NAME, COUNT(DISTINCT SAL_NO) FROM LOC_MAST WHERE CO_NAME <> '' GROUP BY CO_NAME "
           "HAVING COUNT(DISTINCT SAL_NO) > 1");
    while (q.next())
        failOnce("2", QStringLiteral("number %1 stored with %2 sales").arg(q.value(0).toString()).arg(q.value(1).toInt()));
}

void SaleWalk::checkPayments(End end)
{
    if (end != End::Settled)
        return;
    // Rule 4: the tenders stored less the change are what the model says was due.
    QSqlQuery q(db());
    q.prepare(QStringLiteral("SELECT CASH, VISA, PDCSHET, GIVE, DISROL, CHANGE FROM %1 WHERE SAL_NO = ?")
                  .arg(mainTable(m_before.voucher())));
    q.addBindValue(m_saleNo.right(9));
    if (!q.exec() || !q.next()) {
        fail("4", QStringLiteral("the paid sale is not stored in %1").arg(mainTable(m_before.voucher())));
        return;
    }
    PaperChecks::Payment p;
    p.cash = whole(q.value(0));
    p.card = whole(q.value(1));
    p.storedValue = whole(q.value(2));
    p.vouchers = whole(q.value(3)) + whole(q.value(4));
    p.change = whole(q.value(5));
    // Where the model leaves a split open it has no due to compare.
    if (m_before.amountsPlain())
        for (const QString& f : PaperChecks::checkPayment(p, m_before.due()))
            fail(QStringLiteral("4"), f);
    // Each charge of a device is stored with one sale.
    const int visaSales = scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE VISA <> '0' AND VISA <> ''").toInt();
    const int cardSales = scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE PDCSHET <> '0' AND PDCSHET <> ''").toInt();
    for (const QString& f : PaperChecks::checkCharges(visaSales, m_paidTerminal, cardSales, m_paidCard))
        fail(QStringLiteral("4"), f);
}

void SaleWalk::checkHandover()
{
    // Rule 5: the shift report at the sign-off against the stored rows and its own ranges.
    CashReport::Input in;
    in.answer = 1;
    in.salDate = Sign_Date;
    in.mchNo = Sign_Mch;
    in.classNo = Sign_Class;
    in.manCode = Sign_Man;
    const auto set = ShetRules::firstPrinterSet(QStringLiteral("1"), 0);
    in.printer = {QStringLiteral("1"), set->init2, set->cut, QDateTime(QDate(2026, 12, 15), QTime(21, 0))};
    const ReportLines r = CashReport::build(db(), DM->Tmp_Database(), ShiftHandover::kind(), in);
    // The report keeps its invoice ranges in the scratch database: while the disk refuses
    // writes it is refused too, and asked again once the disk is back.
    m_handoverOwed = !r.error.isEmpty() && m_model.refusing();
    if (!r.error.isEmpty()) {
        if (!m_handoverOwed)
            fail("5", QStringLiteral("the handover report failed: ") + r.error);
        return;
    }
    QString text = Text950::decode(r.printed());
    text.remove(QChar(0));
    if (m_trace)
        std::printf("---- handover\n%s\n", qPrintable(text));
    const int sales = scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt();
    qint64 amount = 0;
    QSqlQuery q(db());
    q.exec("SELECT CASH, VISA, PDCSHET, GIVE, DISROL, CHANGE FROM LOC_MAIN");
    while (q.next())
        amount += whole(q.value(0)) + whole(q.value(1)) + whole(q.value(2)) + whole(q.value(3)) + whole(q.value(4)) -
                  whole(q.value(5));
    QStringList numbers;
    q.exec("SELECT DISTINCT B.CO_NAME FROM LOC_MAST B JOIN LOC_MAIN A ON A.SAL_DATE = B.SAL_DATE AND A.SAL_NO = "
           "B.SAL_NO WHERE A.CO_CODE = 'Y' AND A.INV3_SW = '7' AND B.CO_NAME <> ''");
    while (q.next())
        numbers << q.value(0).toString().trimmed();
    for (const QString& f : PaperChecks::checkHandover(PaperChecks::readHandover(text), sales, amount, numbers))
        fail(QStringLiteral("5"), f);
}
