// The daily amounts: LOC_DATE rows read and written per shift in one transaction, and the window
// offscreen with its keypad, weather choices and the four ways to save.
#include "reports/DailyAmounts.h"
#include "reports/DayClassA.h"
#include "reports/InPut_Amt.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "sale/UPos_Shet.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// The expected rows spell this date out as text, so changing it here means changing them as well.
const QString Day = QStringLiteral("115/12/15");

}  // namespace

// Works on LOC_DATE directly: signOn() prepares rows, save() writes through the store and
// dateRows() reads everything back for comparison.
class InputAmtTest : public StationFixture {
public:
    // A sign-on row of LOC_DATE.
    void signOn(const QString& mch, const QString& man, const QString& shift, const QString& weather,
                const QString& holiday, double amt)
    {
        exec("INSERT INTO LOC_DATE (SAL_DATE, MCH_NO, MAN_CODE, CLASS_NO, WEATHER, HOLDAY, DATE_AMT) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {Day, mch, man, shift, weather, holiday, amt});
    }
protected:
    // Every LOC_DATE row as "date|register|cashier|shift|weather|holiday|amount".
    QStringList dateRows()
    {
        // Sorting by shift, register and cashier gives a fixed order, so whole lists can be
        // compared whatever order the rows were written in.
        QSqlQuery q(db());
        EXPECT_TRUE(q.exec("SELECT SAL_DATE, MCH_NO, MAN_CODE, CLASS_NO, WEATHER, HOLDAY, DATE_AMT FROM LOC_DATE "
                           "ORDER BY CLASS_NO, MCH_NO, MAN_CODE"));
        QStringList out;
        while (q.next()) {
            QStringList r;
            // The 7 matches the number of columns in the SELECT above.
            for (int i = 0; i < 7; ++i)
                r << q.value(i).toString();
            out << r.join('|');
        }
        return out;
    }
    bool save(const DailyAmounts& a, QString* error)
    {
        // Register 0001 and cashier 003 matter only for a shift that has no row yet. Existing rows
        // keep their own register and cashier, so "003" in a result marks a row that save created.
        return DailyAmountStore::save(db(), Day, "0001", "003", a, error);
    }
};

TEST_F(InputAmtTest, SaveCreatesMissingShiftsAndUpdatesEveryRowOfAShift)
{
    // Each case lists the rows present beforehand and the full table expected afterwards. Shift 1
    // gets 1200 and shift 2 gets 350, while weather and holiday go to both shifts.
    const struct {
        const char* name;
        std::function<void(InputAmtTest&)> rows;
        QStringList after;
    } cases[] = {
        {"a day without rows", [](InputAmtTest&) {},
         {"115/12/15|0001|003|1|雨天|端午|1200", "115/12/15|0001|003|2|雨天|端午|350"}},
        {"two cashiers signed on in shift 1",
         [](InputAmtTest& t) {
             // Two rows share shift 1, and each receives the whole 1200; the amount isn't divided.
             // Shift 2 has no row, so one is created for 0001 and 003.
             t.signOn("0001", "001", "1", "晴天", "", 0);
             t.signOn("0002", "002", "1", "晴天", "", 0);
         },
         {"115/12/15|0001|001|1|雨天|端午|1200", "115/12/15|0002|002|1|雨天|端午|1200",
          "115/12/15|0001|003|2|雨天|端午|350"}},
        {"both shifts signed on",
         [](InputAmtTest& t) {
             // Both shifts have a row, so both are updated and none is added.
             t.signOn("0001", "001", "1", "晴天", "", 10);
             t.signOn("0001", "002", "2", "陰天", "", 20);
         },
         {"115/12/15|0001|001|1|雨天|端午|1200", "115/12/15|0001|002|2|雨天|端午|350"}},
    };
    for (const auto& c : cases) {
        // The cases share one database, so rows left by the one before would change the result.
        exec("DELETE FROM LOC_DATE");
        c.rows(*this);
        DailyAmounts a;
        a.amt1 = "1200";
        a.amt2 = "350";
        a.weather = QStringLiteral("雨天");
        a.holiday = QStringLiteral("端午");
        QString error;
        EXPECT_TRUE(save(a, &error)) << c.name << qPrintable(error);
        EXPECT_EQ(dateRows(), c.after) << c.name;
    }
    // Other dates are never touched.
    exec("INSERT INTO LOC_DATE (SAL_DATE, CLASS_NO, DATE_AMT) VALUES ('115/12/14', '1', 5)");
    // A default DailyAmounts, with nothing filled in, must be saved without an error too.
    DailyAmounts a;
    QString error;
    EXPECT_TRUE(save(a, &error));
    EXPECT_EQ(scalar("SELECT DATE_AMT FROM LOC_DATE WHERE SAL_DATE = '115/12/14'").toInt(), 5);
}

TEST_F(InputAmtTest, LoadTakesShiftTwosWeatherAndHolidayAndEachShiftsAmount)
{
    DailyAmounts a;
    QString error;
    // A day without rows isn't an error: load succeeds with "0" for both amounts and empty texts.
    ASSERT_TRUE(DailyAmountStore::load(db(), Day, &a, &error));
    EXPECT_EQ(QStringList({a.amt1, a.amt2, a.weather, a.holiday}), QStringList({"0", "0", "", ""}));
    // With shift 1 alone, its weather and holiday are used, and the missing shift 2 still reads as
    // "0".
    signOn("0001", "001", "1", "晴天", "元旦", 800);
    ASSERT_TRUE(DailyAmountStore::load(db(), Day, &a, &error));
    EXPECT_EQ(QStringList({a.amt1, a.amt2, a.weather, a.holiday}), QStringList({"800", "0", "晴天", "元旦"}));
    // Once shift 2 has a row, both texts come from it, even an empty one: the holiday of shift 1
    // gives way to "". The same object is loaded again, so old values must be overwritten.
    signOn("0001", "002", "2", "颱風", "", 450);
    ASSERT_TRUE(DailyAmountStore::load(db(), Day, &a, &error));
    EXPECT_EQ(QStringList({a.amt1, a.amt2, a.weather, a.holiday}), QStringList({"800", "450", "颱風", ""}));
}

TEST_F(InputAmtTest, TheTwoShiftWritesAreOneTransactionAndABadAmountWritesNothing)
{
    signOn("0001", "001", "1", "晴天", "", 10);
    // The evening shift's write fails: the morning shift's update is undone with it.
    exec("CREATE EXCEPTION NO_EVENING 'no evening shift'");
    // The trigger refuses both inserts and updates for shift 2, so the test doesn't depend on
    // which of them save uses. Shift 2 has no row here.
    exec("CREATE TRIGGER LOC_DATE_NO_EVENING FOR LOC_DATE BEFORE INSERT OR UPDATE AS "
         "BEGIN IF (NEW.CLASS_NO = '2') THEN EXCEPTION NO_EVENING; END");
    const QStringList before = dateRows();
    DailyAmounts a;
    a.amt1 = "999";
    a.amt2 = "1";
    QString error;
    EXPECT_FALSE(save(a, &error));
    EXPECT_TRUE(error.contains("no evening shift")) << qPrintable(error);
    // Shift 1 must still show 10 and not 999, which holds only if its update was rolled back.
    EXPECT_EQ(dateRows(), before);
    // Removed so that the next save can fail only because of the amount.
    exec("DROP TRIGGER LOC_DATE_NO_EVENING");

    // The amount of shift 1 is still the valid "999", but one bad amount rejects the whole save
    // before either shift is written.
    a.amt2 = "1a";
    EXPECT_FALSE(save(a, &error));
    EXPECT_EQ(error, QStringLiteral("金額不是數字, 未存檔."));
    EXPECT_EQ(dateRows(), before);
}

// Adds the sale screen, from which the amount window takes its date, cashier and register.
class InputAmtWindowTest : public InputAmtTest {
protected:
    void SetUp() override
    {
        InputAmtTest::SetUp();
        FPos_Shet = new TFPos_Shet();
        // Keeps the screen's timer from firing while a test is processing events.
        FPos_Shet->Timer_Open->stop();
        // Edit1 supplies the date shown in the window, Edit4 and Edit6 the cashier and register
        // for a shift row that has to be created.
        FPos_Shet->Edit1->setText(Day);
        FPos_Shet->Edit4->setText("003");
        FPos_Shet->Edit6->setText("0001");
        dlg.shown.clear();
    }
    void TearDown() override
    {
        // The sale screen goes first, while the station below it is still up.
        delete FPos_Shet;
        FPos_Shet = nullptr;
        TFDayClassA::Open_Input_Amt_Hook = nullptr;
        InputAmtTest::TearDown();
    }
    static void click(QWidget* w, const char* name)
    {
        // Finds a keypad or weather button by its object name. The assertion leaves only this
        // helper: a missing button fails the test, but the caller carries on. Being static, it can
        // be called from lambdas that capture nothing.
        auto* b = w->findChild<TGradBtn*>(QLatin1String(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
};

TEST_F(InputAmtWindowTest, KeypadWeatherAndHolidayThenEachWayToSave)
{
    signOn("0001", "001", "1", "晴天", "", 700);
    // All four ways must give the same saved rows. In the last one the eighth character typed into
    // EdKeyIn triggers the save by itself, and the digits typed there don't replace the amounts.
    const struct {
        const char* name;
        std::function<void(TFInput_Amt&)> save;
    } saves[] = {
        {"存檔", [](TFInput_Amt& w) { w.GradBtn1->click(); }},
        {"確定", [](TFInput_Amt& w) { click(&w, "sPubNum_14"); }},
        {"Enter", [](TFInput_Amt& w) { QTest::keyClick(w.EdKeyIn, Qt::Key_Return); }},
        {"eighth character", [](TFInput_Amt& w) { QTest::keyClicks(w.EdKeyIn, "12345678"); }},
    };
    for (const auto& s : saves) {
        // Undoes the pass before: shift 1 gets its old values back, and the row created for shift
        // 2 is removed so that it has to be created again.
        exec("UPDATE LOC_DATE SET DATE_AMT = 700, WEATHER = '晴天', HOLDAY = '' WHERE CLASS_NO = '1'");
        exec("DELETE FROM LOC_DATE WHERE CLASS_NO = '2'");
        TFInput_Amt w;
        w.show();
        EXPECT_EQ(w.windowTitle(), "日金額資料輸入");
        EXPECT_EQ(w.Label1->text(), "每日實收輸入");
        EXPECT_EQ(w.Edit3->text(), Day);
        EXPECT_EQ(w.Ed_Amt1->text(), "700");
        EXPECT_EQ(w.ED_Amt2->text(), "0");
        EXPECT_EQ(w.Edit8->text(), "晴天");
        // The keypad writes into the amount of the chosen shift only.
        click(&w, "sPubNum_05");
        // No shift has been chosen yet, so the digit is dropped and the amount stays 700.
        EXPECT_EQ(w.Ed_Amt1->text(), "700");
        w.fcImageBtn2->click();
        EXPECT_EQ(w.ED_STATUS->text(), "晚班金額");
        // The keys 3 and 9 are wiped by sPubNum_13, then 3, 5 and 0 give "350". If that key
        // removed just one digit, the result would be "3350".
        for (const char* k : {"sPubNum_03", "sPubNum_09", "sPubNum_13", "sPubNum_03", "sPubNum_05", "sPubNum_00"})
            click(&w, k);
        EXPECT_EQ(w.ED_Amt2->text(), "350");
        w.fcImageBtn5->click();
        EXPECT_TRUE(w.Pnl_Weather->isVisible());
        // Choosing an entry both fills the weather field and hides the panel.
        click(&w, "Btn_Pdc2_02");
        EXPECT_EQ(w.Edit8->text(), "雨天");
        EXPECT_FALSE(w.Pnl_Weather->isVisible());
        w.Edit9->setText(QStringLiteral("端午"));
        w.EdKeyIn->setFocus();
        s.save(w);
        EXPECT_FALSE(w.isVisible()) << s.name;
        EXPECT_TRUE(dlg.shown.isEmpty()) << s.name;
        // Shift 1 keeps its 700 but takes the new weather and holiday, because these are written
        // for the whole day. Shift 2 appears with register and cashier from the sale screen.
        EXPECT_EQ(dateRows(), QStringList({"115/12/15|0001|001|1|雨天|端午|700", "115/12/15|0001|003|2|雨天|端午|350"}))
            << s.name;
    }
}

TEST_F(InputAmtWindowTest, CloseSavesNothingAndTheReportWindowOpensIt)
{
    TFDayClassA day;
    day.show();
    bool shown = false;
    // The button click further down doesn't return until the modal window closes. The timer fires
    // inside that window's event loop, so the steps here drive the window and finally close it.
    QTimer::singleShot(0, [&] {
        if (auto* w = qobject_cast<TFInput_Amt*>(QApplication::activeModalWidget())) {
            shown = true;
            w->fcImageBtn1->click();
            click(w, "sPubNum_01");
            QTest::keyClick(w->EdKeyIn, Qt::Key_Escape);  // the window closes by its button only
            EXPECT_TRUE(w->isVisible());
            w->GradBtn2->click();
        }
    });
    day.SpeedButton3->click();
    EXPECT_TRUE(shown);
    // Input was made before closing, so an empty table shows that closing dropped it.
    EXPECT_TRUE(dateRows().isEmpty());
}

TEST_F(InputAmtWindowTest, Picture)
{
    signOn("0001", "001", "1", "晴天", "", 1200);
    TFInput_Amt w;
    w.show();
    w.fcImageBtn2->click();
    for (const char* k : {"sPubNum_03", "sPubNum_05", "sPubNum_00"})
        click(&w, k);
    QApplication::processEvents();
    const QPixmap shot = w.grab();
    EXPECT_FALSE(shot.isNull());
    // The variable names a directory, and the file name is fixed here. Without it the picture is
    // only checked for not being empty.
    if (const QByteArray dir = qgetenv("POS_DOCS_SCREENSHOTS"); !dir.isEmpty()) {
        EXPECT_TRUE(shot.save(QDir(QString::fromLocal8Bit(dir)).filePath("daily-amounts.png")));
    }
}
