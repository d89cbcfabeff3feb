/*
 * Starts a companion program and holds the operator in a modal window until the wait for it ends.
 * A timer polls the CompanionWait object, moves the bars and closes the window once an end state
 * is reached. The state outlives exec() in the dialog, where Show_WaitFor picks it up.
 */
#include "core/ui/Show_Wait.h"

#include "core/Dialogs.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

TFShow_Wait::TFShow_Wait(int range, const QString& caption, const QString& windowClass, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_wait(windowClass)
{
    setObjectName("FShow_Wait");
    setFixedSize(368, 72);
    auto* lay = new QVBoxLayout(this);
    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName("bsSkinGauge1");
    m_bar = new QProgressBar(this);
    m_bar->setObjectName("ProgressBar1");
    Label48 = new QLabel(caption.isEmpty() ? QStringLiteral("處理中....") : caption, this);
    Label48->setObjectName("Label48");
    for (QProgressBar* b : {m_gauge, m_bar}) {
        // The upper limit is kept at 1 or more, because QProgressBar treats the range 0 to 0 as a
        // busy indicator.
        b->setRange(0, qMax(1, range));
        b->setTextVisible(false);
    }
    lay->addWidget(Label48);
    lay->addWidget(m_gauge);
    lay->addWidget(m_bar);
    Timer_Wait = new QTimer(this);
    Timer_Wait->setObjectName("Timer_Wait");
    Timer_Wait->setInterval(tickMs);
    connect(Timer_Wait, &QTimer::timeout, this, &TFShow_Wait::Timer_WaitTimer);
    Timer_Wait->start();
}

void TFShow_Wait::Timer_WaitTimer()
{
    // Stopped first so that no further timeout arrives while tick() or the message below is being
    // handled; it is started again only if the wait goes on.
    Timer_Wait->stop();
    m_state = m_wait.tick();
    // The bars only show that the station is alive; one step per tick is enough.
    const int step = m_gauge->maximum() * (m_wait.ticks() % 16) / 16;
    // With a maximum of 100, ticks() of 4 gives 25, 15 gives 93, and 16 drops back to 0.
    m_gauge->setValue(step);
    m_bar->setValue(step);
    // The comparison relies on the enum's order: each state from FlagFile onwards ends the wait.
    if (m_state >= CompanionWait::FlagFile) {
        if (m_state == CompanionWait::TimedOut)
            Msg_Box(QStringLiteral("逾時處理(異常)..\r\r請按 [Enter] 鍵繼續."));
        accept();
        return;
    }
    Timer_Wait->start();
}

CompanionWait::State Show_WaitFor(int range, const QString& caption, const QString& windowClass)
{
    QApplication::beep();
    TFShow_Wait w(range, caption, windowClass);
    w.exec();
    return w.endState();
}

bool Start_And_WaitFor(const QString& fileName, const QString& answerFile, int range, const QString& caption,
                       const QString& windowClass)
{
    // Both files go before the start; deleting them afterwards could remove what the new run has
    // just written.
    QFile::remove(ProgramFolder::path("END.TXT"));
    if (!answerFile.isEmpty())
        QFile::remove(ProgramFolder::path(answerFile));
    if (!companions().start(fileName))
        return false;
    // The end state is dropped here, so true means the program was started, even if the wait timed
    // out.
    Show_WaitFor(range, caption, windowClass);
    return true;
}
