// The invoice numbers a save takes inside its transaction, one per printed page, and the
// whole road of a saved sale to the invoice printer's file.
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/PrintQueue.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"

#include <QFile>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class InvoiceTakeTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        settings({{"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"}, {"A07", "14"}, {"INV", "0"}, {"A41", "N"}});
        dlg.shown.clear();  // the load's word on the missing roll
        Inv_Page = 0;
        Prn_Line_Count = 0;
        Inv_Head_Done = 0;
    }
    void TearDown() override
    {
        Inv_Port = 0;
        Inv_Kind = 0;
        Prn_Mode = 0;
        CheckoutFixture::TearDown();
    }
    void settings(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [code, value] : values)
            exec(QStringLiteral("UPDATE OR INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, '', '') "
                                "MATCHING (ID_NO)"),
                 {QString::fromLatin1(code), QString::fromLatin1(value)});
        w->Ini_Data();  // the sale screen's parameter load: station values and command sets
    }
    void roll(const QString& use, const QString& key = "NN")
    {
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', ?, 'AB00000249', ?)",
             {use, key});
    }
    QString rollState()
    {
        QSqlQuery q(db());
        q.exec("SELECT USE_KEY, INV_USE FROM LOC_WORD");
        return q.next() ? q.value(0).toString().trimmed() + " " + q.value(1).toString().trimmed() : QString();
    }
    QStringList coNames(const QString& salNo)
    {
        QSqlQuery q(db());
        q.prepare("SELECT CO_NAME FROM LOC_MAST WHERE SAL_NO = ? ORDER BY ORD_NO");
        q.addBindValue(salNo);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString().trimmed();
        return out;
    }
    // A settle's save: what the sale before it is still owed (its invoice) is finished first.
    bool settle(bool card = false) { return w->readyForSettle() && FPOS_Rcv->Save_Trans(card); }
    SaleSnapshot sale(int lines, const char* seq = "00007")
    {
        SaleSnapshot s = sampleSale(lines);
        s.Edit2 = QString::fromLatin1(seq);
        for (SaleRecord& l : s.lines)
            l.set("Co_Name", "AB00000100");  // what Edit10 showed when the line was entered
        return s;
    }
};

}  // namespace

TEST_F(InvoiceTakeTest, EachSaleAndEachPageTakesItsOwnNumber)
{
    roll("AB00000100");
    fill(sale(2));
    ASSERT_TRUE(settle());
    EXPECT_EQ(coNames("000100007"), QStringList({"AB00000100", "AB00000100"}));
    fill(sale(1, "00008"));
    ASSERT_TRUE(settle());
    EXPECT_EQ(coNames("000100008"), QStringList({"AB00000101"}));
    // Eight single items of two lines on pages of 14: the eighth begins the second page.
    fill(sale(8, "00009"));
    ASSERT_TRUE(settle());
    QStringList eight(7, "AB00000102");
    eight << "AB00000103";
    EXPECT_EQ(coNames("000100009"), eight);
    EXPECT_EQ(rollState(), "NN AB00000104");
    // The print copy carries the same numbers.
    QSqlQuery q(DM->Tmp_Database());
    q.exec("SELECT Co_Name FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)");
    QStringList copy;
    while (q.next())
        copy << q.value(0).toString();
    EXPECT_EQ(copy, eight);
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
}

TEST_F(InvoiceTakeTest, ThreePartAndDotMatrixInvoicesTakeTheirPagesToo)
{
    roll("AB00000100");
    struct Case {
        const char* kind;
        const char* set;
        const char* seq;
        int lines;
        QStringList want;
    } cases[] = {
        // Three-part forms of 12 lines, two lines an item: the seventh item begins a new form.
        {"2", "1", "00011", 7, {"AB00000100", "AB00000100", "AB00000100", "AB00000100", "AB00000100", "AB00000100",
                                "AB00000101"}},
        {"3", "4", "00012", 2, {"AB00000102", "AB00000102"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        settings({{"A10", c.kind}, {"A12", c.set}, {"A46", "3"}});
        fill(sale(c.lines, c.seq));
        ASSERT_TRUE(settle());
        EXPECT_EQ(coNames(QStringLiteral("0001") + c.seq), c.want);
    }
    EXPECT_EQ(rollState(), "NN AB00000103");
}

TEST_F(InvoiceTakeTest, ARefusedOrFailedSaveLeavesTheRollAsItWas)
{
    // A line that cannot be stored rolls the numbers back with the sale.
    roll("AB00000100");
    SaleSnapshot bad = sale(3);
    bad.lines[1].set("Taste", "REFUSED");
    refuseLines("Loc_Mast");
    fill(bad);
    EXPECT_FALSE(settle());
    EXPECT_EQ(rollState(), "NN AB00000100");

    // A used-up or missing roll refuses the save after the rollback.
    const struct {
        const char* key;
        QString reason;
    } cases[] = {{"OV", QStringLiteral("發票已用完.<請換發票>...")}, {nullptr, QStringLiteral("機器之發票 <未設定>...")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        exec("DELETE FROM LOC_WORD");
        if (c.key)
            roll("AB00000249", QString::fromLatin1(c.key));
        dlg.shown.clear();
        fill(sale(2));
        EXPECT_FALSE(settle());
        ASSERT_EQ(dlg.shown.size(), 1);
        EXPECT_EQ(dlg.shown[0].text,
                  QStringLiteral("<發票異常>.. 不可結帳\r\r") + c.reason + QStringLiteral(" \r\r請按 [Enter] 鍵繼續."));
        EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 0);
        EXPECT_EQ(Sal_New, 0);  // the sale stays open
    }
}

TEST_F(InvoiceTakeTest, ReceiptsAndSalesWithoutAnInvoiceTakeNothing)
{
    // No roll at all: nothing here may need one.
    const struct {
        const char* a10;
        const char* prn;
        const char* edit3;
    } cases[] = {{"1", "0", "Y"}, {"0", "0", "N"}, {"0", "1", "Y"}};
    int seq = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a10 << c.prn << c.edit3);
        settings({{"A10", c.a10}, {"PRN", c.prn}});
        SaleSnapshot s = sale(2, QString::number(++seq).rightJustified(5, '0').toLatin1().constData());
        s.Edit3 = QString::fromLatin1(c.edit3);
        fill(s);
        dlg.shown.clear();
        EXPECT_TRUE(settle());
        EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
    }
}

TEST_F(InvoiceTakeTest, ASavedSalePrintsToTheFilePrinterAndAReprintTakesNoNumber)
{
    roll("AB00000100");
    fill(sale(2));
    w->Ed_Sal_Amt->setText("470");
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    EXPECT_EQ(w->Edit10->text(), "AB00000101");
    const QList<PrintQueue::Row> queued = PrintQueue::rows(DM->Tmp_Database(), PrintQueue::First);
    w->Timer_PrinTimer();
    const QString paper = Text950::decode(readFile("LPT1_DOC.TXT"));
    EXPECT_TRUE(paper.contains(QStringLiteral("CO:AB00000100\n"))) << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("471P001                 \n                    150N\n")))
        << paper.toStdString();
    EXPECT_TRUE(paper.contains(QStringLiteral("銷貨合計:     470\n")));
    EXPECT_TRUE(paper.contains(QStringLiteral("找  零:      50")));
    EXPECT_TRUE(PrintQueue::rows(DM->Tmp_Database(), PrintQueue::First).isEmpty());

    // Composed again from the print copy (with the member the save's resets cleared): the same
    // lines, and the roll stays where it is.
    w->Edit13->setText("M0001");
    Inv_Page = 0;  // as the next sale starts
    Inv_End_Mode = 1;
    w->Inv_Prin();
    const QList<PrintQueue::Row> again = PrintQueue::rows(DM->Tmp_Database(), PrintQueue::First);
    ASSERT_FALSE(queued.isEmpty());
    ASSERT_EQ(again.size() + 1, queued.size());  // the drawer kick came first the first time
    for (int i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].text, queued[i + 1].text) << i;
    EXPECT_EQ(rollState(), "NN AB00000101");
}

TEST_F(InvoiceTakeTest, ADotMatrixInvoiceIsOneSpoolerJobAndARefusalIsTold)
{
    roll("AB00000100");
    settings({{"A10", "3"}, {"A12", "4"}, {"LQP", "LQ"}, {"SGY", "N"}});
    StationSettings::setValue("Printers/LQ", "file:lq.prn");
    SaleSnapshot s = sale(7);
    fill(s);
    w->Ed_Sal_Amt->setText("470");
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    const QString job = Text950::decode(readFile("lq.prn"));
    // Two pages, each head with its own number and check code.
    EXPECT_TRUE(job.contains(QStringLiteral("頁01/02\r\n"))) << job.toStdString();
    EXPECT_TRUE(job.contains(QStringLiteral("發票號碼:AB00000100 檢碼00 統編:12345675  \r\n")));
    EXPECT_TRUE(job.contains(QStringLiteral("發票號碼:AB00000101 檢碼01 統編:12345675  \r\n")));
    EXPECT_EQ(LQ_Page_Total, 2);
    EXPECT_EQ(w->Edit10->text(), "AB00000102");

    // The spooler refuses the next job: told and logged, and the print state is reset.
    StationSettings::setValue("Printers/LQ", QString());
    dlg.shown.clear();
    fill(sale(1, "00008"));
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    EXPECT_EQ(dlg.texts().filter(QStringLiteral("\"LQ\" 印表機無法使用")).size(), 1) << dlg.texts().join('|').toStdString();
    EXPECT_TRUE(errLog().contains(QStringLiteral("\"LQ\" 印表機無法使用")));
    EXPECT_EQ(Inv_Head_Done, 0);
    EXPECT_EQ(Inv_End_Mode, 0);
}

TEST_F(InvoiceTakeTest, ADotMatrixInvoiceWithNothingDueTakesNoNumberAndStoresNone)
{
    roll("AB00000100");
    settings({{"A10", "3"}, {"A12", "4"}, {"LQP", "LQ"}, {"SGY", "N"}, {"PO4", "Y"}});
    StationSettings::setValue("Printers/LQ", "file:lq.prn");
    // Seven lines (two pages) wholly allowed: the invoice prints with blanks for its number.
    SaleSnapshot free = sale(7);
    free.La_DisCount = "0";
    free.La_DisTTT = "470";
    free.La_Rel_Sal = "0";
    free.Ed_AccTOT = "0";
    free.La_Cash = "0";
    free.La_Rel_Rcv = "0";
    free.La_Change = "0";
    fill(free);
    w->Ed_Sal_Amt->setText("470");
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    const QString job = Text950::decode(readFile("lq.prn"));
    EXPECT_EQ(job.count(QStringLiteral("發票號碼:           檢碼   統編:")), 2) << job.toStdString();
    EXPECT_EQ(coNames("000100007"), QStringList(7, QString()));
    EXPECT_EQ(rollState(), "NN AB00000100");
    EXPECT_EQ(w->Edit10->text(), "AB00000100");
    ASSERT_TRUE(QFile::remove(file("lq.prn")));

    // The next sale with an amount due prints and stores the number the free one left.
    fill(sale(1, "00008"));
    w->Ed_Sal_Amt->setText("150");
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    EXPECT_TRUE(Text950::decode(readFile("lq.prn")).contains(QStringLiteral("發票號碼:AB00000100 檢碼00")));
    EXPECT_EQ(coNames("000100008"), QStringList({"AB00000100"}));
    EXPECT_EQ(rollState(), "NN AB00000101");
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
}

TEST_F(InvoiceTakeTest, ARefusedDrawerLineIsToldAndTheRestOfTheAfterSaveGoesOn)
{
    roll("AB00000100");
    settings({{"CRS", "0"}, {"A14", "Y"}});
    // The queue refuses the drawer kick's line, and only that one.
    QSqlQuery t(DM->Tmp_Database());
    ASSERT_TRUE(t.exec(QStringLiteral("CREATE TRIGGER refuse_kick BEFORE INSERT ON Prn_Data WHEN NEW.TXT_data = X'%1' "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(QString::fromLatin1(Prn_Drawer.toHex()))))
        << t.lastError().text().toStdString();
    struct Sale {
        const char* seq;
        int lines;
        bool kickQueued;
        const char* number;
    } sales[] = {{"00007", 2, false, "AB00000100"}, {"00008", 1, true, "AB00000101"}};
    int count = 0;
    for (const Sale& s : sales) {
        SCOPED_TRACE(s.seq);
        if (s.kickQueued) {
            ASSERT_TRUE(t.exec("DROP TRIGGER refuse_kick"));
        }
        dlg.shown.clear();
        Sal_Busy = 1;
        Inv_Page = 0;  // as a new sale starts
        fill(sale(s.lines, s.seq));
        w->Ed_Sal_Amt->setText("470");
        bool saved = false;
        EXPECT_NO_THROW(saved = FPOS_Rcv->Save_Sale(false));
        EXPECT_TRUE(saved);
        // The invoice, the print-server ticket, the label copy and the resets all ran.
        const QList<PrintQueue::Row> queued = PrintQueue::rows(DM->Tmp_Database(), PrintQueue::First);
        ASSERT_FALSE(queued.isEmpty());
        EXPECT_EQ(queued.first().text == Prn_Drawer, s.kickQueued);
        w->Timer_PrinTimer();
        const QString paper = Text950::decode(readFile("LPT1_DOC.TXT").replace(Prn_Drawer, QByteArray()));
        QFile::remove(file("LPT1_DOC.TXT"));
        EXPECT_TRUE(paper.contains(QStringLiteral("CO:%1\n").arg(s.number))) << paper.toStdString();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = ?", {QStringLiteral("0001") + s.seq}).toInt(),
                  s.lines);
        QSqlQuery q(DM->Tmp_Database());
        ASSERT_TRUE(q.exec("SELECT (SELECT COUNT(*) FROM Bar_Prin), (SELECT COUNT(*) FROM Pos_Data1)") && q.next());
        EXPECT_EQ(q.value(0).toInt(), ++count);
        EXPECT_EQ(q.value(1).toInt(), s.lines);
        EXPECT_TRUE(w->Timer_Cash->isActive());
        w->Timer_Cash->stop();
        EXPECT_EQ(Sal_Busy, 0);
        EXPECT_EQ(Sal_New, 1);
        const QStringList told = dlg.texts().filter(QStringLiteral("錢櫃指令"));
        EXPECT_EQ(told.size(), s.kickQueued ? 0 : 1) << dlg.texts().join('|').toStdString();
        EXPECT_EQ(errLog().contains(QStringLiteral("錢櫃指令列印資料存檔失敗")), true);
    }
    EXPECT_EQ(rollState(), "NN AB00000102");
}

// The three-part form prints its number only on the three-part printer (A10 2): on every other
// printer kind the form goes out without one, so none leaves the roll and none is stored.
TEST_F(InvoiceTakeTest, AThreePartFormTakesANumberOnlyWhereItsFormPrintsIt)
{
    roll("AB00000100");
    const struct {
        const char* a10;
        const char* kind;
        const char* seq;
        const char* number;  // printed on the form and stored with the line; empty: none
        const char* roll;
    } cases[] = {
        {"0", "8", "00031", "", "NN AB00000100"},
        {"3", "8", "00032", "", "NN AB00000100"},
        {"2", "7", "00033", "AB00000100", "NN AB00000101"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "A10 " << c.a10 << " kind " << c.kind);
        settings({{"A10", c.a10}, {"A12", "1"}});
        SaleSnapshot s = sale(1, c.seq);
        s.Ed_Inv3_SW = QString::fromLatin1(c.kind);
        fill(s);
        ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
        w->Timer_Prin3->stop();
        QByteArray form;
        for (const PrintQueue::Row& r : PrintQueue::rows(DM->Tmp_Database(), PrintQueue::Three))
            form += r.text + '\n';
        const QString paper = Text950::decode(form);
        const QString number = QString::fromLatin1(c.number);
        EXPECT_TRUE(paper.contains(QStringLiteral("共 01 項"))) << paper.toStdString();
        EXPECT_EQ(paper.contains(QStringLiteral("CO:AB")), !number.isEmpty()) << paper.toStdString();
        if (!number.isEmpty()) {
            EXPECT_TRUE(paper.contains(QStringLiteral("CO:") + number + '\n')) << paper.toStdString();
        }
        EXPECT_EQ(coNames(QStringLiteral("0001") + c.seq), QStringList({number}));
        EXPECT_EQ(rollState(), QString::fromLatin1(c.roll));
        DM->Tmp_Database().exec("DELETE FROM Prn_Data3");
    }

    // A two-part invoice on the roll printer goes on from the roll as it stands.
    settings({{"A10", "0"}, {"A12", "1"}});
    QFile::remove(file("LPT1_DOC.TXT"));
    fill(sale(1, "00034"));
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    w->Timer_PrinTimer();
    const QString paper = Text950::decode(readFile("LPT1_DOC.TXT"));
    EXPECT_TRUE(paper.contains(QStringLiteral("CO:AB00000101\n"))) << paper.toStdString();
    EXPECT_EQ(coNames("000100034"), QStringList({"AB00000101"}));
    EXPECT_EQ(rollState(), "NN AB00000102");
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
}

// A sale whose settle prints no invoice (the switch "U" of a hand-written invoice, or the kind
// "2" or "3" printed apart) takes no number from the roll: its lines and its card row are stored
// with none, whatever number the lines were entered under, and the roll stays for the next sale.
// A sale that prints keeps the number it took.
TEST_F(InvoiceTakeTest, ASaleThatPrintsNoInvoiceIsStoredWithNoNumber)
{
    roll("AB00000100");
    const struct {
        const char* edit3;
        const char* kind;
        const char* seq;
        const char* number;
    } cases[] = {
        {"U", "2", "00041", ""}, {"U", "7", "00042", ""}, {"Y", "2", "00043", ""},
        {"Y", "3", "00044", ""}, {"Y", "7", "00045", "AB00000100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.edit3 << " kind " << c.kind);
        SaleSnapshot s = sale(2, c.seq);
        s.Edit3 = QString::fromLatin1(c.edit3);
        s.Ed_Inv3_SW = QString::fromLatin1(c.kind);
        addCardPayment(s);
        fill(s);
        ASSERT_TRUE(settle(true));
        const QString salNo = QStringLiteral("0001") + c.seq, number = QString::fromLatin1(c.number);
        EXPECT_EQ(coNames(salNo), QStringList(2, number));
        EXPECT_EQ(scalar("SELECT INV_NO FROM CREDIT_CARD WHERE SAL_NO = ?", {salNo}).toString().trimmed(), number);
    }
    EXPECT_EQ(rollState(), "NN AB00000101");
    EXPECT_TRUE(dlg.shown.isEmpty()) << dlg.texts().join('|').toStdString();
}
