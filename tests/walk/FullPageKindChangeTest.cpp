// A line-by-line paper whose first page is full, the next page's number taken for the item
// after it, and that item deleted: however the paper ends (a hold, a void, a settle on the
// second printer's kind), it ends with its own page's number, and the number taken for the page
// that never came goes back to the roll for the next sale.
#include "tests/walk/SaleWalk.h"

#include "tests/support/InvoicePapers.h"

#include <QTest>

#include <functional>

namespace {

class FullPageItemDeleted : public SaleWalk {};

}  // namespace

TEST_F(FullPageItemDeleted, ThePaperEndsWithItsOwnNumberAndTheNextGoesBack)
{
    setUpStation(Station::LineByLine);
    const auto item = [this](int i) {
        w->Ed_ID->setText(itemCode(i));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    };
    const auto roll = [this] { return scalar("SELECT INV_USE FROM LOC_WORD").toString().toStdString(); };
    struct Road {
        const char* name;
        std::function<void()> end;
    };
    const Road roads[] = {
        {"hold", [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier); }},
        {"void", [this] { QTest::mouseClick(w->sFunNum_4004, Qt::LeftButton); }},
        {"settle on the second printer's kind",
         [this] {
             QTest::keyClick(w->Ed_ID, Qt::Key_F12, Qt::ControlModifier);
             ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "8");
             w->Ed_ID->setText("1000");
             QTest::keyClick(w->Ed_ID, Qt::Key_F10);
             ASSERT_EQ(Sal_New, 1);
         }},
    };
    int base = 100;  // the roll's next number
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        // Seven two-line items fill the page; the eighth prints the seventh and takes the next
        // page's number; the eighth is deleted.
        for (int i = 0; i < 8; ++i)
            item(1 + i % 6);
        ASSERT_EQ(roll(), rollNumber(base + 2).toStdString());
        QTest::keyClick(w->Ed_ID, Qt::Key_F3);
        ASSERT_EQ(saleLines().size(), 7);
        r.end();
        w->Timer_PrinTimer();
        const QString paper = InvoicePapers::take(file("LPT1_DOC.TXT"));
        EXPECT_EQ(InvoicePapers::coNumbers(paper).join(',').toStdString(), rollNumber(base).toStdString())
            << paper.toStdString();
        EXPECT_EQ(int(paper.count(InvoicePapers::kInterrupted)), 1) << paper.toStdString();
        EXPECT_EQ(roll(), rollNumber(base + 1).toStdString());
        // The sale after takes that number.
        item(1);
        w->Ed_ID->setText("100");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        w->Timer_PrinTimer();
        const QString next = InvoicePapers::take(file("LPT1_DOC.TXT"));
        EXPECT_EQ(InvoicePapers::coNumbers(next).join(',').toStdString(), rollNumber(base + 1).toStdString())
            << next.toStdString();
        base += 2;
        // A kind chosen for a held or voided sale stays for the next one.
        w->Ed_Inv3_SW->setCurrentText("7");
        emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
    }
}
