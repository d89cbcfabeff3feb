#pragma once
#include <QColor>
#include <QTableView>

// The data grid of the list windows: a table view that, with TwoColor on, shades the rows
// by their record number: odd records ColorL, even ColorH, a row without a record number
// (the model answers -1 for RecNoRole) ColorI. The selected and the current cell, and a
// cell whose model gives its own background, keep their colours.
class TwwDBGridEx : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool TwoColor READ TwoColor WRITE setTwoColor)
    Q_PROPERTY(QColor ColorL READ ColorL WRITE setColorL)
    Q_PROPERTY(QColor ColorH READ ColorH WRITE setColorH)
    Q_PROPERTY(QColor ColorI READ ColorI WRITE setColorI)
public:
    // A model may report each row's record number under this role; without it the record
    // number is the row in the source model plus one.
    static constexpr int RecNoRole = Qt::UserRole + 0x7a1;

    explicit TwwDBGridEx(QWidget* parent = nullptr);

    bool TwoColor() const { return m_two; }
    QColor ColorL() const { return m_l; }
    QColor ColorH() const { return m_h; }
    QColor ColorI() const { return m_i; }
    void setTwoColor(bool on);
    void setColorL(const QColor& c);
    void setColorH(const QColor& c);
    void setColorI(const QColor& c);

    // The shade of a cell, or an invalid colour when the grid leaves the cell as it is.
    QColor rowShade(const QModelIndex& index) const;

private:
    void setShade(QColor& field, const QColor& c);
    bool m_two = false;
    QColor m_l, m_h, m_i;
};
