#pragma once
#include <QProcess>
#include <QSerialPort>
#include <QString>

// A pair of connected pseudo-terminals made by socat: bytes written on one end arrive on the
// other. Bounded start-up wait; the process ends with the object.
class PtyPair {
public:
    explicit PtyPair(const QString& folder);
    ~PtyPair();
    bool ok() const { return m_ok; }
    QString a() const { return m_a; }
    QString b() const { return m_b; }
    // Reads what arrived on end b (held open from the start) within the time limit.
    QByteArray readB(int expectBytes, int timeoutMs = 2000);
    // Writes bytes on end b (a device talking to the program on end a); false when they were not sent.
    bool writeB(const QByteArray& bytes);
    // End b itself, for a fake device that answers from its receive event.
    QSerialPort* portB() const { return m_portB; }

private:
    QProcess m_socat;
    QSerialPort* m_portB = nullptr;
    QString m_a, m_b;
    bool m_ok = false;
};
