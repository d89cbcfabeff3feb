/*
 * Clicks the buttons and boxes of the sale screen's function page and checks what each leaves
 * behind: parameter rows in LOC_PUBL, recorded dialogs and modal windows, and the lines of the
 * open sale. A fake companions layer stands in for external programs, so a test decides whether a
 * start succeeds. Results are read back from the databases as well as from the widgets, which
 * shows that a value was stored and not just displayed.
 */
#include "tests/sale/ShetFixture.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "platform/Companions.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// A companions layer whose starts succeed or fail as told, recording each.
class StartCompanions : public ICompanions {
public:
    // One switch answers both exists() and start(), so a failing start also reports the program as
    // absent.
    bool starts = true;
    QStringList started;
    bool exists(const QString&) override { return starts; }
    bool start(const QString& f, const QStringList&) override
    {
        // Recorded before the result is returned, so refused starts are listed too.
        started << f;
        return starts;
    }
    bool isRunning(const QString&) override { return false; }
    bool postKey(const QString&, const QString&) override { return true; }
};

class ShetFunPage : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        setCompanions(&fake);
    }
    void TearDown() override
    {
        // The screen is deleted while the fake is still installed; the fake is then unhooked
        // because it is a member and dies with the fixture.
        ShetFixture::TearDown();
        setCompanions(nullptr);
    }
    QStringList paramRows(const QString& code)
    {
        // Gives one "SDATA|MEMO|SNAME" string per row, so a duplicate row shows up as a second
        // entry. A null memo reads the same as an empty one.
        QSqlQuery q(db());
        q.prepare("SELECT SDATA, COALESCE(MEMO, ''), SNAME FROM LOC_PUBL WHERE ID_NO = ?");
        q.addBindValue(code);
        q.exec();
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString();
        return out;
    }
    int openLines()
    {
        QSqlQuery q(DM->Tmp_Database());
        // -1 keeps a failed query apart from an open sale without lines, which gives 0.
        return q.exec("SELECT COUNT(*) FROM Pos_Data") && q.next() ? q.value(0).toInt() : -1;
    }
    StartCompanions fake;
};

}  // namespace

TEST_F(ShetFunPage, PettyCashAndNotesKeepOneRowWithAnEmptyMemo)
{
    // The row starts with a filled memo and another name, so the first save has to overwrite all
    // three values and not only the amount.
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('B04', '1000', '2026/12/01 08:00', 'x')");
    create();
    w->Ed_Money->setText("3500");
    w->GradBtn10->click();
    EXPECT_EQ(paramRows("B04"), QStringList{QStringLiteral("3500||零用金額")});
    w->Ed_Money->setText("4000");
    w->GradBtn10->click();
    EXPECT_EQ(paramRows("B04"), QStringList{QStringLiteral("4000||零用金額")});

    w->Ed_Note1->setText(QStringLiteral("記得點鈔"));
    // A cleared note is still saved: its row exists with an empty value, giving "||" before the
    // caption.
    w->Ed_Note2->clear();
    w->GradBtn12->click();
    EXPECT_EQ(paramRows("B06"), QStringList{QStringLiteral("記得點鈔||交班表注意事項1")});
    EXPECT_EQ(paramRows("B07"), QStringList{QStringLiteral("||交班表注意事項2")});
}

TEST_F(ShetFunPage, ReportSectionBoxesSaveTheirCodeValueAndCaption)
{
    create();
    struct Case {
        QCheckBox* box;
        const char* code;
    };
    const Case cases[] = {{w->ED_PPP1, "B08"}, {w->ed_PPP2, "B09"}, {w->ED_PPP3, "B10"},
                          {w->Ed_PPP4, "B11"}, {w->ED_PPP5, "B12"}, {w->ED_PPP6, "B13"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // setChecked() does not emit clicked, so it only fixes the starting state. The first
        // click() then unchecks the box and stores 2, and the second checks it again and stores 1.
        c.box->setChecked(true);
        c.box->click();  // unchecks
        QStringList rows = paramRows(c.code);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_TRUE(rows[0].startsWith("2|"));
        EXPECT_TRUE(rows[0].endsWith("|" + c.box->text()));
        c.box->click();
        EXPECT_TRUE(paramRows(c.code).value(0).startsWith("1|"));
    }
    EXPECT_EQ(w->ED_PPP3->text(), QStringLiteral("交班表_刪除明細1印/2不印"));
}

TEST_F(ShetFunPage, DataUpdateYesNoAndFailedStart)
{
    auto message = [&](const char* id, const char* item) {
        exec("INSERT INTO MESSAGE_MASTER (MASTERBILLID, ITEMNAME) VALUES (?, ?)", {id, item});
    };
    // The two item names differ in their first character, so a successful update takes the count
    // from 2 to 1.
    message("M1", "0001");
    message("M2", "1001");
    create();
    // A fixed clock lets the saved time and the label be compared with an exact text.
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 30)));
    auto count = [&] { return scalar("SELECT COUNT(*) FROM MESSAGE_MASTER").toInt(); };

    // No: nothing starts, nothing changes.
    dlg.conAnswers = {2};
    w->GradBtn8->click();
    EXPECT_TRUE(fake.started.isEmpty());
    EXPECT_TRUE(paramRows("C99").isEmpty());
    EXPECT_EQ(count(), 2);

    // Yes, but the download does not start: a message names it and nothing changes.
    fake.starts = false;
    // Clearing here makes the count of two below cover this click alone: the question, then the
    // failure message.
    dlg.shown.clear();
    w->GradBtn8->click();
    EXPECT_EQ(fake.started, QStringList{"PosDownload"});
    EXPECT_TRUE(paramRows("C99").isEmpty());
    EXPECT_EQ(count(), 2);
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[1].text, QStringLiteral("程式:PosDownload 無法執行\r\r請按 [Enter] 鍵繼續."));

    // Yes: started, time saved, messages of "0" removed, the label shows the time.
    fake.starts = true;
    w->GradBtn8->click();
    // The list was not cleared after the failed start, so its first entry is the question asked by
    // that earlier click.
    EXPECT_EQ(dlg.shown.first().text, QStringLiteral("\r\n是否<更新資料>更新作業<> !!"));
    ASSERT_EQ(paramRows("C99").size(), 1);
    EXPECT_TRUE(paramRows("C99")[0].startsWith(QStringLiteral("2026/12/15 10:30|")));
    EXPECT_TRUE(paramRows("C99")[0].endsWith(QStringLiteral("|更新資料")));
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(w->Lab_Update->text(), "2026/12/15 10:30");
}

TEST_F(ShetFunPage, StaffWindowBehindRightSix)
{
    // With the rights table empty, the first click must open no window.
    exec("DELETE FROM PERS_USE");
    create();
    w->Edit4->setText("002");
    dlg.inputAnswers = {""};  // no other employee is offered
    w->fcImageBtn12->click();
    EXPECT_TRUE(modals.isEmpty());
    // The right is added for the employee number already in Edit4. The same screen then opens the
    // window, so the right is looked up after creation and not kept from the first click.
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('002', '006', 'Y')");
    w->fcImageBtn12->click();
    EXPECT_EQ(modals, QStringList{QStringLiteral("TFWin_EmpA|【員工資料視窗】")});
}

TEST_F(ShetFunPage, PanelColourSwitchAndClearTimerFiresOnce)
{
    create();
    // Stopped so that it cannot fire while the event loop runs in the waits below.
    w->Timer_Open->stop();
    w->cyAdvButton6->click();
    EXPECT_EQ(w->Panel6->property("Color").value<QColor>(), QColor(0xFF, 0, 0));
    w->cyAdvButton6->click();
    EXPECT_EQ(w->Panel6->property("Color").value<QColor>(), QColor(0xC0, 0xC0, 0xC0));

    // The reprint put the saved order's lines into the open sale.
    w->Ed_Pdc_No->setText("P1");
    w->Ed_Bar_Code->setText("P1");
    w->Ed_Qty->setText("1");
    w->ED_Price->setText("30");
    Tmp_Upd = 0;  // a new line, whatever an earlier sale left
    w->App_PUB();
    // Taken with the line already in the sale, to be compared once the timer has cleared it.
    const QString next = w->Edit2->text();
    ASSERT_EQ(openLines(), 1);

    EXPECT_FALSE(w->Timer_Clear->isActive());
    EXPECT_EQ(w->Timer_Clear->interval(), 200);
    QSignalSpy fired(w->Timer_Clear, &QTimer::timeout);
    // The real interval of 200 ms has been checked above; 1 ms only shortens the wait.
    w->Timer_Clear->setInterval(1);
    w->Timer_Clear->start();
    ASSERT_TRUE(fired.wait(2000));
    // Twenty more milliseconds of event loop would let a repeating 1 ms timer fire again, so a
    // count still at 1 shows that it stops after one shot.
    QTest::qWait(20);
    EXPECT_EQ(fired.count(), 1);
    EXPECT_FALSE(w->Timer_Clear->isActive());
    // The lines are gone and nothing was recorded: no deleted lines, no voided sale, the same
    // next sale number.
    EXPECT_EQ(openLines(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_DELE").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAID").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MASD").toInt(), 0);
    EXPECT_EQ(w->Edit2->text(), next);
    EXPECT_EQ(Sal_New, 1);
}
