#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "platform/Companions.h"
#include "platform/SilentRefusal.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>

namespace {

// Companion programs as a script: what was started, and whether the download's socket is
// there at each look.
class FakeCompanions : public ICompanions {
public:
    // One entry per start() call, written as the file name, a space and the joined arguments, for
    // example "PosUploadBatch 0". A failed start is recorded too.
    QStringList started;
    bool startOk = true;
    QList<bool> running;  // one answer per look; the last one repeats
    int looks = 0;
    bool exists(const QString&) override { return true; }
    bool start(const QString& file, const QStringList& args) override
    {
        started << file + ' ' + args.join(' ');
        return startOk;
    }
    bool isRunning(const QString&) override
    {
        ++looks;
        // An empty script means not running. With {false, true, true, false} the looks consume the
        // first three answers, and the last false stays in the list for any later look.
        if (running.isEmpty())
            return false;
        return running.size() > 1 ? running.takeFirst() : running.first();
    }
    bool postKey(const QString&, const QString&) override { return true; }
};

// Reads the button's "Color" property as a QColor. A missing property would give an invalid
// colour, not an error.
QColor colourOf(const QPushButton* b) { return b->property("Color").value<QColor>(); }

}  // namespace

class ShetModes : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        param("B15", "0");
        param("K03", "Y");
        param("K15", "Y");
        // The mode flags, card number and kept values are globals, so whatever an earlier test
        // left in them would change what the keys do here.
        Chg_Mode = Inst_Sale = 0;
        IC_Card_No.clear();
        Vip_Prev_Code.clear();
        Vip_Keep.clear();
        Tax_Keep.clear();
        Voice_Text.clear();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        // The member is entered by card C1 but known by number A12345. Tests that key C1 can
        // therefore tell a resolved member from the raw card text.
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('A12345', 'C1', '林小華')");
        setCompanions(&fake);
        // Time moves only when the code under test sleeps: a sleep of ms adds ms to fakeMs. The
        // wait loops thus run at once and their length can be checked exactly.
        TFPos_Shet::Download_Clock_Hook = [this] { return fakeMs; };
        TFPos_Shet::Download_Sleep_Hook = [this](int ms) { fakeMs += ms; };
    }
    void TearDown() override
    {
        // The fake is a member of this fixture and both hooks capture this, while the places that
        // hold them are global. They must be unhooked before the fixture is destroyed, or a later
        // call would reach a dead object.
        setCompanions(nullptr);
        TFPos_Shet::Download_Clock_Hook = nullptr;
        TFPos_Shet::Download_Sleep_Hook = nullptr;
        Chg_Mode = Inst_Sale = 0;
        Shift_Handed = 0;
        IC_Card_No.clear();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        ShetFixture::TearDown();
    }
    // Sends one key code inside runEvent and passes on its result. A refused key, such as 3001
    // with a stored-value card in the sale, comes back as false.
    bool run(int code)
    {
        return runEvent([this, code] { w->Key_Fun(code); });
    }
    QString pair() const { return Tab_Main + '/' + Tab_Mast; }
    int audits(const QString& type) { return scalar("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_TYPE = ?", {type}).toInt(); }
    FakeCompanions fake;
    qint64 fakeMs = 0;
};

TEST_F(ShetModes, PointsExchangeOnAndOffKeepsTheMemberAndReturnsToTheSignOnPair)
{
    // Two sign-on pairs are tried because leaving the exchange must restore the pair the cashier
    // signed on with, not a fixed Loc_Main/Loc_Mast.
    for (const char* signOn : {"Loc_Main", "Loc_Main_TEST"}) {
        Sign_Tab_Main = Tab_Main = signOn;
        Sign_Tab_Mast = Tab_Mast = QString(signOn) == "Loc_Main" ? "Loc_Mast" : "Loc_Mast_Test";
        const QString signOnPair = pair();
        create();
        w->Edit13->setText("C1");
        w->Get_Vip();
        ASSERT_TRUE(run(3001));
        EXPECT_EQ(Chg_Mode, 1);
        EXPECT_EQ(pair(), "Loc_Main_Chg/Loc_Mast_Chg");
        EXPECT_TRUE(w->Panel41->isVisibleTo(w));
        EXPECT_EQ(w->Panel41->geometry(), QRect(1, 1, 790, 78));
        EXPECT_EQ(w->Image9->width(), 790);
        EXPECT_EQ(w->fcImageBtn4->text(), "前台\r\n兌換作業");
        EXPECT_TRUE(w->Timer_chg->isActive());
        EXPECT_EQ(w->Edit13->text(), "A12345");
        const QByteArray shots = qgetenv("POS_MEMBER_SCREENSHOTS");
        if (!shots.isEmpty() && QString(signOn) == "Loc_Main") {
            // Showing the window and processing events lets running timers fire, so this one is
            // stopped before the picture is taken.
            w->Timer_Open->stop();
            w->resize(1024, 768);
            w->show();
            QApplication::processEvents();
            EXPECT_TRUE(w->grab().save(QString::fromLocal8Bit(shots) + "/points-exchange.png"));
        }
        clock.advanceSecs(1);  // one audit row per code and second
        ASSERT_TRUE(run(3001));
        EXPECT_EQ(Chg_Mode, 0);
        EXPECT_EQ(pair(), signOnPair) << signOn;
        EXPECT_FALSE(w->Panel41->isVisibleTo(w));
        EXPECT_FALSE(w->Timer_chg->isActive());
        EXPECT_EQ(w->Edit13->text(), "A12345");
        EXPECT_EQ(w->Edit14->text(), "林小華 ");
        EXPECT_EQ(audits("00040"), 2);
        // The count of two covers one switch on and one switch off. The rows go so that the second
        // sign-on pair starts counting from zero.
        exec("DELETE FROM LOC_KEY");
        // The next pass creates a new window, so the old one is deleted and both pointers are
        // cleared to leave neither dangling.
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
    }
    // A stored-value card in the sale: refused.
    create();
    IC_Card_No = "IC1";
    EXPECT_FALSE(run(3001));
    EXPECT_EQ(Chg_Mode, 0);
}

// The exchange empties an open sale: the invoice kind chosen for that sale ends with it. A kind
// chosen before any item is for the sale to come, and stays.
TEST_F(ShetModes, PointsExchangeEndsTheKindOfTheSaleItEmptiesOnly)
{
    create();
    const auto chooseKind8 = [this] {
        w->Ed_Inv3_SW->setCurrentText("8");
        // Qt emits activated only when a user picks an entry, not after setCurrentText, so the
        // signal is sent by hand to run the window's handler.
        emit w->Ed_Inv3_SW->activated(w->Ed_Inv3_SW->currentIndex());
        ASSERT_EQ(w->Ed_Inv3_SW->currentText(), "8");
    };
    chooseKind8();
    QSqlQuery q(DM->Tmp_Database());
    ASSERT_TRUE(q.exec("INSERT INTO Pos_Data (Ord_No, Bar_Code, Sal_Qty, Amt) VALUES ('01', '4710000000011', '1', '35')"));
    // Zero marks a sale as open. Together with the row just inserted, this gives the exchange a
    // sale to empty, and the kind falls from 8 back to 7.
    Sal_New = 0;
    ASSERT_TRUE(run(3001));
    EXPECT_EQ(Chg_Mode, 1);
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "7");
    clock.advanceSecs(1);
    ASSERT_TRUE(run(3001));
    // No item has been keyed since the sale was emptied, so this choice belongs to the next sale
    // and must survive the switch below.
    chooseKind8();
    clock.advanceSecs(1);
    ASSERT_TRUE(run(3001));
    EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "8");
}

TEST_F(ShetModes, InstitutionSaleOnAndOffAndTheIndicatorsBlinkTickByTick)
{
    create();
    w->Edit13->setText("C1");
    w->Get_Vip();
    ASSERT_TRUE(run(3007));
    EXPECT_EQ(Inst_Sale, 1);
    EXPECT_EQ(audits("00032"), 1);
    EXPECT_EQ(pair(), "Loc_Main_S/Loc_Mast_S");
    EXPECT_TRUE(w->fcImageBtn32->isVisibleTo(w));
    EXPECT_TRUE(w->Timer_chg->isActive());
    QStringList ticks;
    // The tick handler is called directly, so no real time passes. Three ticks show the colour
    // changing and then coming back to the first one.
    for (int i = 0; i < 3; ++i) {
        w->Timer_chgTimer();
        ticks << colourOf(w->fcImageBtn32).name();
    }
    EXPECT_EQ(ticks, QStringList({"#ff00ff", "#ffff00", "#ff00ff"}));
    ASSERT_TRUE(run(3007));
    EXPECT_EQ(Inst_Sale, 0);
    EXPECT_EQ(pair(), "Loc_Main/Loc_Mast");
    EXPECT_FALSE(w->fcImageBtn32->isVisibleTo(w));
    EXPECT_FALSE(w->Timer_chg->isActive());
    EXPECT_TRUE(w->Edit13->text().isEmpty());
    EXPECT_TRUE(w->Edit14->text().isEmpty());
    EXPECT_EQ(audits("00032"), 1);

    // The exchange indicator: lime and red.
    ticks.clear();
    // The timer is stopped and both modes are off by now, yet a direct tick still blinks this
    // button.
    for (int i = 0; i < 3; ++i) {
        w->Timer_chgTimer();
        ticks << colourOf(w->fcImageBtn4).name();
    }
    EXPECT_EQ(ticks, QStringList({"#ff0000", "#00ff00", "#ff0000"}));
}

TEST_F(ShetModes, BuyerNumberAsksUntilValidOrEmpty)
{
    param("A53", "Y");
    create();
    QList<int> shown;
    TFPos_Shet::Disp_Com_Open_Hook = [&shown](int m) { shown << m; };
    // The first number fails the check, so a message appears and the question comes again. The
    // empty answer then ends the loop without a number.
    dlg.inputAnswers = QStringList{"12345678", ""};
    ASSERT_TRUE(run(4007));
    QStringList asked;
    for (const auto& s : dlg.shown)
        asked << s.kind + ':' + s.text;
    EXPECT_EQ(asked, QStringList({"Input_Data:輸入統一編號>", "Msg_Box:(統一編號:12345678)資料錯誤..\r\r請按 [Enter] 鍵繼續.",
                                  "Input_Data:輸入統一編號>"}));
    EXPECT_EQ(dlg.shown[0].mode, "統一編號輸入");
    EXPECT_TRUE(w->Edit11->text().isEmpty());
    // With no number, eight spaces follow the prefix. With 04595257, as below, each digit is
    // followed by one space.
    EXPECT_EQ(Voice_Text, "統編為        ");
    EXPECT_EQ(Tax_Keep, "Y");

    dlg.shown.clear();
    dlg.inputAnswers = QStringList{"04595257"};
    ASSERT_TRUE(run(4007));
    EXPECT_EQ(w->Edit11->text(), "04595257");
    EXPECT_EQ(Voice_Text, "統編為0 4 5 9 5 2 5 7 ");
    EXPECT_EQ(dlg.shown.size(), 1);

    // A number there: F7 removes it.
    dlg.shown.clear();
    shown.clear();
    // Marks the sale as open for the removal. The number goes without a question, the hook reports
    // 1, and Tax_Keep is emptied.
    Sal_New = 0;
    ASSERT_TRUE(run(4007));
    EXPECT_TRUE(w->Edit11->text().isEmpty());
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(shown, QList<int>{1});
    EXPECT_TRUE(Tax_Keep.isEmpty());
    // The hook holds a reference to the local list, so it is removed before that list goes out of
    // scope.
    TFPos_Shet::Disp_Com_Open_Hook = nullptr;
}

TEST_F(ShetModes, ReportsThenSignOffAfterTheHandover)
{
    create();
    // Stopped first, so that its state afterwards shows whether the key itself started the
    // sign-off.
    w->Timer_Open->stop();
    dlg.passwordAnswers = QStringList{"OK"};
    ASSERT_TRUE(run(4006));
    EXPECT_EQ(modals.filter("TFDayClassA").size(), 1);
    EXPECT_EQ(audits("00003"), 1);
    EXPECT_FALSE(w->Timer_Open->isActive());
    // A wrong password after the handover report: no reports, and still the sign-off.
    modals.clear();
    Shift_Handed = 1;
    dlg.passwordAnswers = QStringList{"NO"};
    // The result is not checked, because this case is about the missing report window and the
    // timer that starts regardless of the password.
    run(4006);
    EXPECT_TRUE(modals.filter("TFDayClassA").isEmpty());
    EXPECT_TRUE(w->Timer_Open->isActive());
}

TEST_F(ShetModes, CompanionsStartWithZeroAndTheDownloadWaitIsBounded)
{
    create();
    ASSERT_TRUE(run(3011));
    EXPECT_EQ(fake.started, QStringList{"PosUploadBatch 0"});
    // Answer 2 declines, so the count of started programs stays at one.
    dlg.conAnswers = QList<int>{2};
    ASSERT_TRUE(run(3011));
    EXPECT_EQ(fake.started.size(), 1);

    // The download comes, works and goes: the wait ends when its socket closes.
    fake.started.clear();
    // Look one finds no socket yet, looks two and three find it open, and look four finds it
    // closed, which makes four looks in total.
    fake.running = {false, true, true, false};
    ASSERT_TRUE(run(3012));
    EXPECT_EQ(fake.started, QStringList{"PosDownload 0"});
    EXPECT_EQ(fake.looks, 4);
    EXPECT_FALSE(QFile::exists(file("ErrMessage.TXT")));

    // Never there, or there for good: each bound is logged and the wait ends.
    writeFile("station.ini", "[Companions]\nDownloadStartSeconds=2\nDownloadWaitSeconds=5\n");
    // The socket never appears, so the 2-second start bound ends the wait. The upper limit of 3000
    // proves that the 5-second bound was not added on top.
    fake.running = {false};
    fakeMs = 0;
    ASSERT_TRUE(run(3012));
    EXPECT_GE(fakeMs, 2000);
    EXPECT_LT(fakeMs, 3000);
    // The socket is there from the first look and stays, so only the 5-second bound can end the
    // wait.
    fake.running = {true};
    fakeMs = 0;
    ASSERT_TRUE(run(3012));
    EXPECT_GE(fakeMs, 5000);
    EXPECT_LT(fakeMs, 6000);
    // A program that cannot be started is logged, and the key still counts as handled.
    fake.startOk = false;
    ASSERT_TRUE(run(3012));
    const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_TRUE(log.contains("下載程式未回應 (2 秒): TFDownload")) << log.toStdString();
    EXPECT_TRUE(log.contains("下載程式等待逾時 (5 秒): TFDownload")) << log.toStdString();
    EXPECT_TRUE(log.contains("下載程式無法啟動: PosDownload")) << log.toStdString();
}

// F8 by the invoice printer kind: the two-part setup for 0 and 2, the three-part one behind the
// supervisor for 3, nothing for receipts; after a window the next number is read again, and
// read only (the roll does not move, whatever request was pending).
TEST_F(ShetModes, InvoiceSetupByPrinterKindThenTheNextNumberIsReadAgain)
{
    create();
    // Port and kind are globals that the fixture does not reset, so they are saved here and put
    // back at the end.
    const int port = Inv_Port, kind = Inv_Kind;
    Inv_Port = 1;
    w->Edit3->setText("Y");
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
         "('115', '12', 'AB', 'AB00000101', 'AB00000249', 'NN')");
    struct Case {
        int kind;
        const char* password;  // the supervisor's answer; nullptr: not asked
        const char* window;    // nullptr: none
    };
    const Case cases[] = {
        {0, nullptr, "TFInv_Stup|二聯式發票設定"},
        {2, nullptr, "TFInv_Stup|二聯式發票設定"},
        {3, "OK", "TFInv_Stup3|三聯式發票設定"},
        {3, "NO", nullptr},
        {1, nullptr, nullptr},
        {5, nullptr, nullptr},
    };
    // For kind 3 with "OK", the supervisor is asked, the three-part window opens, Edit10 goes from
    // "old" to AB00000101 and Inv_Step from 1 to 0. With "NO" the question is still asked, but no
    // window opens and both values stay.
    for (const Case& c : cases) {
        const QString at = QStringLiteral("A10 %1 %2").arg(c.kind).arg(c.password ? c.password : "-");
        Inv_Kind = c.kind;
        // Stands for a request still pending. It must be gone after a setup window and untouched
        // when none opened.
        Inv_Step = 1;
        modals.clear();
        dlg.shown.clear();
        dlg.passwordAnswers = c.password ? QStringList{c.password} : QStringList{};
        w->Edit10->setText("old");
        ASSERT_TRUE(run(4008)) << qPrintable(at);
        EXPECT_EQ(modals, c.window ? QStringList{QString::fromUtf8(c.window)} : QStringList{}) << qPrintable(at);
        QStringList asked;
        for (const auto& s : dlg.shown)
            asked << s.kind;
        EXPECT_EQ(asked, c.password ? QStringList{"Chk_Manager"} : QStringList{}) << qPrintable(at);
        EXPECT_EQ(w->Edit10->text(), c.window ? "AB00000101" : "old") << qPrintable(at);
        EXPECT_EQ(Inv_Step, c.window ? 0 : 1) << qPrintable(at);
        // The stored number is still the one shown, so reading it again has not used up an
        // invoice.
        EXPECT_EQ(scalar("SELECT INV_USE FROM LOC_WORD").toString(), "AB00000101") << qPrintable(at);
    }
    Inv_Step = 0;
    Inv_Port = port;
    Inv_Kind = kind;
}

// New products from the download reach the touch page: the type panel loads again after the
// companion went, and by the hidden "新品" button.
TEST_F(ShetModes, TypePanelLoadsAgainAfterTheDownloadAndByItsButton)
{
    create();
    w->GetInq_Type();
    EXPECT_TRUE(w->TypeInq[1]->text().isEmpty());
    exec("INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, SORT_ORD, M_SHOW) VALUES ('01', '果汁', 1, 'Y')");
    exec("INSERT INTO PROD_CLASS (PD_CLASSID, PD_CLASSNAME, SORT_ORD, DM_YN) VALUES ('C1', '鮮榨', 1, 'N')");
    // This product carries both type 01 and class C1, which links the class button to the type.
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, STD_PRICE, TAX_KIND, PDC_TYPE, "
         "PD_CLASSID, STOP_CODE) VALUES ('J1', 'J1', 'J1', '柳橙汁', '柳橙汁', 50, '應稅', '01', 'C1', '0')");
    // The download is seen once and is gone at the second look, so the wait ends normally and the
    // panel reloads.
    fake.running = {true, false};
    ASSERT_TRUE(run(3012));
    EXPECT_EQ(w->TypeInq[1]->text(), "果汁");
    EXPECT_FALSE(w->TypeInq[1]->isHidden());
    EXPECT_EQ(w->Btn_Pdc[1]->text(), "鮮榨");

    exec("INSERT INTO LOC_TYPE (TYPE_NO, TYPE_NAME, SORT_ORD, M_SHOW) VALUES ('02', '咖啡', 2, 'Y')");
    // Inserting a row does not refresh the panel by itself, so the text that appears after the
    // click comes from the button.
    EXPECT_TRUE(w->TypeInq[2]->text().isEmpty());
    ASSERT_TRUE(w->GradBtn66->isHidden());
    // Qt's click() works on a hidden button as long as it is enabled, so the handler runs without
    // showing it.
    w->GradBtn66->click();
    EXPECT_EQ(w->TypeInq[2]->text(), "咖啡");
}
