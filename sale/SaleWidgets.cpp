/*
 * Implements the numbered status panels and the scrolling message. The message widget has two
 * modes sharing one timer and one message: plain mode rotates the label's own text, while the dot
 * look renders the message once into a small image and moves a window over it at each step. The
 * image is rebuilt when message, look or size changes, so painting only looks up pixels.
 */
#include "sale/SaleWidgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <algorithm>

TStatusBar::TStatusBar(int panelCount, QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::StyledPanel);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    for (int i = 0; i < panelCount; ++i) {
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        // The third panel gets three times the stretch of the others.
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

// Restarts the scroll but leaves the timer alone. setActive starts it only when a message is
// present, so set the message first.
void TNccLED::setMessage(const QString& text)
{
    m_message = text;
    m_offset = 0;
    m_dotOffset = 0;
    setText(text);
    if (m_dots) {
        renderMessage();
        update();
    }
}

void TNccLED::setActive(bool on)
{
    m_active = on;
    m_offset = 0;
    m_dotOffset = 0;
    setText(m_message);
    if (on && !m_message.isEmpty())
        m_timer->start();
    else
        m_timer->stop();
}

void TNccLED::setDotLook(const DotLook& look)
{
    m_look = look;
    // A dot of at least one pixel and no negative spacing keep the pitch above zero, which dotGrid
    // divides by.
    m_look.dotSize = std::max(1, m_look.dotSize);
    m_look.spacing = std::max(0, m_look.spacing);
    m_look.speedMs = std::max(1, m_look.speedMs);
    m_dots = true;
    m_timer->setInterval(m_look.speedMs);
    m_dotOffset = 0;
    renderMessage();
    update();
}

QSize TNccLED::dotGrid() const
{
    const int pitch = m_look.dotSize + m_look.spacing;
    // Whole dots only: a width of 100 with dot 2 and spacing 1 gives 100 / 3 = 33 columns.
    return {width() / pitch, height() / pitch};
}

void TNccLED::renderMessage()
{
    const int rows = dotGrid().height();
    if (!m_dots || rows <= 0 || m_message.isEmpty()) {
        m_textDots = QImage();
        return;
    }
    QFont f = font();
    f.setPixelSize(std::max(1, rows * 9 / 10));
    // Without antialiasing the glyph pixels are fully on or off, which suits the threshold in
    // dotLit.
    f.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics fm(f);
    QImage img(std::max(1, fm.horizontalAdvance(m_message)), rows, QImage::Format_Grayscale8);
    img.fill(0);
    QPainter p(&img);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, img.width(), rows), Qt::AlignLeft | Qt::AlignVCenter, m_message);
    p.end();
    m_textDots = img;
}

bool TNccLED::dotLit(int x, int y) const
{
    if (m_textDots.isNull())
        return false;
    // At offset 0 the message starts just past the right edge. With 33 columns and offset 3,
    // column 30 shows the text's column 0.
    const int tx = x - (dotGrid().width() - m_dotOffset);
    if (tx < 0 || tx >= m_textDots.width() || y < 0 || y >= m_textDots.height())
        return false;
    return qGray(m_textDots.pixel(tx, y)) > 127;
}

void TNccLED::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // The band's height in dots sets the font size, so the image must follow the new size.
    if (m_dots)
        renderMessage();
}

void TNccLED::paintEvent(QPaintEvent* event)
{
    if (!m_dots) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.fillRect(rect(), m_look.background);
    const QSize grid = dotGrid();
    const int pitch = m_look.dotSize + m_look.spacing;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            p.fillRect(x * pitch, y * pitch, m_look.dotSize, m_look.dotSize, dotLit(x, y) ? m_look.lit : m_look.unlit);
}

void TNccLED::step()
{
    if (m_message.isEmpty())
        return;
    if (m_dots) {
        // Once the whole message has left on the left it comes in again from the right.
        m_dotOffset += m_look.step;
        if (dotGrid().width() - m_dotOffset + m_textDots.width() <= 0)
            m_dotOffset = 0;
        update();
        return;
    }
    // The blanks separate the end from the next start and keep the modulus above zero. "AB" at
    // offset 1 shows "B", six blanks, then "A".
    const QString loop = m_message + QStringLiteral("      ");
    m_offset = (m_offset + 1) % loop.size();
    setText(loop.mid(m_offset) + loop.left(m_offset));
}
