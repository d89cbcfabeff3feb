/*
 * Tests two painted controls, TGradBtn and TwwDBGridEx, mostly by grabbing them into an image and
 * reading single pixels. The button tests compare gradient and frame colours at chosen points,
 * then check clicks, the accelerator and very small sizes. The grid tests check that rows are
 * shaded by record number, also through a sorting proxy, and that fixed columns, shown in a second
 * view laid over the grid, stay in step with it when it scrolls or a column changes width.
 */
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTest>

namespace {

// The gradient's default colours: no test here sets them, so changing the defaults in TGradBtn
// breaks these expectations.
const QColor kBegin(0, 0, 128), kEnd(0, 255, 255);

QColor px(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// Each channel may differ by up to tol, that value included; a tol of 0 asks for the exact colour.
bool near(const QColor& a, const QColor& b, int tol)
{
    return std::abs(a.red() - b.red()) <= tol && std::abs(a.green() - b.green()) <= tol &&
           std::abs(a.blue() - b.blue()) <= tol;
}

// A captionless button without a frame, so the pixels are the gradient's.
std::unique_ptr<TGradBtn> plainButton(TGradBtn::TGradientStyle style, int w = 75, int h = 25)
{
    auto b = std::make_unique<TGradBtn>();
    b->resize(w, h);
    b->setBtnFrameSize(0);
    // A focus mark would be drawn over the gradient and could spoil a sampled pixel.
    b->setShowFocus(false);
    b->setGradientStyle(style);
    return b;
}

}  // namespace

// On the 75 by 25 button the edges are 0, 74 and 24 and the middle is (37, 12). The centred styles
// must start from both opposite edges, so each has two rows.
TEST(GradBtn, BeginAndEndColoursWhereEachStylePutsThem)
{
    using B = TGradBtn;
    const struct {
        B::TGradientStyle style;
        QPoint beginAt, endAt;
        int tol;
    } cases[] = {
        // Bands narrower than a pixel vanish, so the edge pixel shows one of the first few steps.
        {B::gsHorizontal, {0, 12}, {74, 12}, 12}, {B::gsVertical, {37, 0}, {37, 24}, 12},
        {B::gsVertCenter, {37, 0}, {37, 12}, 0},  {B::gsVertCenter, {37, 24}, {37, 12}, 0},
        {B::gsHorizCenter, {0, 12}, {37, 12}, 0}, {B::gsHorizCenter, {74, 12}, {37, 12}, 0},
        {B::gsElliptic, {0, 0}, {37, 12}, 40},    {B::gsRectangle, {0, 0}, {37, 12}, 16},
    };
    for (const auto& c : cases) {
        auto b = plainButton(c.style);
        const QImage img = b->grab().toImage();
        EXPECT_TRUE(near(px(img, c.beginAt.x(), c.beginAt.y()), kBegin, c.tol))
            << c.style << " begin " << qPrintable(px(img, c.beginAt.x(), c.beginAt.y()).name());
        EXPECT_TRUE(near(px(img, c.endAt.x(), c.endAt.y()), kEnd, c.tol))
            << c.style << " end " << qPrintable(px(img, c.endAt.x(), c.endAt.y()).name());
    }
}

TEST(GradBtn, PressedLookSwapsColoursAndSinksTheFrameThenRestores)
{
    auto b = plainButton(TGradBtn::gsHorizontal);
    b->setBtnFrameSize(1);
    b->setBtnHiliteClr(Qt::white);
    b->setBtnShadowClr(Qt::black);
    b->show();
    QSignalSpy clicks(b.get(), &QAbstractButton::clicked);
    QImage up = b->grab().toImage();
    // The frame is one pixel wide, so x = 0 shows the frame and x = 1 the first of the gradient.
    // Up, the left side is the highlight colour; pressed, it is the shadow colour and the gradient
    // starts from its end colour.
    EXPECT_EQ(px(up, 0, 12), QColor(Qt::white));
    EXPECT_TRUE(near(px(up, 1, 12), kBegin, 8));

    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QImage down = b->grab().toImage();
    EXPECT_EQ(px(down, 0, 12), QColor(Qt::black));
    EXPECT_TRUE(near(px(down, 1, 12), kEnd, 8));
    // Focus is demanded only if the application has a focus widget at all, as a platform may give
    // the window none.
    EXPECT_TRUE(b->hasFocus() || QApplication::focusWidget() == nullptr);
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks.count(), 1);
    // The exchange lasts only as long as the press: the property must read as before once the
    // button is up.
    EXPECT_EQ(b->BeginColor(), kBegin);
    EXPECT_TRUE(near(px(b->grab().toImage(), 1, 12), kBegin, 8));

    // Released outside the button: no click, colours back.
    QTest::mousePress(b.get(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(b.get(), Qt::LeftButton, {}, QPoint(200, 200));
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_FALSE(b->isDown());
    EXPECT_TRUE(near(px(b->grab().toImage(), 1, 12), kBegin, 8));

    // Enter clicks without exchanging anything.
    QTest::keyClick(b.get(), Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(b->BeginColor(), kBegin);
    EXPECT_EQ(b->EndColor(), kEnd);
}

TEST(GradBtn, CaptionFrameSizeAcceleratorAndTinySizes)
{
    EXPECT_EQ(TGradBtn::measuredCaption(QStringLiteral("確定(&S)")), QStringLiteral("確定(S)"));
    EXPECT_EQ(TGradBtn::measuredCaption("A&&B"), "A&B");

    TGradBtn f;
    f.resize(75, 27);
    // On a button 27 high, 9 is refused and reads back as 1, not as 8, although 8 itself is
    // accepted.
    f.setBtnFrameSize(9);
    EXPECT_EQ(f.BtnFrameSize(), 1);
    f.setBtnFrameSize(8);
    EXPECT_EQ(f.BtnFrameSize(), 8);

    QWidget win;
    auto* b = new TGradBtn(QStringLiteral("確定(&S)"), &win);
    auto* other = new TGradBtn("x", &win);
    other->move(0, 40);
    win.show();
    QApplication::setActiveWindow(&win);
    other->setFocus();
    QSignalSpy clicks(b, &QAbstractButton::clicked);
    // Accelerators work only in the active window, so the key must wait for it. It is sent to the
    // other button, which shows that the shortcut and not the focus brings the click.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&win, 1000));
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);
    b->setEnabled(false);
    QTest::keyClick(other, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(clicks.count(), 1);

    // A disabled caption is drawn in the disabled colour.
    b->resize(120, 30);
    b->setDisabledColor(QColor(255, 0, 255));
    const QImage img = b->grab().toImage();
    bool found = false;
    // Where the glyphs fall depends on the font, so the whole image is searched for one pixel of
    // the exact colour.
    for (int y = 0; y < img.height() && !found; ++y)
        for (int x = 0; x < img.width() && !found; ++x)
            found = px(img, x, y) == QColor(255, 0, 255);
    EXPECT_TRUE(found);

    // One pixel high or wide: painted without a gradient instead of dividing by zero.
    for (auto [style, w, h] : {std::tuple{TGradBtn::gsVertCenter, 75, 1}, std::tuple{TGradBtn::gsHorizCenter, 1, 25}}) {
        auto t = plainButton(style, w, h);
        const QImage tiny = t->grab().toImage();
        EXPECT_EQ(tiny.size(), QSize(w, h));
        EXPECT_NE(px(tiny, 0, 0), kBegin);
    }
}

TEST(WwDBGridEx, RowsShadedByRecordNumber)
{
    QStandardItemModel model(4, 2);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 2; ++c)
            model.setItem(r, c, new QStandardItem(QString::number(r)));
    // A record number of -1 selects ColorI. Rows without this role count from 1 by position, so
    // row 0 is record 1 and takes ColorL, and row 1 is record 2 and takes ColorH.
    model.setData(model.index(3, 0), -1, TwwDBGridEx::RecNoRole);
    model.setData(model.index(3, 1), -1, TwwDBGridEx::RecNoRole);
    TwwDBGridEx grid;
    grid.resize(300, 200);
    grid.setModel(&model);
    const QColor L(200, 0, 0), H(0, 200, 0), I(0, 0, 200);
    grid.setColorL(L);
    grid.setColorH(H);
    grid.setColorI(I);
    grid.show();
    // A selected cell is painted with the highlight, which would hide the shade being sampled.
    grid.selectionModel()->clear();
    const auto colourAt = [&](int row) {
        const QRect r = grid.visualRect(grid.model()->index(row, 0));
        // Sampled near the cell's right edge to miss the digits at its left. The viewport is
        // grabbed because visualRect counts in its coordinates.
        return grid.viewport()->grab().toImage().pixelColor(r.right() - 3, r.center().y());
    };
    const QColor plain = colourAt(0);
    EXPECT_NE(plain, L);  // off: the grid paints as a plain table

    grid.setTwoColor(true);
    EXPECT_EQ(colourAt(0), L);
    EXPECT_EQ(colourAt(1), H);
    EXPECT_EQ(colourAt(2), L);
    EXPECT_EQ(colourAt(3), I);

    grid.selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_NE(colourAt(1), H);  // the highlighted cell keeps the grid's highlight
    // An invalid colour means no shade. It applies to the highlighted cell alone: column 1 of the
    // same row keeps its own.
    EXPECT_FALSE(grid.rowShade(model.index(1, 0)).isValid());
    EXPECT_EQ(grid.rowShade(model.index(1, 1)), H);

    // A sorted view shades by each row's own record number.
    QSortFilterProxyModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0, Qt::DescendingOrder);
    // Descending order puts source row 3 on top. Shading by view position would give L, H, L here;
    // the record numbers give I, L, H, so the proxy's order must be mapped back to the source.
    grid.setModel(&sorted);
    EXPECT_EQ(grid.rowShade(sorted.index(0, 0)), I);  // source row 3
    EXPECT_EQ(grid.rowShade(sorted.index(1, 0)), L);  // source row 2: record 3
    EXPECT_EQ(grid.rowShade(sorted.index(2, 0)), H);  // record 2
}

TEST(WwDBGridEx, FixedColumnsStayAtTheLeftWhileTheOthersScroll)
{
    QStandardItemModel model(30, 12);
    for (int r = 0; r < 30; ++r)
        for (int c = 0; c < 12; ++c)
            model.setItem(r, c, new QStandardItem(QStringLiteral("%1.%2").arg(r).arg(c)));
    TwwDBGridEx grid;
    // Twelve columns of 60 need 720 pixels, far more than this width, so there is a range to
    // scroll.
    grid.resize(274, 200);
    grid.setModel(&model);
    grid.setFixedCols(2);
    for (int c = 0; c < 12; ++c)
        grid.setColumnWidth(c, 60);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QTableView* fixed = grid.fixedView();
    ASSERT_NE(fixed, nullptr);
    // Without a range the scrolling below would do nothing and the fixed columns would seem to
    // stay by themselves.
    ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    grid.verticalScrollBar()->setValue(10);
    QApplication::processEvents();
    // The fixed view covers the first two columns' place, shows their cells, and follows the rows.
    EXPECT_TRUE(fixed->isVisible());
    EXPECT_EQ(fixed->geometry().left(), grid.viewport()->geometry().left());
    EXPECT_EQ(fixed->width(), 120);
    EXPECT_EQ(fixed->columnViewportPosition(0), 0);
    EXPECT_EQ(fixed->columnViewportPosition(1), 60);
    EXPECT_TRUE(fixed->isColumnHidden(2));
    EXPECT_EQ(fixed->verticalScrollBar()->value(), 10);
    EXPECT_EQ(fixed->rowAt(0), grid.rowAt(0));
    // Its rows stand level with the grid's, under a title row of its own.
    EXPECT_FALSE(fixed->horizontalHeader()->isHidden());
    // The two viewports have different origins, so row positions are compared in window
    // coordinates. Row 12 is used because it is in view once the grid is scrolled to 10.
    const auto rowY = [](QTableView* v, int row) {
        return v->viewport()->mapTo(v->window(), QPoint(0, v->rowViewportPosition(row))).y();
    };
    EXPECT_EQ(rowY(fixed, 12), rowY(&grid, 12));
    // The grid's last column is in view to the right of them.
    EXPECT_GE(grid.columnViewportPosition(11), 120);
    // A column resized in the grid is resized in the fixed view too; without fixed columns the
    // fixed view goes.
    grid.setColumnWidth(1, 80);
    EXPECT_EQ(fixed->columnWidth(1), 80);
    // The width follows the sum of the fixed columns: 60 + 80.
    EXPECT_EQ(fixed->width(), 140);
    grid.setFixedCols(0);
    EXPECT_FALSE(fixed->isVisible());
}
