#include "tests/walk/StopChecks.h"

#include <QMap>

namespace StopChecks {

namespace {

QMap<QString, int> counts(const QStringList& l)
{
    QMap<QString, int> r;
    for (const QString& s : l)
        ++r[s];
    return r;
}

bool within(const QStringList& part, const QStringList& whole)
{
    const QMap<QString, int> p = counts(part), w = counts(whole);
    for (auto it = p.cbegin(); it != p.cend(); ++it)
        if (it.value() > w.value(it.key()))
            return false;
    return true;
}

}  // namespace

QList<PaperChecks::Paper> ownPapers(const StoredSale& sale, const QList<PaperChecks::Paper>& papers)
{
    QList<PaperChecks::Paper> r;
    for (const PaperChecks::Paper& p : papers)
        if (!p.interrupted && p.numbers == sale.numbers && counts(p.lines()) == counts(sale.lines))
            r << p;
    return r;
}

QStringList checkOwnPapers(const QList<StoredSale>& sales, const QList<PaperChecks::Paper>& papers)
{
    QStringList f;
    for (const StoredSale& s : sales) {
        if (s.numbers.isEmpty() || s.kind != QLatin1String("7"))
            continue;
        const qsizetype found = ownPapers(s, papers).size();
        if (found != 1)
            f << QStringLiteral("stored sale %1 (numbers %2, lines %3) is on %4 complete papers of its own")
                     .arg(s.salNo, s.numbers.join(QLatin1Char(',')), s.lines.join(QStringLiteral(", ")))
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
        bool stored = false;
        for (const StoredSale& s : sales)
            stored |= !ownPapers(s, {p}).isEmpty();
        if (!stored)
            f << QStringLiteral("a complete invoice %1 of no stored sale:\n%2").arg(p.numbers.join(QLatin1Char(',')), p.text);
    }
    return f;
}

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
    if (before.isEmpty() || after.isEmpty() || !before.endsWith(QLatin1Char('\n')))
        return before + after;
    const qsizetype start = before.lastIndexOf(QLatin1Char('\n'), before.size() - 2) + 1;
    const QString last = before.mid(start);
    if (!after.startsWith(last))
        return before + after;
    *repeated = true;
    return before + after.mid(last.size());
}

}  // namespace StopChecks
