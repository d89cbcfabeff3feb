/*
 * Compares what the station stored and printed with what the walk's model expects, and returns
 * each broken rule as a text, so an empty list means agreement. The checks keep no state between
 * calls and can run in any sequence. Papers and sales are paired through ownPapers, which asks
 * listedLines how a given paper may name the sale's lines, and both directions of the pairing rest
 * on it. Text printed on either side of a stop is put together by join.
 */
#include "tests/walk/StopChecks.h"

#include <QMap>

#include <algorithm>

namespace StopChecks {

namespace {

// Turns a list into a multiset: the order is dropped but repeats still count, so "A x 1", "A x 1",
// "B x 2" gives 2 and 1.
QMap<QString, int> counts(const QStringList& l)
{
    QMap<QString, int> r;
    for (const QString& s : l)
        ++r[s];
    return r;
}

// A text missing from `whole` reads as 0 there and fails, as does one repeated more often than
// `whole` has it. An empty `part` always passes.
bool within(const QStringList& part, const QStringList& whole)
{
    const QMap<QString, int> p = counts(part), w = counts(whole);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        if (it.value() > w.value(it.key()))
            return false;
    return true;
}

}  // namespace

namespace {

// Whether the "code x qty" text `listed` is one of `choices` ("* x qty": any code).
bool chosen(const QString& listed, const QStringList& choices)
{
    // Everything after the first space, so "A x 2" gives "x 2", which the choice "* x 2" gives
    // too.
    const QString qty = listed.section(QLatin1Char(' '), 1);
    return std::any_of(choices.begin(), choices.end(), [&](const QString& c) {
        return c == listed || (c.startsWith(QLatin1String("* ")) && c.section(QLatin1Char(' '), 1) == qty);
    });
}

// Each of `listed` from `from` on taken by a line of `choices` not yet `taken`.
bool matchFrom(const QStringList& listed, qsizetype from, const QList<QStringList>& choices, QList<bool>& taken)
{
    if (from == listed.size())
        return true;
    // Taking the first fitting line is not enough. With "A x 1", "B x 1" listed and the choices "*
    // x 1" and "A x 1", A first takes the wildcard and leaves B without a line; stepping back
    // gives A the second line and B the wildcard.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (taken[i] || !chosen(listed.at(from), choices.at(i)))
            continue;
        taken[i] = true;
        if (matchFrom(listed, from + 1, choices, taken))
            return true;
        taken[i] = false;
    }
    return false;
}

}  // namespace

// Equal sizes make the match one to one: once every listed text has its line, no line is left
// over. A list too long for the search counts as no match.
bool listedAsChosen(const QStringList& listed, const QList<QStringList>& choices)
{
    // A sale's lines are few: the search tries each line's choices in turn.
    if (listed.size() != choices.size() || listed.size() > 40)
        return false;
    QList<bool> taken(choices.size(), false);
    return matchFrom(listed, 0, choices, taken);
}

QStringList listedLines(const StoredSale& sale, const PaperChecks::Paper& paper)
{
    // On a match the paper's own lines come back, so the comparison in ownPapers then holds by
    // itself; otherwise the paper is held to `paperLines`.
    return !sale.listedChoices.isEmpty() && listedAsChosen(paper.lines(), sale.listedChoices) ? paper.lines()
                                                                                               : sale.paperLines;
}

// Numbers must agree in order, lines in any order. A sale and a paper both without numbers would
// agree on them, so the callers skip those first.
QList<PaperChecks::Paper> ownPapers(const StoredSale& sale, const QList<PaperChecks::Paper>& papers)
{
    QList<PaperChecks::Paper> r;
    for (const PaperChecks::Paper& p : papers)
        if (!p.interrupted && p.numbers == sale.numbers && counts(p.lines()) == counts(listedLines(sale, p)))
            r << p;
    return r;
}

QStringList checkStored(const StoredSale& s, const Settled& e)
{
    QStringList f;
    const QString sale = QStringLiteral("stored sale %1").arg(s.salNo);
    if (s.voucher != e.voucher)
        f << (e.voucher ? QStringLiteral("%1: a voucher stored as a sale").arg(sale)
                        : QStringLiteral("%1: a sale stored as a voucher").arg(sale));
    // Lines are compared in order, and amounts only once the lines agree, since an amount is
    // matched to its line by position.
    if (!e.linesKnown) {
        // Left to the till: what it stored is checked against its papers alone.
    } else if (s.lines != e.lines)
        f << QStringLiteral("%1 has the lines [%2], the model's [%3]")
                 .arg(sale, s.lines.join(QStringLiteral(", ")), e.lines.join(QStringLiteral(", ")));
    else
        for (qsizetype i = 0; i < e.amounts.size() && i < s.amounts.size(); ++i)
            if (e.amounts.at(i) >= 0 && e.amounts.at(i) != s.amounts.at(i))
                f << QStringLiteral("%1's line %2 (%3) is stored at %4, the model's %5")
                         .arg(sale)
                         .arg(i + 1)
                         .arg(s.lines.at(i))
                         .arg(s.amounts.at(i))
                         .arg(e.amounts.at(i));
    if (!e.voucher && (s.sw != e.sw || s.kind != e.kind))
        f << QStringLiteral("%1 is stored with switch %2 and kind %3, the model's %4 and %5")
                 .arg(sale, s.sw, s.kind, e.sw, e.kind);
    const qsizetype numbered = std::count_if(s.lineNumbers.begin(), s.lineNumbers.end(),
                                             [](const QString& n) { return !n.isEmpty(); });
    // A voucher sets neither flag, whatever its printer, so it must carry no number. For three
    // lines the roll needs 3 numbered, the second printer 0 or 3, and anything else 0.
    const bool roll = e.printer == KindRules::Printer::Roll && !e.voucher;
    const bool second = e.printer == KindRules::Printer::Second && !e.voucher;
    if ((roll && numbered != s.lineNumbers.size()) || (second && numbered != 0 && numbered != s.lineNumbers.size()) ||
        (!roll && !second && numbered != 0))
        f << QStringLiteral("%1 is stored with the numbers \"%2\", its invoice goes %3")
                 .arg(sale, s.lineNumbers.join(QLatin1Char(',')),
                      roll     ? QStringLiteral("on the roll")
                      : second ? QStringLiteral("to the second printer")
                               : QStringLiteral("nowhere"));
    // A due of 0 is still checked; only a negative one means the model leaves it open.
    if (e.due >= 0)
        for (const QString& p : PaperChecks::checkPayment(s.paid, e.due))
            f << QStringLiteral("%1: %2").arg(sale, p);
    return f;
}

QStringList checkOwnPapers(const QList<StoredSale>& sales, const QList<PaperChecks::Paper>& papers)
{
    QStringList f;
    for (const StoredSale& s : sales) {
        if (s.voucher || s.numbers.isEmpty() || s.kind != QLatin1String("7"))
            continue;
        // None means the invoice is missing or differs from the sale, two or more that it was
        // printed again; both break the rule.
        const qsizetype found = ownPapers(s, papers).size();
        if (found != 1)
            f << QStringLiteral("stored sale %1 (numbers %2, lines %3) is on %4 complete papers of its own")
                     .arg(s.salNo, s.numbers.join(QLatin1Char(',')), s.paperLines.join(QStringLiteral(", ")))
                     .arg(found);
    }
    return f;
}

QStringList checkPapersStored(const QList<PaperChecks::Paper>& papers, const QList<StoredSale>& sales)
{
    QStringList f;
    for (const PaperChecks::Paper& p : papers) {
        if (p.interrupted || p.numbers.isEmpty())
            continue;
        // Here one matching sale is enough; that a sale has no second paper is left to
        // checkOwnPapers.
        bool stored = false;
        for (const StoredSale& s : sales)
            stored |= !ownPapers(s, {p}).isEmpty();
        if (!stored)
            f << QStringLiteral("a complete invoice %1 of no stored sale:\n%2").arg(p.numbers.join(QLatin1Char(',')), p.text);
    }
    return f;
}

// Interrupted papers are included, so a paper need only list part of a sale. With the sales "A x
// 1, B x 1" and "C x 1", a paper of A alone passes and one of A and C fails.
QStringList checkOneSale(const QList<PaperChecks::Paper>& papers, const QList<QStringList>& sales)
{
    QStringList f;
    for (const PaperChecks::Paper& p : papers) {
        bool one = false;
        for (const QStringList& s : sales)
            one |= within(p.lines(), s);
        if (!one)
            f << QStringLiteral("a paper lists %1, the lines of no one sale:\n%2")
                     .arg(p.lines().join(QStringLiteral(", ")), p.text);
    }
    return f;
}

QString join(const QString& before, const QString& after, bool* repeated)
{
    *repeated = false;
    // Without a closing line break the last row was cut short, so it is not compared as a repeat.
    if (before.isEmpty() || after.isEmpty() || !before.endsWith(QLatin1Char('\n')))
        return before + after;
    // The search starts before the closing line break: in "ab\ncd\n" it finds the break at 2, so
    // the last row starts at 3. With a single row it finds nothing, and -1 + 1 gives 0.
    const qsizetype start = before.lastIndexOf(QLatin1Char('\n'), before.size() - 2) + 1;
    // The row keeps its line break, so "cd" is not taken as repeated by a row "cde".
    const QString last = before.mid(start);
    if (!after.startsWith(last))
        return before + after;
    *repeated = true;
    return before + after.mid(last.size());
}

}  // namespace StopChecks
