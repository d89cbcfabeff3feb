/*
 * Collects a report as queue entries, each holding its bytes and the echo sent after them. Text of
 * every kind ends up in encoded(), which puts the Prn_Init2 bytes in front, while command() and
 * raw() add their bytes unprefixed. A caller uses start() first and finish() last, since they
 * frame the report with the printer commands.
 */
#include "reports/ReportLines.h"

#include "platform/Text950.h"
#include "reports/ReportText.h"

void ReportLines::text(const QString& t) { encoded(Text950::encode(t)); }

void ReportLines::encoded(const QByteArray& bytes) { m_lines.append({m_init2 + bytes, LineEnd}); }

void ReportLines::empty() { m_lines.append({m_init2, LineEnd}); }

void ReportLines::command(const QByteArray& bytes) { m_lines.append({bytes, QByteArray()}); }

void ReportLines::raw(const QByteArray& bytes, const QByteArray& echo) { m_lines.append({bytes, echo}); }

void ReportLines::dash() { encoded(QByteArray(Width, '-')); }

void ReportLines::shortDash() { encoded(ReportText::blanks(9) + QByteArray(15, '-')); }

void ReportLines::amount(int blanks, const QString& caption, const QString& amount)
{
    // The caption is encoded before joining, so widths count bytes: a Chinese character takes two
    // columns.
    encoded(ReportText::blanks(blanks) + Text950::encode(caption) + ReportText::right(amount, 8));
}

void ReportLines::count(int blanks, const QString& caption, qint64 n)
{
    encoded(ReportText::blanks(blanks) + Text950::encode(caption) + ReportText::right(QString::number(n), 5)
            + Text950::encode(QStringLiteral(" 筆")));
}

QByteArray ReportLines::printed() const
{
    QByteArray out;
    for (const PrintQueue::Line& l : m_lines)
        out += l.text + l.echo;
    return out;
}

QString reportQueueUndrained(int invPort, int invKind)
{
    // The missing port is tested first, so it is the reason given when both apply.
    if (invPort <= 0)
        return QStringLiteral("發票機未設定連接埠(A08), 報表無法列印.");
    if (invKind == 3)
        return QStringLiteral("發票列印方式(A10=3)不經列印佇列, 報表無法列印.");
    return QString();
}

void ReportLines::start(const QString& cmdSet)
{
    if (cmdSet == QLatin1String("1")) {
        command(QByteArray("\x1b\x40", 2));
        command(QByteArray("\x1b\x63\x30\x02", 4));
    }
}

void ReportLines::finish(const QString& cmdSet, const QByteArray& cut)
{
    // Each of these lines carries a space after Prn_Init2, unlike empty(), which queues the prefix
    // alone.
    for (int i = 0; i < 10; ++i)
        text(QStringLiteral(" "));
    raw(cut, LineEnd);
    if (cmdSet == QLatin1String("1")) {
        command(QByteArray("\x1b\x40", 2));
        command(QByteArray("\x1b\x7a\x01", 3));
    }
}

void ReportLines::printedAt(const QDateTime& now)
{
    text(QStringLiteral(" ") + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("(印)"));
}
