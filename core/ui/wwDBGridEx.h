#pragma once
#include <QColor>
#include <QTableView>

// The data grid of the list windows: a table view that, with TwoColor on, shades the rows
// by their record number: odd records ColorL, even ColorH, a row without a record number
// (the model answers -1 for RecNoRole) ColorI. The selected and the current cell, and a
// cell whose model gives its own background, keep their colours. With FixedCols n the first
// n columns stay at the left while the others scroll beside them.
class TwwDBGridEx : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool TwoColor READ TwoColor WRITE setTwoColor)
    Q_PROPERTY(QColor ColorL READ ColorL WRITE setColorL)
    Q_PROPERTY(QColor ColorH READ ColorH WRITE setColorH)
    Q_PROPERTY(QColor ColorI READ ColorI WRITE setColorI)
    Q_PROPERTY(int FixedCols READ FixedCols WRITE setFixedCols)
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
    int FixedCols() const { return m_fixed; }
    void setFixedCols(int n);
    // The view that shows the fixed columns over the left of the grid; nullptr without any.
    QTableView* fixedView() const { return m_fixedView; }

    // The pixels of one character of a column's display width in a grid: the width of a
    // digit of its font (a Chinese character counts two).
    static int displayCharWidth(const QWidget* grid);

    // The shade of a cell, or an invalid colour when the grid leaves the cell as it is.
    QColor rowShade(const QModelIndex& index) const;

    void setModel(QAbstractItemModel* model) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void setShade(QColor& field, const QColor& c);
    void syncFixed();
    int fixedWidth() const;
    bool m_two = false;
    int m_fixed = 0;
    QTableView* m_fixedView = nullptr;
    QColor m_l, m_h, m_i;
};
