// The drawer kick and the cup labels after a save, at the devices: the kick on a file printer,
// the labels on a pseudo-terminal whose far end is a fake label printer answering the status
// query with 00, 20, 01 or nothing; the recovery replays what a silent printer missed.
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/CupLabel.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/sale/ShetFixture.h"
#include "tests/support/FakeLabelPrinter.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSpooler.h"

#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSerialPort>
#include <QSqlQuery>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <optional>

#include <unistd.h>

namespace {

class ShetLabels : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        pty = std::make_unique<PtyPair>(home());
        ASSERT_TRUE(pty->ok());
        StationSettings::setValue("Ports/COM2", pty->a());
        StationSettings::setValue("Printers/KICK", "file:kick.bin");
        param("B15", "2");
        // Each of the 31 looks waits this long for the printer's answer: at 1 ms a loaded machine
        // can keep the pseudo-terminal's round trip past all of them and a not-ready printer
        // reads as a silent one.
        param("B16", "10");
        param("P05", "KICK");
        printer.attach(*pty);
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES ('P1', 'a', ?)", {QStringLiteral("紅茶")});
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES ('P2', 'b', ?)", {QStringLiteral("綠茶")});
    }
    void TearDown() override
    {
        Store_Name.clear();
        ShetFixture::TearDown();
        pty.reset();
    }
    void saleLine(const QString& ordNo, const QString& code, int labels, const QString& salNo = "00123")
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No, Prn_Qty, Sal_Qty, U_Price, Temp_No, "
                  "Taste, CALORIE_ADD) VALUES (?, '115/12/15', ?, ?, ?, ?, '55', ?, ?, '230')");
        for (const QVariant& v : QVariantList{ordNo, salNo, code, QString::number(labels), QString::number(labels),
                                              QStringLiteral("少冰"), QStringLiteral("半糖")})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    void copyForPrinting()
    {
        QString error;
        ASSERT_TRUE(ScratchTables::replaceWithCopy(DM->Tmp_Database(), "Pos_Data", "Pos_Data1", &error)) << qPrintable(error);
    }
    bool waitFor(const QByteArray& tail) { return QTest::qWaitFor([&] { return received.endsWith(tail); }, 3000); }
    QStringList boxes() const
    {
        QStringList out;
        for (const auto& s : dlg.shown)
            out << s.text;
        return out;
    }

    std::unique_ptr<PtyPair> pty;
    FakeLabelPrinter printer;
    std::optional<unsigned char>& answer = printer.answer;
    QByteArray& received = printer.received;
    int& queries = printer.queries;
};

QByteArray cr(const QList<QByteArray>& commands)
{
    QByteArray b;
    for (const QByteArray& c : commands)
        b += c + '\r';
    return b;
}

}  // namespace

TEST_F(ShetLabels, TheKickGoesToItsPrinterAndTheLabelsToAReadyPrinter)
{
    create();
    w->Timer_Open->stop();
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 20)));
    Store_Name = QStringLiteral("一號店");
    w->Edit1->setText("115/12/15");
    w->Edit2->setText("00123");  // the number the sale was stored under
    w->Take_Type->setText(QStringLiteral("內用"));
    saleLine("01", "P1", 2);
    // Keyed while the screen still showed the number a settle the disk refused had taken: the
    // cup still goes out under the sale's own pickup number.
    saleLine("02", "P2", 1, "00122");
    copyForPrinting();
    for (unsigned char ready : {0x00, 0x20}) {
        SCOPED_TRACE(int(ready));
        received.clear();
        answer = ready;
        QFile::remove(file("kick.bin"));
        w->Timer_Cash->start();
        w->Timer_CashTimer();
        EXPECT_FALSE(w->Timer_Cash->isActive());
        EXPECT_EQ(readFile("kick.bin"), QByteArray("\x1b\x70\x00\x28\x0a", 5));
        ASSERT_TRUE(waitFor("\rFEED 180\r"));
        EXPECT_TRUE(received.startsWith(cr(CupLabel::setup()) + "CLS\r"));
        EXPECT_EQ(received.count("PRINT 1,1\r"), 3);
        for (const char* n : {"3/1", "3/2", "3/3"})
            EXPECT_TRUE(received.contains(Text950::encode(QStringLiteral("12/15 10:20 %1牌號:0123").arg(n)))) << n;
        EXPECT_TRUE(received.contains(Text950::encode(QStringLiteral("\"一號店-內用\"\r"))));
        EXPECT_FALSE(w->Timer_Prn_Err->isActive());
        EXPECT_EQ(w->Memo1->toPlainText(), "P1\nP2");
    }
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join('|'));
    EXPECT_FALSE(QFile::exists(file("Prn_BK.TXT")));
}

TEST_F(ShetLabels, AFaultyOrSilentPrinterIsToldOnceAndItsLabelsAreReplayedOnceReady)
{
    create();
    w->Timer_Open->stop();
    saleLine("01", "P1", 2);
    saleLine("02", "P2", 1);
    copyForPrinting();
    struct Case {
        std::optional<unsigned char> answer;
        QString box;
    } cases[] = {{0x01, QStringLiteral("標簽機....異常1")}, {std::nullopt, QStringLiteral("標簽機....異常999")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        dlg.shown.clear();
        received.clear();
        queries = 0;
        answer = c.answer;
        w->TAG_Prin(QStringLiteral("外帶"));
        EXPECT_EQ(boxes(), QStringList{c.box});
        ASSERT_TRUE(waitFor("\rFEED 180\r"));
        // Two lines, 31 looks each; nothing of the labels reached the port.
        EXPECT_EQ(queries, 62);
        EXPECT_FALSE(received.contains("CLS"));
        EXPECT_TRUE(w->Timer_Prn_Err->isActive());
    }
    // Both jobs are kept.
    EXPECT_EQ(readFile("Prn_BK.TXT").count("CLS\r\n"), 6);

    // The printer is back: the recovery sends both jobs between the set-up and the feed and
    // removes the file; the sale screen's fields are left alone.
    w->Ed_REASON->setText(QStringLiteral("改單"));
    received.clear();
    answer = 0x00;
    w->Timer_Prn_ErrTimer();
    ASSERT_TRUE(waitFor("\rFEED 180\r"));
    EXPECT_TRUE(received.startsWith(cr(CupLabel::setup()) + "CLS\r")) << received.left(300).toHex().toStdString();
    EXPECT_EQ(received.count("PRINT 1,1\r"), 6);
    EXPECT_FALSE(QFile::exists(file("Prn_BK.TXT")));
    EXPECT_FALSE(w->Timer_Prn_Err->isActive());
    EXPECT_EQ(w->Ed_REASON->text(), QStringLiteral("改單"));
}

TEST_F(ShetLabels, AFailedKickIsToldAndTheLabelsStillPrint)
{
    param("P05", "NO-SUCH-PRINTER");
    create();
    w->Timer_Open->stop();
    saleLine("01", "P1", 1);
    copyForPrinting();
    answer = 0x00;
    w->Timer_CashTimer();
    ASSERT_TRUE(waitFor("\rFEED 180\r"));
    EXPECT_EQ(received.count("PRINT 1,1\r"), 1) << received.toStdString() << qPrintable(boxes().join('|'));
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains("NO-SUCH-PRINTER")) << qPrintable(boxes().first());
    EXPECT_TRUE(readFile("ErrMessage.TXT").contains("NO-SUCH-PRINTER"));
}

TEST_F(ShetLabels, NoLabelsWithoutALabelPort)
{
    for (const char* port : {"0", "5"}) {
        param("B15", port);
        create();
        w->Timer_Open->stop();
        saleLine(QString::fromLatin1(port), "P1", 1);
        copyForPrinting();
        QFile::remove(file("kick.bin"));
        w->Timer_CashTimer();
        EXPECT_EQ(readFile("kick.bin"), QByteArray("\x1b\x70\x00\x28\x0a", 5));
        QTest::qWait(50);
        EXPECT_TRUE(received.isEmpty());
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
    }
}

TEST_F(ShetLabels, TheKickReachesASpoolerQueueOnALoopbackSocket)
{
    const QString sock = testSpoolerSocket();
    if (sock.isEmpty())
        GTEST_SKIP() << "the tests' print spooler is not running (scripts/test-services.d/cupsd.sh starts it)";
    SpoolerScope scope(sock);
    QTcpServer printer;
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    const QString queue = QStringLiteral("pos_kick_%1").arg(getpid());
    QString out;
    ASSERT_TRUE(lpadmin(sock, {"-p", queue, "-v", QStringLiteral("socket://127.0.0.1:%1").arg(printer.serverPort()), "-E"},
                        &out))
        << out.toStdString();
    param("B15", "0");
    param("P05", queue);
    create();
    w->Timer_Open->stop();
    w->Timer_CashTimer();
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join('|'));
    QByteArray got;
    QElapsedTimer t;
    t.start();
    QTcpSocket* conn = nullptr;
    while (!conn && t.elapsed() < 30000)
        if (printer.waitForNewConnection(200))
            conn = printer.nextPendingConnection();
    ASSERT_NE(conn, nullptr) << "the spooler never connected to the printer";
    while (t.elapsed() < 30000 && got.size() < 5) {
        conn->waitForReadyRead(200);
        got += conn->readAll();
        if (conn->state() != QAbstractSocket::ConnectedState)
            break;
    }
    got += conn->readAll();
    EXPECT_EQ(got, QByteArray("\x1b\x70\x00\x28\x0a", 5));
    EXPECT_TRUE(lpadmin(sock, {"-x", queue}, &out)) << out.toStdString();
}

// A silent printer and a disk that refuses the labels of two cups: the cashier is told, in one
// message after the fault's, which sale's labels were neither printed nor kept and where to
// print them again, and the log has it. The next sale prints its own label once.
TEST_F(ShetLabels, LabelsTheDiskRefusesAreToldWithWhereToReprintThemAndLogged)
{
    create();
    w->Timer_Open->stop();
    w->Edit6->setText("0001");
    w->Edit2->setText("00123");
    saleLine("01", "P1", 2);
    copyForPrinting();
    answer = std::nullopt;
    // Files may hold one database page: the station database still takes the header page its
    // engine writes at each transaction and the log a line, but the backup file, which already
    // holds that much (lines "END" only, skipped when the file is read), may not grow.
    const int page = 8192;
    writeFile("Prn_BK.TXT", QByteArray("END\r\n").repeated(page / 5) + QByteArray(page % 5, '\n'));
    {
        FileSizeLimit full(page);
        w->TAG_Prin(QStringLiteral("外帶"));
    }
    const QString bk = file("Prn_BK.TXT");
    ASSERT_EQ(boxes().size(), 2) << qPrintable(boxes().join('|'));
    EXPECT_EQ(boxes()[0], QStringLiteral("標簽機....異常999"));
    const QString lost = boxes()[1];
    EXPECT_TRUE(lost.startsWith(QStringLiteral("單號 000100123 的標簽 2 張未列印, 也無法存入備份檔 Prn_BK.TXT.\r"
                                               "磁碟有空間後: 標簽請由改單查詢的 補印 補印.\r\r原因: ") +
                                bk + ": "))
        << qPrintable(lost);
    EXPECT_TRUE(lost.endsWith(QStringLiteral("\r\r請按 [Enter] 鍵繼續.")));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT"))
                    .contains("label job 000100123: 2 labels neither printed nor filed: " + bk + ": "))
        << readFile("ErrMessage.TXT").toStdString();
    EXPECT_EQ(readFile("Prn_BK.TXT").count("PRINT"), 0);

    // The printer is back: the recovery prints none of them; the next sale prints its own.
    answer = 0x00;
    w->Timer_Prn_ErrTimer();
    EXPECT_FALSE(w->Timer_Prn_Err->isActive());
    QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
    saleLine("01", "P2", 1);
    copyForPrinting();
    w->TAG_Prin(QStringLiteral("外帶"));
    ASSERT_TRUE(waitFor("PRINT 1,1\rFEED 180\r"));
    EXPECT_EQ(received.count("PRINT 1,1\r"), 1);
    EXPECT_TRUE(received.contains(Text950::encode(QStringLiteral("綠茶$55"))));
    EXPECT_EQ(boxes().size(), 2) << qPrintable(boxes().join('|'));
}

// The close is confirmed while the recovery waits for the answer to its last look, after every
// filed label was sent: the recovery counts as done and the file goes with them.
TEST_F(ShetLabels, ACloseDuringTheRecoverysLastLookLeavesTheSentLabelsOutOfTheFile)
{
    create();
    w->Timer_Open->stop();
    saleLine("01", "P1", 2);
    copyForPrinting();
    answer = std::nullopt;
    w->TAG_Prin(QStringLiteral("外帶"));
    ASSERT_EQ(readFile("Prn_BK.TXT").count("PRINT 1,1"), 2);
    ASSERT_TRUE(waitFor("\rFEED 180\r"));

    received.clear();
    dlg.shown.clear();
    answer = 0x00;
    QPointer<TFPos_Shet> screen(w);
    printer.onQuery = [&] {
        if (received.endsWith("FEED 180\r") && screen)
            screen->close();
    };
    w->Timer_Prn_ErrTimer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.isNull(); }, 3000));
    w = nullptr;
    printer.onQuery = nullptr;
    // Each label printed once, and nothing is left for the next start's first job, which sends
    // what the file holds before its own.
    EXPECT_EQ(received.count("PRINT 1,1\r"), 2);
    EXPECT_FALSE(QFile::exists(file("Prn_BK.TXT")));
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("\r\n是否結束<>收銀作業0<> !!")});
}
