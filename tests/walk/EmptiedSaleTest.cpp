// An open sale that the order inquiry or the points exchange empties ends there, as a void ends
// it: with the screen empty the cashier signs off at once, and the sale keyed next is handed an
// invoice of its own.
#include "tests/walk/SaleWalk.h"

#include "core/Globals.h"
#include "tests/support/InvoicePapers.h"

#include <QTest>

#include <functional>

namespace {

class EmptiedSale : public SaleWalk {};

}  // namespace

TEST_F(EmptiedSale, NothingOfItHoldsTheSignOffBack)
{
    setUpStation(Station::Plain);
    param("K03", "Y");
    w->Ini_Data();
    for (const auto& [name, empty] : std::initializer_list<std::pair<const char*, std::function<void()>>>{
             {"order inquiry closed with no order chosen",
              [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier); }},
             {"points exchange on and off", [this] {
                  w->Key_Fun(3001);
                  ASSERT_EQ(Chg_Mode, 1);
                  w->Key_Fun(3001);
                  ASSERT_EQ(Chg_Mode, 0);
              }}}) {
        SCOPED_TRACE(name);
        w->Ed_ID->setText(itemCode(1));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
        ASSERT_EQ(saleLines().size(), 1);
        empty();
        ASSERT_TRUE(saleLines().isEmpty());
        dlg.shown.clear();
        QTest::keyClick(w->Ed_ID, Qt::Key_F11);
        EXPECT_TRUE(w->Timer_Open->isActive()) << dlg.texts().join('|').toStdString();
        w->Timer_OpenTimer();
        w->Timer_Open->stop();
        // The next sale, keyed as a cashier keys it.
        w->Ed_ID->setText(itemCode(2));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
        w->Ed_ID->setText("100");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        ASSERT_EQ(Sal_New, 1);
        w->Timer_PrinTimer();
        const QString paper = InvoicePapers::take(file("LPT1_DOC.TXT"));
        EXPECT_EQ(InvoicePapers::coNumbers(paper).size(), 1) << paper.toStdString();
        EXPECT_EQ(InvoicePapers::printed(paper, itemCode(2)), 1) << paper.toStdString();
        EXPECT_EQ(InvoicePapers::printed(paper, itemCode(1)), 0) << paper.toStdString();
    }
}
