#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QTimer;

// "連線中..": shown while the database server does not answer. Every tick (300 ms) it swings
// its gauge and tries the connection again; it closes on success or when the time is up.
class TFChk_Server : public QDialog {
    Q_OBJECT
public:
    TFChk_Server(std::function<bool()> attempt, int seconds, QWidget* parent = nullptr);
    bool connected() const { return m_connected; }
    static inline int tickMs = 300;

private:
    void Timer_WaitTimer();
    std::function<bool()> m_attempt;
    int m_ticksLeft;
    int m_direction = 0;
    bool m_connected = false;
    QLabel* Label1;
    QProgressBar* bsSkinGauge1;
    QTimer* Timer_Wait;
};

// The data module's server wait, as a modal window.
bool Chk_Server_Wait(const std::function<bool()>& attempt, int seconds);
