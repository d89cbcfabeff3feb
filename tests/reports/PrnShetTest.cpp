// The reprint dialog: its fields from the sale screen and the list, its keys, and the two
// reprint companions it starts (recorded argv, the hand-off file, missing or failing programs).
#include "core/PlainIni.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/wwDBGridEx.h"
#include "platform/Companions.h"
#include "reports/DayClassA.h"
#include "reports/Prn_Shet.h"
#include "sale/PagedRows.h"
#include "sale/UPos_Shet.h"
#include "tests/coreui/ModalDriver.h"
#include "tests/reports/ReportSales.h"
#include "tests/support/StationFixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTest>

namespace {

// Records every start with its arguments; programs exist, run and start as a case sets.
class ArgvCompanions : public ICompanions {
public:
    // Holds successful starts only: start returns before the append for a missing or failing
    // program, so an empty list proves that nothing was launched.
    QList<QStringList> started;  // file, then its arguments
    // The sets are keyed differently: running takes the window class given to isRunning, such as
    // TFInvPrint, while missing and failing take the program name, such as PosInvPrint.
    QSet<QString> running, missing, failing;
    bool exists(const QString& f) override { return !missing.contains(f); }
    bool start(const QString& f, const QStringList& args) override
    {
        if (failing.contains(f) || missing.contains(f))
            return false;
        // Program and arguments go into one list, so a single comparison checks the program, the
        // number of arguments and their order.
        started << (QStringList{f} + args);
        return true;
    }
    bool isRunning(const QString& cls) override { return running.contains(cls); }
    bool postKey(const QString&, const QString&) override { return true; }
};

class PrnShetTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        ReportSales::load(db());
        // The layer gets a pointer to a member of this fixture, so cases must refill fake by
        // assignment and not replace it with another object.
        setCompanions(&fake);
        // Kind 0 is one at which F2 starts nothing; a test that wants the three-part print sets 3
        // itself.
        Inv_Kind = 0;
        LQ_Printer = QStringLiteral("Epson LQ-680C");
    }
    void TearDown() override
    {
        // The kind and the hook are global state that outlives the fixture, so both are put back
        // here, or one test's setting would reach the next.
        Inv_Kind = 0;
        TFDayClassA::Open_Prn_Shet_Hook = nullptr;
        StationFixture::TearDown();
    }
    // Fills the fields after show, so that these values win over whatever the constructor put
    // there. 000100005 is register 0001 followed by the sale's own 00005.
    std::unique_ptr<TFPrn_Shet> dialog()
    {
        auto w = std::make_unique<TFPrn_Shet>();
        w->show();
        w->ED_Sal_Date->setText(ReportSales::Day1);
        w->ED_SAL_NO->setText("000100005");
        w->Ed_Mch_No->setText("0001");
        return w;
    }
    ArgvCompanions fake;
};

TEST_F(PrnShetTest, FieldsComeFromTheSaleScreenAndAKeyInTheListCopiesTheRowBeforeItMoves)
{
    ASSERT_TRUE(DM->NewTable_StartUp());
    FPos_Shet = new TFPos_Shet();
    // Stopped so that its timeout cannot act on the sale screen in the middle of the checks.
    FPos_Shet->Timer_Open->stop();
    FPos_Shet->Edit1->setText(ReportSales::Day2);
    FPos_Shet->Edit2->setText("00002");
    FPos_Shet->Edit4->setText("002");
    FPos_Shet->Edit6->setText("0001");
    FPos_Shet->Edit8->setText("2");
    {
        TFPrn_Shet w;
        EXPECT_EQ(w.ED_Sal_Date->text(), ReportSales::Day2);
        // The register and the short number are joined: 0001 from Edit6 and 00002 from Edit2.
        EXPECT_EQ(w.ED_SAL_NO->text(), "000100002");
        EXPECT_EQ(w.ED_Man_Code->text(), "002");
        EXPECT_EQ(w.Ed_Mch_No->text(), "0001");
        EXPECT_EQ(w.Ed_Class_No->text(), "2");
        w.show();
        // The list holds every date, the latest sale last and current; showing it copies nothing.
        ASSERT_GT(w.Q_Main->rowCount(), 8);
        EXPECT_EQ(w.wwDBGridEx3->currentIndex().row(), w.Q_Main->rowCount() - 1);
        // The current row is day 2's 000100001, so the unchanged 000100002 shows that selecting
        // the last row did not overwrite the sale screen's number.
        EXPECT_EQ(w.ED_SAL_NO->text(), "000100002");
        // Up moves to the row before, but the fields take the row it leaves (day 2's sale).
        QTest::keyClick(w.wwDBGridEx3, Qt::Key_Up);
        EXPECT_EQ(w.ED_Sal_Date->text(), ReportSales::Day2);
        EXPECT_EQ(w.ED_SAL_NO->text(), "000100001");
        QTest::keyClick(w.wwDBGridEx3, Qt::Key_Up);
        EXPECT_EQ(w.ED_Sal_Date->text(), ReportSales::Day1);
        // Register 0002 sorts after every 0001 number of day 1, so this is the row the second key
        // leaves.
        EXPECT_EQ(w.ED_SAL_NO->text(), "000200007");
        EXPECT_EQ(w.Ed_Mch_No->text(), "0002");
        EXPECT_EQ(w.ED_Man_Code->text(), "002");
        EXPECT_EQ(w.Ed_Class_No->text(), "2");
    }
    delete FPos_Shet;
    // The pointer is global; left set, it would dangle for the dialogs of later tests. The inner
    // block has already destroyed the dialog that read from it.
    FPos_Shet = nullptr;
}

// The inserted rows vary by remainder: i = 31 gives 115/11/02, number 000100031, class 2 and
// cashier 002. Their November dates sort before the fixture's sales, so the list still opens on
// the same last row.
TEST_F(PrnShetTest, OverManySalesTheListOpensOnTheLastAndUpCopiesEachRowItLeavesAcrossPages)
{
    // 250 more sales over thirty days: more than two pages of the list.
    execBlock("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 250) DO BEGIN "
              "INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO) VALUES ('115/11/' || "
              "LPAD(MOD(:i, 30) + 1, 2, '0'), '0001' || LPAD(:i, 5, '0'), MOD(:i, 2) + 1, '00' || (MOD(:i, 3) + 1), "
              "'0001'); i = i + 1; END END");
    // The expected rows, read by a separate query in full; the dialog's list is compared with them
    // by position.
    QStringList all;
    {
        // The block destroys this query before the dialog opens, so the test's own cursor cannot
        // disturb the transaction counts below.
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec("SELECT SAL_DATE, MAN_CODE, CLASS_NO, SAL_NO, MCH_NO FROM LOC_MAIN GROUP BY SAL_DATE, "
                           "SAL_NO, CLASS_NO, MAN_CODE, MCH_NO ORDER BY SAL_DATE, SAL_NO, CLASS_NO, MAN_CODE, MCH_NO"));
        while (q.next())
            all << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString()}
                       .join('|');
    }
    ASSERT_GT(all.size(), 250);
    auto w = dialog();
    // Joins the fields in the column order used for all (date, cashier, class, number, register),
    // so the strings compare directly.
    const auto fields = [&] {
        return QStringList{w->ED_Sal_Date->text(), w->ED_Man_Code->text(), w->Ed_Class_No->text(),
                           w->ED_SAL_NO->text(), w->Ed_Mch_No->text()}
            .join('|');
    };
    // Row numbers count from the first row held, and a page read in front shifts them. Callers
    // therefore ask for the current row again after each key.
    const auto shown = [&](int r) {
        const QSqlRecord s = w->Q_Main->record(r);
        return QStringList{s.value("SAL_DATE").toString(), s.value("MAN_CODE").toString(),
                           s.value("CLASS_NO").toString(), s.value("SAL_NO").toString(), s.value("MCH_NO").toString()}
            .join('|');
    };
    // Fewer rows than were inserted proves that opening did not read the whole table.
    EXPECT_LT(w->Q_Main->rowCount(), 250);
    EXPECT_EQ(shown(w->wwDBGridEx3->currentIndex().row()), all.last());
    EXPECT_EQ(transactionsHeld(), 0);
    // Each Up copies the row it leaves, the page before read as the first row held is reached.
    for (qsizetype k = all.size() - 1; k > 0; --k) {
        // With k at the last index, the fields must take the last row while the cursor goes to the
        // one before. The loop ends at k = 1 with the cursor on row 0, which is never copied
        // because it is never left.
        QTest::keyClick(w->wwDBGridEx3, Qt::Key_Up);
        ASSERT_EQ(fields(), all[k]) << "key " << all.size() - k;
        ASSERT_EQ(shown(w->wwDBGridEx3->currentIndex().row()), all[k - 1]) << "key " << all.size() - k;
    }
    QStringList held;
    for (int r = 0; r < w->Q_Main->rowCount(); ++r)
        held << shown(r);
    // Comparing the whole list finds a row lost or doubled where two pages meet, which the cursor
    // steps alone could miss.
    EXPECT_EQ(held, all);
    EXPECT_FALSE(w->Q_Main->canFetchBefore());
    EXPECT_EQ(transactionsHeld(), 0);
}

TEST_F(PrnShetTest, F1StartsTheInvoicePrintCompanionWithDateSaleNumberAndItsName)
{
    // (answer, running, missing, failing) -> started, message
    struct Case {
        // Answer 1 confirms the question and 2 declines it.
        int answer;
        bool running, missing, failing;
        bool started;
        // Null means that the question is the only dialog shown.
        const char* message;
    } cases[] = {
        {1, false, false, false, true, nullptr},
        {2, false, false, false, false, nullptr},
        {1, true, false, false, false, nullptr},
        {1, false, true, false, false, "補印程式 PosInvPrint 不存在."},
        {1, false, false, true, false, "補印程式 PosInvPrint 無法啟動."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "answer " << c.answer << " running " << c.running << " missing "
                                        << c.missing << " failing " << c.failing);
        fake = ArgvCompanions();
        if (c.running)
            fake.running << "TFInvPrint";
        if (c.missing)
            fake.missing << "PosInvPrint";
        if (c.failing)
            fake.failing << "PosInvPrint";
        dlg.shown.clear();
        dlg.conAnswers = {c.answer};
        // Removed so that a message found in the log below was written by this case.
        QFile::remove(file("ErrMessage.TXT"));
        auto w = dialog();
        QTest::keyClick(w->ED_Sal_Date, Qt::Key_F1);
        // The question is expected even when the companion is running or missing, so those checks
        // must come after the confirmation.
        ASSERT_GE(dlg.shown.size(), 1);
        EXPECT_EQ(dlg.shown[0].kind, "Con_Form");
        EXPECT_EQ(dlg.shown[0].text, "\r\n是否確定<>補印<> !!");
        if (c.started) {
            // The program's name appears twice: once as the file to start and again as the last
            // argument.
            EXPECT_EQ(fake.started, QList<QStringList>({{"PosInvPrint", ReportSales::Day1, "000100005", "PosInvPrint"}}));
        } else {
            EXPECT_TRUE(fake.started.isEmpty());
        }
        if (c.message) {
            ASSERT_EQ(dlg.shown.size(), 2);
            EXPECT_EQ(dlg.shown[1].kind, "Sys");
            EXPECT_EQ(dlg.shown[1].text, QString::fromUtf8(c.message));
            EXPECT_TRUE(readFile("ErrMessage.TXT").contains(c.message));
        } else {
            EXPECT_EQ(dlg.shown.size(), 1);
        }
        EXPECT_TRUE(w->isVisible());
    }
}

TEST_F(PrnShetTest, AFakeCompanionProgramReceivesTheArgumentsOneByOne)
{
    setCompanions(nullptr);  // the real layer: a program file of the program folder
    // The script writes a temporary file and renames it, so argv.txt appears only when complete;
    // the loop below waits for its existence and nothing more.
    writeFile("PosInvPrint", "#!/bin/sh\nprintf '%s\\n' \"$@\" > argv.tmp && mv argv.tmp argv.txt\n");
    QFile::setPermissions(file("PosInvPrint"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto w = dialog();
    w->ED_SAL_NO->setText("0001 0005");  // a blank stays inside its argument
    QTest::keyClick(w->ED_Sal_Date, Qt::Key_F1);
    QDeadlineTimer deadline(10000);
    // qWait keeps the event loop running while the script works. After ten seconds the loop gives
    // up and the comparison fails instead of hanging.
    while (!QFile::exists(file("argv.txt")) && !deadline.hasExpired())
        QTest::qWait(20);
    EXPECT_EQ(readFile("argv.txt"), (ReportSales::Day1 + "\n0001 0005\nPosInvPrint\n").toUtf8());
}

TEST_F(PrnShetTest, F2WritesTheFourHandOffKeysKeepingTheOthersAndStartsTheThreePartCompanion)
{
    // SAL_NO holds an old value that must be replaced, while COPIES and the other section must
    // survive the write.
    writeFile("FormTeskel.ini", "[set]\r\nSAL_NO=00099\r\nCOPIES=3\r\n[other]\r\nMODE=A\r\n");
    Inv_Kind = 3;
    LQ_Printer = QStringLiteral("LQ 690");
    auto w = dialog();
    QTest::keyClick(w->ED_Sal_Date, Qt::Key_F2);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, "\r\n是否確定<>三聯發票補印<> !!");
    // No arguments here: this companion gets its data through the ini file alone.
    EXPECT_EQ(fake.started, QList<QStringList>({{"PosInvPrintLQ"}}));
    PlainIni ini(file("FormTeskel.ini"));
    EXPECT_EQ(ini.value("set", "SAL_DATE"), ReportSales::Day1);
    EXPECT_EQ(ini.value("set", "MCH_NO"), "0001");
    // The register part is cut off: 000100005 is handed over as MCH_NO 0001 and SAL_NO 00005.
    EXPECT_EQ(ini.value("set", "SAL_NO"), "00005");
    EXPECT_EQ(ini.value("set", "Prn_NameBox"), "LQ 690");
    EXPECT_EQ(ini.value("set", "COPIES"), "3");
    EXPECT_EQ(ini.value("other", "MODE"), "A");
}

TEST_F(PrnShetTest, F2DoesNothingWhenDeclinedRunningOrOnAnotherPrinterKind)
{
    struct Case {
        int invKind, answer;
        // Each case differs from the working combination (kind 3, answer 1, not running) in one
        // value, so each condition is tested alone.
        bool running;
    } cases[] = {{0, 1, false}, {2, 1, false}, {3, 2, false}, {3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.invKind << " answer " << c.answer << " running " << c.running);
        fake = ArgvCompanions();
        if (c.running)
            fake.running << "TFInvPrintLQ";
        Inv_Kind = c.invKind;
        dlg.shown.clear();
        dlg.conAnswers = {c.answer};
        auto w = dialog();
        QTest::keyClick(w->ED_Sal_Date, Qt::Key_F2);
        EXPECT_EQ(dlg.texts(), QStringList({"\r\n是否確定<>三聯發票補印<> !!"}));  // asked, nothing else
        EXPECT_TRUE(fake.started.isEmpty());
        // The hand-off file must not be written before the conditions are checked, or a refused
        // print would leave its data behind.
        EXPECT_FALSE(QFile::exists(file("FormTeskel.ini")));
    }
}

TEST_F(PrnShetTest, ZeroEndsTheDialogOnlyOutsideItsFieldsAndF6AndTheButtonEndIt)
{
    auto w = dialog();
    w->ED_SAL_NO->clear();
    w->ED_SAL_NO->setFocus();
    // The typed number contains zeros, which must arrive as text while the field has the focus.
    QTest::keyClicks(w->ED_SAL_NO, "000100010");
    EXPECT_EQ(w->ED_SAL_NO->text(), "000100010");
    EXPECT_TRUE(w->isVisible());
    w->wwDBGridEx3->setFocus();
    QTest::keyClick(w->wwDBGridEx3, '0');
    EXPECT_FALSE(w->isVisible());

    // The assignment builds the new dialog first and then destroys the closed one.
    w = dialog();
    QTest::keyClick(w->ED_Sal_Date, Qt::Key_F6);
    EXPECT_FALSE(w->isVisible());
    w = dialog();
    // The button is found by its object name; if that changes, findChild returns null and this
    // line crashes.
    w->findChild<QPushButton*>("fcImageBtn20")->click();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PrnShetTest, ReportWindowF1OpensTheDialog)
{
    TFDayClassA report;
    report.show();
    QString opened;
    // Registered before the key is sent, because a modal dialog holds up keyClick until it closes;
    // the F6 sent from here ends it.
    whenModal([&](QWidget* m) {
        opened = QString::fromLatin1(m->metaObject()->className());
        QTest::keyClick(m, Qt::Key_F6);
    });
    QTest::keyClick(report.wwDBGridEx3, Qt::Key_F1);
    EXPECT_EQ(opened, "TFPrn_Shet");
}

TEST_F(PrnShetTest, DialogPicture)
{
    auto w = dialog();
    w->Ed_Class_No->setText("1");
    w->ED_Man_Code->setText("001");
    QApplication::processEvents();
    const QPixmap p = w->grab();
    // A grabbed pixmap is measured in device pixels, so this size holds at a scale factor of 1; at
    // 2 it would be 1280 by 840.
    EXPECT_EQ(p.size(), QSize(640, 420));
    // Names the file to save the picture to; when unset, only the size is checked.
    const QByteArray out = qgetenv("POS_REPRINT_DIALOG_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(p.save(QString::fromLocal8Bit(out)));
    }
}

}  // namespace
