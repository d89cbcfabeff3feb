/*
 * Drives the sale window's member lookup and checks the fields, globals, messages and stored rows
 * it leaves behind. A test sets station parameters, makes the window with create(), puts a code
 * into Edit13 through lookUp() and reads the result back. Modal windows are replaced by the
 * Shet_ShowModal hook and head office by FakeHeadOffice, whose answers are queued before the
 * lookup that uses them. Much of the state is global, so SetUp and TearDown both reset it.
 */
#include "tests/sale/ShetFixture.h"
#include "tests/support/FakeHeadOffice.h"

#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "core/ui/GradBtn.h"
#include "sale/SaleWidgets.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTcpServer>
#include <QTest>

namespace {

// Looked for with filter(), which matches by substring and leaves other messages out of the count;
// looking up C1 also brings the birthday greeting.
const QString kSpendError = "  <會員兌換點數 Error>..( 後台 連線錯誤 )...";
const QString kPointError = "  <會員積點 Error>..( 後台 連線錯誤 )...";

// Name and type go in unescaped, so they must hold no XML special characters.
QByteArray field(const char* name, const char* type)
{
    return QByteArray("<FIELD attrname=\"") + name + "\" fieldtype=\"" + type + "\"/>";
}

// A null value gives a row without the attribute, the form of a SUM over no rows. This lets a test
// tell NULL from "0" and from a packet that has no row at all.
QByteArray sumPacket(const char* name, const char* value)
{
    const QByteArray row = value ? QByteArray("<ROW ") + name + "=\"" + value + "\"/>" : QByteArray("<ROW/>");
    return FakeHeadOffice::packet(field(name, "r8"), row);
}

// Both columns are in one row, for a query that selects two figures at once. Unlike sumPacket() it
// writes both attributes every time, so it cannot express NULL.
QByteArray twoPacket(const char* f1, const char* v1, const char* f2, const char* v2)
{
    return FakeHeadOffice::packet(field(f1, "r8") + field(f2, "r8"),
                                  QByteArray("<ROW ") + f1 + "=\"" + v1 + "\" " + f2 + "=\"" + v2 + "\"/>");
}

}  // namespace

// GoogleTest makes a new fixture object per test, so ho starts without requests or queued answers,
// while the globals outlive it and have to be reset by hand.
class ShetMember : public ShetFixture {
protected:
    // The base fixture goes first because param() and addMember() need its database. The globals
    // are cleared here as well as in TearDown, so a test does not depend on what ran before it.
    void SetUp() override
    {
        ShetFixture::SetUp();
        param("B15", "0");
        Vip_Keep.clear();
        Vip_Prev_Code.clear();
        Vip_Inq_Flag = 0;
        IC_Card_No.clear();
        IC_Balance.clear();
        Scan_Target = 0;
        Inst_Sale = 0;
        Chg_Mode = 0;
        Pick_Value.clear();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        // A12345 has 0912345678 as its mobile number and B00002 has it as its card number; the
        // search tests depend on that clash. The birthday has the month and day of the business
        // date 2026/12/15, and IDIS 150 lies outside a percentage.
        addMember({{"MEMBER_ID", "A12345"}, {"CARD_ID", "C1"}, {"MEMBER_NAME", "林小華"}, {"SERVICE_NAME", "經理"},
                   {"MEMBER_PHONE", "0223456789"}, {"MOBILE_PHONE", "0912345678"}, {"IDIS", "150"},
                   {"BUSINESS_NUM", "12345675"}, {"MEMBER_ADD", "台北市"}, {"NOTE", "少糖"}, {"SERVICE_ID", "12"},
                   {"TAX_CODE", "N"}, {"CLASS_ID", "C1"}, {"SHET_YN", "Y"}, {"PRICE_FLAG", "1"},
                   {"MEMBER_BIRTHDAY", "1985/12/15"}, {"DISCOUNT", "95"}});
        addMember({{"MEMBER_ID", "B00002"}, {"CARD_ID", "0912345678"}, {"MEMBER_NAME", "陳大同"},
                   {"MEMBER_PHONE", "0287654321"}, {"MOBILE_PHONE", "0955000000"}, {"IDIS", "90"}});
    }
    void TearDown() override
    {
        // Deleting a null pointer does nothing, so tests without head office pass through here
        // too. The reset to null keeps the next test from using a deleted object.
        delete DataModHttp;
        DataModHttp = nullptr;
        Vip_Keep.clear();
        Vip_Prev_Code.clear();
        Vip_Inq_Flag = 0;
        IC_Card_No.clear();
        IC_Balance.clear();
        Vip_OK_YN = "N";
        Scan_Target = 0;
        ShetFixture::TearDown();
    }
    // Values are bound, so a quote as in Q'1 needs no escaping; the column names go into the
    // statement text as they are. Columns not listed keep the table's default.
    void addMember(const QList<QPair<QString, QString>>& cols)
    {
        QStringList names, marks;
        QVariantList values;
        for (const auto& [c, v] : cols) {
            names << c;
            marks << "?";
            values << v;
        }
        exec(QString("INSERT INTO MEMBER (%1) VALUES (%2)").arg(names.join(','), marks.join(',')), values);
    }
    // The settings file is written first so that it is in place when TDataModHttp is built. A
    // previous object is not deleted here, so a second call in one test needs a delete before it.
    void headOffice(const QString& extra = {})
    {
        ho.writeSettings(home(), extra);
        DataModHttp = new TDataModHttp();
    }
    // ASSERT_TRUE in a void helper leaves only the helper, so after a failed event the test goes
    // on with its own checks.
    void lookUp(const QString& code)
    {
        w->Edit13->setText(code);
        ASSERT_TRUE(runEvent([this] { w->Get_Vip(); }));
    }
    // Lists the statements of all requests since the fixture was made, so a test with several
    // lookups has to skip the earlier ones.
    QStringList sqls() const
    {
        QStringList out;
        for (const auto& r : ho.requests())
            out << QString::fromUtf8(r.field("sql"));
        return out;
    }
    int audits(const QString& type)
    {
        return scalar("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_TYPE = ?", {type}).toInt();
    }
    FakeHeadOffice ho;
};

// One window goes through a found member, an unknown code, blanks and an institution sale, so each
// step starts from what the last one left.
TEST_F(ShetMember, MemberRowFillsTheSaleAndAnUnknownCodeClearsItSilently)
{
    create();
    // The change to 0 checked below depends on starting from kind 7, so that is asserted first.
    ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "7");
    lookUp("C1");
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_EQ(w->Edit14->text(), "林小華 經理");
    EXPECT_EQ(w->Edit15->text(), "0");  // 150 is no percent to pay
    EXPECT_EQ(w->Edit11->text(), "12345675");
    EXPECT_EQ(w->Edit18->text(), "12345675");
    EXPECT_EQ(w->Ed_Address->text(), "台北市");
    EXPECT_EQ(w->Ed_Phone->text(), "0223456789");
    EXPECT_EQ(w->ED_CELL->text(), "0912345678");
    EXPECT_EQ(w->ED_MENE->text(), "少糖");
    EXPECT_EQ(w->ED_Service_ID->text(), "12");
    EXPECT_EQ(w->Edit3->text(), "N");
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "0");  // Tax_Code N while the kind is 7
    EXPECT_EQ(w->ED_Inv3_sw_Name->text(), "不開");
    EXPECT_EQ(w->Ed_CLASS_ID->text(), "C1");
    EXPECT_EQ(w->MAN_SALE->text(), "N");
    EXPECT_EQ(w->SHET_YN->text(), "Y");
    EXPECT_EQ(Vip_Price_Flag, 1);
    EXPECT_EQ(dlg.texts(), QStringList{"  祝你生日快樂!!!!.."});  // business date 115/12/15
    EXPECT_EQ(w->windowTitle(), "");
    EXPECT_TRUE(modals.isEmpty());

    // The kind stays when it is not 7.
    w->Ed_Inv3_SW->setCurrentText("2");
    lookUp("C1");
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "2");

    // An unknown code: no message, the member and the member's card gone, mobile and buyer kept.
    dlg.shown.clear();
    // A card put into the globals and on the status panel shows that clearing the member drops the
    // card as well.
    IC_Card_No = "IC77";
    IC_Balance = "500";
    w->StatusBar1->setPanel(6, "IC卡:IC77   餘:000500");
    lookUp("nobody");
    EXPECT_TRUE(dlg.shown.isEmpty());
    for (QLineEdit* e : {w->Edit13, w->Edit14, w->Edit15, w->Ed_Phone, w->Ed_Address, w->ED_MENE, w->ED_Service_ID,
                         w->Ed_CLASS_ID})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    EXPECT_EQ(w->ED_CELL->text(), "0912345678");
    EXPECT_EQ(w->Edit11->text(), "12345675");
    // This flag does not go blank like the fields above but returns to what invoiceFlag() gives.
    EXPECT_EQ(w->Edit3->text(), w->invoiceFlag());
    EXPECT_EQ(w->MAN_SALE->text(), "N");
    EXPECT_EQ(w->SHET_YN->text(), "N");
    EXPECT_EQ(Vip_OK_YN, "N");
    EXPECT_EQ(Vip_Price_Flag, 2);
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_TRUE(IC_Balance.isEmpty());
    EXPECT_EQ(panel(6), "");

    // Blanks with a member shown before the window: cleared; without one: nothing happens.
    lookUp("C1");
    // Vip_Prev_Code is what makes a blank code clear the member. The first blank lookup empties it
    // too, so the second finds nothing to clear and leaves the marker text alone.
    Vip_Prev_Code = "A12345";
    lookUp("   ");
    EXPECT_TRUE(w->Edit14->text().isEmpty());
    EXPECT_TRUE(Vip_Prev_Code.isEmpty());
    w->Edit14->setText("kept");
    lookUp("   ");
    EXPECT_EQ(w->Edit14->text(), "kept");

    // Institution sale takes no member.
    Inst_Sale = 1;
    // C1 would fill in the member's name, so the unchanged marker shows that the lookup was
    // skipped.
    lookUp("C1");
    Inst_Sale = 0;
    EXPECT_EQ(w->Edit14->text(), "kept");
}

// A26 chooses the columns searched, A33 chooses between part of a number (Y) and the whole number
// (N), and Vip_Inq_Flag 999 takes the first match without asking. For example, 091234 is part of
// A's mobile and of B's card, so with A26 0 it opens the chooser under Y, but it equals neither
// and finds nobody under N.
TEST_F(ShetMember, SearchKeysDecideTheMemberAndWhetherTheChooserOpens)
{
    struct Case {
        int a26;
        const char* a33;
        int flag;
        const char* code;
        const char* member;  // after the chooser closed without a choice
        bool chooser;
    };
    const Case cases[] = {
        {0, "Y", 0, "0912345678", "A12345", true},   // mobile of A, card of B: by name
        {0, "N", 0, "0912345678", "A12345", true},
        {0, "Y", 0, "091234", "A12345", true},       // contains
        {0, "N", 0, "091234", "", false},            // exact: nobody
        {0, "Y", 999, "0912345678", "A12345", false},  // the card read's lookup takes the first
        {1, "Y", 0, "0912345678", "B00002", false},  // card or member number only
        {1, "N", 0, "A12345", "A12345", false},
        {2, "Y", 0, "0912345678", "A12345", true},   // card, telephone or mobile, by member number
        {2, "N", 0, "A12345", "", false},
    };
    for (const Case& c : cases) {
        param("A26", QString::number(c.a26));
        param("A33", c.a33);
        // The parameters are set before the window is made, and a new window per case keeps one
        // case's settings and member out of the next.
        create();
        Vip_Inq_Flag = c.flag;
        modals.clear();
        lookUp(c.code);
        EXPECT_EQ(w->Edit13->text(), c.member) << c.a26 << c.a33 << c.flag << " " << c.code;
        EXPECT_EQ(modals.size(), c.chooser ? 1 : 0) << c.a26 << c.a33 << c.flag << " " << c.code;
        // EXPECT_EQ does not stop the test, so the list is checked again before its first entry is
        // read.
        if (c.chooser && !modals.isEmpty()) {
            EXPECT_EQ(modals[0], "TFVip_Inqu_Sub|會員多筆資料查詢作業.....");
        }
        Vip_Inq_Flag = 0;
        delete w;
        w = nullptr;
    }
}

// The same ambiguous number is looked up three times and resolved in three ways: by the cashier's
// choice, by card number and by first match.
TEST_F(ShetMember, ChooserPickKeptCodeAndCardInTheSale)
{
    create();
    // The cashier picks the second row of the list.
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << d->metaObject()->className();
        auto* grid = d->findChild<QTableView*>("wwDBGridEx2");
        QTest::keyClick(grid, Qt::Key_2);
        QTest::keyClick(grid, Qt::Key_Return);
        return 1;
    };
    lookUp("0912345678");
    EXPECT_EQ(w->Edit13->text(), "B00002");
    EXPECT_EQ(Pick_Value, "0912345678");
    EXPECT_EQ(modals, QStringList{"TFVip_Inqu_Sub"});

    // Kept from before the sale: the member whose card number is the code, no chooser.
    modals.clear();
    Vip_Keep = "Y";
    lookUp("0912345678");
    EXPECT_EQ(w->Edit13->text(), "B00002");
    EXPECT_TRUE(modals.isEmpty());

    // A stored-value card in the sale: the first match, no chooser.
    Vip_Keep.clear();
    IC_Card_No = "IC1";
    lookUp("0912345678");
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_TRUE(modals.isEmpty());
}

// Answers are queued in the order of the queries, first for spend alone and then for spend and
// points together. The quote in Q'1 has to arrive doubled in the statements.
TEST_F(ShetMember, SpendAndPointFiguresFromHeadOffice)
{
    addMember({{"MEMBER_ID", "Q'1"}, {"CARD_ID", "Q1"}, {"MEMBER_NAME", "王 "}});
    param("A22", "Y");
    headOffice();
    create();
    // The figures: 120.5 plus the opening 10 is 130.5 up to yesterday, today's 30 is shown apart,
    // and 130.5 less the redeemed 100 leaves 30.5.
    ho.answer(twoPacket("A1", "120.5", "P1", "3"));
    ho.answer(sumPacket("A2", "30"));
    ho.answer(sumPacket("BEFORE_AMT", "10"));
    ho.answer(sumPacket("U", "100"));
    QList<int> shown;
    TFPos_Shet::Disp_Com_Open_Hook = [&shown](int m) { shown << m; };
    lookUp("Q1");
    // The hook is static and refers to the local list, so it is removed before that list goes out
    // of scope.
    TFPos_Shet::Disp_Com_Open_Hook = nullptr;
    // The first range ends on 12/14 because the business day is asked for separately; the redeemed
    // points run through 12/15.
    EXPECT_EQ(sqls(), QStringList({
                          "SELECT SUM(SAL_AMT) AS A1, SUM(I_POINT) AS P1 FROM POS_MASTER WHERE MEMBER_ID = 'Q''1' "
                          "AND SAL_DATE >= '1911/01/01' AND SAL_DATE <= '2026/12/14'",
                          "SELECT SUM(SAL_AMT) AS A2 FROM MEMPOINT_USED WHERE MEMBER_ID = 'Q''1' AND SAL_DATE = "
                          "'2026/12/15'",
                          "SELECT BEFORE_AMT FROM MEMBER WHERE MEMBER_ID = 'Q''1'",
                          "SELECT SUM(U_POINT) AS U FROM MEMPOINT_USED WHERE MEMBER_ID = 'Q''1' AND SAL_DATE >= "
                          "'1911/01/01' AND SAL_DATE <= '2026/12/15'",
                      }));
    EXPECT_EQ(w->Ed_Vip_TAMT->text(), "130.5");
    EXPECT_EQ(w->ED_Vip_TPOINT->text(), "130.5");
    EXPECT_EQ(w->Ed_Vip_NAMT->text(), "30");
    EXPECT_EQ(w->Ed_Vip_UPOINT->text(), "100");
    EXPECT_EQ(w->ED_VIP_UPOINT_AMT->text(), "30");  // 30.5 rounds to the even 30
    EXPECT_EQ(w->windowTitle(), "王>>昨日點數:130.5   今日點數:30   已兌點數:100   可兌點數:30");
    EXPECT_EQ(shown, QList<int>{5});
    EXPECT_TRUE(dlg.shown.isEmpty());

    // Another start date: no opening amount, and on its first day the range is that day.
    param("A82", "2026/12/15");
    param("PO1", "Y");
    param("PO6", "300");
    w->Ini_Data();
    // sqls() still holds the statements of the first lookup; counting from here leaves the five
    // new ones.
    const qsizetype before = ho.requests().size();
    ho.answer(twoPacket("A1", "0", "P1", "0"));
    // A NULL sum counts as 0 and not as a failure, so today's figure is shown as 0 below.
    ho.answer(sumPacket("A2", nullptr));
    ho.answer(sumPacket("U", "0"));
    // The opening 100 plus I_POINT 1000 less U_POINT 100 gives 1000 points. Divided by the 300 in
    // PO6 that is 3.33, and the cash figure keeps the whole 3.
    ho.answer(sumPacket("BEFORE_POINT", "100"));
    ho.answer(twoPacket("I_POINT", "1000", "U_POINT", "100"));
    lookUp("Q1");
    const QStringList now = sqls().mid(before);
    ASSERT_EQ(now.size(), 5);
    EXPECT_TRUE(now[0].endsWith("SAL_DATE >= '2026/12/15' AND SAL_DATE <= '2026/12/15'")) << now[0].toStdString();
    EXPECT_FALSE(now.join('\n').contains("BEFORE_AMT"));
    EXPECT_EQ(now[3], "SELECT BEFORE_POINT FROM MEMBER WHERE MEMBER_ID = 'Q''1'");
    EXPECT_EQ(now[4], "SELECT I_POINT, U_POINT FROM MEMBER_POINT WHERE MEMBER_ID = 'Q''1'");
    EXPECT_EQ(Vip_Point, "1000");
    EXPECT_EQ(Vip_Point_Cash, "3");
    EXPECT_EQ(w->Ed_Vip_NAMT->text(), "0");
    // The point caption replaces the spend caption.
    EXPECT_EQ(w->windowTitle(), "王> 本次可用點數: 1000     本次可用現金: 3");
}

// Three ways to fail: an error answer, an answer without a row, and no service at all. The member
// comes from the local table, so the sale still gets the name.
TEST_F(ShetMember, AFailedHeadOfficeQueryGivesTheMessageAndNoFigures)
{
    param("A22", "Y");
    headOffice("read_timeout=3000");
    create();
    // The second query answers with an error: no figure is shown as 0.
    ho.answer(twoPacket("A1", "50", "P1", "0"));
    ho.answer("<RESULT>ERROR: table unknown</RESULT>");
    lookUp("C1");
    EXPECT_EQ(dlg.texts().filter(kSpendError).size(), 1);
    for (QLineEdit* e : {w->Ed_Vip_TAMT, w->ED_Vip_TPOINT, w->Ed_Vip_NAMT, w->Ed_Vip_NPOINT, w->Ed_Vip_UPOINT,
                         w->ED_VIP_UPOINT_AMT})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString();
    // After a failure the caption keeps the name and its marks, with no figures behind them.
    EXPECT_EQ(w->windowTitle(), "林小華 經理>>");
    EXPECT_EQ(w->Edit13->text(), "A12345");

    // Points: no member point row is a failure as well.
    param("A22", "N");
    param("PO1", "Y");
    w->Ini_Data();
    dlg.shown.clear();
    ho.answer(sumPacket("BEFORE_POINT", "5"));
    // A field list without a row is not read as zero points. The opening 5 does not reach
    // Vip_Point either, which ends as 0.
    ho.answer(FakeHeadOffice::packet(field("I_POINT", "r8"), ""));
    lookUp("C1");
    EXPECT_EQ(dlg.texts().filter(kPointError).size(), 1);
    EXPECT_EQ(Vip_Point, "0");
    EXPECT_EQ(w->windowTitle(), "林小華 經理> ");

    // No service at all, through the member button: the member is taken, the action completes.
    param("A22", "Y");
    param("PO1", "N");
    w->Ini_Data();
    delete DataModHttp;
    // Listening for a moment gets a free port from the system; once it is closed, nothing answers
    // there and the connection fails.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    writeFile("httpset.ini", QString("[set]\nhost=127.0.0.1\nport=%1\nread_timeout=3000\n").arg(port).toUtf8());
    DataModHttp = new TDataModHttp();
    dlg.shown.clear();
    // Scan_Target is 2 while the window is open and 0 again afterwards. The hook leaves just a
    // code in Edit13, so the lookup that follows is the button's own work.
    TFPos_Shet::Shet_ShowModal = [this](QDialog*) {
        EXPECT_EQ(Scan_Target, 2);
        w->Edit13->setText("C1");
        return 1;
    };
    ASSERT_TRUE(runEvent([this] { w->GradBtn9Click(); }));
    EXPECT_EQ(dlg.texts().filter(kSpendError).size(), 1);
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_TRUE(w->Ed_Vip_TAMT->text().isEmpty());
    EXPECT_EQ(Scan_Target, 0);
    EXPECT_EQ(Vip_Keep, "Y");
    EXPECT_EQ(w->Take_Type->text(), "外送");
}

// Key_Fun(4002) takes the member code from Ed_ID and GradBtn9Click opens the pad; either can be
// stopped before a member is taken.
TEST_F(ShetMember, MemberCodeAndMemberButtonGuards)
{
    create();
    // The log starts empty so that the counts below come from this test's keys.
    exec("DELETE FROM LOC_KEY");
    // A stored-value card in the sale: nothing, not even the audit row.
    IC_Balance = "20";
    w->Ed_ID->setText("C1");
    w->Key_Fun(4002);
    EXPECT_EQ(audits("00041"), 0);
    EXPECT_TRUE(w->Edit13->text().isEmpty());
    IC_Balance.clear();

    // A77: a refused supervisor leaves only the audit row.
    param("A77", "Y");
    // Ini_Data() makes the window that is already open take up the changed parameter.
    w->Ini_Data();
    w->Ed_ID->setText("C1");
    dlg.passwordAnswers = QStringList{"NO"};
    w->Key_Fun(4002);
    EXPECT_EQ(audits("00041"), 1);
    EXPECT_TRUE(w->Edit13->text().isEmpty());
    // After a refusal the code stays in the entry for another try; once the member is taken the
    // entry is emptied.
    EXPECT_EQ(w->Ed_ID->text(), "C1");
    dlg.passwordAnswers = QStringList{"OK"};
    clock.advanceSecs(1);  // one audit row per code and second
    w->Key_Fun(4002);
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_TRUE(w->Ed_ID->text().isEmpty());
    EXPECT_EQ(Vip_Keep, "Y");  // no sale open
    EXPECT_EQ(audits("00041"), 2);

    // With an empty entry the inquiry window opens with the scanner pointed at it; the
    // member it leaves empty is cleared.
    param("A77", "N");
    w->Ini_Data();
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << QString("%1|%2").arg(d->metaObject()->className()).arg(Scan_Target);
        // Edit13 still holds A12345 from the step before, so it is emptied here to make the window
        // return without a member.
        w->Edit13->clear();
        return 1;
    };
    w->Key_Fun(4002);
    EXPECT_EQ(modals, QStringList{"TFVip_Inqu|2"});
    EXPECT_TRUE(w->Edit14->text().isEmpty());
    EXPECT_EQ(Scan_Target, 0);

    // The member button refuses over income and expense lines.
    modals.clear();
    QSqlQuery q(DM->Tmp_Database());
    // This one line blocks the button while Tab_Main is Loc_Main_V. Back on Loc_Main it counts as
    // a line of the sale, which is why the member is not marked as kept at the end.
    ASSERT_TRUE(q.exec("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('01', 'V1')"));
    Tab_Main = "Loc_Main_V";
    dlg.shown.clear();
    w->Take_Type->setText("自取");
    ASSERT_TRUE(runEvent([this] { w->GradBtn9Click(); }));
    EXPECT_EQ(dlg.texts(), QStringList{"有收支資料處理,\r\r請按 [Enter] 鍵繼續."});
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(w->Take_Type->text(), "自取");
    Tab_Main = "Loc_Main";

    // The pad leaves no member: picked up; a member: delivered. Lines in the sale: not kept.
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        modals << d->metaObject()->className();
        return 1;
    };
    ASSERT_TRUE(runEvent([this] { w->GradBtn9Click(); }));
    EXPECT_EQ(modals, QStringList{"TFVip_InquA"});
    EXPECT_EQ(w->Take_Type->text(), "自取");
    EXPECT_EQ(w->bsSkinPageControl3->tabText(w->bsSkinPageControl3->currentIndex()), "會員資料");
    TFPos_Shet::Shet_ShowModal = [this](QDialog*) {
        w->Edit13->setText("C1");
        return 1;
    };
    ASSERT_TRUE(runEvent([this] { w->GradBtn9Click(); }));
    EXPECT_EQ(w->Take_Type->text(), "外送");
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_TRUE(Vip_Keep.isEmpty());
}

TEST_F(ShetMember, MemberPageSavesNoteAndAddress)
{
    create();
    lookUp("C1");
    w->ED_MENE->setText("去冰");
    w->Ed_Address->setText("新北市");
    QTest::mouseClick(w->GradBtn3, Qt::LeftButton);
    QTest::mouseClick(w->GradBtn11, Qt::LeftButton);
    // DISCOUNT is read along with the saved columns, and B00002 on its own below, to catch a save
    // that overwrites other columns or other members.
    EXPECT_EQ(scalar("SELECT NOTE || '|' || MEMBER_ADD || '|' || DISCOUNT FROM MEMBER WHERE MEMBER_ID = 'A12345'")
                  .toString(),
              "去冰|新北市|95");
    EXPECT_EQ(scalar("SELECT COALESCE(NOTE, '-') FROM MEMBER WHERE MEMBER_ID = 'B00002'").toString(), "-");
    // With no member in the sale the save has no row to write to, so the typed note must not turn
    // up anywhere.
    lookUp("nobody");
    w->ED_MENE->setText("x");
    QTest::mouseClick(w->GradBtn3, Qt::LeftButton);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM MEMBER WHERE NOTE = 'x'").toInt(), 0);
}

// Uses key events on the entry field instead of lookUp(): F2 has to take the typed telephone
// number as the member code.
TEST_F(ShetMember, PhoneNumberAndF2OnTheShownWindow)
{
    create();
    // Stopped before the window is shown, so that it cannot fire while events are processed.
    w->Timer_Open->stop();
    w->show();
    // Focus and shortcuts need an active window, and processEvents() lets the window appear and
    // take focus before keys are sent.
    QApplication::setActiveWindow(w);
    w->Ed_ID->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(w->Ed_ID, "0223456789");
    QTest::keyClick(w->Ed_ID, Qt::Key_F2);
    EXPECT_EQ(w->Edit13->text(), "A12345");
    EXPECT_EQ(w->Edit14->text(), "林小華 經理");
    QWidget* memberPage = w->bsSkinPageControl3->widget(1);
    EXPECT_EQ(w->bsSkinPageControl3->tabText(1), "會員資料");
    EXPECT_TRUE(memberPage->isAncestorOf(w->Edit14));
}
