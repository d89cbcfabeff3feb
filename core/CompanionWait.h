#pragma once
#include <QString>

// The waiting rule after a companion program was started: ends when the companion's window
// class is gone, when END.TXT exists in the program folder, or at the sixteenth tick.
class CompanionWait {
public:
    enum State { Waiting = 0, FlagFile = 15, TimedOut = 20, Gone = 30 };

    explicit CompanionWait(QString windowClass) : m_class(std::move(windowClass)) {}
    // One one-second tick; returns the end state after it.
    State tick();
    int ticks() const { return m_ticks; }
    static bool flagFileExists();

private:
    QString m_class;
    int m_ticks = 0;
    State m_state = Waiting;
};
