// Drink options on the real window: each press writes or deletes the line's option row at
// once and gives the line its texts, option numbers, calories and (toppings) price.
#include "tests/sale/TouchFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>

namespace {

const QColor kRed(0xFF, 0x00, 0x00);
const QColor kSilver(0xC0, 0xC0, 0xC0);

class ShetTaste : public TouchFixture {
protected:
    QColor frame(int n) const { return w->Btn_Bord[n]->property("Color").value<QColor>(); }
    // A touch on grid row `row` (0-based); with `add` the row joins the selection.
    void touchRow(int row, bool add)
    {
        const QModelIndex i = w->DBGridEh1->model()->index(row, 0);
        auto flags = QItemSelectionModel::Rows | (add ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
        w->DBGridEh1->selectionModel()->setCurrentIndex(i, flags);
        emit w->DBGridEh1->clicked(i);
    }
};

}  // namespace

TEST_F(ShetTaste, SugarAndIceReplaceTheirRowAndLeaveThePrice)
{
    drinks();
    open();
    press("Btn_Pdc1");  // 紅茶(大杯), 35, 100 calories
    press("Btn_Tast01");
    EXPECT_EQ(frame(1), kRed);
    EXPECT_EQ(optionRows("01"), QStringList{"1|01|0|20"});
    EXPECT_EQ(w->Ed_Temp->text(), QStringLiteral("正常糖,"));
    EXPECT_EQ(w->ED_CALORIE_ADD->text(), "120");

    press("Btn_Tast02");  // another sugar replaces the first
    EXPECT_EQ(frame(1), kSilver);
    EXPECT_EQ(frame(2), kRed);
    EXPECT_EQ(optionRows("01"), QStringList{"1|03|0|10"});
    EXPECT_EQ(w->Ed_sTaste_No->text(), "02");

    press("Btn_Tast11");
    EXPECT_EQ(w->Ed_Temp->text(), QStringLiteral("半糖,去冰"));
    EXPECT_EQ(w->Ed_sTaste_No->text(), "0211");
    press("Btn_Tast02");  // pressed again: no sugar, no leading comma
    EXPECT_EQ(frame(2), kSilver);
    EXPECT_EQ(w->Ed_Temp->text(), QStringLiteral("去冰"));
    EXPECT_EQ(optionRows("01"), QStringList{"2|02|0|0"});
    EXPECT_EQ(col("Temp_No"), QStringList{QStringLiteral("去冰")});
    EXPECT_EQ(col("CALORIE_ADD"), QStringList{"100"});
    EXPECT_EQ(saleLines(), QStringList{"L|1|35|11"});
}

TEST_F(ShetTaste, ToppingsAddTheirPricesAndAFreeOneIsOnlyMarked)
{
    drinks();
    open();
    press("Btn_Pdc1");
    press("Btn_Tast19");  // 珍珠 10 / 60
    press("Btn_Tast21");  // 愛玉 0 / 120
    EXPECT_EQ(w->Ed_Taste->text(), QStringLiteral("珍珠,愛玉,"));
    EXPECT_EQ(saleLines(), QStringList{"L|1|45|1921"});
    EXPECT_EQ(w->ED_CALORIE_ADD->text(), "280");
    press("Btn_Tast20");  // 多多 0 / 0: marked, no row
    EXPECT_EQ(frame(20), kRed);
    EXPECT_EQ(optionRows("01"), (QStringList{"3|F01|10|60", "3|F03|0|120"}));
    EXPECT_EQ(w->Ed_Taste->text(), QStringLiteral("珍珠,多多,愛玉,"));
    EXPECT_EQ(saleLines(), QStringList{"L|1|45|192021"});
    press("Btn_Tast21");
    EXPECT_EQ(optionRows("01"), QStringList{"3|F01|10|60"});
    EXPECT_EQ(w->ED_CALORIE_ADD->text(), "160");
    EXPECT_EQ(col("Amt"), QStringList{"45"});
    // A button without an option changes nothing.
    press("Btn_Tast30");
    EXPECT_EQ(optionRows("01"), QStringList{"3|F01|10|60"});
}

// Three lines selected in the grid (line 3, then 1, then 2) and an ice pressed: each takes
// the ice and keeps its own options; the lines are taken in the order of the touches.
TEST_F(ShetTaste, IceForSeveralSelectedLinesInTheOrderTheyWereTouched)
{
    drinks();
    open();
    press("Btn_Pdc1");    // 01 L
    press("Btn_Tast01");  // sugar on 01
    press("Btn_PdcA1");   // 02 S (options chosen: a new line)
    press("Btn_Tast19");  // topping on 02
    press("Btn_PdcA2");   // 03 M
    ASSERT_EQ(saleLines().size(), 3);
    touchRow(2, false);
    touchRow(0, true);
    touchRow(1, true);
    press("Btn_Tast10");
    EXPECT_EQ(saleLines(), (QStringList{"L|1|35|0110", "S|1|35|1019", "M|1|30|10"}));
    EXPECT_EQ(optionRows("01"), (QStringList{"1|01|0|20", "2|01|0|0"}));
    EXPECT_EQ(optionRows("02"), (QStringList{"2|01|0|0", "3|F01|10|60"}));
    EXPECT_EQ(optionRows("03"), QStringList{"2|01|0|0"});
    EXPECT_EQ(w->ED_OR->text(), "02");  // the last one touched
    EXPECT_EQ(w->DBGridEh1->selectionModel()->selectedRows().size(), 3);
}

TEST_F(ShetTaste, TouchingALineShowsItsOptionsUnlessItIsAnOpenItem)
{
    drinks();
    pdc("99001", QStringLiteral("臨時品"), "99", "C9", 50, 1);
    open();
    press("Btn_Pdc1");
    press("Btn_Tast02");
    press("Btn_Tast19");
    type("99001");
    ASSERT_EQ(saleLines().size(), 2);
    press("Btn_Pdc1");  // the panel again, with the options of L on the buttons
    press("Btn_Tast19");
    touchRow(0, false);
    EXPECT_EQ(w->ED_OR->text(), "01");
    EXPECT_EQ(w->Ed_sTaste_No->text(), "0219");
    EXPECT_EQ(frame(2), kRed);
    EXPECT_EQ(frame(19), kRed);
    EXPECT_EQ(frame(1), kSilver);
    EXPECT_EQ(w->ED_sGetInq_Pdc_Key->text(), "C1");
    EXPECT_EQ(w->focusWidget(), w->Ed_ID);
    // The "99" line: the fields and the option buttons stay as they were.
    touchRow(1, false);
    EXPECT_EQ(w->ED_OR->text(), "01");
    EXPECT_EQ(frame(2), kRed);
    EXPECT_EQ(w->Btn_Tast[1]->text(), QStringLiteral("正常糖"));
}

TEST_F(ShetTaste, DeletingALineTakesItsOptionRowsAndShowsTheNextLinesOptions)
{
    drinks();
    open();
    press("Btn_Pdc1");
    press("Btn_Tast19");
    press("Btn_PdcA1");  // line 02 (S)
    press("Btn_Tast01");
    ASSERT_EQ(optionRows("02"), QStringList{"1|01|0|20"});
    w->Key_Fun(4003);
    EXPECT_EQ(saleLines(), QStringList{"L|1|45|19"});
    EXPECT_TRUE(optionRows("02").isEmpty());
    EXPECT_EQ(optionRows("01"), QStringList{"3|F01|10|60"});
    EXPECT_EQ(w->Ed_sTaste_No->text(), "19");
    EXPECT_EQ(frame(19), kRed);
    EXPECT_EQ(frame(1), kSilver);
}

// Two selected lines of different drinks with different ice lists: both take the shown entry's
// code under its caption, and the buttons keep showing the drink they showed before the press.
TEST_F(ShetTaste, IceForSelectedLinesOfDifferentDrinksTakesTheShownEntry)
{
    drinks();
    ice("N1", "07", QStringLiteral("少冰"));
    ice("N1", "08", QStringLiteral("溫"));
    open();
    press("TypeInq_02");
    press("Btn_Pdc1");  // 01 奶茶
    press("TypeInq_01");
    press("Btn_Pdc1");  // 02 紅茶(大杯)
    ASSERT_EQ(saleLines().size(), 2);
    touchRow(0, false);  // the buttons show the ice list of 奶茶
    touchRow(1, true);
    ASSERT_EQ(w->Btn_Tast[10]->text(), QStringLiteral("少冰"));
    press("Btn_Tast10");
    QSqlQuery q(db());
    q.prepare("SELECT ORD_NO || '|' || PDC_NO || '|' || PDC_NAME FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ? "
              "AND TYPE_NO = '2' ORDER BY ORD_NO");
    q.addBindValue(w->Edit1->text());
    q.addBindValue(saleNo());
    ASSERT_TRUE(q.exec());
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("01|07|少冰"), QStringLiteral("02|07|少冰")}));
    EXPECT_EQ(w->Btn_Tast[10]->text(), QStringLiteral("少冰"));
    EXPECT_EQ(w->Btn_Tast[11]->text(), QStringLiteral("溫"));
    EXPECT_EQ(w->DBGridEh1->selectionModel()->selectedRows().size(), 2);
}

// After an ice chosen over two drinks with different ice lists, the second drink alone takes
// another ice and then none: its row of that kind goes whatever code the earlier choice wrote,
// so the line never holds two ice rows and saves none it does not show. Toppings stay.
TEST_F(ShetTaste, ALaterIceOnOneLineReplacesTheRowTheSelectionWrote)
{
    drinks();
    ice("N1", "07", QStringLiteral("少冰"));
    ice("N1", "08", QStringLiteral("溫"));
    open();
    press("TypeInq_02");
    press("Btn_Pdc1");  // 01 奶茶
    press("TypeInq_01");
    press("Btn_Pdc1");  // 02 紅茶(大杯)
    press("Btn_Tast19");  // 珍珠 on 02
    press("Btn_Tast01");  // 正常糖 on 02
    touchRow(0, false);
    touchRow(1, true);
    press("Btn_Tast10");  // 少冰 (07) on both
    ASSERT_EQ(optionRows("02"), (QStringList{"1|01|0|20", "2|07|0|0", "3|F01|10|60"}));

    touchRow(1, false);  // 紅茶 alone: its own list, 去冰 is 02
    ASSERT_EQ(w->Btn_Tast[11]->text(), QStringLiteral("去冰"));
    press("Btn_Tast11");
    EXPECT_EQ(optionRows("02"), (QStringList{"1|01|0|20", "2|02|0|0", "3|F01|10|60"}));
    EXPECT_EQ(col("Temp_No").value(1), QStringLiteral("正常糖,去冰"));
    press("Btn_Tast11");  // again: no ice at all
    EXPECT_EQ(optionRows("02"), (QStringList{"1|01|0|20", "3|F01|10|60"}));
    EXPECT_EQ(col("Temp_No").value(1), QStringLiteral("正常糖,"));
    press("Btn_Tast01");  // the sugar off the same way
    EXPECT_EQ(optionRows("02"), QStringList{"3|F01|10|60"});
    EXPECT_EQ(optionRows("01"), QStringList{"2|07|0|0"});

    // Saved: the rows stored are those the lines show.
    auto storedRows = [this](const QString& salNo) {
        QSqlQuery q(db());
        q.prepare("SELECT ORD_NO || '|' || TYPE_NO || '|' || PDC_NO FROM LOC_MAST_ADD WHERE SAL_NO = ? "
                  "ORDER BY ORD_NO, TYPE_NO, PDC_NO");
        q.addBindValue(salNo);
        EXPECT_TRUE(q.exec());
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    settle("100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '000100001'").toInt(), 1);
    EXPECT_EQ(storedRows("000100001"), (QStringList{"01|2|07", "02|3|F01"}));

    // The next sale: 紅茶 with 正常冰 then 去冰 keeps one ice row, the last one.
    press("Btn_Pdc1");
    press("Btn_Tast10");
    press("Btn_Tast11");
    EXPECT_EQ(optionRows("01"), QStringList{"2|02|0|0"});
    settle("100");
    EXPECT_EQ(storedRows("000100002"), QStringList{"01|2|02"});
    EXPECT_EQ(storedRows("000100001"), (QStringList{"01|2|07", "02|3|F01"}));
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}
