// An open sale that the order inquiry or the points exchange empties ends there, as a void ends
// it: with the screen empty the cashier signs off at once, and the sale keyed next is handed an
// invoice of its own.
#include "tests/walk/SaleWalk.h"

#include "core/Globals.h"
#include "tests/support/InvoicePapers.h"

#include <QTest>

#include <functional>

namespace {

class EmptiedSale : public SaleWalk {
protected:
    // No card is left, and the next customer, keyed as a cashier keys him, takes his own member
    // and pays in cash with no stored-value card.
    void nextCustomerHasNoCard()
    {
        EXPECT_TRUE(IC_Card_No.isEmpty());
        EXPECT_TRUE(IC_Balance.isEmpty());
        w->Ed_ID->setText("N1");
        QTest::keyClick(w->Ed_ID, Qt::Key_F2);
        EXPECT_EQ(w->Edit13->text(), "N1");
        w->Ed_ID->setText(itemCode(2));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
        w->Ed_ID->setText("100");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        ASSERT_EQ(Sal_New, 1);
        EXPECT_EQ(scalar("SELECT PDCSHET FROM LOC_MAIN").toDouble(), 0);
        EXPECT_EQ(scalar("SELECT CASH FROM LOC_MAIN").toDouble(), 100);
    }
};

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

// A stored-value card read for an open sale goes with it when a held order is recalled over it:
// the recalled customer's member is looked up, and nothing of the card is left to pay with.
TEST_F(EmptiedSale, ARecalledOrderTakesNoCardOfTheSaleItReplaces)
{
    setUpStation(Station::Plain);
    w->Ed_ID->setText(itemCode(1));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_FALSE(w->OrderInq[1]->text().isEmpty());
    w->Ed_ID->setText(itemCode(2));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    // The card as its reader leaves it for the sale.
    IC_Card_No = "C1";
    IC_Balance = "5000";
    QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_TRUE(IC_Balance.isEmpty());
    w->Ed_ID->setText("N1");
    QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    EXPECT_EQ(w->Edit13->text(), "N1");
    EXPECT_EQ(w->Edit3->text(), "N");
}

// A stored-value card read for an open sale goes with it when the order inquiry empties the sale,
// also a sale whose lines were all deleted: the next customer's member key takes his member, and
// nothing of the card is left to pay with.
TEST_F(EmptiedSale, TheOrderInquiryLeavesNoCardOfTheSaleItEmpties)
{
    setUpStation(Station::Plain);
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "its lines deleted" : "a line on it");
        w->Ed_ID->setText(itemCode(1));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
        if (deleted)
            QTest::keyClick(w->Ed_ID, Qt::Key_F3);
        // The card as its reader leaves it for the sale.
        IC_Card_No = "C1";
        IC_Balance = "5000";
        QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
        ASSERT_TRUE(saleLines().isEmpty());
        nextCustomerHasNoCard();
        exec("DELETE FROM LOC_MAIN");
    }
}

// A stored-value card read for a sale whose lines were all deleted goes with the cashier who
// signs off over it: the new shift's first customer keys his own member and pays with no card.
TEST_F(EmptiedSale, TheSignOnLeavesNoCardOfTheShiftBefore)
{
    setUpStation(Station::Plain);
    w->Ed_ID->setText(itemCode(1));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_TRUE(saleLines().isEmpty());
    IC_Card_No = "C1";
    IC_Balance = "5000";
    QTest::keyClick(w->Ed_ID, Qt::Key_F11);
    ASSERT_TRUE(w->Timer_Open->isActive()) << dlg.texts().join('|').toStdString();
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
    nextCustomerHasNoCard();
}
