/*
 * Drives voidOpenSale on an open sale of two lines and checks what it leaves in the database, in
 * the open sale's own table Pos_Data and on the screen. A recorded void takes the next number from
 * LOC_NO, writes a header to LOC_MAID and the lines to LOC_MASD, calls the invoice end, then
 * empties the sale. The other paths refuse, stop at the question, or clear without recording.
 * openSale must run before each void, because it sets the rows, the screen fields and the globals
 * that the void reads; a hook stands in for the invoice printing.
 */
#include "tests/sale/ShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// What the invoice end saw at the moment it was called. The globals are copied there because the
// void may reset them before it returns: Ord_Recall is 999 during a silent recorded void and 0
// afterwards. A value of -1 means the hook never ran.
struct Printed {
    int calls = 0;
    int endMode = -1;
    int recall = -1;
};

}  // namespace

// A sale of two lines (a six-pack of a base product and a plain cup) with one drink-option
// row, entered under sequence 00001 while the day's counter has moved on to 00007.
class ShetVoid : public ShetFixture {
protected:
    // These globals outlive a single test, so each one starts from known values. K26 is on by
    // default; the tests that need it off set it themselves.
    void SetUp() override
    {
        ShetFixture::SetUp();
        Ord_Recall = 0;
        Void_Busy = 0;
        IC_Card_No.clear();
        param("K26", "Y");
        TFPos_Shet::Inv_Prin_OnLine_Hook = [this](int) {
            ++printed.calls;
            printed.endMode = Inv_End_Mode;
            printed.recall = Ord_Recall;
        };
    }
    void TearDown() override
    {
        // The hook holds this fixture's address, so it must go before the fixture does; a later
        // call would otherwise write into a destroyed object.
        TFPos_Shet::Inv_Prin_OnLine_Hook = nullptr;
        Prn_Mode = 0;
        Inv_End_Mode = 0;
        IC_Card_No.clear();
        ShetFixture::TearDown();
    }

    // Builds the sale to be voided. The invoice argument lands in the header's CO_CODE, and
    // prnMode decides whether the void is recorded: 1 records it, 0 only clears it.
    void openSale(const QString& invoice, int prnMode)
    {
        create();
        ASSERT_EQ(w->Edit2->text(), "00001");
        // Written only after create(), so the screen keeps 00001 while the counter stands at 7. A
        // void numbered 00008 thus proves that the number came from the counter and not from the
        // screen.
        exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES ('POS1151215', '7')");
        w->Edit3->setText(invoice);
        Prn_Mode = prnMode;
        QSqlQuery tmp(DM->Tmp_Database());
        // Two packs of six at 300 each: Sal_Qty 2, V_Sal_Qty 6, amount 600. The pack's code is in
        // Pdc_No and the base product's in V_Pdc_No.
        ASSERT_TRUE(tmp.exec("INSERT INTO Pos_Data (Ord_No, Sal_date, Pdc_No, V_Pdc_No, Bar_Code, V_Bar_Code, Co_Name, "
                             "Sal_Qty, V_Sal_Qty, U_Price, Amt, MMS, BAT_Code, Dis_Amt) VALUES ('1', '115/12/15', "
                             "'PK6', 'B01', '471006', '4710', 'AB12345678', '2', '6', '300', '600', 'M1', 'N', "
                             "'12.5')"));
        ASSERT_TRUE(tmp.exec("INSERT INTO Pos_Data (Ord_No, Sal_date, Pdc_No, V_Pdc_No, Bar_Code, Co_Name, Sal_Qty, "
                             "V_Sal_Qty, U_Price, Amt) VALUES ('2', '115/12/15', 'T01', 'T01', 'T01', 'AB12345678', "
                             "'1', '1', '55', '55')"));
        exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/12/15', '000100001', "
             "'2', '1', 'S1')");
        // 600 for the packs plus 55 for the cup.
        w->Ed_Tot->setText("655");
        // Paid 100 by the stored-value card.
        w->ED_PDCSHET->setText("100");
        // The card amount is held on both screens; a failed void has to leave both as they were.
        FPOS_Rcv->La_PdcShet->setText("100");
        IC_Card_No = "CARD9";
        Sal_New = 0;
        Sal_Busy = 1;
        Line_No = 2;
    }
    // Gives -1 when the query fails, so that a failure can't pass for an emptied sale.
    int lines()
    {
        QSqlQuery q(DM->Tmp_Database());
        return q.exec("SELECT COUNT(*) FROM Pos_Data") && q.next() ? q.value(0).toInt() : -1;
    }
    QStringList audit()
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec("SELECT KEY_NAME FROM LOC_KEY WHERE KEY_TYPE = '00005' ORDER BY SAL_TIME, KEY_NAME");
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    int count(const char* table) { return scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    Printed printed;
};

// With no open sale, no lines or K26 off, the asked form returns before its question and before
// its first audit row.
TEST_F(ShetVoid, RefusalsWriteNothing)
{
    struct Case {
        const char* what;
        bool saleOpen;
        bool withLines;
        const char* k26;
    };
    for (const Case& c : {Case{"no sale open", false, true, "Y"}, Case{"no lines", true, false, "Y"},
                          Case{"K26 off", true, true, "N"}}) {
        SCOPED_TRACE(c.what);
        // Each case needs a fresh screen, and LOC_NO must be empty or create() would not start at
        // 00001 and the counter row would already exist.
        delete w;
        w = nullptr;
        exec("DELETE FROM LOC_NO");
        param("K26", c.k26);
        openSale("Y", 1);
        if (!c.withLines)
            QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        Sal_New = c.saleOpen ? 0 : 1;
        dlg.shown.clear();
        w->voidOpenSale(OpenSaleVoid::Form::Asked);
        EXPECT_TRUE(audit().isEmpty());
        EXPECT_TRUE(dlg.shown.isEmpty());
        EXPECT_EQ(lines(), c.withLines ? 2 : 0);
        EXPECT_EQ(count("LOC_MAID"), 0);
    }
}

TEST_F(ShetVoid, AnsweringNoKeepsTheSale)
{
    openSale("Y", 1);
    // Answer 2 declines the question.
    dlg.conAnswers = {2};
    dlg.shown.clear();
    w->voidOpenSale(OpenSaleVoid::Form::Asked);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown.at(0).text, "\r\n是否< 整張交易作廢 > !!");
    // The row ending in _0 is written even when the void is declined; _1 marks a completed one.
    EXPECT_EQ(audit(), QStringList{"整張作廢_0"});
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(count("LOC_MAST_ADD"), 1);
    EXPECT_EQ(IC_Card_No, "CARD9");
    EXPECT_EQ(printed.calls, 0);
}

TEST_F(ShetVoid, RecordedVoidWritesHeaderAndBaseUnitLines)
{
    openSale("Y", 1);
    w->Edit11->setText("12345678");
    w->Take_Type->setText("外帶");
    w->voidOpenSale(OpenSaleVoid::Form::Asked);

    // The taken number, the header and the invoice end.
    EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS1151215'").toString(), "8");
    // The screen already shows the number for the next sale, while LOC_NO stays at 8.
    EXPECT_EQ(w->Edit2->text(), "00009");
    ASSERT_EQ(count("LOC_MAID"), 1);
    QSqlQuery h(db());
    ASSERT_TRUE(h.exec("SELECT SAL_DATE, SAL_NO, MCH_NO, CO_NO, CO_CODE, USE_TYPE, SAL_AMT, CAN_DATE, I_POINT, "
                       "TRN_CODE, PDCSHET, REL_RCV FROM LOC_MAID") && h.next());
    EXPECT_EQ(h.value(0).toString(), "115/12/15");
    EXPECT_EQ(h.value(1).toString(), "000100008");
    EXPECT_EQ(h.value(2).toString(), "0001");
    EXPECT_EQ(h.value(3).toString(), "12345678");
    EXPECT_EQ(h.value(4).toString(), "Y");
    EXPECT_EQ(h.value(5).toString(), "外帶");
    EXPECT_EQ(h.value(6).toString(), "655");
    EXPECT_EQ(h.value(7).toString(), "115/12/15");
    EXPECT_EQ(h.value(8).toDouble(), 0.0);
    EXPECT_EQ(h.value(9).toString(), "");
    // The voided record holds no stored-value payment.
    EXPECT_EQ(h.value(10).toDouble(), 0.0);
    EXPECT_EQ(h.value(11).toDouble(), 0.0);

    QSqlQuery l(db());
    ASSERT_TRUE(l.exec("SELECT ORD_NO, SAL_NO, PDC_NO, V_PDC_NO, SAL_QTY, U_PRICE, PAK_QTY, ORG_QTY, ORG_PRICE, "
                       "CO_NAME, BAR_CODE, V_BAR_CODE, BILLID_NO, BAT_CODE, DIS_AMT, CAN_DATE FROM LOC_MASD "
                       "ORDER BY ORD_NO"));
    ASSERT_TRUE(l.next());
    // The line is turned into base units: 2 packs x 6 = 12 pieces, 300 / 6 = 50.0 each, with the
    // pack's own 2 and 300 kept in ORG_QTY and ORG_PRICE. The two product codes change places, so
    // PDC_NO holds the base product B01. Both bar code columns take the pack's 471006. The price
    // is text padded to five characters.
    const QStringList pack = {"1", "000100008", "B01", "PK6", "12", " 50.0", "6", "2", "300", "AB12345678",
                              "471006", "471006", "M1", "N", "12.5", "115/12/15"};
    for (int i = 0; i < pack.size(); ++i)
        EXPECT_EQ(l.value(i).toString(), pack.at(i)) << "column " << i;
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.value(4).toString(), "1");
    EXPECT_EQ(l.value(5).toString(), " 55.0");
    EXPECT_FALSE(l.next());

    // The invoice end after the commit; then a new sale.
    EXPECT_EQ(printed.calls, 1);
    EXPECT_EQ(printed.endMode, 2);
    EXPECT_EQ(printed.recall, 0);
    EXPECT_EQ(count("LOC_MAST_ADD"), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(audit(), QStringList{"整張作廢_1"});  // the fixed clock: the second row replaces the first
    EXPECT_EQ(w->Ed_Mess->text(), "整張交易作廢...OK");
    EXPECT_EQ(w->ED_PDCSHET->text(), "0");
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_EQ(Sal_Busy, 0);
    EXPECT_EQ(Void_Busy, 0);
    EXPECT_EQ(w->Label65->text(), "總    計: ");
}

// The clear-only form goes through with K26 off, where the asked form is refused.
TEST_F(ShetVoid, SilentFormsAskNothing)
{
    struct Case {
        OpenSaleVoid::Form form;
        const char* k26;
        int headers;  // Loc_MaiD rows written
        const char* counter;
    };
    for (const Case& c : {Case{OpenSaleVoid::Form::SilentRecorded, "Y", 1, "8"},
                          Case{OpenSaleVoid::Form::SilentClearOnly, "N", 0, "7"}}) {
        SCOPED_TRACE(c.headers);
        delete w;
        w = nullptr;
        exec("DELETE FROM LOC_NO");
        exec("DELETE FROM LOC_MAID");
        exec("DELETE FROM LOC_MASD");
        // Audit rows of the previous case would otherwise be counted in this one.
        exec("DELETE FROM LOC_KEY");
        printed = {};
        param("K26", c.k26);
        openSale("Y", 1);
        dlg.shown.clear();
        w->voidOpenSale(c.form);
        EXPECT_TRUE(dlg.shown.isEmpty());
        EXPECT_EQ(audit(), QStringList{"整張作廢_1"});
        EXPECT_EQ(count("LOC_MAID"), c.headers);
        // Two lines for each header, so none when nothing is recorded.
        EXPECT_EQ(count("LOC_MASD"), c.headers * 2);
        EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS1151215'").toString(), c.counter);
        EXPECT_EQ(printed.calls, c.headers);
        // Without a call the field is still -1, so there is nothing to compare.
        if (c.headers) {
            EXPECT_EQ(printed.recall, 999);
        }
        EXPECT_EQ(count("LOC_MAST_ADD"), 0);
        EXPECT_EQ(lines(), 0);
        EXPECT_TRUE(IC_Card_No.isEmpty());
        EXPECT_EQ(w->Ed_Mess->text(), "");
        EXPECT_EQ(Ord_Recall, 0);
    }
}

TEST_F(ShetVoid, FailedRecordingKeepsEverything)
{
    openSale("Y", 1);
    // Makes the database refuse the cup's line while the pack's line is acceptable. The empty
    // header and line tables below show that the recording is all or nothing.
    exec("ALTER TABLE LOC_MASD ADD CONSTRAINT CK_VOID_TEST CHECK (PDC_NO <> 'T01')");
    w->voidOpenSale(OpenSaleVoid::Form::Asked);
    EXPECT_EQ(count("LOC_MAID"), 0);
    EXPECT_EQ(count("LOC_MASD"), 0);
    EXPECT_EQ(count("LOC_MAST_ADD"), 1);
    EXPECT_EQ(lines(), 2);
    EXPECT_EQ(audit(), QStringList{"整張作廢_0"});
    EXPECT_EQ(printed.calls, 0);
    EXPECT_EQ(Void_Busy, 0);
    EXPECT_EQ(Ord_Recall, 0);
    EXPECT_EQ(IC_Card_No, "CARD9");
    EXPECT_EQ(w->ED_PDCSHET->text(), "100");
    EXPECT_EQ(FPOS_Rcv->La_PdcShet->text(), "100");
    EXPECT_EQ(w->Edit2->text(), "00001");
    EXPECT_EQ(Sal_Busy, 1);
    // The failure text comes after the void question, hence the last dialog.
    EXPECT_TRUE(dlg.texts().last().startsWith("整張作廢存檔失敗: ")) << dlg.texts().join('|').toStdString();
}

// K26 is on here, so it is Prn_Mode 0 alone that leaves the counter at 7 and the invoice end
// uncalled, though the sale is still emptied.
TEST_F(ShetVoid, WithoutLineByLinePrintingNothingIsRecorded)
{
    openSale("Y", 0);
    w->voidOpenSale(OpenSaleVoid::Form::Asked);
    EXPECT_EQ(count("LOC_MAID"), 0);
    EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS1151215'").toString(), "7");
    EXPECT_EQ(printed.calls, 0);
    EXPECT_EQ(count("LOC_MAST_ADD"), 0);
    EXPECT_EQ(lines(), 0);
    EXPECT_EQ(w->Ed_Mess->text(), "整張交易作廢...OK");
}

TEST_F(ShetVoid, ALongProductCodeIsRecordedWholeWhereTheCopyHoldsIt)
{
    // The open sale and the product hold codes of 20; the copy's BAR_CODE, V_BAR_CODE and
    // V_PDC_NO hold 15 and take the first 15, PDC_NO keeps the whole code.
    const QString code = "47100000000000000019";
    openSale("Y", 1);
    QSqlQuery tmp(DM->Tmp_Database());
    ASSERT_TRUE(tmp.exec(QStringLiteral("UPDATE Pos_Data SET Pdc_No = '%1', V_Pdc_No = '%1', Bar_Code = '%1' "
                                        "WHERE Ord_No = '2'").arg(code)));
    w->voidOpenSale(OpenSaleVoid::Form::Asked);
    // A header here shows that the overlong codes did not make the recording fail.
    ASSERT_EQ(count("LOC_MAID"), 1) << dlg.texts().join('|').toStdString();
    QSqlQuery l(db());
    ASSERT_TRUE(l.exec("SELECT PDC_NO, BAR_CODE, V_BAR_CODE, V_PDC_NO FROM LOC_MASD WHERE ORD_NO = '2'") && l.next());
    EXPECT_EQ(l.value(0).toString(), code);
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(l.value(i).toString(), code.left(15)) << "column " << i;
}
