// The label and bill reprint window driven by Qt Test clicks: the quantity keys, choosing
// lines, which codes reprint, the bill on a file printer, and every way out.
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "output/OrderBill.h"
#include "output/TagQty_PrnS.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/sale/ShetFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Each test gets one sale of three lines, a window built on the sale screen, and two outputs to
// inspect: a pseudo-terminal pair for the labels and a file for the bill.
class TagQtyPrnS : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        // The pair has to exist before the COM2 setting, because the setting is the path of its
        // first end. The labels are read back from the other end.
        pty = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(pty->ok());
        StationSettings::setValue("Ports/COM2", pty->a());
        StationSettings::setValue("Printers/BILL", "file:bill.bin");
        param("B15", "2");
        param("P05", "BILL");
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES ('P1', 'a', ?)", {QStringLiteral("紅茶")});
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES ('8801', 'b', ?)", {QStringLiteral("袋子")});
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES ('0801', 'c', ?)", {QStringLiteral("綠茶")});
        create();
        // Stopped so that its timeout can't run while the clicks below process events.
        w->Timer_Open->stop();
        // The lines differ in code, label quantity and tick, but line() gives each a Sal_Qty of 2.
        // A label count taken from the wrong column would therefore show for 02 and 03, whose
        // Prn_Qty is 1.
        line("01", "P1", "2", "N");
        line("02", "8801", "1", "Y");
        line("03", "0801", "1", "Y");
    }
    void TearDown() override
    {
        // These globals outlive the test, and a number left here would make the next one look like
        // a reloaded order.
        Chg_Sal_No.clear();
        Chg_Pub_No.clear();
        // The window works on the sale screen, so it goes before the base teardown. The terminal
        // pair goes last, when nothing is left that could still print to it.
        win.reset();
        ShetFixture::TearDown();
        pty.reset();
    }
    // Adds a line to the temporary sale. Its own date and number (115/12/15, 00123) differ from
    // those of the order it came from (115/12/14, 000200123), which lets the bill test tell which
    // of the two finds the header.
    void line(const QString& ordNo, const QString& code, const QString& prnQty, const QString& yn)
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, ORG_date, ORG_No, Pdc_No, Sal_Qty, Prn_Qty, PRN_YN, "
                  "U_Price, Amt, Temp_No, Taste) VALUES (?, '115/12/15', '00123', '115/12/14', '000200123', ?, ?, ?, ?, "
                  "'35', '70', '', '')");
        for (const QString& v : {ordNo, code, QStringLiteral("2"), prnQty, yn})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    // Reads the stored value rather than what the grid shows. A failed query or a missing line
    // gives "?", which can't be mistaken for an empty column. The column name is put into the text
    // because SQL can't bind identifiers.
    QString column(const QString& ordNo, const char* c)
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare(QStringLiteral("SELECT %1 FROM Pos_Data WHERE Ord_No = ?").arg(c));
        q.addBindValue(ordNo);
        return q.exec() && q.next() ? q.value(0).toString() : "?";
    }
    TFTagQty_PrnS* open()
    {
        win = std::make_unique<TFTagQty_PrnS>(w);
        win->show();
        return win.get();
    }
    void clickRow(int row)
    {
        TwwDBGridEx* g = win->wwDBGridEx1;
        const QRect r = g->visualRect(g->model()->index(row, 1));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Finds a keypad button by its exact caption, nullptr if there is none, so a test must pass a
    // caption the window really has.
    QPushButton* key(const QString& caption)
    {
        for (QPushButton* b : win->fcButtonGroup1->findChildren<QPushButton*>())
            if (b->text() == caption)
                return b;
        return nullptr;
    }
    // Labels received on the printer's port once the feed came.
    QByteArray labels() { return pty->readB(1 << 20, 800); }

    std::unique_ptr<PtyPair> pty;
    std::unique_ptr<TFTagQty_PrnS> win;
};

}  // namespace

TEST_F(TagQtyPrnS, QuantityKeysWriteTheLineAndTheSaleScreen)
{
    open();
    clickRow(0);
    EXPECT_EQ(column("01", "PRN_YN"), "Y");
    EXPECT_EQ(win->Ed_Qty->text(), "2");
    // The entry goes from 2 to 1 on the first click, and the second click meets the lower limit.
    QTest::mouseClick(win->GradBtn87, Qt::LeftButton);
    QTest::mouseClick(win->GradBtn87, Qt::LeftButton);
    EXPECT_EQ(win->Ed_Qty->text(), "1");  // never below 1
    EXPECT_EQ(column("01", "Prn_Qty"), "1");
    EXPECT_EQ(w->Ed_Prn_Qty->text(), "1");
    // The first button empties the entry and the second adds one, so 0 + 1 gives 1.
    QTest::mouseClick(win->GradBtn4, Qt::LeftButton);
    QTest::mouseClick(win->GradBtn86, Qt::LeftButton);
    EXPECT_EQ(win->Ed_Qty->text(), "1");  // empty counts 0
    // The first digit replaces the entry; "確定" writes it.
    QTest::mouseClick(key("4"), Qt::LeftButton);
    QTest::mouseClick(key("2"), Qt::LeftButton);
    EXPECT_EQ(win->Ed_Qty->text(), "42");
    QTest::mouseClick(key(QStringLiteral("確定")), Qt::LeftButton);
    EXPECT_EQ(column("01", "Prn_Qty"), "42");
    EXPECT_EQ(w->Ed_Prn_Qty->text(), "42");
    // The line was ticked by the first click, so this one takes the tick off again.
    clickRow(0);
    EXPECT_EQ(column("01", "PRN_YN"), "N");
}

TEST_F(TagQtyPrnS, OnlyTickedLinesReprintAndNeverACodeOfEightyEight)
{
    open();
    QTest::mouseClick(win->GradBtn7, Qt::LeftButton);  // 全不印
    for (const char* o : {"01", "02", "03"})
        EXPECT_EQ(column(o, "PRN_YN"), "N");
    EXPECT_EQ(w->Ed_Prn_Qty->text(), "0");
    // Going through all the lines leaves the last one current, so a line must be chosen again
    // before working on another.
    EXPECT_EQ(win->currentOrdNo(), "03");
    clickRow(0);
    // Only 01 is ticked now, and its Prn_Qty of 2 gives two labels.
    QTest::mouseClick(win->GradBtn5, Qt::LeftButton);
    QByteArray got = labels();
    EXPECT_EQ(got.count("PRINT 1,1\r"), 2);
    // Name and price come from INV_NAME and U_Price. The printer gets code page 950 bytes, so the
    // expected text is encoded the same way before comparing.
    EXPECT_TRUE(got.contains(Text950::encode(QStringLiteral("紅茶$35 "))));
    EXPECT_TRUE(got.endsWith("FEED 180\r"));
    // No status query, no file.
    EXPECT_FALSE(got.contains("\x1b!?"));
    EXPECT_FALSE(QFile::exists(file("Prn_BK.TXT")));

    // Ticks 8801 too, so its missing label below is due to its code and not to its tick.
    QTest::mouseClick(win->GradBtn6, Qt::LeftButton);  // 全印
    QTest::mouseClick(win->GradBtn5, Qt::LeftButton);
    got = labels();
    EXPECT_EQ(got.count("PRINT 1,1\r"), 3);  // 01 twice, 0801 once, 8801 never
    EXPECT_FALSE(got.contains(Text950::encode(QStringLiteral("袋子"))));
    EXPECT_TRUE(got.contains(Text950::encode(QStringLiteral("綠茶"))));
    // The count leaves out no code but "XX": 2 + 1 + 1.
    EXPECT_TRUE(got.contains(" 4/3" + Text950::encode(QStringLiteral("牌號:"))));
}

TEST_F(TagQtyPrnS, TheBillIsTheReloadedOrdersOwn)
{
    param("A31", "3");
    // Marks the sale as a reloaded order. With the 0002 in Edit6 it forms 000200123, the ORG_No of
    // the lines.
    Chg_Sal_No = "00123";
    w->Edit6->setText("0002");
    // Today's sale of the same number must not lend its header.
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, DIS_TTT, GIVE, DISCOUNT, REL_RCV, CHANGE, CST_NO) "
         "VALUES ('115/12/15', '000200123', '0', '0', '0', '999', '0', '')");
    // Same number, but dated as the lines' ORG_date. Its 500 and 80 must reach the bill, not the
    // 999 and 0 of the row above.
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, DIS_TTT, GIVE, DISCOUNT, REL_RCV, CHANGE, CST_NO) "
         "VALUES ('115/12/14', '000200123', '0', '0', '0', '500', '80', 'M01')");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('1', 'M01', ?)", {QStringLiteral("陳")});
    // A different member on the sale screen: the bill must take M01 from the stored header and
    // find the name through CARD_ID.
    w->Edit13->setText("OTHER");
    open();
    QTest::mouseClick(win->GradBtn85, Qt::LeftButton);
    const QByteArray bill = readFile("bill.bin");
    // The control bytes and the text are separate literals because a hex escape takes in every hex
    // digit after it: "\x20B123" would be read as one escape.
    EXPECT_TRUE(bill.contains(Text950::encode(QStringLiteral("取餐號碼:")) + "\x1d\x21\x20" + "B123\n"));
    EXPECT_TRUE(bill.contains(Text950::encode(QStringLiteral("收: 500 元   找: 80 元"))));
    EXPECT_TRUE(bill.contains(Text950::encode(QStringLiteral("會  員 : M01 >> :陳"))));
    EXPECT_TRUE(dlg.shown.isEmpty());

    // No item line: no job.
    QFile::remove(file("bill.bin"));
    // The earlier bill is removed first, so a file found at the end could only come from the
    // second click.
    exec("DELETE FROM LOC_PDC");
    QSqlQuery(DM->Tmp_Database()).exec("UPDATE Pos_Data SET Sal_Qty = '0'");
    QTest::mouseClick(win->GradBtn85, Qt::LeftButton);
    EXPECT_FALSE(QFile::exists(file("bill.bin")));
}

TEST_F(TagQtyPrnS, EveryWayOutStartsTheClearTimer)
{
    // Each way gets the window as an argument because a new one is opened for every round.
    struct Way {
        const char* name;
        std::function<void(TFTagQty_PrnS*)> leave;
    } ways[] = {
        {"結束", [](TFTagQty_PrnS* d) { QTest::mouseClick(d->fcImageBtn1, Qt::LeftButton); }},
        {"Ctrl+F4", [](TFTagQty_PrnS* d) { QTest::keyClick(d, Qt::Key_F4, Qt::ControlModifier); }},
        {"Esc", [](TFTagQty_PrnS* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"close", [](TFTagQty_PrnS* d) { d->close(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Stopped before each round, so an active timer afterwards can only have been started by
        // this way out.
        w->Timer_Clear->stop();
        open();
        ASSERT_TRUE(win->isVisible());
        way.leave(win.get());
        EXPECT_FALSE(win->isVisible());
        EXPECT_TRUE(w->Timer_Clear->isActive());
        win.reset();
    }
    // The last round leaves the timer running, and it must not fire during teardown.
    w->Timer_Clear->stop();
}
