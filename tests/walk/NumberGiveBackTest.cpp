// Numbers given back to the roll on a line-by-line invoice station. A paper whose first page is
// full, the next page's number taken for the item after it, and that item deleted: however the
// paper ends (a hold, a void, a settle on the second printer's kind), it ends with its own page's
// number, and the number taken for the page that never came goes back to the roll.
#include "tests/walk/SaleWalk.h"

#include "tests/support/InvoicePapers.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

namespace {

class NumberGiveBack : public SaleWalk {
protected:
    // An item typed and entered, as a cashier keys it.
    void item(int i)
    {
        w->Ed_ID->setText(itemCode(i));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    // The roll's next number.
    std::string roll() { return scalar("SELECT INV_USE FROM LOC_WORD").toString().toStdString(); }
};

}  // namespace

TEST_F(NumberGiveBack, ThePaperEndsWithItsOwnNumberAndTheNextGoesBack)
{
    setUpStation(Station::LineByLine);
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

// The last line deleted of a sale that opened no line-by-line head (its kind, chosen before its
// first item, prints on no roll) gives no number back: the roll stays past the numbers already
// on paper, and the next invoice takes the next one. Deleted twice over a number already given
// back, it gives none back again.
TEST_F(NumberGiveBack, ALineDeleteGivesBackOnlyANumberAHeadTook)
{
    setUpStation(Station::LineByLine);
    const auto settle = [this]() -> std::string {
        w->Ed_ID->setText("500");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        EXPECT_EQ(Sal_New, 1);
        w->Timer_PrinTimer();
        return InvoicePapers::coNumbers(InvoicePapers::take(file("LPT1_DOC.TXT"))).join(',').toStdString();
    };
    const auto kind = [this](const char* k) {
        w->Ed_Inv3_SW->setCurrentText(QString::fromLatin1(k));
        emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
    };
    item(1);
    EXPECT_EQ(settle(), rollNumber(100).toStdString());

    // A hand-written kind before the first item: no head, no number; the delete gives none back.
    kind("2");
    item(2);
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_TRUE(saleLines().isEmpty());
    EXPECT_EQ(roll(), rollNumber(101).toStdString());
    item(3);
    settle();
    EXPECT_EQ(roll(), rollNumber(101).toStdString());

    // A head's number given back by a delete, then a line that prints nothing (the switch off)
    // deleted too: the number goes back once.
    item(4);
    ASSERT_EQ(roll(), rollNumber(102).toStdString());
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    EXPECT_EQ(roll(), rollNumber(101).toStdString());
    w->Ed_ID->setText("N1");
    QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    ASSERT_EQ(w->Edit3->text(), "N");
    item(5);
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_TRUE(saleLines().isEmpty());
    EXPECT_EQ(roll(), rollNumber(101).toStdString());

    // The invoice keyed next takes the next number, which no paper has yet.
    w->Ed_ID->setText("Y1");
    QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    item(6);
    EXPECT_EQ(settle(), rollNumber(101).toStdString());
    EXPECT_EQ(roll(), rollNumber(102).toStdString());
}

// The last line deleted gives the head's number back; the sale keyed on under that head takes
// a number again before any of its lines goes onto the paper, whichever road brings it there:
// the next item, a member who turns the invoice on, or the settle that turns kind "0" into "7".
// The paper and the stored lines carry the number taken, and the next sale takes the one after.
TEST_F(NumberGiveBack, ASaleKeyedOnUnderAHeadWhoseNumberWentBackTakesOneAgain)
{
    setUpStation(Station::LineByLine);
    const auto member = [this](const char* m) {
        w->Ed_ID->setText(QString::fromLatin1(m));
        QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    };
    const auto kind = [this](const char* k) {
        w->Ed_Inv3_SW->setCurrentText(QString::fromLatin1(k));
        emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
    };
    struct Road {
        const char* name;
        std::function<void()> keyOn;  // after the delete, up to the settle
    };
    const Road roads[] = {
        {"the next item", [&] { item(4); }},
        {"kind 0, an item, then a member who takes the invoice", [&] {
             kind("0");
             item(4);
             member("Y1");
         }},
        {"a member who takes none, an item, then one who takes it", [&] {
             member("N1");
             item(4);
             member("Y1");
         }},
    };
    int next = 100;
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        item(6);
        ASSERT_EQ(roll(), rollNumber(next + 1).toStdString());
        QTest::keyClick(w->Ed_ID, Qt::Key_F3);
        ASSERT_TRUE(saleLines().isEmpty());
        ASSERT_EQ(roll(), rollNumber(next).toStdString());
        r.keyOn();
        const QString salNo = w->Edit6->text() + w->Edit2->text();
        w->Ed_ID->setText("100");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        ASSERT_EQ(Sal_New, 1);
        w->Timer_PrinTimer();
        const QString paper = InvoicePapers::take(file("LPT1_DOC.TXT"));
        EXPECT_EQ(InvoicePapers::coNumbers(paper).join(',').toStdString(), rollNumber(next).toStdString())
            << paper.toStdString();
        EXPECT_EQ(InvoicePapers::printed(paper, itemCode(4)), 1) << paper.toStdString();
        EXPECT_EQ(scalar("SELECT CO_NAME FROM LOC_MAST WHERE SAL_NO = ?", {salNo.right(9)}).toString().trimmed(),
                  rollNumber(next));
        EXPECT_EQ(roll(), rollNumber(next + 1).toStdString());
        ++next;
    }
}

// A station stopped with lines queued for the printer and not sent (a head its next start
// ended, or the head of a sale whose number went back) sends them after its next sign-on: every
// number the roll handed out is on a paper, once, and the head the last sign-off left open
// carries the sale keyed under it.
TEST_F(NumberGiveBack, LinesQueuedBeforeAStopArePrintedAfterTheNextStart)
{
    setUpStation(Station::LineByLine);
    // A head printed, its only line deleted (the number back to the roll), then two stops in a
    // row: the first start ends the head, taking its number again; the second sends that end.
    item(6);
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_EQ(roll(), rollNumber(100).toStdString());
    restart();
    restart();
    item(3);
    item(2);
    w->Ed_ID->setText("100");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1);
    w->Timer_PrinTimer();
    QString rest;
    QStringList papers = InvoicePapers::split(InvoicePapers::take(file("LPT1_DOC.TXT")), &rest);
    ASSERT_EQ(papers.size(), 2) << papers.join("\n----\n").toStdString();
    EXPECT_EQ(InvoicePapers::coNumbers(papers.at(0)).join(',').toStdString(), rollNumber(100).toStdString())
        << papers.at(0).toStdString();
    EXPECT_TRUE(papers.at(0).contains(InvoicePapers::kInterrupted)) << papers.at(0).toStdString();
    EXPECT_EQ(InvoicePapers::coNumbers(papers.at(1)).join(',').toStdString(), rollNumber(101).toStdString())
        << papers.at(1).toStdString();
    EXPECT_EQ(roll(), rollNumber(102).toStdString());

    // A head's number given back, the sign-off leaving the head open, a stop: the next sale goes
    // under that head (queued before the stop), takes the number again and ends the paper.
    item(5);
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_EQ(roll(), rollNumber(102).toStdString());
    QTest::keyClick(w->Ed_ID, Qt::Key_F11);
    ASSERT_TRUE(w->Timer_Open->isActive());
    w->Timer_OpenTimer();
    w->Timer_Open->stop();
    restart();
    item(3);
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);  // held over the head alone
    ASSERT_EQ(roll(), rollNumber(103).toStdString());
    item(1);
    w->Ed_ID->setText("100");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1);
    w->Timer_PrinTimer();
    const QString text = InvoicePapers::take(file("LPT1_DOC.TXT"));
    papers = InvoicePapers::split(text, &rest);
    ASSERT_EQ(papers.size(), 1) << text.toStdString();
    EXPECT_TRUE(rest.isEmpty()) << text.toStdString();
    EXPECT_EQ(InvoicePapers::coNumbers(papers.at(0)).join(',').toStdString(), rollNumber(102).toStdString())
        << papers.at(0).toStdString();
    EXPECT_EQ(InvoicePapers::printed(papers.at(0), itemCode(1)), 1) << papers.at(0).toStdString();
    EXPECT_EQ(InvoicePapers::printed(papers.at(0), itemCode(3)), 0) << papers.at(0).toStdString();
    EXPECT_EQ(roll(), rollNumber(103).toStdString());
}

// The newest line deleted from under a full page leaves a printed line current: the line keys
// leave it as it was printed (a quantity typed or stepped is refused), an allowance written
// through it leaves its page's number, and the settle hands the
// customer the paper of what he pays, stored with its one number; the number taken ahead for
// the page that never came goes back, and the next sale takes it.
TEST_F(NumberGiveBack, APrintedLineMadeCurrentByADeleteKeepsWhatItWasPrintedWith)
{
    setUpStation(Station::LineByLine);
    for (int i = 0; i < 8; ++i)
        item(1 + i % 6);
    ASSERT_EQ(roll(), rollNumber(102).toStdString());
    QTest::keyClick(w->Ed_ID, Qt::Key_F3);
    ASSERT_EQ(saleLines().size(), 7);
    const QString due = w->Ed_AccTOT->text();
    QTest::keyClick(w->Ed_ID, Qt::Key_Right);
    w->Ed_ID->setText("2");
    QTest::keyClick(w->Ed_ID, Qt::Key_Insert);
    QTest::keyClick(w->Ed_ID, Qt::Key_Left);
    EXPECT_EQ(w->Ed_AccTOT->text(), due);
    // An allowance on the whole sale writes the current line again: it keeps its page's number.
    dlg.inputAnswers = {QStringLiteral("37")};
    QTest::keyClick(w->Ed_ID, Qt::Key_F9, Qt::ControlModifier);
    dlg.inputAnswers.clear();
    const QString salNo = w->Edit6->text() + w->Edit2->text();
    w->Ed_ID->setText("1000");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1);
    w->Timer_PrinTimer();
    const QString paper = InvoicePapers::take(file("LPT1_DOC.TXT"));
    EXPECT_EQ(InvoicePapers::coNumbers(paper).join(',').toStdString(), rollNumber(100).toStdString())
        << paper.toStdString();
    EXPECT_TRUE(paper.contains(QRegularExpression(QStringLiteral("折讓額:\\s*37\n")))) << paper.toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = ? AND CO_NAME = ?", {salNo.right(9), rollNumber(100)})
                  .toInt(),
              7);
    EXPECT_EQ(scalar("SELECT SUM(CAST(SAL_QTY AS INTEGER)) FROM LOC_MAST WHERE SAL_NO = ?", {salNo.right(9)}).toInt(), 7);
    EXPECT_EQ(roll(), rollNumber(101).toStdString());
    item(2);
    w->Ed_ID->setText("100");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    w->Timer_PrinTimer();
    const QString next = InvoicePapers::take(file("LPT1_DOC.TXT"));
    EXPECT_EQ(InvoicePapers::coNumbers(next).join(',').toStdString(), rollNumber(101).toStdString()) << next.toStdString();
}
