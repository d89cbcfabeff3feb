/*
 * Runs one card sale against the terminal and cuts the incoming bytes into packets. start() sends
 * the request frame and opens the acknowledgement wait; from there onPacket() and onTick() move
 * the phase on, and judgeReply() turns the reply into a status text. Packets and ticks that come
 * after Done are not judged. Once a frame has been sent, the exchange ends through finish(), which
 * hands m_rec to the result globals.
 */
#include "checkout/EdcExchange.h"

namespace {
const QString kSeparator = QStringLiteral("------------------------");
}

QList<QByteArray> EdcPacketReader::feed(const QByteArray& bytes, qint64 msNow)
{
    QList<QByteArray> out;
    if (bytes.isEmpty())
        return out;
    // The time-out runs from the first waiting byte, so later bytes do not extend it. 300 bytes at
    // 1000 ms give one packet and leave 44 bytes whose wait also starts at 1000.
    if (m_pending.isEmpty())
        m_since = msNow;
    m_pending.append(bytes);
    while (m_pending.size() >= kPacketSize) {
        out.append(m_pending.left(kPacketSize));
        m_pending.remove(0, kPacketSize);
        m_since = msNow;
    }
    return out;
}

QByteArray EdcPacketReader::poll(qint64 msNow)
{
    // Bytes waiting since 1000 ms are still held at 1500 and handed out at 1501.
    if (m_pending.isEmpty() || msNow - m_since <= kPacketTimeoutMs)
        return {};
    QByteArray out;
    out.swap(m_pending);
    return out;
}

// Adding 60 before the remainder carries the count over the minute: from 58 to 59 gives 1 and the
// step goes on, from 58 to 0 gives 2 and it ends. A step therefore lasts between one and two
// seconds.
bool edcStepEnded(int from, int now) { return (now - from + 60) % 60 > 1; }

void EdcExchange::traceLine(const QString& line) { m_trace.append(line); }

void EdcExchange::sendFrame(const QByteArray& bytes)
{
    // Byte by byte, the check byte too when it is 00.
    int count = 0;
    for (char c : bytes) {
        m_send(c);
        ++count;
    }
    traceLine(kSeparator);
    traceLine(QStringLiteral("iCount=%1").arg(count));
}

void EdcExchange::start(int layout, qint64 amountUnits, const QString& invoiceNo, const QDateTime& now)
{
    edc::emptyResults();
    m_trace.clear();
    m_reply.clear();
    m_status.clear();
    m_layout = layout;
    m_stepSecond = now.time().second();
    if (!edc::isLayout(layout)) {
        m_phase = Phase::Done;  // no exchange: the results stay empty
        return;
    }
    m_rec = edc::saleRequest(amountUnits, invoiceNo, now);
    const QByteArray data = edc::encode(layout, m_rec);
    if (data.isEmpty()) {
        // An amount that does not fit the record is never sent cut short.
        m_status = QStringLiteral("EDC交易失敗(金額超出範圍)");
        m_phase = Phase::Done;
        return;
    }
    QByteArray f = edc::frame(data);
    const QByteArray open = f.left(f.size() - 1);
    traceLine(QStringLiteral("length(PCharStr1)=%1").arg(open.size()));
    traceLine(QString::fromLatin1(open));
    traceLine(QStringLiteral("length(PCharStr1)=%1").arg(f.size()));
    traceLine(QString::fromLatin1(f));
    m_status = QStringLiteral("信用卡連線中");
    sendFrame(f);
    m_ackResult = 2;
    beginWait(Phase::AckWait, now);
}

void EdcExchange::beginWait(Phase p, const QDateTime& now)
{
    m_phase = p;
    m_packet = false;
    m_steps = 0;
    m_stepSecond = now.time().second();
    if (p == Phase::ReplyWait)
        m_reply.clear();
}

void EdcExchange::onPacket(const QByteArray& packet)
{
    if (packet.isEmpty())
        return;
    m_packet = true;
    if (m_phase == Phase::AckWait) {
        traceLine(kSeparator);
        traceLine(QStringLiteral("Read_ReplyCode=%1").arg(packet.size()));
        const char first = packet.front();
        m_ackResult = first == edc::ACK ? 0 : first == edc::NAK ? 1 : -1;
        if (m_ackResult == 0) {
            // The rest of the acknowledgement's packet is not kept; the reply comes on its own.
            m_phase = Phase::ReplyWait;
            m_packet = false;
            m_steps = 0;
            m_reply.clear();
        } else {
            m_status = m_ackResult == 1 ? QStringLiteral("EDC連線失敗(NAK)") : QStringLiteral("EDC連線失敗(Error.1)");
            finish();
        }
    } else if (m_phase == Phase::ReplyWait) {
        traceLine(kSeparator);
        traceLine(QStringLiteral("ReplyCode=%1").arg(packet.size()));
        m_reply.append(packet);
        // Layouts 1 and 3 answer with fewer than 256 bytes, so EdcPacketReader releases their
        // reply through its time-out. In layout 2 the first full packet already holds every field
        // that is read.
        judgeReply();  // the wait ends at the first packet
    }
}

void EdcExchange::onTick(const QDateTime& now)
{
    if (m_phase != Phase::AckWait && m_phase != Phase::ReplyWait)
        return;
    const int second = now.time().second();
    if (!edcStepEnded(m_stepSecond, second))
        return;
    // The next step starts at this tick's second, so a late tick counts as one step however long
    // the gap was.
    m_stepSecond = second;
    ++m_steps;
    if (m_phase == Phase::AckWait && m_steps >= kAckSteps) {
        m_status = QStringLiteral("EDC連線失敗(Timeout.1)");
        finish();
    } else if (m_phase == Phase::ReplyWait && m_steps >= kReplySteps) {
        // The reply is still empty here, because a packet would have ended the wait, so this
        // yields the "no return value" status.
        judgeReply();
    }
}

void EdcExchange::judgeReply()
{
    traceLine(kSeparator);
    traceLine(QStringLiteral("sEDCReplyData=%1").arg(m_reply.size()));
    if (m_layout != 2)
        traceLine(edc::maskedReplyText(m_layout, m_reply));
    if (m_reply.isEmpty()) {
        m_status = QStringLiteral("EDC交易失敗(EDC無回傳值)");
    } else if (m_reply.size() < edc::minReplyLength(m_layout)) {
        m_status = m_layout == 2 ? QStringLiteral("EDC交易失敗(EDC回傳值不足256)")
                                 : QStringLiteral("EDC交易失敗(EDC回傳值不足147)");
    } else {
        traceLine(kSeparator);
        edc::parseReply(m_layout, m_reply, &m_rec, &m_trace);
        m_status = edc::responseText(m_rec.ECR_Response_Code);
        bool ok = false;
        // A blank code also converts to 0; only ok tells it from "0000".
        if (m_rec.ECR_Response_Code.trimmed().toInt(&ok) == 0 && ok) {
            traceLine(kSeparator);
            traceLine(QStringLiteral("sCreditNo=%1").arg(edc::maskCardNo(m_rec.Card_No)));
            traceLine(QStringLiteral("sValidDate=%1").arg(edc::maskExpiry(m_rec.Card_Expire_Date)));
        }
    }
    finish();
}

// Failures pass here too. After a NAK or a time-out m_rec is still the request, so the globals
// then show type "01" and the amount beside an empty response code; a filled amount does not mean
// an approved sale.
void EdcExchange::finish()
{
    m_send(edc::ACK);
    m_send(edc::ACK);
    m_phase = Phase::Done;
    edc::copyResults(m_rec);
}
