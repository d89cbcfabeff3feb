// The card-terminal window against a fake terminal on a pseudo-terminal pair: the exact request
// bytes on the wire, the answers, the status line, the trace, the results and the closing ACKs.
// With POS_DOCS_SCREENSHOTS=<dir> the window is saved there as a picture while it waits.
#include "checkout/EDC_PG.h"
#include "core/Globals.h"
#include "platform/StationSettings.h"
#include "tests/support/PtyPair.h"
#include "tests/support/StationFixture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSerialPort>
#include <QTest>

namespace {

// A layout-2 or layout-1/3 reply (counted from the STX) with a card number and a response code.
QByteArray replyOf(int layout, int length, const QByteArray& code)
{
    QByteArray data(length - 1, ' ');
    auto put = [&](int pos, const QByteArray& v) {
        if (pos - 1 + v.size() <= data.size())
            data.replace(pos - 1, v.size(), v);
    };
    const bool two = layout == 2;
    put(two ? 9 : 1, "01");
    put(two ? 20 : 11, "4311950012345678");
    put(two ? 39 : 30, "2812");
    put(two ? 43 : 34, "       25000");
    put(two ? 67 : 58, "AP1234");
    put(two ? 77 : 79, code);
    return QByteArray(1, edc::STX) + data;
}

class EdcWindow : public StationFixture {
protected:
    // Reads at least n bytes from the terminal's end while the window runs, within the limit.
    QByteArray readTerminal(PtyPair& pty, int n, int ms = 4000)
    {
        QByteArray got;
        const QDeadlineTimer deadline(ms);
        while (got.size() < n && !deadline.hasExpired()) {
            got += pty.readB(n - got.size(), 30);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return got;
    }
    // Runs the window until it closed; each round moves the station clock by `secs`.
    bool runToEnd(TFrmEDC& w, int secs = 0, int rounds = 400)
    {
        for (int i = 0; i < rounds && w.isVisible(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QTest::qWait(10);
            if (secs)
                clock.advanceSecs(secs);
        }
        return !w.isVisible();
    }
    bool waitTrace(TFrmEDC& w, const QString& text, int ms = 4000)
    {
        const QDeadlineTimer deadline(ms);
        while (!w.Memo1->toPlainText().contains(text) && !deadline.hasExpired())
            QTest::qWait(10);
        return w.Memo1->toPlainText().contains(text);
    }
};

TEST_F(EdcWindow, ExchangesOverTheSerialPort)
{
    struct Case {
        const char* name;
        int layout;
        QByteArray ack;    // empty: silence
        QByteArray reply;  // empty: none
        QString status;
    };
    const QByteArray ack(1, edc::ACK);
    const Case cases[] = {
        {"approval", 2, ack, replyOf(2, 256, "0000"), "EDC連線OK,交易完成"},
        {"NAK", 1, QByteArray(1, edc::NAK), {}, "EDC連線失敗(NAK)"},
        {"another first byte", 3, "X", {}, "EDC連線失敗(Error.1)"},
        {"silence", 2, {}, {}, "EDC連線失敗(Timeout.1)"},
        {"145 characters, short packet", 1, ack, replyOf(1, 145, "0000"), "EDC交易失敗(EDC回傳值不足147)"},
        {"146 characters", 3, ack, replyOf(3, 146, "0000"), "EDC連線OK,交易完成"},
        {"code 0003", 1, ack, replyOf(1, 147, "0003"), "EDC_交易逾時(Timeout)"},
    };
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM2", pty.a());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EDC_Com_No = 2;
        EDC_Bank_No = c.layout;
        TFrmEDC w(QStringLiteral("250"), QStringLiteral("AB12345678"));
        EXPECT_EQ(w.Memo1->toPlainText(), "COM Port 開啟成功");
        EXPECT_EQ(w.CommPortDriver1->dataBits(), c.layout == 2 ? QSerialPort::Data8 : QSerialPort::Data7);
        EXPECT_EQ(w.CommPortDriver1->parity(), c.layout == 2 ? QSerialPort::NoParity : QSerialPort::EvenParity);
        EXPECT_EQ(w.CommPortDriver1->baudRate(), 9600);
        w.show();
        const QByteArray expected =
            edc::frame(edc::encode(c.layout, edc::saleRequest(250, "AB12345678", clock.now())));
        // Timer1 starts the exchange a second after creation.
        const QByteArray request = readTerminal(pty, expected.size());
        EXPECT_EQ(request, expected);
        EXPECT_EQ(w.Ed_Temp->text(), edc::layoutCaption(c.layout));
        // The window while it waits for the terminal's acknowledgement (the picture in docs/).
        if (const QByteArray dir = qgetenv("POS_DOCS_SCREENSHOTS"); !dir.isEmpty() && c.layout == 2 && !c.reply.isEmpty()) {
            EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/card-terminal-window.png"));
        }
        if (!c.ack.isEmpty()) {
            ASSERT_TRUE(pty.writeB(c.ack));
        }
        if (!c.reply.isEmpty()) {
            ASSERT_TRUE(waitTrace(w, "Read_ReplyCode=1"));
            ASSERT_TRUE(pty.writeB(c.reply));
        }
        ASSERT_TRUE(runToEnd(w, c.ack.isEmpty() ? 1 : 0));
        EXPECT_EQ(w.Label1->text(), c.status);
        EXPECT_EQ(readTerminal(pty, 2, 1000), QByteArray(2, edc::ACK));
        EXPECT_EQ(eECR_Response_Code == "0000", c.status == "EDC連線OK,交易完成");
        EXPECT_FALSE(w.Memo1->toPlainText().contains("4311950012345678"));
        if (eECR_Response_Code == "0000") {
            EXPECT_EQ(eCard_No.trimmed(), "4311950012345678");
            EXPECT_EQ(eTrans_Amount, "250");
            EXPECT_TRUE(w.Memo1->toPlainText().contains("sCreditNo=************5678"));
        }
    }
    // The approvals are on record without the full card number.
    QFile log(file("ErrMessage.TXT"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(logged.contains("************5678"));
    EXPECT_FALSE(logged.contains("4311950012345678"));
}

TEST_F(EdcWindow, AByteBeforeTheRequestIsNotTheAnswer)
{
    // The terminal sends a stray NAK as soon as the port is open, then acknowledges and
    // approves the request: the payment is approved.
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM2", pty.a());
    EDC_Com_No = 2;
    EDC_Bank_No = 2;
    TFrmEDC w(QStringLiteral("250"), QStringLiteral("AB12345678"));
    w.show();
    ASSERT_TRUE(pty.writeB(QByteArray(1, edc::NAK)));
    const QByteArray expected = edc::frame(edc::encode(2, edc::saleRequest(250, "AB12345678", clock.now())));
    ASSERT_EQ(readTerminal(pty, expected.size()), expected);
    ASSERT_TRUE(pty.writeB(QByteArray(1, edc::ACK)));
    ASSERT_TRUE(waitTrace(w, "Read_ReplyCode=1"));
    ASSERT_TRUE(pty.writeB(replyOf(2, 256, "0000")));
    ASSERT_TRUE(runToEnd(w));
    EXPECT_EQ(w.Label1->text(), "EDC連線OK,交易完成");
    EXPECT_EQ(eECR_Response_Code, "0000");
}

TEST_F(EdcWindow, PortSevenOpensComOneAndLayoutFourSendsNothing)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM1", pty.a());
    EXPECT_EQ(TFrmEDC::portNumber(7), 1);
    EXPECT_EQ(TFrmEDC::portNumber(6), 6);
    EDC_Com_No = 7;
    EDC_Bank_No = 4;
    eECR_Response_Code = QStringLiteral("0000");
    TFrmEDC w(QStringLiteral("250"), QString());
    EXPECT_EQ(w.Memo1->toPlainText(), "COM Port 開啟成功");
    w.show();
    ASSERT_TRUE(runToEnd(w));
    EXPECT_TRUE(readTerminal(pty, 1, 300).isEmpty());
    EXPECT_TRUE(eECR_Response_Code.isEmpty());
}

}  // namespace
