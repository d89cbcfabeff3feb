/*
 * Checks raw printing from Prn_Raw to the bytes that arrive. A printer name leads to a file set
 * under Printers, to a spooler queue, or to an exception whose message is the text for the
 * cashier; Prn_Raw_Report turns that exception into a message box, a log entry and a false result.
 * The test with a socket printer needs the tests' own spooler and is skipped without it.
 */
#include "core/RawPrint.h"
#include "platform/RawPrinter.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "tests/core/RawPrintFolder.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestSpooler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <unistd.h>

namespace {

// Stands in for the spooler in the name look-up: it lists the names it is given, and accepts a job
// without printing it.
struct ListedPrinters : IRawSpooler {
    QStringList names;
    QString defaultPrinter() override { return {}; }
    QStringList printers() override { return names; }
    Status printRaw(const QString&, const QString&, const QByteArray&, QString*) override { return Status::Ok; }
};

// Holds zero bytes, a form feed and bytes above 0x7F, which text handling would cut or change.
// Both lengths are given because a plain string would end at the first zero byte.
const QByteArray kJob = QByteArray("\x1b@\x1b!\x00", 5) + Text950::encode(QStringLiteral("總  計:     135\n"))
                        + QByteArray("\x1bp\x00\x28\x0a\x0c\xff\x80", 8);

}  // namespace

using RawPrintTest = RawPrintFolder;

TEST_F(RawPrintTest, FilePrinterGetsEveryJobByteForByte)
{
    StationSettings::setValue("Printers/Bill", "file:bill.prn");
    StationSettings::setValue("Spooler/DefaultPrinter", "Bill");
    Prn_Raw("Bill", "123", kJob);
    Prn_Raw("", "123", QByteArray("\x1bp\x00\x28\x0a", 5));  // the default printer
    // Jobs follow each other in the file with nothing put between them.
    EXPECT_EQ(readFile("bill.prn"), kJob + QByteArray("\x1bp\x00\x28\x0a", 5));
    EXPECT_EQ(Get_DefPrinter(), "Bill");
    EXPECT_EQ(Find_PrnIndex("Bill"), "0");
}

TEST_F(RawPrintTest, AJobTheDiskRefusesLeavesNothingInTheFilePrinter)
{
    StationSettings::setValue("Printers/Bill", "file:bill.prn");
    Prn_Raw("Bill", "123", kJob);
    {
        // Room for ten more bytes: the second job does not fit.
        FileSizeLimit tenBytes(rlim_t(kJob.size() + 10));
        // If the ten bytes that fit stayed behind, the next job would be printed after a torn
        // piece of this one.
        EXPECT_THROW(Prn_Raw("Bill", "124", kJob), ERAWPrintError);
    }
    EXPECT_EQ(readFile("bill.prn"), kJob);
    Prn_Raw("Bill", "124", kJob);
    EXPECT_EQ(readFile("bill.prn"), kJob + kJob);

    // A device takes the job as sent.
    StationSettings::setValue("Printers/Null", "file:/dev/null");
    EXPECT_NO_THROW(Prn_Raw("Null", "125", kJob));
}

TEST_F(RawPrintTest, ErrorsCarryTheCashiersTexts)
{
    struct Case {
        const char* printer;
        const char* defaultPrinter;
        bool printerNameError;
        QString message;
    };
    // An empty printer name means the default one, and the message then names that default,
    // "Gone". /dev/full can be opened but refuses what is written, so it gives the document error
    // and not the printer name error.
    const Case cases[] = {
        {"", "", true, QStringLiteral("無預設印表機.")},
        {"", "Gone", true, QStringLiteral("所選擇的 \"Gone\" 印表機無法使用.")},
        {"NoSuchPrinter", "", true, QStringLiteral("所選擇的 \"NoSuchPrinter\" 印表機無法使用.")},
        {"NoFolder", "", true, QStringLiteral("所選擇的 \"NoFolder\" 印表機無法使用.")},
        {"Full", "", false, QStringLiteral("列印 \"123\" 文件發生錯誤.")},
    };
    StationSettings::setValue("Printers/NoFolder", "file:missing/printer.prn");
    StationSettings::setValue("Printers/Full", "file:/dev/full");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printer);
        StationSettings::setValue("Spooler/DefaultPrinter", c.defaultPrinter);
        try {
            Prn_Raw(c.printer, "123", kJob);
            ADD_FAILURE() << "no error raised";
        } catch (const ERAWPrintErrorPrinterName& e) {
            // The flag checks which of the two exception types was thrown, not just the text.
            EXPECT_TRUE(c.printerNameError);
            EXPECT_EQ(e.message(), c.message);
        } catch (const ERAWPrintError& e) {
            EXPECT_FALSE(c.printerNameError);
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_FALSE(QFile::exists(file("missing")));
}

TEST_F(RawPrintTest, ReportedPrintTellsTheCashierLogsAndReturns)
{
    StationSettings::setValue("Printers/Bill", "file:bill.prn");
    EXPECT_TRUE(Prn_Raw_Report("Bill", "123", kJob));
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_FALSE(QFile::exists(file("ErrMessage.TXT")));

    // "Drawer" has no setting, and the fixture points the spooler at a socket that does not exist,
    // so the name cannot be found.
    EXPECT_FALSE(Prn_Raw_Report("Drawer", "123", kJob));
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Msg_Box");
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("所選擇的 \"Drawer\" 印表機無法使用."));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(QStringLiteral("所選擇的 \"Drawer\" 印表機無法使用.")));
}

TEST_F(RawPrintTest, FindPrnIndexComparesTrimmedNamesWithLetterCase)
{
    ListedPrinters list;
    list.names = {" Bill", "LQ 680", "Label ", "LQ 680"};
    // The list lives only as long as this test; the fixture's TearDown takes the pointer out
    // again.
    setRawSpooler(&list);
    // Names are trimmed on both sides, so "  LQ 680 " gives 1, the first of the two equal entries.
    // Letter case counts, and a name that is not found gives an empty text.
    const struct {
        const char* name;
        const char* index;
    } cases[] = {
        {"Bill", "0"}, {"  LQ 680 ", "1"}, {"Label", "2"}, {"lq 680", ""}, {"BILL", ""}, {"", ""}, {"Nope", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Find_PrnIndex(c.name), QString::fromLatin1(c.index)) << c.name;
}

TEST_F(RawPrintTest, SpoolerQueueSendsExactlyTheBytesToASocketPrinter)
{
    const QString sock = testSpoolerSocket();
    if (sock.isEmpty())
        GTEST_SKIP() << "the tests' print spooler is not running (scripts/test-services.d/cupsd.sh starts it)";
    useSpooler(sock);

    QTcpServer printer;
    // Port 0 lets the system choose a free port, and the process id in the queue name keeps runs
    // at the same time apart.
    ASSERT_TRUE(printer.listen(QHostAddress::LocalHost, 0));
    const QString queue = QStringLiteral("pos_raw_%1").arg(getpid());
    QString out;
    ASSERT_TRUE(lpadmin(sock, {"-p", queue, "-v", QStringLiteral("socket://127.0.0.1:%1").arg(printer.serverPort()), "-E"},
                        &out))
        << out.toStdString();

    EXPECT_EQ(Find_PrnIndex(QStringLiteral(" %1 ").arg(queue)).isEmpty(), false);
    EXPECT_NO_THROW(Prn_Raw(queue, "123", kJob));

    QByteArray received;
    QElapsedTimer t;
    t.start();
    QTcpSocket* conn = nullptr;
    // The timer is not restarted between the two loops, so connecting and receiving share the 30
    // seconds.
    while (!conn && t.elapsed() < 30000) {
        if (printer.waitForNewConnection(200))
            conn = printer.nextPendingConnection();
    }
    ASSERT_NE(conn, nullptr) << "the spooler never connected to the printer";
    while (t.elapsed() < 30000) {
        conn->waitForReadyRead(200);
        received += conn->readAll();
        // The closed connection marks the end of the job; the read after the loop collects bytes
        // that arrived just before the close.
        if (conn->state() != QAbstractSocket::ConnectedState)
            break;
    }
    received += conn->readAll();
    EXPECT_EQ(received, kJob);

    try {
        Prn_Raw(queue + "_missing", "123", kJob);
        ADD_FAILURE() << "an unknown queue printed";
    } catch (const ERAWPrintErrorPrinterName& e) {
        EXPECT_EQ(e.message(), QStringLiteral("所選擇的 \"%1_missing\" 印表機無法使用.").arg(queue));
    }
    // The queue lives in the spooler and would outlast the test.
    EXPECT_TRUE(lpadmin(sock, {"-x", queue}, &out)) << out.toStdString();
}
