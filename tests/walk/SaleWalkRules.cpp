// The rules the walk checks after every sale that ends, on the papers and the stored rows.
#include "tests/walk/SaleWalk.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "reports/CashReport.h"
#include "reports/ShiftHandover.h"
#include "sale/ShetRules.h"
#include "tests/support/InvoicePapers.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <cstdio>

namespace {

qint64 whole(const QVariant& v) { return qRound64(v.toString().trimmed().toDouble()); }
int rollIndex(const QString& number) { return number.mid(2).toInt(); }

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
    return InvoicePapers::take(file("LPT1_DOC.TXT"));
}

void SaleWalk::checkEnd(End end)
{
    checkPapers(end);
    checkRoll();
    checkPayments(end);
}

void SaleWalk::checkPapers(End end)
{
    using namespace InvoicePapers;
    const bool trace = qgetenv("POS_WALK_TRACE") == "1";
    const QString text = m_receiptRest + receiptText();
    const QStringList papers = split(text, &m_receiptRest);
    // The second printer's forms: numbers only.
    const QString second = take(file("LPT2_DOC.TXT"));
    for (const QString& n : coNumbers(second))
        ++m_onPapers[n];
    if (trace)
        std::printf("---- sale %d %s [%s]\n%s\n---- rest: %s\n---- second: %s\n", m_sale, qPrintable(m_saleNo),
                    qPrintable(m_roads.join(", ")), qPrintable(papers.join("\n<page end>\n")),
                    qPrintable(m_receiptRest), qPrintable(second));

    const Snapshot& s = m_beforeEnd;
    const qint64 paid = qRound64(s.due.toDouble());
    const bool settled = end == End::Settled;
    // The settle takes kind "0" as the station's "7".
    const bool invoice = settled && s.edit3 == QLatin1String("Y") &&
                         (s.kind == QLatin1String("7") || s.kind == QLatin1String("0")) && paid > 0;
    const bool onSecond = settled && s.edit3 == QLatin1String("Y") && s.kind == QLatin1String("8") && paid > 0;

    QStringList own;  // papers ended as an invoice (not interrupted)
    for (const QString& p : papers) {
        const QStringList numbers = coNumbers(p);
        for (const QString& n : numbers)
            if (!n.isEmpty())
                ++m_onPapers[n];
        if (p.contains(kInterrupted)) {
            // Rule 3: only items of the sale that ended it.
            int items = 0;
            for (const QString& c : everyCode()) {
                items += printed(p, c);
                if (printed(p, c) > 0 && !m_codesKeyed.contains(c))
                    fail("3", QStringLiteral("an interrupted paper lists item %1 of another sale:\n%2").arg(c, p));
            }
            // A number for each page; none only for a head whose items were all deleted, which
            // gave its number back to the roll.
            const int pages = int(p.count(kContinued)) + 1;
            if (numbers.size() != pages || (numbers.first().isEmpty() && items > 0))
                fail("3", QStringLiteral("an interrupted paper with the numbers \"%1\":\n%2").arg(numbers.join(','), p));
        } else if (!numbers.isEmpty()) {
            own << p;
        }
    }

    if (!settled) {
        if (!own.isEmpty())
            fail("1", QStringLiteral("a sale that was not paid ended a paper as an invoice:\n") + own.join('\n'));
        return;
    }
    // The stored lines of the sale.
    QSqlQuery q(db());
    q.prepare("SELECT BAR_CODE, CO_NAME FROM LOC_MAST WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS INTEGER)");
    q.addBindValue(m_saleNo.right(9));
    q.exec();
    QStringList bars, stored;
    while (q.next()) {
        bars << q.value(0).toString().trimmed();
        stored << q.value(1).toString().trimmed();
    }
    if (bars.size() != s.lines.size())
        fail("1", QStringLiteral("%1 lines stored of the %2 keyed").arg(bars.size()).arg(s.lines.size()));
    ++m_shiftSales;
    m_shiftAmount += paid;

    QStringList distinct;
    for (const QString& n : stored)
        if (!distinct.contains(n))
            distinct << n;
    if (invoice) {
        const QString paper = own.join('\n');
        if (own.isEmpty()) {
            fail("1", QStringLiteral("a paid customer was handed no invoice of his own"));
        } else {
            for (const QString& b : QSet<QString>(bars.begin(), bars.end()))
                if (printed(paper, b) != int(bars.count(b)))
                    fail("1", QStringLiteral("item %1 printed %2 times for %3 lines:\n%4")
                                  .arg(b)
                                  .arg(printed(paper, b))
                                  .arg(bars.count(b))
                                  .arg(paper));
            for (const QString& c : everyCode())
                if (!bars.contains(c) && printed(paper, c) > 0)
                    fail("1", QStringLiteral("his invoice lists item %1 he did not buy:\n%2").arg(c, paper));
            if (coNumbers(paper) != distinct || distinct.contains(QString()))
                fail("1", QStringLiteral("his invoice has the numbers %1, his lines are stored with %2:\n%3")
                              .arg(coNumbers(paper).join(','), stored.join(','), paper));
            // The items' amounts as printed add up to the goods' total printed: no line changed
            // after it went onto the paper.
            const QStringList rows = paper.split('\n');
            qint64 items = 0;
            for (qsizetype i = 0; i + 1 < rows.size(); ++i)
                for (const QString& c : everyCode())
                    if (rows.at(i).startsWith(c + QLatin1Char(' '))) {
                        const QRegularExpressionMatch m =
                            QRegularExpression(QStringLiteral("(-?\\d+)\\D?\\s*$")).match(rows.at(i + 1));
                        items += m.hasMatch() ? m.captured(1).toLongLong() : 0;
                    }
            const QRegularExpressionMatch goods =
                QRegularExpression(QStringLiteral("銷貨合計:\\s*(-?\\d+)")).match(paper);
            if (!goods.hasMatch() || goods.captured(1).toLongLong() != items)
                fail("1", QStringLiteral("his invoice's items come to %1, its goods' total says %2:\n%3")
                              .arg(items)
                              .arg(goods.captured(1), paper));
            // The total: the goods' total, or after an allowance the amount after it.
            QString total;
            for (const QRegularExpressionMatch& m :
                 QRegularExpression(QStringLiteral("(?:銷貨合計|折後金額):\\s*(-?\\d+)")).globalMatch(paper))
                total = m.captured(1);
            if (total != QString::number(paid))
                fail("1", QStringLiteral("his invoice does not show his total %1:\n%2").arg(paid).arg(paper));
        }
        for (const QString& n : distinct)
            m_shiftNumbers << n;
        return;
    }
    if (!own.isEmpty())
        fail("1", QStringLiteral("a sale whose invoice is not printed here (switch %1, kind %2) was handed an "
                                 "invoice:\n%3")
                      .arg(s.edit3, s.kind, own.join('\n')));
    if (onSecond) {
        if (distinct.size() > 1 || (!distinct.isEmpty() && !distinct.first().isEmpty() &&
                                    !m_onPapers.contains(distinct.first())))
            fail("1", QStringLiteral("a sale printed on the second printer stored with %1").arg(stored.join(',')));
        return;
    }
    if (!(distinct.isEmpty() || (distinct.size() == 1 && distinct.first().isEmpty())))
        fail("1", QStringLiteral("a sale with no printed invoice (switch %1, kind %2, due %3) stored with number %4")
                      .arg(s.edit3, s.kind, s.due, stored.join(',')));
}

void SaleWalk::checkRoll()
{
    // Rule 2: each number on one paper and one sale; the numbers taken are the ones on papers,
    // and the open head's own.
    for (auto it = m_onPapers.cbegin(); it != m_onPapers.cend(); ++it)
        if (it.value() > 1)
            failOnce("2", QStringLiteral("number %1 on %2 papers").arg(it.key()).arg(it.value()));
    const int next = rollIndex(scalar("SELECT INV_USE FROM LOC_WORD").toString().trimmed());
    // The pages of the paper still being printed (a held head's sale goes on under it) carry
    // their numbers already; they count once the paper ends.
    const QStringList onOpenPaper = InvoicePapers::coNumbers(m_receiptRest);
    QStringList missing;
    for (int n = m_rollStart; n < next; ++n) {
        const QString no = QStringLiteral("AB%1").arg(n, 8, 10, QLatin1Char('0'));
        if (!m_onPapers.contains(no) && !onOpenPaper.contains(no))
            missing << no;
    }
    for (auto it = m_onPapers.cbegin(); it != m_onPapers.cend(); ++it)
        if (rollIndex(it.key()) >= next || rollIndex(it.key()) < m_rollStart)
            failOnce("2", QStringLiteral("number %1 on a paper but not taken from the roll").arg(it.key()));
    // The page of the paper still open holds one number taken, printed at its end; a full page
    // holds the next page's number too, taken ahead.
    const int open = m_receiptRest.isEmpty() ? 0 : 1 + (Inv_Next_Taken == 1 ? 1 : 0);
    for (qsizetype i = 0; i + open < missing.size(); ++i)
        failOnce("2", QStringLiteral("number %1 taken but on no paper").arg(missing.at(i)));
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
    // Rule 4: the tenders stored less the change are what was due.
    QSqlQuery q(db());
    q.prepare("SELECT CASH, VISA, PDCSHET, GIVE, DISROL, CHANGE, SAL_AMT, DISCOUNT, DIS_TTT FROM LOC_MAIN "
              "WHERE SAL_NO = ?");
    q.addBindValue(m_saleNo.right(9));
    if (!q.exec() || !q.next()) {
        fail("4", QStringLiteral("the paid sale is not stored"));
        return;
    }
    const qint64 cash = whole(q.value(0)), visa = whole(q.value(1)), card = whole(q.value(2)),
                 give = whole(q.value(3)), disrol = whole(q.value(4)), change = whole(q.value(5));
    const qint64 paid = qRound64(m_beforeEnd.due.toDouble());
    if (cash + visa + card + give + disrol - change != paid)
        fail("4", QStringLiteral("stored cash %1, card terminal %2, stored-value card %3, vouchers %4/%5, change %6 "
                                 "for %7 due (SAL_AMT %8, DISCOUNT %9)")
                      .arg(cash)
                      .arg(visa)
                      .arg(card)
                      .arg(give)
                      .arg(disrol)
                      .arg(change)
                      .arg(paid)
                      .arg(q.value(6).toString(), q.value(7).toString()));
    // Each payment taken on a device is stored with one sale.
    const int visaSales = scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE VISA <> '0' AND VISA <> ''").toInt();
    const int cardSales = scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE PDCSHET <> '0' AND PDCSHET <> ''").toInt();
    if (visaSales != m_paidTerminal)
        fail("4", QStringLiteral("%1 sales stored with a card payment, %2 paid on the terminal").arg(visaSales).arg(m_paidTerminal));
    if (cardSales != m_paidCard)
        fail("4", QStringLiteral("%1 sales stored with a stored-value payment, %2 paid by card").arg(cardSales).arg(m_paidCard));
}

void SaleWalk::checkHandover()
{
    // Rule 5: the shift report at the sign-off counts the sales the walk settled.
    CashReport::Input in;
    in.answer = 1;
    in.salDate = Sign_Date;
    in.mchNo = Sign_Mch;
    in.classNo = Sign_Class;
    in.manCode = Sign_Man;
    const auto set = ShetRules::firstPrinterSet(QStringLiteral("1"), 0);
    in.printer = {QStringLiteral("1"), set->init2, set->cut, QDateTime(QDate(2026, 12, 15), QTime(21, 0))};
    const ReportLines r = CashReport::build(db(), DM->Tmp_Database(), ShiftHandover::kind(), in);
    if (!r.error.isEmpty()) {
        fail("5", QStringLiteral("the handover report failed: ") + r.error);
        return;
    }
    QString text = Text950::decode(r.printed());
    text.remove(QChar(0));
    if (qgetenv("POS_WALK_TRACE") == "1")
        std::printf("---- handover\n%s\n", qPrintable(text));
    const auto figure = [&](const QString& pattern) {
        const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
        return m.hasMatch() ? m.captured(1) : QStringLiteral("(none)");
    };
    const QString sales = figure(QStringLiteral("來客數:\\s*(\\d+) 人次"));
    QString amount = figure(QStringLiteral("合  計:\\s*(-?[\\d.]+)"));
    // A shift without sales prints no totals.
    if (sales == QLatin1String("0") && amount == QLatin1String("(none)"))
        amount = QStringLiteral("0");
    int invoices = 0;
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("[A-Z]{2}\\d{8}->\\d{0,3}\\s+(\\d+) 張")).globalMatch(text))
        invoices += m.captured(1).toInt();
    if (sales != QString::number(m_shiftSales) || amount != QString::number(m_shiftAmount) ||
        invoices != int(m_shiftNumbers.size()))
        fail("5", QStringLiteral("the handover says %1 sales, %2 in all, %3 invoices; the shift settled %4 sales, %5 "
                                 "in all, %6 invoices")
                      .arg(sales, amount)
                      .arg(invoices)
                      .arg(m_shiftSales)
                      .arg(m_shiftAmount)
                      .arg(m_shiftNumbers.size()));
}
