// The windows that keep a connection of their own to a station database on the server (the void
// window of the reports, the order inquiry, the voucher page) meet the link gone silent: each key
// and each close is told within the link-check bound, none waits on the silent link, and once the
// link answers again the station voids and settles as before.
#include "tests/sale/SilentLinkStation.h"

#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "reports/INV_Dele.h"
#include "sale/Chk_MchIP.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

namespace {

// The confirmation of a void, answered yes after a key of its own (a nested event), the link
// going silent while it shows when asked to, until the test restores it.
struct SilentAtTheConfirmation : ScriptedDialogs {
    TcpRelay* relay = nullptr;
    int conForm(const QString& t, const QString& mode) override
    {
        runEvent([] {});
        if (relay)
            relay->silence();
        return ScriptedDialogs::conForm(t, mode);
    }
};

class OwnConnectionsSilentLink : public SilentLinkStation {
protected:
    // The act meets the link silent (it silences the link itself, or the link is silenced
    // before it) until the test restores it: it ends with the link still silent and tells the
    // lost link, and nothing else.
    void toldWithinTheBound(const char* name, const std::function<void()>& act, bool silenceFirst = true)
    {
        relay->restore();
        ASSERT_TRUE(ServerStation::linkAnswersAgain()) << name << ": " << qPrintable(DM->lastError());
        dlg.shown.clear();
        if (silenceFirst)
            relay->silence();
        const bool waited = relay->waitedOnTheLink(act);
        relay->restore();
        EXPECT_FALSE(waited) << name << ": waited on the silent link";
        EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()})
            << name << ": " << qPrintable(dlg.texts().join(" | "));
    }
};

}  // namespace

// The void window reads a sale's lines and voids it on a connection of its own: its second
// 查詢, its void key (also with the link going silent while the confirmation shows) and its
// close are each told within the bound, the sale left stored; once the link answers, the sale
// is voided and the next sale settles.
TEST_F(OwnConnectionsSilentLink, TheVoidWindowsKeysAndItsCloseAreToldWithinTheBound)
{
    const QString salNo = sell();
    ASSERT_FALSE(salNo.isEmpty());
    dlg.shown.clear();
    auto v = std::make_unique<TFINV_Dele>(w);
    v->show();
    v->GradBtn1->click();  // the first 查詢 opens the window's own connection
    ASSERT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
    ASSERT_GT(v->CDS_Mast->rowCount(), 0);

    toldWithinTheBound("second 查詢", [&] { v->GradBtn1->click(); });
    toldWithinTheBound("void key", [&] { typeAndEnter(v.get(), salNo.right(5)); });
    SilentAtTheConfirmation confirm;
    confirm.relay = relay.get();
    setDialogs(&confirm);
    relay->restore();
    ASSERT_TRUE(ServerStation::linkAnswersAgain()) << qPrintable(DM->lastError());
    const bool waited = relay->waitedOnTheLink([&] { typeAndEnter(v.get(), salNo.right(5)); });
    relay->restore();
    setDialogs(&dlg);
    EXPECT_FALSE(waited) << "void after the confirmation: waited on the silent link";
    EXPECT_EQ(confirm.texts(), (QStringList{QStringLiteral("\r\n< 當筆(銷售發票)是否作廢 ?\?!!"), StationLink::lostMessage()}))
        << qPrintable(confirm.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN", salNo), 1);
    toldWithinTheBound("close", [&] {
        v->fcImageBtn20->click();
        EXPECT_FALSE(v->isVisible());
        v.reset();
    });
    EXPECT_EQ(stored("LOC_MAIN", salNo), 1);
    EXPECT_EQ(stored("LOC_MAID", salNo), 0);

    // The link answers again: the sale is voided, and the next one settles.
    ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(DM->lastError());
    dlg.shown.clear();
    v = std::make_unique<TFINV_Dele>(w);
    v->show();
    typeAndEnter(v.get(), salNo.right(5));
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("\r\n< 當筆(銷售發票)是否作廢 ?\?!!")})
        << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN", salNo), 0);
    EXPECT_EQ(stored("LOC_MAID", salNo), 1);
    v->fcImageBtn20->click();
    v.reset();
    const QString next = sell();
    EXPECT_EQ(stored("LOC_MAIN", next), 1);
    EXPECT_NE(next, salNo);
}

// The order inquiry's lists and the voucher page's are read on a connection of their own: the
// inquiry's close (F11 as the link goes silent) and leaving the voucher page are each told
// within the bound, the screen back on the sale pair; once the link answers, both list again
// and the next sale settles.
TEST_F(OwnConnectionsSilentLink, TheOrderInquirysCloseAndLeavingTheVoucherPageAreToldWithinTheBound)
{
    const QString first = sell();
    bool listed = false;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        auto* inquiry = qobject_cast<TFChk_MchIP*>(d);
        if (!inquiry)
            return 0;
        inquiry->show();  // lists the orders of the date
        listed = inquiry->CDS_Main->rowCount() == 1;
        relay->silence();
        QTest::keyClick(inquiry, Qt::Key_F11);
        return 0;
    };
    toldWithinTheBound("order inquiry's close", [&] { key(Qt::Key_F11, Qt::ControlModifier); }, false);
    EXPECT_TRUE(listed);

    clickTab(QStringLiteral("收支查詢"));
    ASSERT_TRUE(w->Vou_Granted) << qPrintable(dlg.texts().join(" | "));
    ASSERT_EQ(Tab_Main, QStringLiteral("Loc_Main_V"));
    toldWithinTheBound("leaving the voucher page", [&] { clickTab(QStringLiteral("點餐")); });
    EXPECT_FALSE(w->Vou_Granted);
    EXPECT_EQ(Vou_Mode, 0);
    EXPECT_EQ(Tab_Main, QStringLiteral("Loc_Main"));

    // The link answers again: the inquiry lists and closes, the voucher page lists, a sale settles.
    ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(DM->lastError());
    dlg.shown.clear();
    listed = false;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (auto* inquiry = qobject_cast<TFChk_MchIP*>(d)) {
            inquiry->show();
            listed = inquiry->CDS_Main->rowCount() == 1;
            QTest::keyClick(inquiry, Qt::Key_F11);
        }
        return 0;
    };
    key(Qt::Key_F11, Qt::ControlModifier);
    EXPECT_TRUE(listed);
    clickTab(QStringLiteral("收支查詢"));
    EXPECT_TRUE(w->Vou_Granted);
    clickTab(QStringLiteral("點餐"));
    EXPECT_EQ(Tab_Main, QStringLiteral("Loc_Main"));
    EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
    const QString next = sell();
    EXPECT_EQ(stored("LOC_MAIN", next), 1);
    EXPECT_NE(next, first);
}
