// The sale screen as a new user sees it on a 1024x768 screen: the sale grid's leading columns in
// view with their values aligned as set, and the entry field's panel where the class load puts it.
#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include "tests/sale/TouchFixture.h"

namespace {

class ShetGridPanel : public TouchFixture {
protected:
    void openAt1024() {
        create();
        w->setWindowState(Qt::WindowNoState);
        w->resize(1024, 768);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
        w->Timer_Open->stop();
    }
    int column(const QString& caption, int from = 0) const {
        QAbstractItemModel* m = w->DBGridEh1->model();
        for (int c = from; c < m->columnCount(); ++c)
            if (m->headerData(c, Qt::Horizontal).toString() == caption) return c;
        return -1;
    }
};

}  // namespace

TEST_F(ShetGridPanel, TheLeadingColumnsShowWithoutScrollingAndNumbersAlignRight) {
    drinks();
    openAt1024();
    // Two sales in a row: the second grid fill sets the widths again.
    for (int sale = 0; sale < 2; ++sale) {
        SCOPED_TRACE(sale);
        press("Btn_Pdc1");
        press("Btn_Pdc1");
        QApplication::processEvents();
        QTableView* grid = w->DBGridEh1;
        ASSERT_EQ(grid->model()->rowCount(), 2);
        const int viewport = grid->viewport()->width();
        EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
        int right = 0;
        for (const char* caption : {"印", "序", "商品名稱", "價", "量", "合計"}) {
            const int c = column(QString::fromUtf8(caption));
            ASSERT_GE(c, 0) << caption;
            EXPECT_GE(grid->columnViewportPosition(c), right) << caption;
            right = grid->columnViewportPosition(c) + grid->columnWidth(c);
            EXPECT_LE(right, viewport) << caption << " ends at " << right << " of " << viewport;
        }
        // The later columns keep their widths and are reached by scrolling.
        const int taste = column(QStringLiteral("口味"));
        ASSERT_GE(taste, 0);
        EXPECT_GT(grid->columnWidth(taste), grid->columnWidth(column(QStringLiteral("合計"))));
        EXPECT_GT(grid->horizontalScrollBar()->maximum(), 0);
        // Price, quantity and amount are right-aligned, the line number centred, the name left.
        const struct {
            const char* caption;
            Qt::Alignment align;
        } aligned[] = {{"價", Qt::AlignRight},
                       {"量", Qt::AlignRight},
                       {"合計", Qt::AlignRight},
                       {"序", Qt::AlignHCenter},
                       {"商品名稱", Qt::AlignLeft}};
        for (const auto& a : aligned) {
            const QModelIndex i = grid->model()->index(1, column(QString::fromUtf8(a.caption)));
            EXPECT_EQ(Qt::Alignment(i.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask, a.align)
                << a.caption;
        }
        // The clear timer's silent void ends the sale; the next one starts from an empty grid.
        ASSERT_TRUE(w->voidOpenSale(OpenSaleVoid::Form::SilentClearOnly));
        QApplication::processEvents();
    }
}

TEST_F(ShetGridPanel, TheEntryFieldsPanelIsPlacedAtTheTopRightByTheClassLoad) {
    drinks();
    openAt1024();
    QFrame* panel = w->findChild<QFrame*>(QStringLiteral("Panel3"));
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel, w->Panel3);
    EXPECT_EQ(w->Ed_ID->parentWidget(), panel);
    // Moved away, a class load puts it back; a type press loads the classes.
    panel->move(0, 0);
    press("TypeInq_02");
    EXPECT_EQ(panel->pos(), QPoint(810, -1));
    EXPECT_TRUE(panel->isVisible());
    const QPoint right = panel->mapTo(w, QPoint(panel->width() - 1, 0));
    EXPECT_LE(right.x(), 1023);
    EXPECT_GE(panel->width(), 150);
    // The entry field still takes a code.
    QTest::keyClicks(w->Ed_ID, "12");
    EXPECT_EQ(w->Ed_ID->text(), "12");
}
