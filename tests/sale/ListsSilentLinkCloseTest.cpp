// Every window that shows lists read from a station database on the server is closed with its
// lists shown while the link is silent, round after round, in a station process of its own (a
// close that kills the station fails the test, not the test program): the void window over the
// report window beneath it, the report window, the reprint dialog, the member inquiry, the order
// inquiry and the voucher page. The lists read on the station connection hold nothing open on it
// once shown; each close ends with the link still silent and tells nothing but the lost link (only
// a window's own connection has anything to end over it); once the link answers, the window
// lists again (the void window voids a sale) and the next sale is stored once.
#include "tests/sale/SilentLinkStation.h"

#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "office/UVip_Inqu.h"
#include "platform/StationSettings.h"
#include "reports/DayClassA.h"
#include "reports/INV_Dele.h"
#include "reports/Prn_Shet.h"
#include "sale/Chk_MchIP.h"
#include "sale/ListRows.h"
#include "sale/PagedRows.h"

#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

namespace {

const char* const kWindowVar = "POS_LISTS_CLOSE_WINDOW";
// The closes of one window in one station process: the crash they guard against depends on
// timing, so one close proves little.
constexpr int kRounds = 3;
QString voidQuestion() { return QStringLiteral("\r\n< 當筆(銷售發票)是否作廢 ?\?!!"); }

// Run by the test below, once per window, as the station whose closes meet the silent link.
class ListsSilentLinkChild : public SilentLinkStation {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kWindowVar))
            GTEST_SKIP() << "run by ListsSilentLinkClose";
        SilentLinkStation::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, MEMBER_PHONE) VALUES ('M0001', 'C1', '林小華', '0223')");
    }
    // The close meets the link silent (silenced here, or by close itself) until the test
    // restores it: it ends with the link still silent and tells told.
    void closeTells(const QString& name, const std::function<void()>& close, const QStringList& told,
                    bool silenceFirst = true)
    {
        dlg.shown.clear();
        if (silenceFirst)
            relay->silence();
        const bool waited = relay->waitedOnTheLink(close);
        relay->restore();
        EXPECT_FALSE(waited) << qPrintable(name) << ": waited on the silent link";
        EXPECT_EQ(dlg.texts(), told) << qPrintable(name) << ": " << qPrintable(dlg.texts().join(" | "));
        ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(name) << ": " << qPrintable(DM->lastError());
    }
    // The order inquiry from the sale screen (Ctrl+F11): act runs with its lists shown.
    void orderInquiry(const std::function<void(TFChk_MchIP*)>& act)
    {
        const auto others = TFPos_Shet::Shet_ShowModal;
        TFPos_Shet::Shet_ShowModal = [act, others](QDialog* d) {
            auto* inquiry = qobject_cast<TFChk_MchIP*>(d);
            if (!inquiry)
                return others ? others(d) : 0;
            inquiry->show();
            act(inquiry);
            return 0;
        };
        key(Qt::Key_F11, Qt::ControlModifier);
        TFPos_Shet::Shet_ShowModal = others;
    }

    void voidWindowRounds(const QString& salNo);
    void reportWindowRounds();
    void reprintRounds();
    void memberRounds();
    void orderInquiryRounds();
    void voucherRounds();
};

void keyVoid(TFINV_Dele* v, const QString& number)
{
    v->ED_NO->setFocus();
    v->ED_NO->setText(number);
    QTest::keyClick(v->ED_NO, Qt::Key_Return);
}

// The report window with its shifts listed, and the void window over it with the day's sales
// and voids listed; every other round a sale's lines are shown too (the void window's own
// connection open). The void window is closed (Esc, 關閉 or F6 by turns), then the report
// window. Once the link answers, the void window lists and voids the sale.
void ListsSilentLinkChild::voidWindowRounds(const QString& salNo)
{
    for (int round = 0; round < kRounds; ++round) {
        const QString name = QStringLiteral("void window, round %1").arg(round + 1);
        auto report = std::make_unique<TFDayClassA>(w);
        report->show();
        ASSERT_GT(report->Q_Main->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        auto v = std::make_unique<TFINV_Dele>(report.get());
        v->show();
        ASSERT_GT(v->QPos_Main->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(transactionsHeld(), 0) << qPrintable(name);
        const bool ownConnection = round % 2 == 1;
        if (ownConnection) {
            v->GradBtn1->click();
            ASSERT_GT(v->CDS_Mast->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        }
        // Only the void window's own connection has anything to end over the link.
        closeTells(
            name,
            [&] {
                if (round % 3 == 0)
                    QTest::keyClick(v.get(), Qt::Key_Escape);
                else if (round % 3 == 1)
                    v->fcImageBtn20->click();
                else
                    QTest::keyClick(v.get(), Qt::Key_F6);
                EXPECT_FALSE(v->isVisible()) << qPrintable(name);
                v.reset();
                report->SpeedButton135->click();
                EXPECT_FALSE(report->isVisible()) << qPrintable(name);
                report.reset();
            },
            ownConnection ? QStringList{StationLink::lostMessage()} : QStringList{});
        EXPECT_EQ(stored("LOC_MAIN", salNo), 1) << qPrintable(name);
    }
    dlg.shown.clear();
    auto report = std::make_unique<TFDayClassA>(w);
    report->show();
    auto v = std::make_unique<TFINV_Dele>(report.get());
    v->show();
    EXPECT_EQ(v->QPos_Main->rowCount(), 1);
    EXPECT_EQ(v->Qpos_MaiD->rowCount(), 0);
    keyVoid(v.get(), salNo.right(5));
    EXPECT_EQ(dlg.texts(), QStringList{voidQuestion()}) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN", salNo), 0);
    EXPECT_EQ(stored("LOC_MAID", salNo), 1);
    v->fcImageBtn20->click();
    v.reset();
    report->SpeedButton135->click();
}

void ListsSilentLinkChild::reportWindowRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        auto report = std::make_unique<TFDayClassA>(w);
        report->show();
        ASSERT_GT(report->Q_Main->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(transactionsHeld(), 0) << "round " << round + 1;
        closeTells(
            QStringLiteral("report window, round %1").arg(round + 1),
            [&] {
                if (round % 2 == 0)
                    report->SpeedButton135->click();
                else
                    QTest::keyClick(report.get(), Qt::Key_0);
                EXPECT_FALSE(report->isVisible());
                report.reset();
            },
            {});
    }
    auto report = std::make_unique<TFDayClassA>(w);
    report->show();
    EXPECT_GT(report->Q_Main->rowCount(), 0);
    report->SpeedButton135->click();
}

void ListsSilentLinkChild::reprintRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        auto reprint = std::make_unique<TFPrn_Shet>(w);
        reprint->show();
        ASSERT_GT(reprint->Q_Main->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(transactionsHeld(), 0) << "round " << round + 1;
        closeTells(
            QStringLiteral("reprint dialog, round %1").arg(round + 1),
            [&] {
                QTest::keyClick(reprint.get(), Qt::Key_F6);
                EXPECT_FALSE(reprint->isVisible());
                reprint.reset();
            },
            {});
    }
    auto reprint = std::make_unique<TFPrn_Shet>(w);
    reprint->show();
    EXPECT_GT(reprint->Q_Main->rowCount(), 0);
    QTest::keyClick(reprint.get(), Qt::Key_F6);
}

// The member inquiry with its members listed and, every other round, the first member's sales
// and the lines of the first sale.
void ListsSilentLinkChild::memberRounds()
{
    exec("UPDATE LOC_MAIN SET CST_NO = 'M0001'");
    for (int round = 0; round < kRounds; ++round) {
        auto inquiry = std::make_unique<TFVip_Inqu>(w);
        inquiry->show();
        if (round % 2 == 1) {
            inquiry->EdKeyIn->setText(QStringLiteral("M0001"));
            inquiry->bsSkinPageControl1->setCurrentIndex(1);  // the member's sales, and the first one's lines
            ASSERT_GT(inquiry->wwDBGridEx1->model()->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
            ASSERT_GT(inquiry->wwDBGridEx3->model()->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        }
        ASSERT_GT(inquiry->wwDBGridEx2->model()->rowCount(), 0) << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(transactionsHeld(), 0) << "round " << round + 1;
        closeTells(
            QStringLiteral("member inquiry, round %1").arg(round + 1),
            [&] {
                if (round % 2 == 0)
                    inquiry->GradBtn2->click();
                else
                    QTest::keyClick(inquiry.get(), Qt::Key_F6);
                EXPECT_FALSE(inquiry->isVisible());
                inquiry.reset();
            },
            {});
    }
    auto inquiry = std::make_unique<TFVip_Inqu>(w);
    inquiry->show();
    EXPECT_EQ(inquiry->wwDBGridEx2->model()->rowCount(), 1);
    inquiry->GradBtn2->click();
}

void ListsSilentLinkChild::orderInquiryRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        bool listed = false;
        closeTells(
            QStringLiteral("order inquiry, round %1").arg(round + 1),
            [&] {
                orderInquiry([&](TFChk_MchIP* inquiry) {
                    listed = inquiry->CDS_Main->rowCount() > 0;
                    relay->silence();
                    QTest::keyClick(inquiry, Qt::Key_F11);
                });
            },
            {StationLink::lostMessage()}, false);
        EXPECT_TRUE(listed) << "round " << round + 1;
    }
    dlg.shown.clear();
    bool listed = false;
    orderInquiry([&](TFChk_MchIP* inquiry) {
        listed = inquiry->CDS_Main->rowCount() > 0;
        QTest::keyClick(inquiry, Qt::Key_F11);
    });
    EXPECT_TRUE(listed);
    EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
}

void ListsSilentLinkChild::voucherRounds()
{
    for (int round = 0; round < kRounds; ++round) {
        relay->restore();
        clickTab(QStringLiteral("收支查詢"));
        ASSERT_TRUE(w->Vou_Granted) << qPrintable(dlg.texts().join(" | "));
        closeTells(QStringLiteral("voucher page, round %1").arg(round + 1),
                   [&] { clickTab(QStringLiteral("點餐")); }, {StationLink::lostMessage()});
        EXPECT_EQ(Tab_Main, QStringLiteral("Loc_Main"));
    }
    dlg.shown.clear();
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_TRUE(w->Vou_Granted);
    clickTab(QStringLiteral("點餐"));
    EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
}

struct ListWindow {
    const char* name;
};

class ListsSilentLinkClose : public testing::TestWithParam<ListWindow> {};

}  // namespace

TEST_F(ListsSilentLinkChild, ClosesWithItsListsShownWhileTheLinkIsSilent)
{
    const QString window = qEnvironmentVariable(kWindowVar);
    // The voucher page is opened at the start of the shift: a settled sale still on the screen
    // would count as a voucher being entered and keep the voucher tables for the next sale.
    const QString first = window == QLatin1String("voucher") ? QString() : sell();
    ASSERT_TRUE(window == QLatin1String("voucher") || !first.isEmpty());
    if (window == QLatin1String("void"))
        voidWindowRounds(first);
    else if (window == QLatin1String("report"))
        reportWindowRounds();
    else if (window == QLatin1String("reprint"))
        reprintRounds();
    else if (window == QLatin1String("member"))
        memberRounds();
    else if (window == QLatin1String("order"))
        orderInquiryRounds();
    else if (window == QLatin1String("voucher"))
        voucherRounds();
    else
        FAIL() << "no such window: " << qPrintable(window);
    // The link answers: the next sale is stored once, under a number of its own.
    dlg.shown.clear();
    const QString next = sell();
    EXPECT_EQ(stored("LOC_MAIN", next), 1);
    EXPECT_NE(next, first);
}

TEST_P(ListsSilentLinkClose, InAStationProcessThatLivesThroughEveryRound)
{
    if (!ServerStation::serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kWindowVar, QString::fromLatin1(GetParam().name));
    env.remove("FIREBIRD_LOCK");  // the station process's engine locks in a folder of its own
    env.remove("GTEST_TOTAL_SHARDS");  // the one test named runs whatever shard runs this one
    env.remove("GTEST_SHARD_INDEX");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ListsSilentLinkChild.ClosesWithItsListsShownWhileTheLinkIsSilent")});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    for (const QDeadlineTimer t(100000); child.state() == QProcess::Running && !t.hasExpired();)
        if (child.waitForReadyRead(200))
            out += child.readAll();
    if (child.state() == QProcess::Running) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "the station process did not end in 100 s:\n" << out.constData();
    }
    out += child.readAll();
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << "the station died:\n" << out.constData();
    EXPECT_EQ(child.exitCode(), 0) << out.constData();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
}

INSTANTIATE_TEST_SUITE_P(Windows, ListsSilentLinkClose,
                         testing::Values(ListWindow{"void"}, ListWindow{"report"}, ListWindow{"reprint"}, ListWindow{"member"},
                                         ListWindow{"order"}, ListWindow{"voucher"}),
                         [](const testing::TestParamInfo<ListWindow>& i) { return std::string(i.param.name); });
