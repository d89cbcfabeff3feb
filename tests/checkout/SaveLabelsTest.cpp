// Sales saved one after another while the label printer does not answer: each gets its own
// drawer kick and its own labels, kept for the recovery in sale order and printed in that
// order once the printer is back.
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QSerialPort>
#include <QTest>
#include <QTimer>

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/FakeLabelPrinter.h"

namespace {

const QByteArray kKick("\x1b\x70\x00\x28\x0a", 5);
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
