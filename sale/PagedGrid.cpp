#include "sale/PagedGrid.h"

#include "sale/PagedRows.h"

#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

void followPages(QTableView* grid, PagedRows* rows)
{
    const auto pageBefore = [grid, rows] {
        if (!rows->canFetchBefore())
            return;
        const int top = std::max(grid->rowAt(0), 0);
        const int held = rows->rowCount();
        rows->fetchBefore();
        if (const int added = rows->rowCount() - held; added > 0) {
            // The scroll range first takes in the rows added, so the row on top stays on top.
            grid->doItemsLayout();
            grid->scrollTo(rows->index(top + added, 0), QAbstractItemView::PositionAtTop);
        }
    };
    // As the grid asks for the page after once its scroll bar reaches the end.
    QObject::connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, grid, [grid, pageBefore](int value) {
        if (value == grid->verticalScrollBar()->minimum())
            pageBefore();
    });
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [pageBefore](const QModelIndex& current) {
                         if (current.row() == 0)
                             pageBefore();
                     });
}
