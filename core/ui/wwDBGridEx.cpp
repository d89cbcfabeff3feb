#include "core/ui/wwDBGridEx.h"

#include <QAbstractProxyModel>
#include <QApplication>
#include <QItemSelectionModel>
#include <QStyledItemDelegate>

namespace {

class ShadeDelegate : public QStyledItemDelegate {
public:
    explicit ShadeDelegate(TwwDBGridEx* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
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
    if (selectionModel() && (selectionModel()->isSelected(index) || selectionModel()->currentIndex() == index))
        return {};
    const int n = recordNumber(index);
    if (n == -1)
        return m_i;
    return n % 2 != 0 ? m_l : m_h;
}
