#pragma once
// The cells of the totals inquiry for one business date, filled without a window: the sales of
// each shift and cashier (sg2) with the day rows under them, the coupons (sg3 by face value,
// sg5 per cashier), the gift vouchers (sg4, sg6) and the consumption vouchers (sg7).
// Amounts are stored as text; each is taken as the whole number the database would convert it
// to (rounded half away from zero), and a text that is not a number counts 0, so one bad amount
// never stops the inquiry.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// A text grid: row 0 is the header, column 0 the fixed column; every cell starts empty.
class InqTotGrid {
public:
    InqTotGrid(int columns, const QStringList& header);
    int rowCount() const { return m_rows.size(); }
    int columnCount() const { return m_columns; }
    // Sets the number of rows, keeping the cells of the rows that stay.
    void setRowCount(int rows);
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    // The cells of one row.
    QStringList row(int row) const { return row < rowCount() ? m_rows.at(row) : QStringList(); }

private:
    int m_columns;
    QList<QStringList> m_rows;
};

struct InqTotCells {
    static constexpr int InitialRows = 31;  // every grid's rows before it is filled
    InqTotCells();
    InqTotGrid sg2, sg3, sg4, sg5, sg6, sg7;
};

namespace InqTot {

// The decimal text right-aligned in n: blanks in front, a longer text kept whole.
QString right(qint64 value, int n);
// The whole number the database converts a stored amount to: rounded half away from zero;
// 0 when the text is not a number.
qint64 wholeAmount(const QVariant& stored);

// Fills the cells for the date (the grids start as InqTotCells() makes them). false + *error on a
// database error; the cells filled before it stay.
bool fill(QSqlDatabase db, const QString& salDate, InqTotCells* cells, QString* error);

}  // namespace InqTot
