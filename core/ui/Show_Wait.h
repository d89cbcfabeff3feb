#pragma once
#include "core/CompanionWait.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QTimer;

// The companion wait window: frameless, always on top, two bars and a caption.
class TFShow_Wait : public QDialog {
    Q_OBJECT
public:
    TFShow_Wait(int range, const QString& caption, const QString& windowClass, QWidget* parent = nullptr);
    CompanionWait::State endState() const { return m_state; }
    // Tick length; tests shorten it.
    static inline int tickMs = 1000;

private:
    void Timer_WaitTimer();
    CompanionWait m_wait;
    CompanionWait::State m_state = CompanionWait::Waiting;
    QLabel* Label48;
    QProgressBar* m_gauge;
    QProgressBar* m_bar;
    QTimer* Timer_Wait;
};

// Beeps, shows the wait modally until it ends, destroys it. Returns the end state.
CompanionWait::State Show_WaitFor(int range, const QString& caption, const QString& windowClass);

// Deletes END.TXT and the companion's stale answer file, starts the companion and waits for it.
// false when the companion program is missing.
bool Start_And_WaitFor(const QString& fileName, const QString& answerFile, int range, const QString& caption,
                       const QString& windowClass);
