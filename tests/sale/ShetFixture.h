#pragma once
// A station with the sale screen created against its fresh database: modal windows are
// recorded instead of shown, and every shared value the screen reads starts as at program start.
#include "tests/support/StationFixture.h"

#include "sale/UPos_Shet.h"

#include <QDialog>
#include <QProcess>
#include <QSerialPort>
#include <QStringList>

class ShetFixture : public StationFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    TFPos_Shet* create();
    // Stores a station parameter row (sData as given, also empty).
    void param(const QString& code, const QString& value);
    QString panel(int i) const;
    // Shown modal windows: "class|caption".
    QStringList modals;
    TFPos_Shet* w = nullptr;
};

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

private:
    QProcess m_socat;
    QSerialPort* m_portB = nullptr;
    QString m_a, m_b;
    bool m_ok = false;
};
