#pragma once
// Scrolling a grid over a list read a page at a time, as the cashier's wheel or scroll bar does.
#include "sale/PagedRows.h"

#include <QApplication>
#include <QTableView>

// Scrolls the grid to its end (down) or its start until its list reads no more pages (bounded).
inline void scrollThrough(QTableView* grid, bool down)
{
    auto* rows = qobject_cast<PagedRows*>(grid->model());
    for (int i = 0; rows && i < 100 && (down ? rows->canFetchMore() : rows->canFetchBefore()); ++i) {
        if (down)
            grid->scrollToBottom();
        else
            grid->scrollToTop();
        QApplication::processEvents();
    }
}
