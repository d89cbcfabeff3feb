/*
 * Turns printed text back into figures and compares them with what the sales stored. The readers
 * (read, readForm, readPayments, readHandover, takeTickets, readLabels) pick rows out by their
 * labels and layout. The checks take their results and return one sentence for each difference, so
 * an empty list means agreement. The functions keep no state between calls. splitForms and
 * takeTickets also hand back the text they did not use, so a caller can go on with it.
 */
#include "tests/walk/PaperChecks.h"

#include "tests/support/InvoicePapers.h"

#include <QRegularExpression>
#include <QSet>

namespace PaperChecks {

namespace {

// Finds the last number of a row, with a mark such as a tax letter allowed right behind it: "35
// 70T" gives 70, because the 35 is followed by more than blanks.
const QRegularExpression& trailingAmount()
{
    static const QRegularExpression re(QStringLiteral("(-?\\d+)[^\\d\\s]*\\s*$"));
    return re;
}

// Gives the number after a label, from its first place in the text or, with `last`, from its last.
// A missing label gives -1, which callers either turn into 0 or treat as not printed.
qint64 figure(const QString& text, const QString& label, bool last = false)
{
    qint64 v = -1;
    const QRegularExpression re(QRegularExpression::escape(label) + QStringLiteral("\\s*(-?\\d+)"));
    for (const QRegularExpressionMatch& m : re.globalMatch(text)) {
        v = m.captured(1).toLongLong();
        if (!last)
            break;
    }
    return v;
}

// Counts of each text in a list.
QMap<QString, int> counts(const QStringList& l)
{
    // Comparing two of these maps ignores the order of the lines but not how often each occurs:
    // "A, B, A" equals "A, A, B" and differs from "A, B".
    QMap<QString, int> r;
    for (const QString& s : l)
        ++r[s];
    return r;
}

}  // namespace

// Writes an item as "code x quantity", the form in which the expected lines must come for the
// checks to match them.
QStringList itemLines(const QList<Item>& items)
{
    QStringList r;
    for (const Item& i : items)
        r << QStringLiteral("%1 x %2").arg(i.code).arg(i.qty);
    return r;
}

QStringList Paper::lines() const { return itemLines(items); }

// The difference rows count as well, since the printed goods' total includes them: items of 100
// and 50 with a difference of -5 make 145.
qint64 Paper::itemSum() const
{
    qint64 s = 0;
    for (const Item& i : items)
        s += i.amount;
    for (qint64 d : differences)
        s += d;
    return s;
}

// Reads a roll invoice row by row. An item takes two rows: its code begins the first, and the row
// after it holds the amount. The totals are then looked up in the whole text, wherever they stand.
Paper read(const QString& text, const QStringList& codes)
{
    Paper p;
    p.text = text;
    const QStringList rows = text.split(QLatin1Char('\n'));
    static const QRegularExpression qtyRow(QStringLiteral("(\\d+) X\\s+-?\\d+\\s+(-?\\d+)"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString& row = rows.at(i);
        // A difference row belongs to no item, so it is kept apart and never tried against the
        // codes.
        if (row.startsWith(QStringLiteral("  差額"))) {
            const QRegularExpressionMatch m = trailingAmount().match(row);
            if (m.hasMatch())
                p.differences << m.captured(1).toLongLong();
            continue;
        }
        for (const QString& c : codes) {
            QString r = row;
            // The star is removed from a copy, so that a starred row still begins with its code.
            if (r.startsWith(QLatin1Char('*')))
                r.remove(0, 1);
            // The blank after the code keeps a short code from matching a longer one: "12" must
            // not take the row of "123".
            if (!r.startsWith(c + QLatin1Char(' ')))
                continue;
            Item item;
            item.code = c;
            // An item on the very last row has no row after it; the empty text then matches
            // neither pattern and the amount becomes 0.
            const QString next = i + 1 < rows.size() ? rows.at(i + 1) : QString();
            const QRegularExpressionMatch q = qtyRow.match(next);
            // "2 X  35  70" gives quantity 2 and amount 70. A row without the "X" gives only its
            // last number as the amount and leaves the quantity at its initial value.
            if (q.hasMatch()) {
                item.qty = q.captured(1).toInt();
                item.amount = q.captured(2).toLongLong();
            } else {
                const QRegularExpressionMatch m = trailingAmount().match(next);
                item.amount = m.hasMatch() ? m.captured(1).toLongLong() : 0;
            }
            p.items << item;
            break;
        }
    }
    // The first goods' total is what the items must add up to, before any reduction. It stays -1
    // when none is printed, which checkOwn() reports.
    p.goods = figure(text, QStringLiteral("銷貨合計:"));
    static const QRegularExpression totals(QStringLiteral("(?:銷貨合計|折後金額):\\s*(-?\\d+)"));
    // Each match overwrites the one before, so the last total wins: a goods' total of 200 followed
    // by a reduced total of 180 leaves goods 200 and total 180. With no reduction both are 200.
    for (const QRegularExpressionMatch& m : totals.globalMatch(text))
        p.total = m.captured(1).toLongLong();
    // An invoice without a surcharge line counts as a surcharge of 0, while the two tax sums below
    // stay -1 when they are absent.
    p.surcharge = std::max<qint64>(0, figure(text, QStringLiteral("含健康捐:")));
    p.taxed = figure(text, QStringLiteral("應稅:"), true);
    p.taxFree = figure(text, QStringLiteral("未稅:"), true);
    p.numbers = InvoicePapers::coNumbers(text);
    p.interrupted = text.contains(InvoicePapers::kInterrupted);
    // Each continuation mark leads to one more page, so a paper with two marks has three pages.
    p.pages = int(text.count(InvoicePapers::kContinued)) + 1;
    return p;
}

QStringList Form::lines() const { return itemLines(items); }

// Reads a second-printer form, where an item stands on one row with its quantity and amount,
// unlike the two rows that read() expects.
Form readForm(const QString& text, const QStringList& codes)
{
    Form f;
    f.text = text;
    // An item line: the code (after the tax-free item's "#" or a changed price's "*"), then its
    // quantity, unit price and amount (and the tax mark).
    static const QRegularExpression itemRow(QStringLiteral("^[*#]?(\\S+)\\s+(\\d+)\\s+\\S+\\s+(-?\\d+)"));
    // The total is the number in front of the change label, not the one behind it. When several
    // rows have it, the last one stands.
    static const QRegularExpression totalRow(QStringLiteral("(-?\\d+)\\s+找零:"));
    for (const QString& row : text.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = itemRow.match(row);
        // Other rows can have the same shape as an item, so the first word must also be one of the
        // known codes.
        if (m.hasMatch() && codes.contains(m.captured(1))) {
            f.items << Item{m.captured(1), m.captured(2).toInt(), m.captured(3).toLongLong()};
            continue;
        }
        const QRegularExpressionMatch t = totalRow.match(row);
        if (t.hasMatch())
            f.total = t.captured(1).toLongLong();
    }
    f.numbers = formNumbers(text);
    return f;
}

// Files each form's text under each number found on it, so that a number on two forms shows both
// texts. The unfinished form at the end is included, or its numbers would seem to be on no paper.
QMap<QString, QStringList> formsByNumber(const QString& text)
{
    QString open;
    QStringList forms = splitForms(text, &open);
    forms << open;
    QMap<QString, QStringList> r;
    for (const QString& t : std::as_const(forms))
        for (const QString& n : formNumbers(t))
            r[n] << t;
    return r;
}

// Cuts the text at the form feeds and joins pages for as long as they say they are continued. With
// page 1 continued, page 2 not, and some text after the last feed, the result is one form of both
// pages, and that text goes to `rest`. The form feeds themselves are not kept.
QStringList splitForms(const QString& text, QString* rest)
{
    // split() gives at least one piece even for an empty text, so takeLast() has one to take:
    // whatever follows the last form feed.
    QStringList pages = text.split(QLatin1Char('\x0c'));
    *rest = pages.takeLast();
    QStringList forms;
    QString form;
    for (const QString& page : pages) {
        form += page;
        if (!page.contains(InvoicePapers::kContinued)) {
            forms << form;
            form.clear();
        }
    }
    // Pages of a form whose last page has not come yet go back in front of the remainder, in their
    // printed order.
    rest->prepend(form);
    return forms;
}

// Compares one customer's form with his stored lines. Only the first form is looked into, as a
// second one is already reported by itself.
QStringList checkForm(const QList<Form>& forms, const Expected& e, qint64 storedValue)
{
    if (forms.isEmpty())
        return {QStringLiteral("a customer whose invoice goes to the second printer was handed no form")};
    QStringList f;
    if (forms.size() > 1)
        f << QStringLiteral("%1 forms for one customer").arg(forms.size());
    const Form& p = forms.first();
    QStringList got, want;
    for (const Item& i : p.items)
        got << QStringLiteral("%1 x %2 = %3").arg(i.code).arg(i.qty).arg(i.amount);
    // `storedLines` and `amounts` run side by side, one entry for each stored line. A missing
    // amount counts as 0.
    for (qsizetype i = 0; i < e.storedLines.size(); ++i)
        want << QStringLiteral("%1 = %2").arg(e.storedLines.at(i)).arg(e.amounts.value(i));
    got.sort();
    want.sort();
    if (got != want)
        f << QStringLiteral("his form lists [%1], his stored lines are [%2]")
                 .arg(got.join(QStringLiteral(", ")), want.join(QStringLiteral(", ")));
    // The form's total leaves out what the stored-value card paid: goods of 300 with 100 on the
    // card must print 200.
    if (p.total != e.storedGoods - storedValue)
        f << QStringLiteral("his form's total %1, his goods come to %2 less %3 on the stored-value card")
                 .arg(p.total)
                 .arg(e.storedGoods)
                 .arg(storedValue);
    // Gathers the stored numbers once each, in the order of the lines and without blank ones. The
    // form's numbers must come in that same order, where checkOwn() sorts both sides first.
    QStringList distinct;
    for (const QString& n : e.stored)
        if (!n.isEmpty() && !distinct.contains(n))
            distinct << n;
    QStringList numbers = p.numbers;
    numbers.removeDuplicates();
    if (numbers != distinct)
        f << QStringLiteral("his form has the numbers \"%1\", his lines are stored with \"%2\"")
                 .arg(p.numbers.join(QLatin1Char(',')), e.stored.join(QLatin1Char(',')));
    // The paper's text is added to the last finding only, so it is shown once however many
    // findings there are.
    if (!f.isEmpty())
        f.last() += QStringLiteral(":\n") + p.text;
    return f;
}

// Compares a paid customer's roll invoice with his sale: the lines, the sums within the paper, the
// stored and expected figures, and the numbers. Each test adds its own finding, so one run shows
// all the differences of the first paper.
QStringList checkOwn(const QList<Paper>& own, const Expected& e)
{
    QStringList f;
    if (own.isEmpty())
        return {QStringLiteral("a paid customer was handed no invoice of his own")};
    if (own.size() > 1)
        f << QStringLiteral("%1 papers for one customer").arg(own.size());
    const Paper& p = own.first();
    const auto paperLines = counts(p.lines()), saleLines = counts(e.lines);
    if (paperLines != saleLines)
        f << QStringLiteral("his invoice lists %1, his lines are %2")
                 .arg(p.lines().join(QStringLiteral(", ")), e.lines.join(QStringLiteral(", ")));
    // The paper must agree with itself before it is held against the stored rows: its items and
    // differences add up to its own goods' total.
    if (p.goods < 0 || p.itemSum() != p.goods)
        f << QStringLiteral("his invoice's items and differences come to %1, its goods' total says %2")
                 .arg(p.itemSum())
                 .arg(p.goods);
    if (p.goods != e.storedGoods)
        f << QStringLiteral("his invoice's goods' total %1, his stored lines come to %2").arg(p.goods).arg(e.storedGoods);
    // A negative expected total means that none is given; this test and the one of the tax sums
    // are then left out.
    if (e.goods >= 0 && p.goods != e.goods)
        f << QStringLiteral("his invoice's goods' total %1, expected %2").arg(p.goods).arg(e.goods);
    if (p.total != e.due)
        f << QStringLiteral("his invoice's total %1, he paid %2").arg(p.total).arg(e.due);
    if (p.surcharge != e.surcharge)
        f << QStringLiteral("his invoice's health surcharge %1, his items hold %2").arg(p.surcharge).arg(e.surcharge);
    if (e.taxSums && e.goods >= 0 && (p.taxed != e.taxed || p.taxFree != e.taxFree))
        f << QStringLiteral("his invoice's tax sums %1 and %2, his items %3 and %4")
                 .arg(p.taxed)
                 .arg(p.taxFree)
                 .arg(e.taxed)
                 .arg(e.taxFree);
    // A blank number is kept here, so that a line stored without one is reported below.
    QStringList distinct;
    for (const QString& n : e.stored)
        if (!distinct.contains(n))
            distinct << n;
    if (p.interrupted)
        f << QStringLiteral("his invoice ends as an interrupted sale");
    // Lines keyed while the sale printed no line by line go on the page open at the settle: the
    // numbers are compared as a set.
    QStringList pageNumbers = p.numbers;
    // The paper's numbers keep their repeats, so one number printed on two pages does not pass for
    // two pages with a number each.
    pageNumbers.sort();
    distinct.sort();
    if (pageNumbers != distinct || distinct.contains(QString()))
        f << QStringLiteral("his invoice has the numbers %1, his lines are stored with %2")
                 .arg(p.numbers.join(QLatin1Char(',')), e.stored.join(QLatin1Char(',')));
    if (!f.isEmpty())
        f.last() += QStringLiteral(":\n") + p.text;
    return f;
}

// Holds an interrupted paper between two limits: it may list no line more often than the sale had
// it, and must list each line of `mustList` at least as often as given there. Lines of the sale
// between the two may be on the paper or not.
QStringList checkInterrupted(const Paper& p, const QStringList& saleLines, const QStringList& mustList)
{
    QStringList f;
    const auto listed = counts(p.lines()), own = counts(saleLines), must = counts(mustList);
    for (auto it = listed.cbegin(); it != listed.cend(); ++it)
        if (it.value() > own.value(it.key()))
            f << QStringLiteral("an interrupted paper lists %1 %2 times, the sale that ended it had it %3 times")
                     .arg(it.key())
                     .arg(it.value())
                     .arg(own.value(it.key()));
    for (auto it = must.cbegin(); it != must.cend(); ++it)
        if (listed.value(it.key()) < it.value())
            f << QStringLiteral("an interrupted paper lists %1 %2 times, %3 were printed on it")
                     .arg(it.key())
                     .arg(listed.value(it.key()))
                     .arg(it.value());
    // Each page needs its entry in the numbers. A blank entry is accepted only on a paper that
    // lists no item.
    if (p.numbers.size() != p.pages || (!p.items.isEmpty() && p.numbers.contains(QString())))
        f << QStringLiteral("an interrupted paper of %1 pages with the numbers \"%2\"")
                 .arg(p.pages)
                 .arg(p.numbers.join(QLatin1Char(',')));
    if (!f.isEmpty())
        f.last() += QStringLiteral(":\n") + p.text;
    return f;
}

// Drops the blank entries, so a form printed without a number gives an empty list.
QStringList formNumbers(const QString& text)
{
    QStringList r = InvoicePapers::coNumbers(text);
    r.removeAll(QString());
    return r;
}

// Pads to eight digits: 100 becomes "AB00000100", and rollIndex() drops the two letters to get 100
// back. rollIndex() does not look at the letters, so callers that care compare them themselves.
QString rollNumber(int n) { return QStringLiteral("AB%1").arg(n, 8, 10, QLatin1Char('0')); }
int rollIndex(const QString& number) { return number.mid(2).toInt(); }

// Accounts for each number the roll handed out, from `first` up to but not including `next`: it
// must be on one paper, or be carried by an open hold. `texts` serves only to show the papers in a
// finding.
QStringList checkNumbers(const QMap<QString, int>& onPapers, int first, int next, const QStringList& openHolds,
                         bool loneHead, const QMap<QString, QStringList>& texts)
{
    QStringList f;
    for (auto it = onPapers.cbegin(); it != onPapers.cend(); ++it) {
        const QStringList on = texts.value(it.key());
        const QString shown = on.isEmpty() ? QString()
                                           : QStringLiteral(", on:\n") + on.join(QStringLiteral("\n<next paper>\n"));
        if (it.value() > 1)
            f << QStringLiteral("number \"%1\" on %2 papers%3").arg(it.key(), QString::number(it.value()), shown);
        // A number equal to `next` is not handed out yet, so a paper carrying it is reported.
        if (rollIndex(it.key()) >= next || rollIndex(it.key()) < first)
            f << QStringLiteral("number \"%1\" on a paper but not taken from the roll%2").arg(it.key(), shown);
    }
    QStringList missing;
    bool carried = false;
    for (int n = first; n < next; ++n) {
        if (onPapers.contains(rollNumber(n)))
            continue;
        if (openHolds.contains(rollNumber(n)))
            carried = true;
        else
            missing << rollNumber(n);
    }
    // With `loneHead`, one missing number is excused, unless an open hold already accounts for
    // one. With 100 to 102 taken and only 100 on paper, 101 is passed over and 102 is reported.
    for (qsizetype i = loneHead && !carried ? 1 : 0; i < missing.size(); ++i)
        f << QStringLiteral("number %1 taken but on no paper").arg(missing.at(i));
    return f;
}

// Change is taken off what was paid: 500 in cash with 80 in change settles a due of 420.
QStringList checkPayment(const Payment& s, qint64 due)
{
    if (s.cash + s.card + s.storedValue + s.vouchers - s.change == due)
        return {};
    return {QStringLiteral("stored cash %1, card terminal %2, stored-value card %3, vouchers %4, change %5 for %6 due")
                .arg(s.cash)
                .arg(s.card)
                .arg(s.storedValue)
                .arg(s.vouchers)
                .arg(s.change)
                .arg(due)};
}

// Reads the payment lines of a paper; a line that is not printed counts as 0. Vouchers are not
// read, and checkPaymentBlock() does not compare them.
Payment readPayments(const QString& text)
{
    Payment p;
    p.cash = std::max<qint64>(0, figure(text, QStringLiteral("現  金:")));
    // The amount of the card line, not the card's last digits printed after the number.
    static const QRegularExpression card(QStringLiteral("信用卡:\\s+(-?\\d+)"));
    const QRegularExpressionMatch m = card.match(text);
    p.card = m.hasMatch() ? m.captured(1).toLongLong() : 0;
    p.storedValue = std::max<qint64>(0, figure(text, QStringLiteral("晶片卡:")));
    p.change = std::max<qint64>(0, figure(text, QStringLiteral("找  零:")));
    return p;
}

QStringList checkPaymentBlock(const Payment& printed, const Payment& stored)
{
    if (printed.cash == stored.cash && printed.card == stored.card && printed.storedValue == stored.storedValue &&
        printed.change == stored.change)
        return {};
    return {QStringLiteral("the paper's payments say cash %1, card terminal %2, stored-value card %3, change %4; "
                           "stored: cash %5, card terminal %6, stored-value card %7, change %8")
                .arg(printed.cash)
                .arg(printed.card)
                .arg(printed.storedValue)
                .arg(printed.change)
                .arg(stored.cash)
                .arg(stored.card)
                .arg(stored.storedValue)
                .arg(stored.change)};
}

// Compares how many times each means was charged with how many sales are stored with it, not the
// amounts. It reports a charge with no sale as well as a sale with no charge.
QStringList checkCharges(int storedTerminal, int chargedTerminal, int storedCard, int chargedCard)
{
    QStringList f;
    if (storedTerminal != chargedTerminal)
        f << QStringLiteral("%1 sales stored with a card payment, %2 charges of the terminal")
                 .arg(storedTerminal)
                 .arg(chargedTerminal);
    if (storedCard != chargedCard)
        f << QStringLiteral("%1 sales stored with a stored-value payment, %2 charges of the card")
                 .arg(storedCard)
                 .arg(chargedCard);
    return f;
}

// Reads a shift's handover sheet: the number of sales, the amount and the ranges of invoice
// numbers. A sheet without the amount gets 0 only when it says there were no sales; otherwise the
// amount keeps its initial value.
Handover readHandover(const QString& text)
{
    Handover h;
    const QRegularExpressionMatch s = QRegularExpression(QStringLiteral("來客數:\\s*(\\d+) 人次")).match(text);
    if (s.hasMatch())
        h.sales = s.captured(1).toInt();
    const QRegularExpressionMatch a = QRegularExpression(QStringLiteral("合  計:\\s*(-?\\d+)")).match(text);
    if (a.hasMatch())
        h.amount = a.captured(1).toLongLong();
    else if (h.sales == 0)
        h.amount = 0;  // a shift without sales prints no totals
    h.invoices = 0;
    // The last number is printed with three digits at most and shares the first one's leading
    // part: "AB00000100->102   3 張" becomes the range AB00000100 to AB00000102 with 3 invoices.
    static const QRegularExpression range(QStringLiteral("([A-Z]{2}\\d{5})(\\d{3})->(\\d{0,3})\\s+(\\d+) 張"));
    for (const QRegularExpressionMatch& m : range.globalMatch(text)) {
        // A range of one number prints no last one.
        const QString last = m.captured(3).isEmpty() ? m.captured(2) : m.captured(3).rightJustified(3, QLatin1Char('0'));
        h.ranges << qMakePair(m.captured(1) + m.captured(2), m.captured(1) + last);
        h.invoices += m.captured(4).toInt();
    }
    return h;
}

QStringList checkHandover(const Handover& h, int sales, qint64 amount, const QStringList& numbers)
{
    QStringList f;
    // Sales spread over several rows repeat their number, so each number counts as one invoice.
    const QSet<QString> distinct(numbers.begin(), numbers.end());
    if (h.sales != sales || h.amount != amount || h.invoices != int(distinct.size()))
        f << QStringLiteral("the handover says %1 sales, %2 in all, %3 invoices; the stored rows hold %4 sales, %5 in "
                            "all, %6 invoices")
                 .arg(h.sales)
                 .arg(h.amount)
                 .arg(h.invoices)
                 .arg(sales)
                 .arg(amount)
                 .arg(distinct.size());
    // Every stored number in a printed range.
    for (const QString& n : distinct) {
        // rollIndex() ignores the two letters, so they are compared first; otherwise a number of
        // another series could fall within the range.
        bool in = false;
        for (const auto& [first, last] : h.ranges)
            if (first.left(2) == n.left(2) && rollIndex(n) >= rollIndex(first) && rollIndex(n) <= rollIndex(last))
                in = true;
        if (!in)
            f << QStringLiteral("stored number %1 is in no invoice range of the handover").arg(n);
    }
    return f;
}

// Takes the whole kitchen tickets out of the text and leaves the rest there in its order, so that
// other readers do not meet them. A ticket cut short does not match and stays in the text.
QList<Ticket> takeTickets(QString* text)
{
    // Head (its date, the sale's sequence and the time; the coupons and table; the register,
    // cashier and page), a blank line, the lines, the closing rule, the page end.
    static const QRegularExpression re(QStringLiteral(
        R"(\x1b@\x1bz\x01\n?\d{3}/\d\d/\d\d (\d{5})  \d\d:\d\d\r\n\([^\n]*\)   桌號:[^\n]*\r\n)"
        R"(機:[^\n]*\r\n\r\n((?:(?!-{24})[^\n]*\n)*)-{24}\r\n\x0c\r\n)"));
    QList<Ticket> r;
    QString rest;
    qsizetype at = 0;
    for (const QRegularExpressionMatch& m : re.globalMatch(*text)) {
        // Keeps what stands between the last ticket and this one. The text itself is replaced only
        // after the loop, as the positions of the matches refer to it unchanged.
        rest += text->mid(at, m.capturedStart() - at);
        at = m.capturedEnd();
        Ticket t;
        t.seq = m.captured(1);
        // "qty  name", the options after it left out.
        for (const QString& l : m.captured(2).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            t.lines << QStringLiteral("%1  %2")
                           .arg(qRound64(l.section(QStringLiteral("  "), 0, 0).trimmed().toDouble()))
                           .arg(l.section(QStringLiteral("  "), 1, 1).section(QStringLiteral(" ("), 0, 0).trimmed());
        r << t;
    }
    *text = rest + text->mid(at);
    return r;
}

// A sale with lines for the station owes exactly one ticket under its sequence number, and a sale
// without any owes none. The lines are compared in order, unlike those of the invoices.
QStringList checkTicket(const QList<Ticket>& tickets, const QString& seq, const QStringList& lines)
{
    QList<Ticket> own;
    for (const Ticket& t : tickets)
        if (t.seq == seq)
            own << t;
    if (lines.isEmpty())
        return own.isEmpty() ? QStringList()
                             : QStringList{QStringLiteral("sale %1 has no line of the station and %2 kitchen tickets")
                                               .arg(seq)
                                               .arg(own.size())};
    if (own.size() != 1)
        return {QStringLiteral("sale %1 has %2 kitchen tickets, one owed with [%3]")
                    .arg(seq)
                    .arg(own.size())
                    .arg(lines.join(QStringLiteral(", ")))};
    if (own.first().lines != lines)
        return {QStringLiteral("sale %1's kitchen ticket lists [%2], its lines are [%3]")
                    .arg(seq, own.first().lines.join(QStringLiteral(", ")), lines.join(QStringLiteral(", ")))};
    return {};
}

// Each label begins with a clear command and ends at its print command, so the text is cut at the
// first and each piece kept up to the second. What comes before the first label is dropped.
QList<Label> readLabels(const QString& text)
{
    static const QRegularExpression number(QStringLiteral(R"re(\d\d/\d\d \d\d:\d\d (\d+)/(\d+)牌號:([^"]*)")re"));
    static const QRegularExpression name(QStringLiteral(R"(TEXT +7,67,"[^"]*",[^"]*"([^"]*)\$)"));
    QList<Label> r;
    for (const QString& l : text.split(QStringLiteral("CLS\r")).mid(1)) {
        const QString one = l.section(QStringLiteral("PRINT 1,1"), 0, 0);
        const QRegularExpressionMatch n = number.match(one), c = name.match(one);
        Label label;
        // The count is printed before the label's own number: "3/1" is label 1 of 3. A label whose
        // text does not match still enters the list, with zeros and empty texts.
        label.count = n.captured(1).toInt();
        label.number = n.captured(2).toInt();
        label.pickup = n.captured(3);
        label.name = c.captured(1);
        r << label;
    }
    return r;
}

// Checks that the labels of one pickup number are numbered 1 to the number of cups and name those
// cups in any order. `repeats` is how many second copies are allowed; using fewer is no finding.
QStringList checkLabels(const QList<Label>& labels, const QString& pickup, const QStringList& names, int repeats)
{
    QStringList f;
    QMap<int, int> printed;
    QStringList got;
    for (const Label& l : labels) {
        if (l.pickup != pickup)
            continue;
        if (l.count != names.size())
            f << QStringLiteral("sale %1's label %2 says %3 cups, the sale has %4")
                     .arg(pickup)
                     .arg(l.number)
                     .arg(l.count)
                     .arg(names.size());
        // Only the first copy of a label gives a name, and each further one uses up one of the
        // allowed repeats. With one allowed and label 2 printed three times, `repeats` ends at -1
        // and one is reported.
        if (++printed[l.number] == 1)
            got << l.name;
        else
            --repeats;
    }
    QStringList sortedNames = names, sortedGot = got;
    sortedNames.sort();
    sortedGot.sort();
    QStringList numbers;
    // The map is sorted by label number, so the numbers come out ascending and can be compared
    // directly with 1, 2, 3 and so on.
    for (auto it = printed.cbegin(); it != printed.cend(); ++it)
        numbers << QString::number(it.key());
    QStringList owed;
    for (int i = 1; i <= names.size(); ++i)
        owed << QString::number(i);
    if (numbers != owed)
        f << QStringLiteral("sale %1 has the labels [%2] of its %3 cups")
                 .arg(pickup, numbers.join(QLatin1Char(',')))
                 .arg(names.size());
    else if (sortedGot != sortedNames)
        f << QStringLiteral("sale %1's labels name [%2], its cups are [%3]")
                 .arg(pickup, sortedGot.join(QStringLiteral(", ")), sortedNames.join(QStringLiteral(", ")));
    if (repeats < 0)
        f << QStringLiteral("sale %1 has %2 labels printed twice").arg(pickup).arg(-repeats);
    return f;
}

}  // namespace PaperChecks
