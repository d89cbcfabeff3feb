/*
 * Repeats a connection attempt from a timer inside a modal dialog until it succeeds or the ticks
 * run out. The attempt runs in the timer's slot, so the window does not repaint while it is busy.
 */
#include "core/ui/UChk_Server.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

// The time limit becomes a tick count: 10 seconds at 300 ms gives 10000 / 300 = 33. The inner qMax
// prevents a division by zero, the outer one grants at least one tick.
TFChk_Server::TFChk_Server(std::function<bool()> attempt, int seconds, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_attempt(std::move(attempt)),
      m_ticksLeft(qMax(1, seconds * 1000 / qMax(1, tickMs)))
{
    setObjectName("FChk_Server");
    setFixedSize(175, 83);
    auto* lay = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("連線中.."), this);
    Label1->setObjectName("Label1");
    QFont f = Label1->font();
    f.setBold(true);
    f.setItalic(true);
    Label1->setFont(f);
    bsSkinGauge1 = new QProgressBar(this);
    bsSkinGauge1->setObjectName("bsSkinGauge1");
    bsSkinGauge1->setRange(0, 100);
    bsSkinGauge1->setValue(0);
    bsSkinGauge1->setTextVisible(false);
    lay->addWidget(Label1);
    lay->addWidget(bsSkinGauge1);
    Timer_Wait = new QTimer(this);
    Timer_Wait->setObjectName("Timer_Wait");
    Timer_Wait->setInterval(tickMs);
    connect(Timer_Wait, &QTimer::timeout, this, &TFChk_Server::Timer_WaitTimer);
    if (m_attempt)
        Timer_Wait->start();
}

void TFChk_Server::Timer_WaitTimer()
{
    Label1->setText(QStringLiteral(" 連線中.."));
    const int v = bsSkinGauge1->value();
    // The direction turns at either end, so the gauge climbs from 0 to 100 in 20 ticks and then
    // falls again; the blank caption makes the text blink at each turn.
    if (v >= 100) {
        Label1->clear();
        m_direction = 0;
    } else if (v <= 0) {
        Label1->clear();
        m_direction = 1;
    }
    bsSkinGauge1->setValue(qBound(0, v + (m_direction ? 5 : -5), 100));
    if (m_attempt && m_attempt()) {
        m_connected = true;
        accept();
        return;
    }
    // Counted after the attempt, so the last tick still tries.
    if (--m_ticksLeft <= 0)
        reject();
}

bool Chk_Server_Wait(const std::function<bool()>& attempt, int seconds)
{
    TFChk_Server w(attempt, seconds);
    w.exec();
    return w.connected();
}
