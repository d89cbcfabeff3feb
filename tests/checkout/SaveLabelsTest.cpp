// Sales saved one after another while the label printer does not answer: each gets its own
// drawer kick and its own labels, kept for the recovery in sale order and printed in that
// order once the printer is back.
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/FakeLabelPrinter.h"

namespace {

const QByteArray kKick("\x1b\x70\x00\x28\x0a", 5);
const char* const kCloseChildVar = "POS_TEST_LABEL_CLOSE_CHILD";
const QStringList kNames{QStringLiteral("品一"), QStringLiteral("品二"), QStringLiteral("品三")};

class SaveLabels : public CheckoutFixture {
protected:
    void SetUp() override {
        CheckoutFixture::SetUp();
        pty = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(pty->ok());
        printer.attach(*pty);
        StationSettings::setValue("Ports/COM2", pty->a());
        StationSettings::setValue("Printers/KICK", "file:kick.bin");
        param("P05", "KICK");
        savedPort = Tag_Port;
        savedDelay = Tag_Delay;
        Tag_Port = "2";
        Tag_Delay = "10";
        ASSERT_TRUE(w->openPortWarn(w->TSC_225Com, 2));
        for (int k = 0; k < 3; ++k)
            exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES (?, 'x', ?)",
                 {QStringLiteral("S%1").arg(k + 1), kNames.at(k)});
    }
    void TearDown() override {
        Tag_Port = savedPort;
        Tag_Delay = savedDelay;
        CheckoutFixture::TearDown();
        pty.reset();
    }
    // Sale k (1 to 3): sequence 0000k, one line of product Sk with two cups, no invoice.
    void save(int k) {
        SaleSnapshot s = sampleSale(1);
        s.Edit2 = QStringLiteral("%1").arg(k, 5, 10, QChar('0'));
        s.Edit3 = "N";
        s.lines[0].set("Pdc_No", QStringLiteral("S%1").arg(k));
        s.lines[0].set("Prn_Qty", "2");
        fill(s);
        ASSERT_TRUE(FPOS_Rcv->Save_Sale(false)) << qPrintable(dlg.texts().join(" | "));
    }
    // Where each sale's product line stands in the bytes, in sale order; -1 when missing.
    static QList<qsizetype> positions(const QByteArray& bytes) {
        QList<qsizetype> at;
        for (const QString& n : kNames) {
            const QByteArray line = Text950::encode(n + QStringLiteral("$150"));
            at << (bytes.count(line) == 2 ? bytes.indexOf(line) : -1);
        }
        return at;
    }

    std::unique_ptr<PtyPair> pty;
    FakeLabelPrinter printer;
    QString savedPort, savedDelay;
};

}  // namespace

TEST_F(SaveLabels, ThreeSalesSavedWhileTheLabelPrinterIsSilentKeepTheirKicksAndLabelsInOrder) {
    // The print choice is a window of its own: the label timer runs while it is open.
    bool nested = false;
    TFPos_Shet::Shet_ShowModal = [&](QDialog*) {
        if (nested) (void)QTest::qWaitFor([&] { return !w->Timer_Cash->isActive(); }, 1000);
        return 0;
    };
    // The second and third sales are saved while the first sale's label job waits for the
    // printer's answer.
    printer.onQuery = [&] {
        if (printer.queries != 1) return;
        QTimer::singleShot(0, w, [&] {
            nested = true;
            save(2);
            save(3);
            nested = false;
        });
    };
    save(1);
    const QString bk = QStringLiteral("Prn_BK.TXT");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return readFile(bk).count("PRINT 1,1") >= 6 && !w->Timer_Cash->isActive(); }, 15000))
        << readFile(bk).count("PRINT 1,1");
    ASSERT_GE(printer.queries, 1);
    EXPECT_EQ(readFile("kick.bin"), kKick + kKick + kKick);
    const QList<qsizetype> filed = positions(readFile(bk));
    EXPECT_TRUE(filed[0] >= 0 && filed[0] < filed[1] && filed[1] < filed[2])
        << filed[0] << " " << filed[1] << " " << filed[2];
    EXPECT_EQ(readFile(bk).count("PRINT 1,1"), 6);
    EXPECT_TRUE(w->Timer_Prn_Err->isActive());

    // The printer is back: the recovery prints the three sales in the order they were saved.
    printer.answer = 0x00;
    printer.received.clear();
    w->Timer_Prn_Err->stop();
    w->Timer_Prn_ErrTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.received.endsWith("FEED 180\r"); }, 3000));
    const QList<qsizetype> printed = positions(printer.received);
    EXPECT_TRUE(printed[0] >= 0 && printed[0] < printed[1] && printed[1] < printed[2])
        << printed[0] << " " << printed[1] << " " << printed[2];
    EXPECT_FALSE(QFile::exists(file(bk)));
    EXPECT_EQ(readFile("kick.bin"), kKick + kKick + kKick);
}

namespace {

// Runs only as the child of SaveLabels.ClosingWhileALabelJobWaitsFilesItsLabelsForTheNextStart.
class SaveLabelsChild : public SaveLabels {
protected:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty(kCloseChildVar))
            GTEST_SKIP() << "run by SaveLabels.ClosingWhileALabelJobWaitsFilesItsLabelsForTheNextStart";
        m_run = true;
        SaveLabels::SetUp();
    }
    void TearDown() override {
        if (m_run) SaveLabels::TearDown();
    }

private:
    bool m_run = false;
};

}  // namespace

// The child: two sales saved while the label printer is silent, the close confirmed while the
// first sale's job waits for the printer's answer. What the close filed is copied to the
// folder the parent named.
TEST_F(SaveLabelsChild, ClosesWhileALabelJobWaits) {
    Tag_Delay = "30";
    const QString bk = QStringLiteral("Prn_BK.TXT");
    printer.onQuery = [&] {
        if (printer.queries == 3) QTimer::singleShot(0, w, [this] { w->close(); });
    };
    save(1);
    save(2);
    const qsizetype shownAtSave = dlg.shown.size();
    QPointer<TFPos_Shet> screen(w);
    QByteArray filedWhenFreed;
    bool dbOpenWhenFreed = true;
    QObject::connect(w, &QObject::destroyed, [&] {
        filedWhenFreed = readFile(bk);
        dbOpenWhenFreed = DM->Database1().isOpen();
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 20000)) << printer.queries;
    w = nullptr;
    EXPECT_EQ(FPos_Shet, nullptr);
    // The job ended at its next look; both sales' labels were filed, in sale order, before the
    // station closed and the window went.
    EXPECT_LE(printer.queries, 4);
    EXPECT_EQ(filedWhenFreed.count("PRINT 1,1"), 4);
    const QList<qsizetype> filed = positions(filedWhenFreed);
    EXPECT_TRUE(filed[0] >= 0 && filed[0] < filed[1] && filed[2] == -1)
        << filed[0] << " " << filed[1] << " " << filed[2];
    EXPECT_FALSE(dbOpenWhenFreed);
    EXPECT_FALSE(printer.received.contains("CLS"));
    QStringList after;
    for (qsizetype i = shownAtSave; i < dlg.shown.size(); ++i) after << dlg.shown[i].text;
    EXPECT_EQ(after, QStringList{QStringLiteral("\r\n是否結束<>收銀作業0<> !!")});
    const QString out = QDir(qEnvironmentVariable(kCloseChildVar)).filePath(bk);
    ASSERT_TRUE(QFile::copy(file(bk), out));
}

// Closing the station while a label job waits on a silent label printer. The window used to be
// freed under the job (a crash), so the close runs in a child process; this station then
// starts with the file the close left and prints those labels before its own.
TEST_F(SaveLabels, ClosingWhileALabelJobWaitsFilesItsLabelsForTheNextStart) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kCloseChildVar, out.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SaveLabelsChild.ClosesWhileALabelJobWaits"});
    ASSERT_TRUE(child.waitForStarted(5000));
    const bool ended = child.waitForFinished(120000);
    if (!ended) {
        child.kill();
        child.waitForFinished(5000);
    }
    const QString log = QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << qPrintable(log);
    ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << qPrintable(log);
    ASSERT_EQ(child.exitCode(), 0) << qPrintable(log);
    ASSERT_TRUE(log.contains("[  PASSED  ] 1 test")) << qPrintable(log);

    // The next start: the printer answers, and the first job sends the filed labels first.
    const QString bk = QStringLiteral("Prn_BK.TXT");
    ASSERT_TRUE(QFile::copy(QDir(out.path()).filePath(bk), file(bk)));
    printer.answer = 0x00;
    save(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.received.endsWith("\rFEED 180\r"); }, 5000))
        << printer.received.size();
    const QList<qsizetype> printed = positions(printer.received);
    EXPECT_TRUE(printed[0] >= 0 && printed[0] < printed[1] && printed[1] < printed[2])
        << printed[0] << " " << printed[1] << " " << printed[2];
    EXPECT_EQ(printer.received.count("PRINT 1,1\r"), 6);
    EXPECT_FALSE(QFile::exists(file(bk)));
}

namespace {

struct FullDisk {
    const char* name;
    const char* refused;  // the owed labels' row writes the disk refuses at the first sale's label job
    int sentBefore;       // labels of the first sale out before the disk is back
};
void PrintTo(const FullDisk& c, std::ostream* os) { *os << c.name; }
const FullDisk kFullDisks[] = {
    // Its labels wait: out once with the next sale's job, the first sale's before the second's.
    {"EveryWrite", "UPDATE DELETE", 0},
    // Sent, their row left: never sent again, the row goes at the next job.
    {"TheRemoval", "DELETE", 2},
};

class SaveLabelsFullDisk : public SaveLabels, public ::testing::WithParamInterface<FullDisk> {
protected:
    static QVariant one(const QString& sql) {
        QSqlQuery q(DM->Tmp_Database());
        return q.exec(sql) && q.next() ? q.value(0) : QVariant();
    }
    void jobsDone() {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer_Cash->isActive(); }, 5000));
    }
};

}  // namespace

// A sale's cup labels on a label printer that answers while the scratch disk refuses the writes
// of its owed labels' row, then the disk back and the next sale saved: every label of both sales
// comes out once and no row is left for a start to send again.
TEST_P(SaveLabelsFullDisk, LabelsOfARefusedRowComeOutOnce) {
    printer.answer = 0x00;
    TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
    save(1);
    ASSERT_EQ(one("SELECT COUNT(*) FROM Label_Due").toInt(), 1);
    QSqlQuery q(DM->Tmp_Database());
    for (const QString& op : QString::fromLatin1(GetParam().refused).split(' '))
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TRIGGER full_%1 BEFORE %1 ON Label_Due "
                                          "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END").arg(op)));
    w->Timer_Cash->stop();
    w->Timer_CashTimer();
    jobsDone();
    (void)QTest::qWaitFor([&] { return printer.received.count("PRINT 1,1") >= GetParam().sentBefore; }, 5000);
    EXPECT_EQ(int(printer.received.count("PRINT 1,1")), GetParam().sentBefore);
    EXPECT_EQ(one("SELECT COUNT(*) FROM Label_Due").toInt(), 1);

    for (const QString& op : QString::fromLatin1(GetParam().refused).split(' '))
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TRIGGER full_%1").arg(op)));
    save(2);
    w->Timer_Cash->stop();
    w->Timer_CashTimer();
    jobsDone();
    ASSERT_TRUE(QTest::qWaitFor([&] { return printer.received.count("PRINT 1,1") >= 4; }, 5000));
    EXPECT_EQ(int(printer.received.count("PRINT 1,1")), 4) << printer.received.toStdString();
    const QList<qsizetype> at = positions(printer.received);
    EXPECT_TRUE(at[0] >= 0 && at[0] < at[1]) << at[0] << " " << at[1];
    EXPECT_EQ(one("SELECT COUNT(*) FROM Label_Due").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(Refusals, SaveLabelsFullDisk, ::testing::ValuesIn(kFullDisks),
                         [](const auto& i) { return std::string(i.param.name); });
