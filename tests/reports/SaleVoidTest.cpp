// Voiding a saved sale from the report window: the rules without the window, then the window
// offscreen over the saved-sales fixture.
#include "reports/INV_Dele.h"
#include "reports/SaleVoidRules.h"
#include "sale/ListRows.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include "core/ui/wwDBGridEx.h"

#include <QCalendarWidget>
#include <QFile>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QPushButton>
#include <QTest>

using SaleVoidRules::CardAnswer;

TEST(SaleVoidRules, NumbersKeypadAndCardRouting)
{
    // The sale number is the register followed by the typed number, trimmed and padded to five
    // digits. A blank entry gives an empty text instead of sale 00000, so the caller can see that
    // nothing was typed.
    EXPECT_EQ(SaleVoidRules::salNo("0001", "12"), "000100012");
    EXPECT_EQ(SaleVoidRules::salNo("0001", " 00012 "), "000100012");
    EXPECT_EQ(SaleVoidRules::salNo("0001", "  "), "");
    // The keypad starts empty, so a five-digit number keyed in is that number.
    QString d;
    for (int b : {1, 2, 3, 4, 5})
        d = SaleVoidRules::keypadPress(d, b);
    EXPECT_EQ(d, "12345");
    // Besides the digits, key 10 appends "00", key 12 takes off the last character and key 13
    // empties the entry. Key 12 on an empty entry leaves it empty.
    EXPECT_EQ(SaleVoidRules::keypadPress("12", 10), "1200");
    EXPECT_EQ(SaleVoidRules::keypadPress("12", 12), "1");
    EXPECT_EQ(SaleVoidRules::keypadPress("1", 12), "");
    EXPECT_EQ(SaleVoidRules::keypadPress("", 12), "");
    EXPECT_EQ(SaleVoidRules::keypadPress("123", 13), "");

    // A card is asked for only when the sale has both a card number and an amount other than zero.
    // An amount that is not a number counts as none.
    EXPECT_TRUE(SaleVoidRules::needsCard("AB12", "150"));
    EXPECT_FALSE(SaleVoidRules::needsCard("AB12", "0"));
    EXPECT_FALSE(SaleVoidRules::needsCard("", "150"));
    EXPECT_FALSE(SaleVoidRules::needsCard("AB12", "x"));
    EXPECT_EQ(SaleVoidRules::refundAmount("150"), "-150");
    // Card number and result are compared without regard to case. A good result on another card is
    // still OtherCard, and an empty result on the right card is Failed, so silence from the reader
    // never passes as success.
    struct Case {
        const char* rtnNo;
        const char* result;
        CardAnswer answer;
    } cases[] = {
        {"AB12", "OK", CardAnswer::Ok},     {"ab12", "ok", CardAnswer::Ok},         {"CD34", "OK", CardAnswer::OtherCard},
        {"", "OUT", CardAnswer::OtherCard}, {"AB12", "NO", CardAnswer::Failed},     {"AB12", "", CardAnswer::Failed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaleVoidRules::cardAnswer("AB12", c.rtnNo, c.result), c.answer) << c.rtnNo << " " << c.result;
    EXPECT_TRUE(SaleVoidRules::cardMessage(CardAnswer::OtherCard).startsWith("ERR2_<IC晶片 Card 異常DEL>"));
    EXPECT_TRUE(SaleVoidRules::cardMessage(CardAnswer::Failed).startsWith("ERR3_<IC晶片Card 異常DEL>"));
}

class SaleVoidWindowTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
        // The sale table pair is named in globals, set before the window is built and its lists
        // are filled.
        Tab_Main = "Loc_Main";
        Tab_Mast = "Loc_Mast";
        w = std::make_unique<TFINV_Dele>();
        w->show();
        // Date and register must be in their fields before Show_Data() reads the sales. The
        // register also completes a typed number: "1" becomes 000100001.
        w->ED_Sal_date->setText(ReportSales::Day1);
        w->ED_MCH->setText("0001");
        w->Show_Data();
    }
    void TearDown() override
    {
        // The window goes first, while the station it works on still exists. The hook is static
        // and the tests give it lambdas that refer to their local variables, so it must not
        // outlive the test.
        w.reset();
        TFPOS_Rcv::IC_Card_Hook = nullptr;
        StationFixture::TearDown();
    }
    // Takes the operator's way through the window. The key events are handled before the calls
    // return, dialogs included, so a test can check the tables and dlg.shown right after it.
    void typeAndEnter(const QString& number)
    {
        w->ED_NO->setFocus();
        QTest::keyClicks(w->ED_NO, number);
        QTest::keyClick(w->ED_NO, Qt::Key_Return);
    }
    // Counts on the first day only; the second day also has a sale 000100001, which would blur the
    // result. The table name is put into the text because only values can be bound.
    int rows(const QString& table, const QString& salNo)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(table),
                      {ReportSales::Day1, salNo})
            .toInt();
    }
    std::unique_ptr<TFINV_Dele> w;
};

TEST_F(SaleVoidWindowTest, TypedNumberIsPaddedAndUnknownSaleRefused)
{
    // "12" is sale 000100012, which is not there (a typed "1" voids 000100001, below); the
    // lists are refilled afterwards, which empties the number fields.
    typeAndEnter("12");
    // A single box means the sale was refused before the question whether to void it.
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.texts().last(), "無當筆(銷售發票)資料... \r\r請按 [Enter] 鍵繼續.");
}

TEST_F(SaleVoidWindowTest, VoidMovesTheSaleWithItsColumnsAndSideRows)
{
    typeAndEnter("1");
    ASSERT_GE(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown.first().kind, "Con_Form");
    EXPECT_EQ(dlg.shown.first().text, "\r\n< 當筆(銷售發票)是否作廢 ?" "?!!");
    EXPECT_EQ(rows("LOC_MAIN", "000100001"), 0);
    EXPECT_EQ(rows("LOC_MAST", "000100001"), 0);
    EXPECT_EQ(rows("LOC_MASD", "000100001"), 2);
    EXPECT_EQ(rows("LOC_DISROL", "000100001"), 0);
    EXPECT_EQ(rows("POS_COST", "000100001"), 0);
    // COALESCE tells an empty TRN_CODE from a null one: the expected text ends in a bare "|",
    // where null would read "|null". Without it, one null would make the whole joined text null.
    EXPECT_EQ(scalar("SELECT CASH || '|' || CHANGE || '|' || CAN_DATE || '|' || COALESCE(TRN_CODE, 'null') FROM LOC_MAID "
                     "WHERE SAL_NO = '000100001'").toString(),
              "200|80|115/12/15|");
    // The unit price keeps its leading blank and its ".0", so the text is copied as stored and not
    // through a number.
    EXPECT_EQ(scalar("SELECT U_PRICE || '|' || CO_NAME || '|' || CAN_DATE FROM LOC_MASD WHERE SAL_NO = '000100001' "
                     "AND ORD_NO = '01'").toString(),
              " 45.0|AB12345248|115/12/15");
    EXPECT_TRUE(w->ED_Sal_NO->text().isEmpty());
    // A second void of it is refused.
    dlg.shown.clear();
    typeAndEnter("1");
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.texts().last(), "當筆(銷售發票)已作廢... \r\r請按 [Enter] 鍵繼續.");
    EXPECT_EQ(rows("LOC_MAID", "000100001"), 1);
}

TEST_F(SaleVoidWindowTest, AVoidAfterADatePickedInTheCalendarIsOfThatDateAndStampedWithIt)
{
    w->fcImageBtn2Click();
    // Selecting a date in code does not emit activated(), which a user's double click or Enter
    // would, so the test emits it itself. The year shown is 2026 - 1911 = 115.
    w->bsSkinMonthCalendar1->setSelectedDate(QDate(2026, 12, 16));
    emit w->bsSkinMonthCalendar1->activated(QDate(2026, 12, 16));
    EXPECT_EQ(w->ED_Sal_date->text(), ReportSales::Day2);
    EXPECT_FALSE(w->bsSkinMonthCalendar1->isVisible());
    typeAndEnter("1");
    // rows() looks at the first day only, so the picked date needs its own query.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {ReportSales::Day2})
                  .toInt(),
              0);
    EXPECT_EQ(rows("LOC_MAIN", "000100001"), 1);  // the business date's sale of that number stays
    EXPECT_EQ(scalar("SELECT SAL_DATE || '|' || CAN_DATE FROM LOC_MAID WHERE SAL_NO = '000100001'").toString(),
              ReportSales::Day2 + "|" + ReportSales::Day2);
    EXPECT_EQ(scalar("SELECT MIN(CAN_DATE) || '|' || COUNT(*) FROM LOC_MASD WHERE SAL_NO = '000100001'").toString(),
              ReportSales::Day2 + "|1");
}

TEST_F(SaleVoidWindowTest, NoAnswerKeepsTheSale)
{
    // The answer 2 to the question is No. It must be queued before the number is entered, since
    // the dialog opens during that call.
    dlg.conAnswers = {2};
    typeAndEnter("2");
    EXPECT_EQ(rows("LOC_MAIN", "000100002"), 1);
    EXPECT_EQ(rows("LOC_MAID", "000100002"), 0);
}

TEST_F(SaleVoidWindowTest, StoredValueCardRefundCommitsOnlyOnTheSalesCard)
{
    QStringList requests;
    QString answerCard = "CD34", answer = "OK";
    // Takes the place of the card reader: it notes the request left in the globals and puts the
    // answer there. The answers are captured by reference, so changing them below changes what the
    // next attempt gets.
    TFPOS_Rcv::IC_Card_Hook = [&] {
        requests << IC_Req_Mode + "|" + IC_Req_No + "|" + IC_Req_Amt + "|" + QString::number(IC_Write_TopUp);
        IC_Rtn_No = answerCard;
        IC_Result = answer;
    };
    typeAndEnter("5");
    // The refund is a write to the sale's own card with the amount negated, 150 becoming -150.
    EXPECT_EQ(requests, QStringList({"w|AB12|-150|0"}));
    EXPECT_EQ(dlg.texts().last(), "ERR2_<IC晶片 Card 異常DEL>...... \r\r請按 [Enter] 鍵繼續.");
    EXPECT_EQ(rows("LOC_MAIN", "000100005"), 1);
    EXPECT_EQ(rows("LOC_MAID", "000100005"), 0);

    answerCard = "AB12";
    answer = "NO";
    typeAndEnter("5");
    EXPECT_EQ(dlg.texts().last(), "ERR3_<IC晶片Card 異常DEL>...... \r\r請按 [Enter] 鍵繼續.");
    EXPECT_EQ(rows("LOC_MAIN", "000100005"), 1);

    answer = "OK";
    typeAndEnter("5");
    // Each attempt asked the card once. The two refused ones left the sale where it was, so it
    // could be voided again.
    EXPECT_EQ(requests.size(), 3);
    EXPECT_EQ(rows("LOC_MAIN", "000100005"), 0);
    EXPECT_EQ(rows("LOC_MAID", "000100005"), 1);
}

// A card refunded before a commit that the database refuses, with the error log refused too
// (a full disk takes both): the box names the card, the amount and the sale, the refused log
// line is shown once, the lists are refilled, and the sale stays stored.
TEST_F(SaleVoidWindowTest, ACardRefundedForAVoidNotStoredIsToldAlsoWhenTheLogIsRefused)
{
    int cardWrites = 0;
    TFPOS_Rcv::IC_Card_Hook = [&] {
        ++cardWrites;
        IC_Rtn_No = "AB12";
        IC_Result = "OK";
    };
    exec("CREATE EXCEPTION E_VOID_REFUSED 'void refused'");
    // The trigger fires at commit and only when the copy of this sale is there. All statements and
    // the card write have succeeded by then, which is the one moment when the refund can no longer
    // be undone by a rollback.
    exec("CREATE TRIGGER VOID_REFUSED ON TRANSACTION COMMIT AS BEGIN "
         "IF (EXISTS (SELECT 1 FROM LOC_MAID WHERE SAL_NO = '000100005')) THEN EXCEPTION E_VOID_REFUSED; END");
    // Every write to /dev/full fails for lack of space, so the link makes the error log refuse its
    // line.
    ASSERT_TRUE(QFile::link("/dev/full", file("ErrMessage.TXT")));
    typeAndEnter("5");
    EXPECT_EQ(cardWrites, 1);
    QStringList boxes, refusals;
    for (const auto& s : dlg.shown) {
        if (s.kind == "Msg_Box")
            boxes << s.text;
        if (s.kind == "Sys")
            refusals << s.text;
    }
    ASSERT_EQ(boxes.size(), 2) << boxes.join('|').toStdString();  // the card prompt, then the refund
    EXPECT_TRUE(boxes.last().startsWith(
        QStringLiteral("作廢存檔失敗, 晶片卡已退款: 卡號 AB12 金額 -150 單號 %1 000100005\r\r").arg(ReportSales::Day1)))
        << boxes.last().toStdString();
    EXPECT_TRUE(boxes.last().contains("void refused")) << boxes.last().toStdString();
    ASSERT_EQ(refusals.size(), 1) << refusals.join('|').toStdString();
    EXPECT_TRUE(refusals.first().contains("No space left on device")) << refusals.first().toStdString();
    EXPECT_TRUE(w->ED_Sal_NO->text().isEmpty());  // the lists were refilled
    EXPECT_EQ(rows("LOC_MAIN", "000100005"), 1);
    EXPECT_EQ(rows("LOC_MAID", "000100005"), 0);
}

TEST_F(SaleVoidWindowTest, FailingCouponDeleteLeavesAllAsBeforeWithoutCardWrite)
{
    int cardWrites = 0;
    TFPOS_Rcv::IC_Card_Hook = [&] { ++cardWrites; };
    // Without the table the delete fails. The card is written only after the statements have gone
    // through, so the count of card writes stays 0.
    exec("DROP TABLE LOC_DISROL");
    typeAndEnter("5");
    EXPECT_EQ(cardWrites, 0);
    EXPECT_EQ(rows("LOC_MAIN", "000100005"), 1);
    EXPECT_EQ(rows("LOC_MAST", "000100005"), 1);
    EXPECT_EQ(rows("LOC_MAID", "000100005"), 0);
    ASSERT_FALSE(dlg.shown.isEmpty());  // the database error, through the event's error handling
    EXPECT_NE(dlg.shown.last().kind, "Con_Form");
}

TEST_F(SaleVoidWindowTest, ListsAndLinesOfTheCurrentPair)
{
    // Seven sales on register 0001 and one on 0002; the void of the day is in the other list. The
    // grid opens on the last sale, row 7 counted from zero.
    EXPECT_EQ(w->QPos_Main->rowCount(), 8);  // every register's sales of the date
    EXPECT_EQ(w->Qpos_MaiD->rowCount(), 1);
    EXPECT_EQ(w->sGrid->currentIndex().row(), 7);
    // A sale of the unknown product still shows its line.
    w->ED_Sal_NO->setText("000100004");
    w->ED_NO->setText("4");
    w->GradBtn1->click();
    EXPECT_EQ(w->ED_Sal_NO->text(), "000100004");
    EXPECT_EQ(w->CDS_Mast->rowCount(), 1);
    // Keypad.
    w->fcImageBtn53->click();
    EXPECT_TRUE(w->Panel4->isVisible());
    // Button 13 clears the field first, so the digit gives "3" and not "43". The digit works on
    // the press alone, without a release.
    QTest::mouseClick(w->findChild<QPushButton*>("SBN13"), Qt::LeftButton);
    QTest::mousePress(w->findChild<QPushButton*>("SBN03"), Qt::LeftButton);
    EXPECT_EQ(w->ED_NO->text(), "3");
}
