// The demo station walked as a newcomer walks it: a demo folder made by the demo script's own
// steps, the program's start-up windows on it, and a cashier at the keyboard and the touch panel
// who signs on, scans, touches a drink with an option, pays cash, holds and recalls a sale,
// finds a member, voids a sale, looks a sale up and changes it (a supervisor allows the change),
// prints the shift handover (which signs off)
// and ends the program from the sign-on window; on the way it opens the settings from the
// sign-on window. Every dialog is the real one; a message box is recorded instead of shown, and
// the walk shows none but the report's own end notice. The stored rows and the printed files
// are read back.
#include "app/StartUp.h"
#include "checkout/InPutPRN.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/QtDialogs.h"
#include "core/ui/wwDBGridEx.h"
#include "office/UPOS_CHEK.h"
#include "office/UStr_Publ.h"
#include "platform/ProgramFolder.h"
#include "platform/Text950.h"
#include "reports/DayClassA.h"
#include "sale/Chk_MchIP.h"
#include "sale/UPos_Shet.h"
#include "tests/sale/KeyboardDriver.h"
#include "tests/support/StationFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

// The real dialogs, except the message boxes: those are recorded (the walk asserts which were
// shown) and answered at once, so that one unexpected box does not hold the walk up.
class WalkDialogs : public QtDialogs {
public:
    QStringList boxes;
    void msgBox(const QString& text) override { boxes << text; }
    void msgBoxF6(const QString& text) override { boxes << text; }
    void sysMessage(const QString& text) override { boxes << text; }
};

// Message boxes shown outside the dialog seam are recorded and closed too.
class BoxWatch : public QObject {
public:
    QStringList boxes;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show)
            if (auto* m = qobject_cast<QMessageBox*>(o)) {
                boxes << m->text();
                QMetaObject::invokeMethod(m, [m] { m->done(0); }, Qt::QueuedConnection);
            }
        return false;
    }
};

// The rows of a query, each "col|col|...", on the station database or the scratch one.
QStringList rowsOf(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    EXPECT_TRUE(q.exec(sql)) << qPrintable(sql);
    QStringList out;
    while (q.next()) {
        QStringList r;
        for (int i = 0; i < q.record().count(); ++i)
            r << q.value(i).toString().trimmed();
        out << r.join('|');
    }
    return out;
}
QStringList rows(const QString& sql) { return rowsOf(DM->Database1(), sql); }
QStringList tmpRows(const QString& sql) { return rowsOf(DM->Tmp_Database(), sql); }

// Waits (events running) until the condition holds; false when the time is up.
template <class F>
bool waitFor(F cond, int ms = 10000)
{
    const QDeadlineTimer t(ms);
    while (!cond()) {
        if (t.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Runs the action on the window of the class once it is the modal window in front (polled
// from timers, so it reaches windows that the walk's own keys or clicks open); at most `ms`.
void whenInFront(const char* windowClass, std::function<void(QWidget*)> act, int ms = 10000)
{
    auto deadline = std::make_shared<QDeadlineTimer>(ms);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [cls = QString::fromLatin1(windowClass), act, deadline, weak = std::weak_ptr<std::function<void()>>(poll)] {
        QWidget* front = QApplication::activeModalWidget();
        if (front && QString::fromLatin1(front->metaObject()->className()) == cls) {
            act(front);
            return;
        }
        if (deadline->hasExpired()) {
            ADD_FAILURE() << "not in front: " << qPrintable(cls);
            return;
        }
        if (auto p = weak.lock())
            QTimer::singleShot(10, [p] { (*p)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

class DemoWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        home = m_dir.filePath("demo-station");
        // The demo script's own folder-making steps, with the built administration tool. The
        // empty station database is the tests' prepared copy of the creation script's result,
        // which the script's "init" takes as it is: a creation of its own takes most of a
        // minute on a loaded machine.
        prepareStationFolder(home);
        QProcess make;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("POS_ADMIN", QStringLiteral(POS_ADMIN_BINARY));
        make.setProcessEnvironment(env);
        make.setProcessChannelMode(QProcess::MergedChannels);
        make.start("bash", {QStringLiteral(POS_SOURCE_DIR "/scripts/make-demo-folder.sh"), home});
        ASSERT_TRUE(make.waitForFinished(60000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAll().toStdString();
        ASSERT_TRUE(QFile::exists(home + "/DEMO-STATION.TXT"));

        ProgramFolder::setHomeOverride(home);
        setDialogs(&dialogs);
        qApp->installEventFilter(&watch);
        TFPos_Check::End_Program = [this] { ++ended; };
    }
    void TearDown() override
    {
        Destroy_StartUp_Windows();
        TFPos_Check::End_Program = nullptr;
        qApp->removeEventFilter(&watch);
        setDialogs(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }
    QString file(const QString& rel) const { return QDir(home).filePath(rel); }
    // The shown button of a family whose caption begins with the text, clicked.
    void touch(const QString& family, const QString& caption)
    {
        for (QAbstractButton* b : FPos_Shet->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith(family) && b->isVisibleTo(FPos_Shet) && b->isEnabled() &&
                b->text().startsWith(caption)) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << family.toStdString() << " " << caption.toStdString();
    }
    QStringList allBoxes() const { return dialogs.boxes + watch.boxes; }

    QTemporaryDir m_dir;
    QString home;
    WalkDialogs dialogs;
    BoxWatch watch;
    KeyboardDriver kb;
    int ended = 0;
};

}  // namespace

TEST_F(DemoWalk, SignOnSellPrintHoldVoidLookUpMemberHandoverAndEnd)
{
    ASSERT_EQ(Create_StartUp_Windows(), 0);
    ASSERT_NE(FPos_Shet, nullptr);
    TFPos_Shet* w = FPos_Shet;
    w->setWindowState(Qt::WindowNoState);
    w->resize(1024, 768);

    // The settings, as a newcomer reaches them from the sign-on window: "設定", a password, the
    // menu's 6, a supervisor's password. The invoice printer port shows the demo's file port 7,
    // one of its list's entries.
    QString port;
    QStringList ports;
    whenInFront("TFPos_Check", [](QWidget* win) {
        QTest::mouseClick(static_cast<TFPos_Check*>(win)->fcImageBtn1, Qt::LeftButton);
    });
    whenInFront("TFStr_Publ", [&](QWidget* win) {
        auto* settings = static_cast<TFStr_Publ*>(win);
        port = settings->fieldText("ED_MchPort");
        if (auto* list = qobject_cast<QComboBox*>(settings->field("ED_MchPort")))
            for (int i = 0; i < list->count(); ++i)
                ports << list->itemText(i);
        QTest::keyClick(settings, Qt::Key_Escape);
    });
    kb.type("TFChk_Pass", "001\r1234\r");
    kb.type("TFIni_Stup", "6");
    kb.type("TFChk_PassG", "001\r1234\r");
    kb.type("TFIni_Stup", "0");
    // Then the sign-on: shift 1, the demo cashier 002 and her password (the sign-on window
    // stays in front until it is done).
    kb.type("TFPos_Check", "1\r");
    kb.type("TFPos_Check", "002\r");
    kb.type("TFPos_Check", "2222\r");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(port, "7");
    EXPECT_TRUE(ports.contains("7")) << qPrintable(ports.join(','));
    EXPECT_EQ(Sign_Man, "002");
    // The business date is today's (ROC calendar); the current invoice roll is this month's one,
    // dated when the demo folder was made.
    const QDate today = QDate::currentDate();
    const QString date =
        QStringLiteral("%1/%2").arg(today.year() - 1911, 3, 10, QLatin1Char('0')).arg(today.toString("MM/dd"));
    EXPECT_EQ(w->Edit1->text(), date);
    EXPECT_EQ(rows("SELECT YY || '/' || MM FROM LOC_WORD WHERE USE_KEY = 'NN'"), QStringList{date.left(6)});
    EXPECT_EQ(w->Edit10->text(), "DM10000000");

    // A scanned code, then a drink on the touch panel with a sugar level.
    kb.type("TFPos_Shet", "4710000000011\r");
    ASSERT_TRUE(kb.run());
    touch("TypeInq_", QStringLiteral("茶類"));
    touch("Btn_Pdc", QStringLiteral("紅茶"));
    touch("Btn_Tast", QStringLiteral("少糖"));
    EXPECT_EQ(tmpRows("SELECT Bar_Code, Sal_Qty, U_Price, Temp_No FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)"),
              (QStringList{"4710000000011|1|20|", QStringLiteral("D01013|1|35|少糖,")}));

    // Cash 100 and the settle key; the print choice that follows each save is answered "不印".
    whenInFront("TFInputPRN", [](QWidget* win) {
        QTest::mouseClick(static_cast<TFInputPRN*>(win)->GradBtn5, Qt::LeftButton);
    });
    kb.type("TFPos_Shet", "100");
    kb.press("TFPos_Shet", {{Qt::Key_F10, Qt::NoModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(rows("SELECT SAL_AMT FROM LOC_MAIN"), QStringList{"55"});
    EXPECT_EQ(rows("SELECT PDC_NO, CO_NAME FROM LOC_MAST ORDER BY ORD_NO"),
              (QStringList{"G0001|DM10000000", "D01013|DM10000000"}));
    EXPECT_EQ(rows("SELECT INV_USE, USE_KEY FROM LOC_WORD ORDER BY INV_WORD"),
              (QStringList{"DM10000001|NN", "DN10000000|UU"}));
    // The invoice at its file: printer commands first, the items in code page 950.
    // (The drain appends each round to the file: the drawer kick through the invoice printer
    // comes first, the invoice after it.)
    ASSERT_TRUE(waitFor([&] { return readAll(file("LPT1_DOC.TXT")).contains("DM10000000"); }));
    const QByteArray invoice = readAll(file("LPT1_DOC.TXT"));
    EXPECT_EQ(invoice.at(0), '\x1b');
    EXPECT_TRUE(invoice.contains(Text950::encode(QStringLiteral("DEMO礦泉水"))));
    // The drawer kick went to the file of its printer.
    const QByteArray kick("\x1b\x70\x00\x28\x0a", 5);
    EXPECT_TRUE(waitFor([&] { return readAll(file("DRAWER_PRN.BIN")).contains(kick); }));

    // Held: a scanned item held with Shift+F1, then recalled from its button.
    kb.type("TFPos_Shet", "4710000000028\r");
    kb.press("TFPos_Shet", {{Qt::Key_F1, Qt::ShiftModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Pos_Data"), QStringList{"0"});
    EXPECT_EQ(tmpRows("SELECT Pdc_No FROM Ord_Mast"), QStringList{"G0002"});
    QTest::mouseClick(w->OrderInq[1], Qt::LeftButton);
    EXPECT_EQ(tmpRows("SELECT Bar_Code, U_Price FROM Pos_Data"), QStringList{"4710000000028|30"});

    // A member by her phone (F2), whose member price the next item takes; the sale is voided
    // (F4, confirmed with 1).
    kb.type("TFPos_Shet", "0900000001");
    kb.press("TFPos_Shet", {{Qt::Key_F2, Qt::NoModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(w->Edit13->text(), "M0001");
    kb.type("TFPos_Shet", "4710000000011\r");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(tmpRows("SELECT Bar_Code, U_Price FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)"),
              (QStringList{"4710000000028|30", "4710000000011|18"}));
    kb.press("TFPos_Shet", {{Qt::Key_F4, Qt::NoModifier}});
    kb.type("TFConForm", "1");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Pos_Data"), QStringList{"0"});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM LOC_MAIN"), QStringList{"1"});
    // The question's audit row, then the answer's, which replaces it when both fall in one second.
    const QStringList voids =
        rows("SELECT KEY_NAME, MAN_CODE, SAL_TIME FROM LOC_KEY WHERE KEY_TYPE = '00005' ORDER BY SAL_TIME");
    ASSERT_TRUE(voids.size() == 1 || voids.size() == 2) << qPrintable(voids.join(','));
    EXPECT_TRUE(voids.last().startsWith(QStringLiteral("整張作廢_1|002|"))) << qPrintable(voids.join(','));
    if (voids.size() == 2) {
        EXPECT_TRUE(voids.first().startsWith(QStringLiteral("整張作廢_0|002|"))) << qPrintable(voids.join(','));
    }

    // The order inquiry (Ctrl+F11) lists the day's sale; F6 leaves it.
    QStringList listed;
    whenInFront("TFChk_MchIP", [&](QWidget* win) {
        auto* inq = static_cast<TFChk_MchIP*>(win);
        for (int i = 0; i < inq->CDS_Main->rowCount(); ++i)
            listed << inq->CDS_Main->index(i, 1).data().toString().trimmed();
        QTest::keyClick(inq, Qt::Key_F6);
    });
    kb.press("TFPos_Shet", {{Qt::Key_F11, Qt::ControlModifier}});
    ASSERT_TRUE(kb.run());
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(listed, rows("SELECT SAL_NO FROM LOC_MAIN"));

    // An order change: the inquiry again, the sale picked, a change reason and "改單確認"; the
    // cashier has no right to change orders, so a supervisor's number and password are asked.
    // The order comes back to the sale screen and is settled again under its own number.
    whenInFront("TFChk_MchIP", [&](QWidget* win) {
        auto* inq = static_cast<TFChk_MchIP*>(win);
        inq->wwDBGridEx1->setCurrentIndex(inq->CDS_Main->index(0, 0));
        inq->wwDBGridEx1MouseUp();
        inq->Reason[0]->click();
        QTest::mouseClick(inq->GradBtn1, Qt::LeftButton);
    });
    kb.press("TFPos_Shet", {{Qt::Key_F11, Qt::ControlModifier}});
    kb.type("TFInput", "001\r");
    kb.type("TFInput", "1234\r");
    ASSERT_TRUE(kb.run()) << qPrintable(allBoxes().join('|'));
    ASSERT_TRUE(waitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    EXPECT_EQ(tmpRows("SELECT Pdc_No FROM Pos_Data ORDER BY CAST(Ord_No AS INTEGER)"),
              (QStringList{"G0001", "D01013"}));
    whenInFront("TFInputPRN", [](QWidget* win) {
        QTest::mouseClick(static_cast<TFInputPRN*>(win)->GradBtn5, Qt::LeftButton);
    });
    kb.type("TFPos_Shet", "100");
    kb.press("TFPos_Shet", {{Qt::Key_F10, Qt::NoModifier}});
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(rows("SELECT SAL_NO, SAL_AMT, REASON FROM LOC_MAIN"),
              QStringList{listed.value(0) + QStringLiteral("|55|0.客人改單")});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM LOC_MAST"), QStringList{"2"});

    // The shift handover: F6, the cashier's password, "交班表作業", then the window closed; the
    // station signs off and the sign-on window comes back, whose F1 ends the program.
    const QByteArray beforeReport = readAll(file("LPT1_DOC.TXT"));
    whenInFront("TFDayClassA", [](QWidget* win) {
        auto* reports = static_cast<TFDayClassA*>(win);
        QTest::mouseClick(reports->SpeedButton7, Qt::LeftButton);
        QTest::mouseClick(reports->SpeedButton135, Qt::LeftButton);
    });
    kb.press("TFPos_Shet", {{Qt::Key_F6, Qt::NoModifier}});
    kb.type("TFChk_Pass", "002\r2222\r");
    kb.type("TFConForm", "1");
    ASSERT_TRUE(kb.run());
    ASSERT_TRUE(waitFor([&] { return readAll(file("LPT1_DOC.TXT")) != beforeReport; }));
    const QString report = Text950::decode(readAll(file("LPT1_DOC.TXT")));
    EXPECT_TRUE(report.contains(QStringLiteral("55"))) << qPrintable(report);
    // Appended: the invoices printed before the report are still in the file, in front of it.
    EXPECT_TRUE(readAll(file("LPT1_DOC.TXT")).startsWith(beforeReport));
    EXPECT_TRUE(beforeReport.contains(Text950::encode(QStringLiteral("DEMO礦泉水"))));
    kb.press("TFPos_Check", {{Qt::Key_F1, Qt::NoModifier}});
    kb.type("TFConForm", "1");
    ASSERT_TRUE(kb.run());
    EXPECT_EQ(ended, 1);
    // Signed off: the shift's sign-on row has its end, and the day's sales were backed up.
    const QStringList login = rows("SELECT MAN_CODE, CLASS_NO, ETIME FROM LOC_LOGIN");
    ASSERT_EQ(login.size(), 1);
    EXPECT_TRUE(login[0].startsWith("002|1|") && login[0].size() > 6) << qPrintable(login[0]);
    EXPECT_EQ(QDir(file("backup_CDS")).entryList(QDir::Files).size(), 4);

    // The one box of the walk: the report's own notice that printing has ended.
    EXPECT_EQ(allBoxes(), QStringList{QStringLiteral("印表結束後..... \r\r請按 [Enter] 鍵繼續.")});
}

