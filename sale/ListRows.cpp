/*
 * Holds a query result in memory as a table model: one record describes the columns and a list
 * holds the value rows. take reads an executed query to its end and passes the result to setRows,
 * which replaces all rows, while readRows and putRows let a result be read and inserted in
 * batches. Each row needs a value for each field, since data and record use the field count as the
 * column limit.
 */
#include "sale/ListRows.h"

#include <QSqlField>
#include <QSqlQuery>

ListRows::ListRows(QObject* parent) : QAbstractTableModel(parent) {}

QList<QVariantList> ListRows::readRows(QSqlQuery& q, int max)
{
    const int columns = q.record().count();
    QList<QVariantList> rows;
    // The limit is tested before next(), so no row is fetched and lost and a later call goes on
    // with the following one; a negative max reads to the end.
    while ((max < 0 || rows.size() < max) && q.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        rows << row;
    }
    return rows;
}

void ListRows::take(QSqlQuery& q)
{
    const QSqlRecord fields = q.record();
    setRows(fields, readRows(q));
}

void ListRows::setRows(const QSqlRecord& fields, QList<QVariantList> rows)
{
    beginResetModel();
    m_fields = fields;
    // Emptied values make m_fields the blank record that record() returns for a row out of range.
    for (int i = 0; i < m_fields.count(); ++i)
        m_fields.setValue(i, QVariant());
    m_rows = std::move(rows);
    endResetModel();
}

void ListRows::putRows(int at, const QList<QVariantList>& rows)
{
    if (rows.isEmpty())
        return;
    // Qt counts the last row in: 3 rows at 2 are rows 2 to 4. at must lie between 0 and the
    // current row count.
    beginInsertRows({}, at, at + int(rows.size()) - 1);
    QList<QVariantList> joined = m_rows.first(at);
    joined += rows;
    joined += m_rows.sliced(at);
    m_rows = std::move(joined);
    endInsertRows();
}

void ListRows::clear()
{
    beginResetModel();
    m_fields = QSqlRecord();
    m_rows.clear();
    // Captions survive a refill through setRows and are dropped only here.
    m_captions.clear();
    endResetModel();
}

QSqlRecord ListRows::record(int row) const
{
    QSqlRecord r = m_fields;
    if (row < 0 || row >= m_rows.size())
        return r;
    for (int i = 0; i < r.count(); ++i)
        r.setValue(i, m_rows.at(row).at(i));
    return r;
}

int ListRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int ListRows::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_fields.count(); }

QVariant ListRows::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole) || index.row() >= m_rows.size() ||
        index.column() >= m_fields.count())
        return {};
    return m_rows.at(index.row()).at(index.column());
}

QVariant ListRows::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= m_fields.count())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < m_captions.size() && m_captions.at(section).isValid())
        return m_captions.at(section);
    return m_fields.fieldName(section);
}

bool ListRows::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fields.count() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // Columns skipped by the growth hold invalid values, for which headerData falls back to the
    // field name.
    if (m_captions.size() <= section)
        m_captions.resize(section + 1);
    m_captions[section] = value;
    emit headerDataChanged(orientation, section, section);
    return true;
}
