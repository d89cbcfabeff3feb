// The maintenance menu: the sign-on log of the business date and its keys behind the
// supervisor password; reached from the start screen as a supervisor would.
#include "core/StationPasswords.h"
#include "core/ui/wwDBGridEx.h"
#include "office/SignOnLogic.h"
#include "office/UPOS_CHEK.h"
#include "office/UStr_Publ.h"
#include "office/ini_Stup.h"
#include "tests/office/SignOnSupport.h"
#include "tests/support/StationFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

namespace {

// Modal windows and companion programs are replaced by recorders: shown collects the class names
// of the windows the menu would open, and comps stands in for the other programs. A key press
// therefore returns at once.
class MaintMenuTest : public StationFixture {
protected:
    void SetUp() override
    {
        // The base class goes first, since exec needs the database it sets up.
        StationFixture::SetUp();
        exec("INSERT INTO LOC_WRK (WRK_NO, WRK_NAME) VALUES ('1', '早班')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('002', '收銀員', '2222')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('003', '組長', '3333')");
        const auto login = [this](const char* date, const char* s, const char* e, const char* man) {
            exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, ETIME, MAN_CODE, CLASS_NO) VALUES (?, ?, ?, ?, '1')",
                 {date, s, e, man});
        };
        // The rows go in out of time order on purpose, so a list that is merely in insertion order
        // fails. The last one belongs to the day before and has to stay out of the list for the
        // 15th.
        login("115/12/15", "13:00", "", "002");
        login("115/12/15", "08:00", "12:00", "003");
        login("115/12/15", "08:00", "09:00", "002");
        login("115/12/14", "07:00", "08:00", "002");
        setCompanions(&comps);
        TFIni_Stup::Exec_Modal = [this](QDialog* d) { shown << QString::fromLatin1(d->metaObject()->className()); };
    }
    void TearDown() override
    {
        // The hook captures this test object, and comps is one of its members; both are static or
        // shared pointers to it that must be cleared before the object goes away.
        TFIni_Stup::Exec_Modal = nullptr;
        setCompanions(nullptr);
        StationFixture::TearDown();
    }
    // The separator keeps empty cells visible: a clerk who is still signed on gives "13:00||002".
    QStringList rows(TFIni_Stup& m)
    {
        QStringList r;
        for (int i = 0; i < m.model->rowCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < m.model->columnCount(); ++c)
                cells << m.model->item(i, c)->text();
            r << cells.join('|');
        }
        return r;
    }
    RecordingCompanions comps;
    QStringList shown;
};

TEST_F(MaintMenuTest, LogOfTheBusinessDateOrTodayInOrder)
{
    // Dates are kept in years of the Republic of China calendar, so the clock's 2026 becomes 2026
    // - 1911 = 115.
    TFIni_Stup today(nullptr, "   /  /  ");  // only the mask: today (2026/12/15)
    EXPECT_EQ(today.date(), "115/12/15");
    // Sorted by time of entry; of the two 08:00 rows, the one of 002 ending at 09:00 comes first.
    // The names of clerk and shift are looked up in LOC_PERS and LOC_WRK.
    EXPECT_EQ(rows(today), QStringList({QStringLiteral("115/12/15|08:00|09:00|002|收銀員|1|早班"),
                                        QStringLiteral("115/12/15|08:00|12:00|003|組長|1|早班"),
                                        QStringLiteral("115/12/15|13:00||002|收銀員|1|早班")}));
    QStringList headers;
    for (int c = 0; c < today.model->columnCount(); ++c)
        headers << today.model->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, QStringList({QStringLiteral("日期"), QStringLiteral("進入時間"), QStringLiteral("離線時間"),
                                    QStringLiteral("員工代號"), QStringLiteral("員工名稱"), QStringLiteral("班別"),
                                    QStringLiteral("班別名稱")}));
    EXPECT_TRUE(today.wwDBGridEx1->TwoColor());
    EXPECT_EQ(today.windowTitle(), "FIni_Stup");
    EXPECT_EQ(today.size(), QSize(615, 419));

    TFIni_Stup other(nullptr, "115/12/14");
    EXPECT_EQ(rows(other).size(), 1);
    TFIni_Stup none(nullptr, "115/12/01");
    EXPECT_TRUE(rows(none).isEmpty());
}

TEST_F(MaintMenuTest, KeysBehindTheSupervisorCheck)
{
    // PosToBack is left out on purpose, so that key 7 has a missing program to report.
    comps.present = {"PosToFront"};
    // An empty string in said is the password prompt itself, whose recorded text is empty. Cases
    // with "-" expect an empty said, which proves that no password was asked for; an empty manager
    // answer is a refusal, so nothing opens after it.
    struct Case {
        Qt::Key key;
        QString manager;  // Chk_Manager's answer, or "-" when it must not be asked
        QStringList said;
        QStringList opened;
        bool closes;
    } cases[] = {
        {Qt::Key_4, "-", {}, {}, false},
        {Qt::Key_6, "", {""}, {}, false},
        {Qt::Key_6, "OK", {""}, {"TFStr_Publ"}, false},
        {Qt::Key_7, "", {""}, {}, false},
        {Qt::Key_7, "OK", {"", QStringLiteral("檔案:PosToBack 不存在.")}, {}, false},
        {Qt::Key_9, "OK", {""}, {}, false},
        {Qt::Key_0, "-", {}, {}, true},
        {Qt::Key_F1, "-", {}, {}, true},
        {Qt::Key_F6, "-", {}, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " " + c.manager.toStdString());
        // Each case gets a new menu, because several of the keys close it.
        TFIni_Stup m(nullptr, "115/12/15");
        m.show();
        // Cleared after show, so that anything recorded while opening does not count towards the
        // key.
        dlg.shown.clear();
        shown.clear();
        dlg.passwordAnswers = {c.manager};
        QTest::keyClick(&m, c.key);
        EXPECT_EQ(dlg.texts(), c.said);
        EXPECT_EQ(shown, c.opened);
        EXPECT_EQ(m.isVisible(), !c.closes);
    }
    // The buttons do what their keys do; "4" has none, its caption is hidden.
    TFIni_Stup m(nullptr, "115/12/15");
    m.show();
    dlg.shown.clear();
    QTest::mouseClick(m.findChild<QPushButton*>("Btn_4"), Qt::LeftButton);
    EXPECT_TRUE(dlg.shown.isEmpty());
    // This check means something because the menu is on the screen; in a hidden window isVisible
    // would be false for every child.
    EXPECT_FALSE(m.findChild<QWidget*>("Lab_4")->isVisible());
    QTest::mouseClick(m.findChild<QPushButton*>("Btn_End"), Qt::LeftButton);
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MaintMenuTest, FromTheStartScreenF6ThenSixSavesASetting)
{
    StationPasswords::set(SignOn::MasterPass, "9999");
    // An empty hook, so that a request to end the program does nothing to the test run.
    TFPos_Check::End_Program = [] {};
    bool menuSeen = false;
    // Runs in place of the modal loop, so the menu is worked from inside the start screen's key
    // handler. An ASSERT leaves just this lambda; menuSeen tells the test whether the hook ran at
    // all.
    TFPos_Check::Exec_Modal = [&](QDialog* d) {
        auto* menu = qobject_cast<TFIni_Stup*>(d);
        ASSERT_NE(menu, nullptr);
        menuSeen = true;
        menu->show();
        EXPECT_EQ(menu->model->rowCount(), 3);
        // Asks for the supervisor password and then calls the second hook below, nested inside
        // this one, before it returns.
        QTest::keyClick(menu, Qt::Key_6);
        menu->reject();
    };
    // Replaces the recorder from SetUp for this test. It fills in one field and saves, as a
    // supervisor would.
    TFIni_Stup::Exec_Modal = [&](QDialog* d) {
        auto* s = qobject_cast<TFStr_Publ*>(d);
        ASSERT_NE(s, nullptr);
        s->show();
        s->setFieldText("ED_Tit1", QStringLiteral("新北店"));
        QTest::mouseClick(s->findChild<QPushButton*>("BtnOk"), Qt::LeftButton);
        EXPECT_FALSE(s->isVisible());
    };
    auto start = std::make_unique<TFPos_Check>();
    start->show();
    // The order matters: the first answer lets F6 open the menu, the second lets key 6 open the
    // settings.
    dlg.passwordAnswers = {"OK", "OK"};  // cashier, then supervisor
    // The hooks run synchronously, so the whole visit, saving included, is over when this call
    // returns.
    QTest::keyClick(start->Edit2, Qt::Key_F6);
    EXPECT_TRUE(menuSeen);
    EXPECT_EQ(scalar("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = 'A01'").toString(), QStringLiteral("新北店"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_PUBL WHERE ID_NO IN ('A11', 'A16', 'CO3', '*TT')").toInt(), 4);
    // The start screen is destroyed while the hooks are still in place; they are cleared
    // afterwards because one of them refers to the local menuSeen.
    start.reset();
    TFPos_Check::Exec_Modal = nullptr;
    TFPos_Check::End_Program = nullptr;
}

}  // namespace
