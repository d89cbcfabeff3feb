#pragma once
// One sale exchange with the card terminal as a state machine: send the request frame, wait
// for the acknowledgement, wait for the reply, judge it, always end with two ACK bytes and
// hand the results on. It is driven from outside: received packets through onPacket(), the
// passing of time through onTick() with the station clock's time, so a window timer runs it
// without blocking the message loop and a test steps it with a fake clock.
#include "checkout/EdcRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <functional>

// Cuts the bytes read from the port into packets: a packet when 256 bytes wait, or when bytes
// have waited 500 ms without making 256.
class EdcPacketReader {
public:
    static constexpr int kPacketSize = 256;
    static constexpr qint64 kPacketTimeoutMs = 500;
    // Bytes read at msNow; returns the full packets they complete.
    QList<QByteArray> feed(const QByteArray& bytes, qint64 msNow);
    // The short packet whose bytes have waited longer than the time-out at msNow, else empty.
    QByteArray poll(qint64 msNow);

private:
    QByteArray m_pending;
    qint64 m_since = 0;
};

class EdcExchange {
public:
    enum class Phase { Idle, AckWait, ReplyWait, Done };
    static constexpr int kAckSteps = 5;
    static constexpr int kReplySteps = 90;

    // send: writes bytes to the terminal (one call per byte, as the terminal is fed).
    explicit EdcExchange(std::function<void(char)> send) : m_send(std::move(send)) {}

    // Starts the sale exchange of a layout: empties the results, builds and sends the frame
    // and waits for the acknowledgement. A layout other than 1-3 sends nothing and is done.
    void start(int layout, qint64 amountUnits, const QString& invoiceNo, const QDateTime& now);
    // A packet read from the port.
    void onPacket(const QByteArray& packet);
    // The clock moved on: counts wait steps and ends a wait that ran out.
    void onTick(const QDateTime& now);

    Phase phase() const { return m_phase; }
    bool done() const { return m_phase == Phase::Done; }
    QString status() const { return m_status; }          // the status line
    const QStringList& trace() const { return m_trace; }  // trace lines, card data masked
    const TEDCFormat& record() const { return m_rec; }
    QString caption() const { return edc::layoutCaption(m_layout); }

private:
    void sendFrame(const QByteArray& bytes);
    void traceLine(const QString& line);
    void beginWait(Phase p, const QDateTime& now);
    void judgeReply();
    void finish();

    std::function<void(char)> m_send;
    int m_layout = 0;
    Phase m_phase = Phase::Idle;
    TEDCFormat m_rec;
    QByteArray m_reply;
    int m_ackResult = 2;  // 0 ACK, 1 NAK, 2 nothing, -1 another byte
    bool m_packet = false;
    int m_steps = 0;
    int m_stepSecond = 0;  // the clock's second at the start of the current wait step
    QString m_status;
    QStringList m_trace;
};

// A wait step of one second starting at second `from` has ended at second `now` when the
// seconds, counted across the turn of the minute, have moved on by more than one.
bool edcStepEnded(int from, int now);
