#pragma once
// The rows of the open-sale grid: the grid columns of the open-sale table in line-number order,
// filled from the table or from the lines a repricing run has just written (they are the table
// then), so the grid needs no second read after a run.
#include "sale/PosLine.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QStringList>
#include <vector>

class PosGridModel : public QAbstractTableModel {
public:
    explicit PosGridModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Reads the rows from the table; false + *error on a database error (the rows stay).
    bool load(QSqlDatabase db, QString* error);
    // The rows of these lines, in their order.
    void setLines(const std::vector<PosLine>& lines);
    // The line number of a row; empty outside the rows.
    QString ordNo(int row) const;
    // Whether the last fill reset the rows (the view's column widths are then the defaults
    // again) rather than only changing their texts.
    bool wasReset() const { return m_reset; }

private:
    void setRows(std::vector<QStringList> rows);
    std::vector<QStringList> m_rows;
    bool m_reset = true;
};
