#pragma once
// A window's list with its rows copied into memory when it is filled: the statement that read
// them, and its transaction, end within the key that filled it, so nothing of the list is left
// open on a connection between keys. Over a link gone silent the list is emptied, shown and
// closed without a word to the server. Its values and field names are the statement's, as a
// query model gives them.
#include <QAbstractTableModel>
#include <QList>
#include <QSqlRecord>
#include <QVariant>

class QSqlQuery;

class ListRows : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListRows(QObject* parent = nullptr);

    // Replaces the rows by those of the active query, read to its end; the captions set before
    // are kept.
    void take(QSqlQuery& q);
    // No rows, no fields, no captions.
    void clear();

    // The field names, without values.
    QSqlRecord record() const { return m_fields; }
    // The row's values under the field names; the names alone for a row outside the list.
    QSqlRecord record(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role = Qt::EditRole) override;

protected:
    // The values of the active query's rows from where it stands, at most max of them (all when
    // max < 0).
    static QList<QVariantList> readRows(QSqlQuery& q, int max = -1);
    // Replaces the field names (their values dropped) and the rows; the captions are kept.
    void setRows(const QSqlRecord& fields, QList<QVariantList> rows);
    // Inserts the rows before row at (rowCount(): after the last).
    void putRows(int at, const QList<QVariantList>& rows);

private:
    QSqlRecord m_fields;
    QList<QVariantList> m_rows;
    QList<QVariant> m_captions;
};
