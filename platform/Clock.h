#pragma once
#include <QDateTime>

// Every "now" of the station reads this clock, so tests can fix the time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual QDateTime now() const = 0;
};

IClock& posClock();
// nullptr restores the system clock. The clock is not owned.
void setPosClock(IClock* clock);

class FakeClock : public IClock {
public:
    explicit FakeClock(QDateTime t = QDateTime(QDate(2026, 12, 15), QTime(9, 0))) : m_now(std::move(t)) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& t) { m_now = t; }
    void advanceSecs(int s) { m_now = m_now.addSecs(s); }

private:
    QDateTime m_now;
};
