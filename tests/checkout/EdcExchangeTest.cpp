// The card-terminal exchange stepped by hand: bytes sent, packets answered, wait steps on a
// fake time, the status line, the results and the trace.
#include "checkout/EdcExchange.h"
#include "core/Globals.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kStart(QDate(2026, 12, 5), QTime(9, 4, 7));

// A reply of `length` characters counted from the STX, with a response code and card number.
QByteArray reply(int layout, int length, const QString& code)
{
    QByteArray data(qMax(0, length - 1), ' ');
    auto put = [&](int pos, const QByteArray& v) {
        if (pos - 1 + v.size() <= data.size())
            data.replace(pos - 1, v.size(), v);
    };
    if (layout == 2) {
        put(9, "01");
        put(20, "4311950012345678");
        put(39, "2812");
        put(43, "       25000");
        put(67, "AP1234");
        put(77, code.toLatin1());
        put(96, "TERM0001");
    } else {
        put(1, "01");
        put(11, "4311950012345678");
        put(30, "2812");
        put(34, "       25000");
        put(58, "AP1234");
        put(79, code.toLatin1());
        put(83, "TERM0001");
    }
    return QByteArray(1, edc::STX) + data;
}

struct Terminal {
    QByteArray sent;
    EdcExchange x{[this](char c) { sent.append(c); }};
    QDateTime now = kStart;
    // Lets n wait steps pass (two seconds each), ticking every half second.
    void steps(int n)
    {
        for (int i = 0; i < n * 4 && !x.done(); ++i) {
            now = now.addMSecs(500);
            x.onTick(now);
        }
    }
};

TEST(EdcExchange, OutcomesOfOneSale)
{
    struct Case {
        const char* name;
        int layout;
        QByteArray ack;    // first packet; empty: silence
        QByteArray reply;  // second packet; empty: silence for the whole reply wait
        QString status;
        QString code;  // eECR_Response_Code afterwards
    };
    const QByteArray ack(1, edc::ACK);
    const Case cases[] = {
        {"approval", 2, ack, reply(2, 256, "0000"), "EDC連線OK,交易完成", "0000"},
        {"approval layout 1", 1, ack, reply(1, 147, "0000"), "EDC連線OK,交易完成", "0000"},
        {"NAK", 2, QByteArray(1, edc::NAK), {}, "EDC連線失敗(NAK)", ""},
        {"other first byte", 1, QByteArray("\x07\x06", 2), {}, "EDC連線失敗(Error.1)", ""},
        {"silence", 3, {}, {}, "EDC連線失敗(Timeout.1)", ""},
        {"no reply", 2, ack, {}, "EDC交易失敗(EDC無回傳值)", ""},
        {"145 characters", 1, ack, reply(1, 145, "0000"), "EDC交易失敗(EDC回傳值不足147)", ""},
        {"146 characters", 3, ack, reply(3, 146, "0000"), "EDC連線OK,交易完成", "0000"},
        {"255 characters", 2, ack, reply(2, 255, "0000"), "EDC交易失敗(EDC回傳值不足256)", ""},
        {"code 0003", 2, ack, reply(2, 256, "0003"), "EDC_交易逾時(Timeout)", "0003"},
        {"code 0006", 1, ack, reply(1, 147, "0006"), "EDC_使用者終止交易(User Terminate)", "0006"},
        {"code ABCD", 3, ack, reply(3, 147, "ABCD"), "EDC交易失敗(未定義之錯誤)", "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eCard_No = QStringLiteral("left from before");
        Terminal r;
        r.x.start(c.layout, 250, QStringLiteral("AB12345678"), r.now);
        EXPECT_TRUE(eCard_No.isEmpty());  // emptied before anything is sent
        const int frameSize = c.layout == 2 ? 403 : 147;
        ASSERT_EQ(r.sent.size(), frameSize);
        EXPECT_EQ(r.sent, edc::frame(edc::encode(c.layout, edc::saleRequest(250, "AB12345678", kStart))));
        EXPECT_EQ(r.x.status(), "信用卡連線中");
        r.steps(1);
        if (!c.ack.isEmpty())
            r.x.onPacket(c.ack);
        r.steps(c.ack.isEmpty() ? 5 : 1);
        if (!c.reply.isEmpty())
            r.x.onPacket(c.reply);
        r.steps(90);
        ASSERT_TRUE(r.x.done());
        EXPECT_EQ(r.x.status(), c.status);
        EXPECT_EQ(eECR_Response_Code, c.code);
        // Two ACK bytes close every exchange.
        EXPECT_EQ(r.sent.mid(frameSize), QByteArray(2, edc::ACK));
        EXPECT_FALSE(r.x.trace().join('\n').contains("4311950012345678"));
        if (c.code == "0000") {
            EXPECT_EQ(eCard_No.trimmed(), "4311950012345678");
            EXPECT_EQ(eTrans_Amount, "250");
            EXPECT_EQ(eApproval_No.trimmed(), "AP1234");
            EXPECT_TRUE(r.x.trace().contains("sCreditNo=************5678   "));
        }
    }
}

TEST(EdcExchange, WaitStepsOnTheClock)
{
    // Silence: the acknowledgement wait gives up after five steps, not before.
    Terminal r;
    r.x.start(2, 100, QString(), r.now);
    r.steps(4);
    EXPECT_FALSE(r.x.done());
    r.steps(1);
    EXPECT_TRUE(r.x.done());
    EXPECT_EQ(r.x.status(), "EDC連線失敗(Timeout.1)");

    // The reply wait lasts ninety steps.
    Terminal w;
    w.x.start(1, 100, QString(), w.now);
    w.x.onPacket(QByteArray(1, edc::ACK));
    w.steps(89);
    EXPECT_FALSE(w.x.done());
    w.steps(1);
    EXPECT_EQ(w.x.status(), "EDC交易失敗(EDC無回傳值)");

    // A step from second 59 ends in second 1 of the next minute.
    EXPECT_FALSE(edcStepEnded(59, 59));
    EXPECT_FALSE(edcStepEnded(59, 0));
    EXPECT_TRUE(edcStepEnded(59, 1));
    EXPECT_FALSE(edcStepEnded(10, 11));
    EXPECT_TRUE(edcStepEnded(10, 12));
}

TEST(EdcExchange, UnknownLayoutSendsNothing)
{
    eECR_Response_Code = QStringLiteral("0000");
    Terminal r;
    r.x.start(4, 250, QString(), r.now);
    EXPECT_TRUE(r.x.done());
    EXPECT_TRUE(r.sent.isEmpty());
    EXPECT_TRUE(eECR_Response_Code.isEmpty());
    // A packet after the exchange is ignored.
    r.x.onPacket(QByteArray(1, edc::ACK));
    EXPECT_TRUE(r.sent.isEmpty());
}

TEST(EdcPacketReader, FullPacketsAndShortOnesAfterTheTimeOut)
{
    EdcPacketReader p;
    EXPECT_TRUE(p.feed(QByteArray(100, 'a'), 0).isEmpty());
    EXPECT_TRUE(p.poll(500).isEmpty());  // not yet longer than 500 ms
    const auto full = p.feed(QByteArray(200, 'b'), 400);
    ASSERT_EQ(full.size(), 1);
    EXPECT_EQ(full[0].size(), 256);
    EXPECT_EQ(full[0].left(100), QByteArray(100, 'a'));
    // The 44 left over wait from the time of the full packet.
    EXPECT_TRUE(p.poll(900).isEmpty());
    EXPECT_EQ(p.poll(901), QByteArray(44, 'b'));
    EXPECT_TRUE(p.poll(5000).isEmpty());
    // 512 at once: two packets, nothing left.
    EXPECT_EQ(p.feed(QByteArray(512, 'c'), 6000).size(), 2);
    EXPECT_TRUE(p.poll(9000).isEmpty());
}

}  // namespace
