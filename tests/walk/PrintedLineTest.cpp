// What the customer is handed when the keys change a line already on the line-by-line paper: a
// priced option and a size button are taken on a printed cup and printed as its difference line;
// the single-line allowance is refused on a printed line, the half price and the card prices
// once a line of the sale is printed, each with a word on the message line; the paper then lists
// the lines at the amounts the sale stores. And a member emptied by any road takes the invoice
// kind he set with him, so the next customer's invoice is printed.
#include "tests/walk/SaleWalk.h"

#include "core/Globals.h"
#include "output/InvoicePaper.h"
#include "platform/SilentRefusal.h"
#include "tests/support/InvoicePapers.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

#include <functional>

namespace {

class PrintedLine : public SaleWalk {
protected:
    // Two large black teas (35 each) from the touch panel: the first is on the paper.
    void twoTeas()
    {
        press("Btn_Pdc1");
        press("Btn_Pdc1");
        ASSERT_TRUE(InvoicePaper::station().linePrinted("01"));
        ASSERT_FALSE(InvoicePaper::station().linePrinted("02"));
    }
    // A touch on the first line of the grid, as the cashier picks a cup: it is the current line.
    void touchFirst()
    {
        const QModelIndex i = w->DBGridEh1->model()->index(0, 0);
        w->DBGridEh1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::Rows | QItemSelectionModel::ClearAndSelect);
        emit w->DBGridEh1->clicked(i);
        ASSERT_EQ(w->ED_OR->text(), "01");
    }
    QString settleAndRead()
    {
        w->Ed_ID->setText("500");
        QTest::keyClick(w->Ed_ID, Qt::Key_F10);
        EXPECT_EQ(Sal_New, 1) << dlg.texts().join('|').toStdString();
        w->Timer_PrinTimer();
        return InvoicePapers::take(file("LPT1_DOC.TXT"));
    }
    // The stored amount of the sale just settled (its register and sequence seq).
    qint64 storedTotal(const QString& seq)
    {
        return scalar(QStringLiteral("SELECT SUM(CAST(AMT AS INTEGER)) FROM LOC_MAST WHERE SAL_NO = '%1%2'").arg(w->Edit6->text(), seq))
            .toLongLong();
    }
};

}  // namespace

TEST_F(PrintedLine, KeysThatWouldChangeAPrintedLineAreTakenOrRefusedAndThePaperListsWhatWasStored)
{
    setUpStation(Station::LineByLine);
    param("K13", "2");  // the allowance goes on the current line
    param("K07", "Y");  // the half price key
    param("K25", "Y");  // the line delete key
    param("K21", "Y");  // the quantity key
    w->Ini_Data();
    struct Road {
        const char* name;
        std::function<void()> key;
        const char* word;  // the message line's word of a refusal; empty when the change is taken
    };
    const Road roads[] = {
        {"a priced option on the first line", [this] { press("Btn_Tast19"); }, ""},
        {"a size button on the first line", [this] { press("Btn_Chg1"); }, ""},
        {"the single-line allowance on the first line", [this] { runEvent([this] { w->Key_Fun(2009); }); },
         "<已印發票品項>不可單品折讓...."},
        {"the half price over a printed line", [this] { runEvent([this] { w->Key_Fun(2010); }); },
         "<已印發票品項>不可5折...."},
        {"the card prices over a printed line", [this] { runEvent([this] { w->Key_Fun(4026); }); },
         "<已印發票品項>不可改卡價...."},
        {"the line delete on the first line", [this] { runEvent([this] { w->Key_Fun(4003); }); },
         "<已印發票品項>不可變更...."},
        {"the quantity on the first line", [this] { runEvent([this] { w->Key_Fun(4021); }); },
         "<已印發票品項>不可變更...."},
    };
    static const QRegularExpression goods(QStringLiteral("銷貨合計:\\s*(-?\\d+)"));
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        twoTeas();
        touchFirst();
        const QStringList before = saleLines();
        dlg.shown.clear();
        w->Ed_Mess->clear();
        r.key();
        const QString word = QString::fromUtf8(r.word);
        const QStringList after = saleLines();
        EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();  // no box either way
        EXPECT_EQ(w->Ed_Mess->text(), word);
        const QString seq = w->Edit2->text();
        const QString paper = settleAndRead();
        EXPECT_EQ(InvoicePapers::coNumbers(paper).size(), 1) << paper.toStdString();
        const QRegularExpressionMatch total = goods.match(paper);
        ASSERT_TRUE(total.hasMatch()) << paper.toStdString();
        EXPECT_EQ(total.captured(1).toLongLong(), storedTotal(seq)) << paper.toStdString();
        if (word.isEmpty()) {
            EXPECT_NE(after, before);
            EXPECT_NE(storedTotal(seq), 70);
            EXPECT_TRUE(paper.contains(QStringLiteral("  差額"))) << paper.toStdString();
        } else {
            EXPECT_EQ(after, before);
            EXPECT_EQ(storedTotal(seq), 70);
        }
    }
    // The allowance asked at the key (K13 "0"), the cashier choosing the single line: refused the
    // same on the printed line, before its amount is asked.
    param("K13", "0");
    w->Ini_Data();
    twoTeas();
    touchFirst();
    const QStringList before = saleLines();
    dlg.inputAnswers = QStringList{"2", "3"};
    runEvent([this] { w->Key_Fun(2009); });
    EXPECT_EQ(saleLines(), before);
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("<已印發票品項>不可單品折讓...."));
    EXPECT_EQ(dlg.inputAnswers, QStringList{"3"});  // the amount was never asked
    dlg.inputAnswers.clear();
    {
        const QString seq = w->Edit2->text();
        settleAndRead();
        EXPECT_EQ(storedTotal(seq), 70);
    }
    // On the newest line, not printed yet, the option is taken as before.
    twoTeas();
    press("Btn_Tast19");  // 珍珠 10 on the second tea
    const QString seq = w->Edit2->text();
    const QString paper = settleAndRead();
    EXPECT_TRUE(paper.contains(QStringLiteral("銷貨合計:      80"))) << paper.toStdString();
    EXPECT_EQ(storedTotal(seq), 80);
}

// A "U" member (the invoice written by hand: kind "2") emptied by another road than the member
// look-up: the sign-on's new sale, the order inquiry with no open lines, the card cancel. The
// customer after, with no member, is handed a printed invoice under a number of its own.
TEST_F(PrintedLine, AMemberEmptiedByAnyRoadTakesHisKindWithHim)
{
    setUpStation(Station::LineByLine);
    param("K05", "Y");
    w->Ini_Data();
    struct Road {
        const char* name;
        bool afterItem;
        std::function<void()> empty;
    };
    const Road roads[] = {
        {"the sign-on's new sale", false, [this] { w->Ini_Data(); }},
        {"the order inquiry with no open lines", false,
         [this] { QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier); }},
        {"the card cancel", true, [this] { w->Key_Fun(3004); }},
    };
    int taken = 0;
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        w->Ed_ID->setText("U1");
        QTest::keyClick(w->Ed_ID, Qt::Key_F2);
        ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "2");
        if (r.afterItem)
            press("Btn_Pdc1");
        r.empty();
        EXPECT_TRUE(w->Edit13->text().isEmpty());
        EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "7");
        if (!r.afterItem)
            press("Btn_Pdc1");
        const QString seq = w->Edit2->text();
        const QString paper = settleAndRead();
        const QStringList numbers = InvoicePapers::coNumbers(paper);
        ASSERT_EQ(numbers.size(), 1) << paper.toStdString();
        EXPECT_FALSE(paper.contains(InvoicePapers::kInterrupted)) << paper.toStdString();
        EXPECT_EQ(numbers.first(), rollNumber(100 + taken)) << paper.toStdString();
        EXPECT_EQ(scalar("SELECT MAX(CO_NAME) FROM LOC_MAST WHERE SAL_NO = ?", {w->Edit6->text() + seq})
                      .toString()
                      .trimmed(),
                  numbers.first());
        ++taken;
    }
}

// A held order keyed under a head that stayed open comes back, over a sale that opened a head of
// its own, with the number of that first head on its lines: settled, it is stored and printed
// under the number of the page it is printed on, and no number is on two sales.
TEST_F(PrintedLine, ARecalledOrderIsStoredUnderThePageItIsPrintedOn)
{
    setUpStation(Station::LineByLine);
    w->Ed_ID->setText(itemCode(3));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);  // the head takes 100
    QTest::keyClick(w->Ed_ID, Qt::Key_F1, Qt::ShiftModifier);
    ASSERT_FALSE(w->OrderInq[1]->text().isEmpty());
    w->Ed_ID->setText(itemCode(1));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    EXPECT_EQ(InvoicePapers::coNumbers(settleAndRead()), QStringList{rollNumber(100)});
    w->Ed_ID->setText(itemCode(5));
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);  // a head of its own: 101
    QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
    const QString seq = w->Edit2->text();
    const QString paper = settleAndRead();
    const QStringList numbers = InvoicePapers::coNumbers(paper);
    EXPECT_FALSE(numbers.contains(rollNumber(100))) << paper.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CO_NAME) FROM LOC_MAST WHERE CO_NAME = '%1'").arg(rollNumber(100)))
                  .toInt(),
              1);
    const QString stored =
        scalar(QStringLiteral("SELECT MAX(CO_NAME) FROM LOC_MAST WHERE SAL_NO = '%1%2'").arg(w->Edit6->text(), seq))
            .toString()
            .trimmed();
    EXPECT_TRUE(numbers.contains(stored)) << stored.toStdString() << " / " << paper.toStdString();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT SAL_NO) FROM LOC_MAST WHERE CO_NAME = '%1'").arg(rollNumber(100)))
                  .toInt(),
              1);
}

// A member whose setting prints no invoice ("N") taken off by the card cancel: the sale now
// prints line by line, and its lines but the newest go onto the paper at once, as at a change
// of member, so a printed line is not changed after.
TEST_F(PrintedLine, ACardCancelThatTurnsTheSaleToTheRollPutsItOnThePaper)
{
    setUpStation(Station::LineByLine);
    w->Ed_ID->setText("N1");
    QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    ASSERT_EQ(w->Edit3->text(), "N");
    for (int i : {2, 5}) {
        w->Ed_ID->setText(itemCode(i));
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    }
    ASSERT_FALSE(InvoicePaper::station().headOpen());
    runEvent([this] { w->Key_Fun(3004); });
    ASSERT_EQ(w->Edit3->text(), "Y");
    EXPECT_TRUE(InvoicePaper::station().linePrinted("01"));
    EXPECT_FALSE(InvoicePaper::station().linePrinted("02"));
    const QString seq = w->Edit2->text();
    const QString paper = settleAndRead();
    EXPECT_EQ(InvoicePapers::coNumbers(paper).size(), 1) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("銷貨合計:      80"))) << paper.toStdString();
    EXPECT_EQ(storedTotal(seq), 80);
}
