#include "sale/SaleWidgets.h"

#include <QHBoxLayout>
#include <QTimer>

TStatusBar::TStatusBar(int panelCount, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    for (int i = 0; i < panelCount; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        row->addWidget(l, i == 2 ? 3 : 1);
        m_panels.append(l);
    }
}

QString TStatusBar::panel(int index) const
{
    return index >= 0 && index < m_panels.size() ? m_panels[index]->text() : QString();
}

void TStatusBar::setPanel(int index, const QString& text)
{
    if (index >= 0 && index < m_panels.size())
        m_panels[index]->setText(text);
}

TNccLED::TNccLED(QWidget* parent) : QLabel(parent), m_timer(new QTimer(this))
{
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &TNccLED::step);
}

void TNccLED::setMessage(const QString& text)
{
    m_message = text;
    m_offset = 0;
    setText(text);
}

void TNccLED::setActive(bool on)
{
    m_active = on;
    m_offset = 0;
    setText(m_message);
    if (on && !m_message.isEmpty())
        m_timer->start();
    else
        m_timer->stop();
}

void TNccLED::step()
{
    if (m_message.isEmpty())
        return;
    const QString loop = m_message + QStringLiteral("      ");
    m_offset = (m_offset + 1) % loop.size();
    setText(loop.mid(m_offset) + loop.left(m_offset));
}
