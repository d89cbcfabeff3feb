// Line and price codes on the station database and the open-sale table.
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "platform/Sound.h"

#include <QDir>
#include <QFile>

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Fixture for the line and price codes. A test fills the open sale with add(), runs a code through
// Key_Fun, and checks the result in up to three places: tmp() reads the open-sale table Pos_Data,
// scalar() and audits() read the station database, and dlg holds the messages shown and supplies
// the answers to input and password boxes.
class ShetLines : public ShetFixture {
protected:
    void SetUp() override
    {
        // The switches below are written before a test creates its window, because the window
        // takes its key switches from the station parameters as it loads. A test that needs
        // another value writes it before calling open().
        ShetFixture::SetUp();
        param("B15", "0");
        for (const char* k : {"K21", "K22", "K23", "K25", "K07", "K10"})
            param(k, "Y");
        param("K13", "0");
        Tot_Busy = 0;
        Tmp_Upd = 0;
        Line_No = 0;
    }
    void TearDown() override
    {
        // These globals outlive the window, so a test that changes one would otherwise pass its
        // value on to the next test, for instance the voucher table left in Tab_Main or a changed
        // sale's number in Chg_Sal_No.
        Sal_New = 1;
        Prn_Mode = 0;
        Inv_Port = 0;
        Inv_Del_Done = 0;
        Chg_Sal_No.clear();
        Tab_Main = "Loc_Main";
        DisTTT_Keypad = 0;
        DisTTT_Fixed = 0;
        ShetFixture::TearDown();
    }
    // The window with an open sale; the next lines are added through the line fields.
    void open()
    {
        // The timer is stopped so that the sign-on it opens cannot come up during a test. Messages
        // of the load are dropped, so a later count of dlg.shown covers only what the test itself
        // caused. Sal_New = 0 marks a sale as open, which some codes require.
        create();
        w->Timer_Open->stop();
        dlg.shown.clear();
        Sal_New = 0;
    }
    // Adds a sale line (price 30 unless given) and leaves it current.
    void add(const QString& code, const QString& qty = "1", const QString& salCode = "銷",
             const QString& psaleFlag = {}, const QString& send = {})
    {
        // Every field the line is built from is filled after the clear, so nothing of the line
        // shown before leaks into the new one. The card price of 25 differs from the sale price of
        // 30 so that a test can tell which of the two a line carries.
        w->clear_Sub();
        w->Ed_Pdc_No->setText(code);
        w->Ed_Bar_Code->setText(code);
        w->Ed_Pdc_Name->setText(code);
        w->Ed_Qty->setText(qty);
        w->ED_Price->setText("30");
        w->Ed_Gen_Price->setText("30");
        w->Ed_Std_Price->setText("30");
        w->Ed_CR_PRICE->setText("25");
        w->Ed_Sal_Code->setText(salCode);
        w->ED_PSale_Flag->setText(psaleFlag);
        w->ED_Send_OR->setText(send);
        // This text has 16 characters, longer than the deletion log keeps: the log rows hold its
        // first 12, "LESS-ICE-HAL".
        w->Ed_Temp->setText("LESS-ICE-HALF-SW");
        Tmp_Upd = 0;
        w->App_PUB();
    }
    void select(const QString& ordNo)
    {
        // Locating the line moves the cursor and Show_Pub then loads its fields, which the codes
        // work on. The ASSERT leaves only this helper when the line is missing; the calling test
        // runs on with the failure recorded.
        ASSERT_TRUE(w->Pos_Locate(ordNo));
        w->Show_Pub();
    }
    QStringList audits()
    {
        // The rows come back sorted by key type, not in the order they were written, so an
        // expected list with several entries must be sorted the same way.
        QSqlQuery q(db());
        q.exec("SELECT KEY_TYPE || ' ' || KEY_NAME FROM LOC_KEY ORDER BY KEY_TYPE");
        QStringList r;
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    void option(const QString& saleNo, const QString& ordNo)
    {
        // Only the sale number and line number vary, as these two decide which option rows a
        // deletion takes along.
        exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES (?, ?, ?, '1', 'S1')",
             {w->Edit1->text(), saleNo, ordNo});
    }
};

}  // namespace

TEST_F(ShetLines, DeleteTakesTheLinkedLineWithItsOptions)
{
    open();
    add("P1", "2", "銷", "1", "02");
    add("G1", "1", "贈", "", "01");
    const QString sale = w->Edit6->text() + w->Edit2->text();
    option(sale, "01");
    option(sale, "02");
    option(w->Edit6->text() + "99999", "01");  // another sale's options stay
    // The gift that belongs to the main line is not deleted alone.
    select("02");
    // runEvent gives false when the code refuses by breaking off the event, which a plain call to
    // Key_Fun would not let the test check.
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4003); }));
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 2);
    // The audit table is emptied here so that the list checked at the end can only come from the
    // deletion that goes through.
    exec("DELETE FROM LOC_KEY");

    select("01");
    w->Key_Fun(4003);
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 0);
    QSqlQuery q(db());
    q.exec("SELECT ORD_NO, SAL_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, SAL_CODE, TEMP_NO FROM LOC_DELE ORDER BY ORD_NO");
    QStringList rows;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < 8; ++i)
            r << q.value(i).toString();
        rows << r.join('|');
    }
    // The main line is logged as 2 x 30 = 60. The gift was keyed with price 30 too, but as a gift
    // line it is logged with price and amount 0.
    EXPECT_EQ(rows, QStringList({"01|" + sale + "|P1|2|30|60|銷|LESS-ICE-HAL",
                                 "02|" + sale + "|G1|1|0|0|贈|LESS-ICE-HAL"}));
    // The options of both lines are gone, while the single row left in the table is the one stored
    // under sale 99999.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE SAL_NO = ?", {sale}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD").toInt(), 1);
    // Two lines were removed, yet the cashier pressed the key once, so there is one audit row.
    EXPECT_EQ(audits(), QStringList{"00004 單一刪除"});
    EXPECT_EQ(w->Ed_Mess->text(), "當筆交易作廢...OK");
    EXPECT_EQ(Sal_Voided, 1);
    EXPECT_EQ(Sal_Busy, 0);
}

TEST_F(ShetLines, DeleteWhileASavedSaleIsChangedUsesItsNumberForTheOptions)
{
    open();
    add("P1");
    add("P2");
    Chg_Sal_No = "00042";
    const QString changed = w->Edit6->text() + "00042";
    // This local hides the open() helper for the rest of the test, so the helper has to be called
    // before it.
    const QString open = w->Edit6->text() + w->Edit2->text();
    option(changed, "02");
    option(open, "02");
    select("02");
    w->Key_Fun(4003);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE SAL_NO = ?", {changed}).toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE SAL_NO = ?", {open}).toInt(), 1);
    // A line is left: the rerun of the pricing shows it (the line before the deleted one).
    EXPECT_EQ(w->ED_OR->text(), "01");
    EXPECT_EQ(tmp("SELECT Ord_No FROM Pos_Data").toString(), "01");
}

TEST_F(ShetLines, FailedDeleteIsShownAndTheLineStays)
{
    open();
    // The constraint makes the database itself reject the log row, which brings about a real
    // failure in the middle of the deletion.
    exec("ALTER TABLE LOC_DELE ADD CONSTRAINT LOC_DELE_REFUSED CHECK (PDC_NO <> 'XXXX')");
    add("XXXX");  // the log refuses this line
    option(w->Edit6->text() + w->Edit2->text(), "01");
    select("01");
    w->Key_Fun(4003);
    // Nothing may be half done: the line and its option are still there and the log is empty. Had
    // the options gone for good before the log row was refused, the second count would be 0.
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_DELE").toInt(), 0);
    ASSERT_FALSE(dlg.shown.isEmpty());
    EXPECT_TRUE(dlg.shown.last().text.startsWith("單一刪除存檔失敗: ")) << qPrintable(dlg.shown.last().text);
}

TEST_F(ShetLines, DeletingTheLastLineOfALineByLineInvoiceGivesItsNumberBack)
{
    open();
    // The invoice settings and the roll must stand before the first add(), because that first item
    // already opens the paper and draws a number.
    Inv_Port = 1;
    Inv_Kind = 0;
    Prn_Mode = 1;
    w->Edit3->setText("Y");
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
         "('115', '12', 'AB', 'AB00000101', 'AB00000249', 'NN')");
    add("P1");
    // The first item opened the invoice and took its number: the roll moved on.
    ASSERT_EQ(scalar("SELECT INV_USE FROM LOC_WORD").toString(), "AB00000102");
    // No select() is needed, as add() leaves P1 current.
    w->Key_Fun(4003);
    // The number goes back to the roll, so the next invoice prints under it again.
    EXPECT_EQ(w->Edit10->text(), "AB00000101");
    EXPECT_EQ(Inv_Del_Done, 1);
    EXPECT_EQ(scalar("SELECT INV_USE FROM LOC_WORD").toString(), "AB00000101");
}

TEST_F(ShetLines, QuantityCodes)
{
    // entry is what stands in Ed_ID before the key, answers are handed to the input boxes in
    // order, and asked is the number of boxes that must have appeared.
    struct Case {
        const char* what;
        int code;
        const char* qty;
        const char* salCode;
        const char* entry;
        QStringList answers;
        const char* stored;
        int asked;
    };
    // Code 4021 sets a quantity, 4022 adds one and 4023 takes one off. A sale line never falls
    // below 1, so a typed 0 is stored as 1. A return line stays negative: a typed 2 is stored as
    // -2, plus turns -2 into -1 and minus turns -1 into -2. The answer 123456 is turned down and
    // the box comes again, which makes two boxes for the stored 2.
    const Case cases[] = {
        {"typed before the key", 4021, "1", "銷", "3", {}, "3", 0},
        {"too large, asked again", 4021, "1", "銷", "", {"123456", "2"}, "2", 2},
        {"empty answer", 4021, "1", "銷", "", {""}, "1", 1},
        {"return line", 4021, "-3", "退", "", {"2"}, "-2", 1},
        {"zero on a sale line", 4021, "4", "銷", "", {"0"}, "1", 1},
        {"plus", 4022, "1", "銷", "", {}, "2", 0},
        {"plus on a return line", 4022, "-2", "退", "", {}, "-1", 0},
        {"minus stops at one", 4023, "1", "銷", "", {}, "1", 0},
        {"minus on a return line", 4023, "-1", "退", "", {}, "-2", 0},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        add("P1", c.qty, QString::fromUtf8(c.salCode));
        dlg.shown.clear();
        dlg.inputAnswers = c.answers;
        w->Ed_ID->setText(c.entry);
        w->Key_Fun(c.code);
        EXPECT_EQ(tmp("SELECT Sal_Qty FROM Pos_Data").toString(), c.stored);
        EXPECT_EQ(w->Ed_Qty->text(), c.stored);
        EXPECT_EQ(dlg.shown.size(), c.asked);
        // The entry is cleared in every case, so a quantity typed before the key cannot be taken
        // as the start of the next item code.
        EXPECT_EQ(w->Ed_ID->text(), "");
    }
    // A line whose quantity is fixed by its promotion, and the voucher page, refuse.
    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
    add("P1", "1", "銷", "5");
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4022); }));
    Tab_Main = "Loc_Main_V";
    dlg.shown.clear();
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4021); }));
    EXPECT_EQ(dlg.texts(), QStringList{"有收支資料處理,不可(改數量) \r\r請按 [Enter] 鍵繼續."});
    // Both refusals left the line at its quantity of 1.
    EXPECT_EQ(tmp("SELECT Sal_Qty FROM Pos_Data").toString(), "1");
}

TEST_F(ShetLines, AllowanceChoices)
{
    struct Case {
        const char* k13;
        QStringList answers;
        const char* sale;  // Ed_DisTTT
        const char* line;  // TTT_Amt of the line
        const char* audit;
    };
    // With K13 at 0 the first answer chooses the whole sale (1) or the line (2) and the second
    // gives the amount; with K13 at 2 the line's amount is asked at once. The letter in "5a0" is
    // dropped, which leaves 50. An empty choice is audited as given up, but an empty amount after
    // choice 1 is still audited as a whole-sale allowance, of 0.
    const Case cases[] = {
        {"0", {"1", "5a0"}, "50", "0", "00015 折讓_全"},
        {"0", {"2", "12"}, "0", "12", "00016 折讓_單"},
        {"0", {""}, "0", "0", "00017 折讓_棄"},
        {"2", {"7"}, "0", "7", "00016 折讓_單"},
        {"0", {"1", ""}, "0", "0", "00015 折讓_全"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.audit);
        param("K13", c.k13);
        open();
        add("P1", "2");
        dlg.inputAnswers = c.answers;
        w->Key_Fun(2009);
        EXPECT_EQ(w->Ed_DisTTT->text(), c.sale);
        EXPECT_EQ(tmp("SELECT TTT_Amt FROM Pos_Data").toString(), c.line);
        EXPECT_EQ(audits(), QStringList{c.audit});
        EXPECT_EQ(dlg.shown.size(), c.answers.size());
        exec("DELETE FROM LOC_KEY");
        // Each case needs a window of its own, created after its K13 was written.
        delete w;
        w = nullptr;
    }
    // A typed allowance for the whole sale holds against the totals; a later 0 in the same sale
    // ends it, so the computed allowance comes back.
    param("K13", "1");
    open();
    add("P1", "2");
    dlg.inputAnswers = {"5"};
    w->Key_Fun(2009);
    // 999 marks the allowance as typed by the cashier; 0 hands it back to the computed one.
    EXPECT_EQ(DisTTT_Fixed, 999);
    dlg.inputAnswers = {"0"};
    w->Key_Fun(2009);
    EXPECT_EQ(DisTTT_Fixed, 0);
    EXPECT_EQ(w->Ed_DisTTT->text(), "0");
}

TEST_F(ShetLines, SaleReturnGiftStampAndAmount)
{
    param("A85", "Y");
    param("A76", "Y");
    param("K11", "Y");
    open();
    add("P1", "2");
    // To return writes no audit row; back to sale writes one.
    w->Key_Fun(1011);
    // The return turns the sign of both quantity and amount: -2 x 30 = -60. The same code pressed
    // again turns the line back.
    EXPECT_EQ(tmp("SELECT Sal_Qty || ' ' || Sal_Code || ' ' || Amt FROM Pos_Data").toString(), "-2 退 -60");
    EXPECT_TRUE(audits().isEmpty());
    w->Key_Fun(1011);
    EXPECT_EQ(tmp("SELECT Sal_Qty || ' ' || Sal_Code FROM Pos_Data").toString(), "2 銷");
    EXPECT_EQ(audits(), QStringList{"00038 銷/退"});
    exec("DELETE FROM LOC_KEY");

    // A wrong supervisor password writes nothing.
    dlg.passwordAnswers = {""};
    w->Key_Fun(1009);
    w->Key_Fun(4012);
    EXPECT_TRUE(audits().isEmpty());
    EXPECT_EQ(tmp("SELECT Sal_Code || ' ' || U_Price FROM Pos_Data").toString(), "銷 30");
    dlg.passwordAnswers = {"OK"};
    w->Key_Fun(1009);
    EXPECT_EQ(tmp("SELECT Sal_Code || ' ' || Amt FROM Pos_Data").toString(), "贈 0");
    EXPECT_EQ(audits(), QStringList{"00039 贈"});

    // Stamp price and amount keep what the cashier typed.
    exec("DELETE FROM LOC_KEY");
    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
    add("P1", "2");
    dlg.inputAnswers = {"5"};
    w->Key_Fun(2008);
    // The stamp price comes off the line once, not per piece: 2 x 30 - 5 = 55.
    EXPECT_EQ(tmp("SELECT CAST(Rdd_Price AS INTEGER) || ' ' || Amt FROM Pos_Data").toString(), "5 55");
    dlg.passwordAnswers = {"OK"};
    dlg.inputAnswers = {"4x5"};
    w->Key_Fun(4012);
    // The letter is dropped from "4x5", and the resulting 45 is stored as the line's price.
    EXPECT_EQ(tmp("SELECT U_Price FROM Pos_Data").toString(), "45");
    EXPECT_EQ(audits(), QStringList({"00007 印花價", "00008 手動金額"}));
}

TEST_F(ShetLines, AmountKeyBlockedByItsSwitch)
{
    param("CKE", "N");
    QDir().mkpath(file("sounds"));
    ASSERT_TRUE(QFile::copy(POS_SOURCE_DIR "/db/demo/sounds/ringin.wav", file("sounds/ringin.wav")));
    RecordingSound snd;
    setSound(&snd);
    open();
    add("P1");
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4012); }));
    // The recorder is a local object, so it is taken out of use before the test ends and its
    // pointer goes stale.
    setSound(nullptr);
    EXPECT_EQ(snd.played, QStringList{file("sounds/ringin.wav")});  // the stop sound, then the message
    EXPECT_EQ(dlg.texts(), QStringList{"<金額鍵>禁止使用..\r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(audits().isEmpty());
}

TEST_F(ShetLines, PromotionSwitchTogglesAndIsKeptOnlyBeforeASale)
{
    param("K24", "Y");
    open();
    struct Step {
        int salNew;
        const char* sw;    // Ed_Psale_sw after the code
        const char* keep;  // Psale_Keep after the code
    };
    // Each step starts from the switch the step before left. Psale_Keep does not mirror the
    // switch: it is "Y" after a press before a sale, even one that turns the switch off, and empty
    // after a press during a sale.
    const Step steps[] = {{1, "優惠", "Y"}, {1, "", "Y"}, {0, "優惠", ""}, {0, "", ""}, {1, "優惠", "Y"}};
    for (const Step& s : steps) {
        Sal_New = s.salNew;
        w->Key_Fun(400901);
        EXPECT_EQ(w->Ed_Psale_sw->text(), QString::fromUtf8(s.sw));
        EXPECT_EQ(Psale_Keep, QString::fromUtf8(s.keep));
    }
    // The fixture's TearDown does not reset this global, so the test clears it itself.
    Psale_Keep.clear();
    EXPECT_TRUE(dlg.texts().isEmpty());
}

TEST_F(ShetLines, WholeSaleCodesWalkTheLinesAcrossGaps)
{
    open();
    add("P1");
    add("P2");
    add("P3");
    select("02");
    w->Key_Fun(4003);
    // Moving skips the gap.
    w->Key_Fun(4027);
    EXPECT_EQ(w->ED_OR->text(), "03");
    w->Key_Fun(4024);
    EXPECT_EQ(w->ED_OR->text(), "01");
    w->Key_Fun(4025);
    EXPECT_EQ(w->ED_OR->text(), "03");
    // Half price on every line.
    w->Key_Fun(2010);
    // Half of 30 is 15 on both lines, although only one of them is current.
    EXPECT_EQ(tmp("SELECT group_concat(CAST(Dis_Per AS INTEGER) || '/' || Amt, ' ') FROM Pos_Data").toString(), "50/15 50/15");
    // Card prices on and off.
    w->Key_Fun(4026);
    EXPECT_EQ(w->CR_FLAG->text(), "Y");
    // 25 is the card price add() gave each line; the second press brings back 30.
    EXPECT_EQ(tmp("SELECT group_concat(U_Price || CR_FLAG, ' ') FROM Pos_Data").toString(), "25Y 25Y");
    w->Key_Fun(4026);
    EXPECT_EQ(tmp("SELECT group_concat(U_Price || CR_FLAG, ' ') FROM Pos_Data").toString(), "30N 30N");
    // No sale open: refused, the flag stays.
    Sal_New = 1;
    EXPECT_FALSE(runEvent([this] { w->Key_Fun(4026); }));
    EXPECT_EQ(w->CR_FLAG->text(), "N");
}

TEST_F(ShetLines, KeypadAllowanceAgainstTheAmountDue)
{
    struct Case {
        const char* due;
        const char* allowance;
        bool message;
    };
    const Case cases[] = {{"30", "0", true}, {"60", "50", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.due);
        open();
        add("P1", "2");
        // In this mode the number pad writes into Ed_DisTTT_B instead of Ed_ID, and pad key 14
        // confirms the amount.
        DisTTT_Keypad = 1;
        DisTTT_Fixed = 0;
        w->Ed_ID->clear();
        QTest::mouseClick(w->sPubNum[5], Qt::LeftButton);
        QTest::mouseClick(w->sPubNum[0], Qt::LeftButton);
        EXPECT_EQ(w->Ed_DisTTT_B->text(), "50");
        // The amount due is set by hand just before confirming, so the case alone decides it: 50
        // against 30 is refused, 50 against 60 is taken.
        w->Ed_AccTOT->setText(c.due);
        QTest::mouseClick(w->sPubNum[14], Qt::LeftButton);
        EXPECT_EQ(w->Ed_DisTTT->text(), c.allowance);
        EXPECT_EQ(DisTTT_Fixed, c.message ? 0 : 999);
        EXPECT_EQ(dlg.texts(), c.message ? QStringList{"折讓金額錯誤..."} : QStringList{});
        // Accepted or refused, confirming ends the keypad mode and hides its field, so the next
        // digits go to the normal entry again.
        EXPECT_EQ(DisTTT_Keypad, 0);
        EXPECT_EQ(w->Ed_ID->text(), "");
        EXPECT_TRUE(w->Ed_DisTTT_B->isHidden());
        delete w;
        w = nullptr;
    }
}
