#include "sale/PagedRows.h"

#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"

#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <stdexcept>

namespace {

const QString kFalse = QStringLiteral("1 = 0");

// The condition on the key columns, from column i on, that holds for the rows past the key values
// v in the direction asked (after: later in the order; else earlier), and for the row of v itself
// when inclusive. NULL comes first in the order.
QString past(const QList<PagedKey>& keys, const QVariantList& v, int i, bool after, bool inclusive,
             QVariantList* binds)
{
    const QString& c = keys.at(i).column;
    const bool null = v.at(i).isNull();
    QString strict;
    if (after) {
        strict = null ? c + QStringLiteral(" IS NOT NULL") : c + QStringLiteral(" > ?");
    } else if (!null) {
        strict = keys.at(i).nullable ? QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(c) : c + QStringLiteral(" < ?");
    }
    if (!null && !strict.isEmpty())
        *binds << v.at(i);
    const QString equal = null ? c + QStringLiteral(" IS NULL") : c + QStringLiteral(" = ?");
    const bool last = i == keys.size() - 1;
    if (last && !inclusive)
        return strict.isEmpty() ? kFalse : strict;
    if (!null)
        *binds << v.at(i);
    const QString rest = last ? QString() : past(keys, v, i + 1, after, inclusive, binds);
    const QString same = last ? equal : QStringLiteral("(%1 AND %2)").arg(equal, rest);
    return strict.isEmpty() ? same : QStringLiteral("(%1 OR %2)").arg(strict, same);
}

// The same with a bound on the first key column in front, which the engine walks its index from.
QString keyset(const QList<PagedKey>& keys, const QVariantList& v, bool after, bool inclusive, QVariantList* binds)
{
    QString bound;
    if (!v.at(0).isNull() && (after || !keys.at(0).nullable)) {
        bound = keys.at(0).column + (after ? QStringLiteral(" >= ? AND ") : QStringLiteral(" <= ? AND "));
        *binds << v.at(0);
    }
    return bound + past(keys, v, 0, after, inclusive, binds);
}

QString statement(const PagedQuery& q, const QString& keys, bool after, int rows)
{
    QStringList conds;
    if (!q.where.isEmpty())
        conds << QLatin1Char('(') + q.where + QLatin1Char(')');
    if (!keys.isEmpty())
        conds << keys;
    QString sql = q.select;
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    if (!q.groupBy.isEmpty())
        sql += QLatin1Char(' ') + q.groupBy;
    QStringList order;
    for (const PagedKey& k : q.keys)
        order << (after ? k.column : k.column + QStringLiteral(" DESC"));
    return sql + QStringLiteral(" ORDER BY %1 ROWS %2").arg(order.join(QStringLiteral(", "))).arg(rows);
}

}  // namespace

struct PagedRows::Page {
    QSqlRecord fields;
    QList<QVariantList> rows;
    bool more = false;  // rows lie beyond the page
};

PagedRows::PagedRows(QObject* parent, int pageRows) : ListRows(parent), m_pageRows(std::max(pageRows, 1)) {}

PagedRows::Page PagedRows::read(const PagedQuery& query, const QVariantList* from, bool after, bool inclusive,
                                int rows) const
{
    QVariantList binds = query.binds;
    const QString keys = from ? keyset(query.keys, *from, after, inclusive, &binds) : QString();
    Page p;
    {
        QSqlQuery q(DM->Database1());
        q.setForwardOnly(true);
        QString error;
        if (!execBound(q, statement(query, keys, after, rows + 1), binds, &error))
            throw std::runtime_error(error.toStdString());
        p.fields = q.record();
        p.rows = readRows(q, rows + 1);
        // A row the engine fails on ends the read as its end would.
        if (q.lastError().isValid())
            throw std::runtime_error(q.lastError().text().toStdString());
    }  // the statement and its transaction end here
    p.more = p.rows.size() > rows;
    if (p.more)
        p.rows.removeLast();
    if (!after)
        std::reverse(p.rows.begin(), p.rows.end());
    return p;
}

QVariantList PagedRows::keyOf(int row) const
{
    const QSqlRecord r = record(row);
    QVariantList key;
    for (const PagedKey& k : m_query.keys) {
        const int i = r.indexOf(k.column);
        if (i < 0)
            throw std::runtime_error(("list key column not selected: " + k.column).toStdString());
        key << r.value(i);
    }
    return key;
}

void PagedRows::open(const PagedQuery& query, const Page& before, const Page& after)
{
    // The grid's answers to the new rows (its scroll, its current row) ask for no page meanwhile:
    // the row the caller stands on is counted on these rows.
    const QScopedValueRollback busy(m_busy, true);
    m_query = query;
    m_moreBefore = before.more;
    m_moreAfter = after.more;
    setRows(after.fields.isEmpty() ? before.fields : after.fields, before.rows + after.rows);
}

void PagedRows::openFirst(const PagedQuery& query) { open(query, {}, read(query, nullptr, true, false, m_pageRows)); }

void PagedRows::openLast(const PagedQuery& query) { open(query, read(query, nullptr, false, false, m_pageRows), {}); }

int PagedRows::openAt(const PagedQuery& query, const QVariantList& key)
{
    const Page before = read(query, &key, false, false, m_pageRows / 2);
    open(query, before, read(query, &key, true, true, m_pageRows));
    return rowCount() == 0 ? -1 : std::min(int(before.rows.size()), rowCount() - 1);
}

bool PagedRows::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_moreAfter; }

void PagedRows::fetchMore(const QModelIndex& parent)
{
    if (canFetchMore(parent))
        grow(true);
}

void PagedRows::fetchBefore()
{
    if (m_moreBefore)
        grow(false);
}

void PagedRows::grow(bool after)
{
    if (m_busy)
        return;
    const auto page = [this, after] {
        const QScopedValueRollback busy(m_busy, true);
        const QVariantList edge = keyOf(after ? rowCount() - 1 : 0);
        const Page p = read(m_query, &edge, after, false, m_pageRows);
        (after ? m_moreAfter : m_moreBefore) = p.more;
        putRows(after ? rowCount() : 0, p.rows);
    };
    // Inside a key the key's own error handling tells a failure; asked by the grid alone, the
    // page is an event of its own.
    if (inEventBody())
        page();
    else
        runEvent(page);
}
