/*
 * Creates the buttons and grids of the report windows at fixed positions under given object names.
 * The parent passed in owns each widget, so callers do not delete what they get back.
 */
#include "reports/ReportWidgets.h"

#include "core/ui/wwDBGridEx.h"

#include <QHeaderView>
#include <QPushButton>

QPushButton* reportButton(QWidget* parent, const char* name, const QString& caption, int x, int y, int w, int h)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, h);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

TwwDBGridEx* reportGrid(QWidget* parent, const char* name, QAbstractItemModel* model, int x, int y, int w, int h)
{
    auto* g = new TwwDBGridEx(parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(x, y, w, h);
    g->setTwoColor(true);
    // The view does not take ownership of the model, which must live as long as the grid uses it.
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}
