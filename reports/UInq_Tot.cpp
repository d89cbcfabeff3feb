/*
 * Shows the totals of one sale date in six read-only text grids. The constructor builds the
 * controls once, and each show event then runs FormShow, which takes the date from the owning
 * window and calls inqu_AllData. That has InqTot::fill compute all cells before any grid is
 * touched, then copies them over. Show and click handling go through runEvent, and a failed fill
 * leaves inqu_AllData as an exception.
 */
#include "reports/UInq_Tot.h"

#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "reports/DayClassA.h"
#include "reports/InqTotCells.h"
#include "reports/ReportWidgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <stdexcept>

namespace {

// A text grid of 31 rows with one fixed row and one fixed column, shown in a fixed-width font
// so the right-aligned figures line up.
QTableWidget* textGrid(QWidget* parent, const char* name, int columns, int x, int y, int w, int h,
                       const QList<int>& widths)
{
    // The row count is only a start, as showCells sets it anew from the cells.
    auto* g = new QTableWidget(InqTotCells::InitialRows, columns, parent);
    g->setObjectName(QLatin1String(name));
    g->setGeometry(x, y, w, h);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f(QStringLiteral("Noto Sans Mono CJK TC"));
    f.setPixelSize(12);
    g->setFont(f);
    // Stops at the shorter of the two counts, so a column without a given width keeps the default
    // one.
    for (int c = 0; c < columns && c < widths.size(); ++c)
        g->setColumnWidth(c, widths.at(c));
    return g;
}

// Copies the cells into the grid; the header row and the fixed column are shaded.
void showCells(const InqTotGrid& cells, QTableWidget* g)
{
    // Deletes the items of the previous show. The column count is not adjusted here, so the grid
    // must have been built with as many columns as the cells have.
    g->clearContents();
    g->setRowCount(cells.rowCount());
    const QBrush fixed(QColor(0xd8, 0xd8, 0xd8));
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.columnCount(); ++c) {
            auto* item = new QTableWidgetItem(cells.cell(r, c));
            if (r == 0 || c == 0)
                item->setBackground(fixed);
            // The table takes ownership of the item and deletes it later.
            g->setItem(r, c, item);
        }
}

}  // namespace

// dayClass is borrowed, not owned, and may be null: FormShow then uses an empty date.
TFInq_Tot::TFInq_Tot(TFDayClassA* dayClass, QWidget* parent) : TKeyPreviewDialog(parent), m_dayClass(dayClass)
{
    setObjectName("FInq_Tot");
    setWindowTitle(QStringLiteral("FInq_Tot"));
    setFixedSize(792, 528);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    styleStationWindow(this);
    buildControls();
    // Comes after buildControls, when the child widgets exist.
    watchChildren();
}

void TFInq_Tot::buildControls()
{
    // Top panel: caption, date and the shift and cashier grid.
    auto* top = new QWidget(this);
    top->setObjectName("Panel1");
    top->setGeometry(0, 0, 792, 300);
    Btn_Caption = reportButton(top, "Btn_Caption", QStringLiteral("日小計"), 6, 6, 120, 36);
    (new QLabel(QStringLiteral("銷售日期"), top))->setGeometry(150, 6, 70, 36);
    ED_Sal_date = new QLineEdit(top);
    ED_Sal_date->setObjectName("ED_Sal_date");
    ED_Sal_date->setGeometry(225, 9, 110, 30);
    // Disabled, so the date changes only through FormShow and matches the figures loaded with it.
    ED_Sal_date->setEnabled(false);
    fcImageBtn20 = reportButton(top, "fcImageBtn20", QStringLiteral("MGR_關閉"), 656, 6, 130, 36);
    connect(fcImageBtn20, &QPushButton::clicked, this, [this] { runEvent([this] { fcImageBtn20Click(); }); });
    // The widths add up to 764 of the grid's 780 pixels. textGrid turns the horizontal scroll bar
    // off, so a wider column could push the last one out of view.
    sg2 = textGrid(top, "sg2", 12, 6, 48, 780, 248, {40, 64, 24, 118, 98, 60, 60, 60, 60, 60, 60, 60});

    // Bottom panel: coupons, gift vouchers and consumption vouchers.
    auto* bottom = new QWidget(this);
    bottom->setObjectName("Panel2");
    bottom->setGeometry(0, 300, 792, 228);
    // Together 274 of the 290 pixels each of these four grids has.
    const QList<int> four{48, 72, 74, 80};
    sg3 = textGrid(bottom, "sg3", 4, 6, 4, 290, 108, four);
    sg5 = textGrid(bottom, "sg5", 4, 6, 116, 290, 106, four);
    sg4 = textGrid(bottom, "sg4", 4, 300, 4, 290, 108, four);
    sg6 = textGrid(bottom, "sg6", 4, 300, 116, 290, 106, four);
    (new QLabel(QStringLiteral("消費券明細"), bottom))->setGeometry(596, 4, 190, 20);
    sg7 = textGrid(bottom, "sg7", 3, 596, 26, 190, 196, {48, 62, 76});
}

void TFInq_Tot::showEvent(QShowEvent* e)
{
    TKeyPreviewDialog::showEvent(e);
    runEvent([this] { FormShow(); });
}

void TFInq_Tot::FormShow()
{
    // Read again at each show, so a date changed in the owning window is picked up when this
    // dialog is reopened.
    ED_Sal_date->setText(m_dayClass ? m_dayClass->ED_Sal_Date->text() : QString());
    inqu_AllData();
}

void TFInq_Tot::inqu_AllData()
{
    InqTotCells cells;
    QString error;
    const bool ok = InqTot::fill(DM->Database1(), ED_Sal_date->text(), &cells, &error);
    const std::pair<const InqTotGrid*, QTableWidget*> grids[] = {{&cells.sg2, sg2}, {&cells.sg3, sg3}, {&cells.sg4, sg4},
                                                                 {&cells.sg5, sg5}, {&cells.sg6, sg6}, {&cells.sg7, sg7}};
    for (const auto& [c, g] : grids)
        showCells(*c, g);
    // Raised only after the grids are redrawn, so a failure does not leave the figures of an
    // earlier show on screen. The cell selection and focus below are then skipped.
    if (!ok)
        throw std::runtime_error(error.toStdString());
    // Row 0 and column 0 hold the headings, so this is the first cell with data.
    sg2->setCurrentCell(1, 1);
    sg2->setFocus();
}

void TFInq_Tot::fcImageBtn20Click() { close(); }

bool TFInq_Tot::previewKey(QKeyEvent* e, QObject*)
{
    const int k = e->key();
    // Comparing the text catches 0 from both the main keys and the number pad. The key is free to
    // close the window because the only entry field is disabled.
    if (k == Qt::Key_Escape || k == Qt::Key_F1 || k == Qt::Key_F6 || e->text() == QLatin1String("0")) {
        close();
        return true;
    }
    return false;
}
