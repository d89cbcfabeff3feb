/*
 * A table view that adds record-based row shading and a set of columns that do not scroll. Shading
 * is pulled at paint time: the delegate asks rowShade, which works from the record number and the
 * grid's selection. The fixed columns are a second QTableView laid over the first, and syncFixed
 * copies widths, heights and position to it whenever the grid's layout or model changes. Both
 * views use one model and one selection model, so a click in either moves the same current cell.
 */
#include "core/ui/wwDBGridEx.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Paints for the grid and for its fixed view alike. It always asks the grid it was built with, so
// both halves of a row get the same shade.
class ShadeDelegate : public QStyledItemDelegate {
public:
    explicit ShadeDelegate(TwwDBGridEx* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call comes first because it fills the option from the model, including the
        // background brush that may be replaced below.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::BackgroundRole).isValid())
            return;  // the model's own colouring decides
        const QColor c = m_grid->rowShade(index);
        if (c.isValid())
            option->backgroundBrush = c;
    }

private:
    TwwDBGridEx* m_grid;
};

// Gives the number that decides odd or even. Without a reported number the index is followed
// through every proxy to its source, so a record keeps its shade under sorting or filtering:
// source row 4 shown as row 0 still counts as 5.
int recordNumber(QModelIndex index)
{
    const QVariant reported = index.data(TwwDBGridEx::RecNoRole);
    if (reported.isValid())
        return reported.toInt();
    while (auto* proxy = qobject_cast<const QAbstractProxyModel*>(index.model()))
        index = proxy->mapToSource(index);
    return index.isValid() ? index.row() + 1 : -1;
}

}  // namespace

TwwDBGridEx::TwwDBGridEx(QWidget* parent) : QTableView(parent)
{
    // ColorL and ColorI both start as the palette's base colour, so rows without a record number
    // look like odd ones until ColorI is set.
    const QPalette pal = QApplication::palette();
    m_l = pal.color(QPalette::Base);
    m_h = pal.color(QPalette::Button);
    m_i = pal.color(QPalette::Base);
    setItemDelegate(new ShadeDelegate(this));
}

void TwwDBGridEx::setShade(QColor& field, const QColor& c)
{
    if (field == c)
        return;
    field = c;
    viewport()->update();
}

void TwwDBGridEx::setTwoColor(bool on)
{
    if (on == m_two)
        return;
    m_two = on;
    viewport()->update();
}

void TwwDBGridEx::setColorL(const QColor& c) { setShade(m_l, c); }
void TwwDBGridEx::setColorH(const QColor& c) { setShade(m_h, c); }
void TwwDBGridEx::setColorI(const QColor& c) { setShade(m_i, c); }

QColor TwwDBGridEx::rowShade(const QModelIndex& index) const
{
    if (!m_two || !index.isValid() || !model())
        return {};
    // The invalid colour makes the delegate leave the cell alone, so the highlight stays visible.
    if (selectionModel() && (selectionModel()->isSelected(index) || selectionModel()->currentIndex() == index))
        return {};
    const int n = recordNumber(index);
    // Tested before the parity, since -1 % 2 is not 0 and such a row would pass as odd.
    if (n == -1)
        return m_i;
    return n % 2 != 0 ? m_l : m_h;
}

int TwwDBGridEx::displayCharWidth(const QWidget* grid)
{
    return std::max(1, grid->fontMetrics().horizontalAdvance(QLatin1Char('0')));
}

// ---- fixed columns: a second view over the left of the grid shows the first FixedCols
// columns; it shares the model and the selection, follows the rows, and the grid's own copies
// of those columns scroll underneath it.

void TwwDBGridEx::setFixedCols(int n)
{
    n = std::max(0, n);
    if (n == m_fixed)
        return;
    m_fixed = n;
    // The second view is built once, at the first count above 0. Setting the count back to 0 only
    // hides it, so the connections below are never made twice.
    if (m_fixed > 0 && !m_fixedView) {
        m_fixedView = new QTableView(this);
        m_fixedView->setObjectName(objectName() + QStringLiteral("_Fixed"));
        // The keyboard stays with the grid, whose moveCursor and scrollTo know about the fixed
        // columns.
        m_fixedView->setFocusPolicy(Qt::NoFocus);
        m_fixedView->verticalHeader()->hide();
        m_fixedView->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        m_fixedView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixedView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_fixedView->setFrameShape(QFrame::NoFrame);
        m_fixedView->setItemDelegate(new ShadeDelegate(this));
        // Both are children of the grid; the viewport has to lie below, or it would cover the
        // fixed columns.
        viewport()->stackUnder(m_fixedView);
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (m_fixedView && logical < m_fixed) {
                m_fixedView->setColumnWidth(logical, size);
                syncFixed();
            }
        });
        connect(verticalHeader(), &QHeaderView::sectionResized, this,
                [this](int logical, int, int size) { m_fixedView->setRowHeight(logical, size); });
        // The two scroll bars drive each other. This does not loop, because setValue emits
        // valueChanged only when the value really changes.
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, m_fixedView->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(m_fixedView->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
    }
    if (m_fixedView) {
        m_fixedView->setVisible(m_fixed > 0);
        // Passing the current model again attaches it to the fixed view and lays that view out for
        // the new count.
        if (model())
            setModel(model());
    }
}

void TwwDBGridEx::setModel(QAbstractItemModel* m)
{
    if (m != model())
        QTableView::setModel(m);
    if (!m_fixedView)
        return;
    // The model must be set before the selection model: setModel gives the view a fresh selection
    // model, and a view accepts only one that belongs to its own model.
    if (m_fixedView->model() != m)
        m_fixedView->setModel(m);
    if (m && selectionModel() && m_fixedView->selectionModel() != selectionModel())
        m_fixedView->setSelectionModel(selectionModel());
    // Copied at this moment, so later changes to these two settings reach the fixed view only at
    // the next setModel or change of FixedCols.
    m_fixedView->setSelectionBehavior(selectionBehavior());
    m_fixedView->setEditTriggers(editTriggers());
    syncFixed();
    // This runs again with the same model at each change of FixedCols; UniqueConnection keeps that
    // from stacking up duplicate calls.
    if (m) {
        // A reset of the rows or new columns: the fixed view shows the fixed columns again.
        connect(m, &QAbstractItemModel::modelReset, this, &TwwDBGridEx::syncFixed, Qt::UniqueConnection);
        connect(m, &QAbstractItemModel::columnsInserted, this, &TwwDBGridEx::syncFixed, Qt::UniqueConnection);
        connect(m, &QAbstractItemModel::layoutChanged, this, &TwwDBGridEx::syncFixed, Qt::UniqueConnection);
    }
}

int TwwDBGridEx::fixedWidth() const
{
    int w = 0;
    // FixedCols may exceed the model's columns: 3 on a model with two columns adds up just those
    // two.
    const int n = model() ? std::min(m_fixed, model()->columnCount()) : 0;
    for (int c = 0; c < n; ++c)
        w += columnWidth(c);
    return w;
}

void TwwDBGridEx::syncFixed()
{
    if (!m_fixedView || !model())
        return;
    const int columns = model()->columnCount();
    for (int c = 0; c < columns; ++c) {
        // The fixed view holds the whole model, so every column from m_fixed on has to be hidden.
        m_fixedView->setColumnHidden(c, c >= m_fixed);
        if (c < m_fixed)
            m_fixedView->setColumnWidth(c, columnWidth(c));
    }
    for (int r = 0; r < model()->rowCount(); ++r)
        m_fixedView->setRowHeight(r, rowHeight(r));
    m_fixedView->horizontalHeader()->setFixedHeight(horizontalHeader()->height());
    m_fixedView->horizontalHeader()->setHidden(horizontalHeader()->isHidden());
    // It starts right of the row header and covers the column header too. With a header 30 wide, a
    // frame of 1 and fixed columns of 80 and 60, it sits at x = 31 and is 140 wide.
    m_fixedView->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), fixedWidth(),
                             viewport()->height() + horizontalHeader()->height());
    m_fixedView->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TwwDBGridEx::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    syncFixed();
}

void TwwDBGridEx::updateGeometries()
{
    // The base settles the header and viewport sizes that syncFixed then reads.
    QTableView::updateGeometries();
    syncFixed();
}

QModelIndex TwwDBGridEx::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = QTableView::moveCursor(cursorAction, modifiers);
    // A cell moved to under the fixed columns is scrolled out from under them.
    if (m_fixedView && cursorAction == MoveLeft && current.column() >= m_fixed) {
        const int x = visualRect(current).topLeft().x();
        if (x < fixedWidth())
            horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x - fixedWidth());
    }
    return current;
}

void TwwDBGridEx::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // The fixed columns are always in view; scrolling to one of them would hide the others.
    if (!m_fixedView || index.column() >= m_fixed)
        QTableView::scrollTo(index, hint);
}
