#include "core/ui/GradBtn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace {

// Colour of step i of n between a and b: each channel a + trunc(i * (b - a) / n).
QColor step(const QColor& a, const QColor& b, int i, int n)
{
    const auto ch = [&](int x, int y) { return x + (i * (y - x)) / n; };
    return QColor(ch(a.red(), b.red()), ch(a.green(), b.green()), ch(a.blue(), b.blue()));
}

}  // namespace

TGradBtn::TGradBtn(QWidget* parent) : QAbstractButton(parent)
{
    const QPalette pal = QApplication::palette();
    m_disabled = pal.color(QPalette::Disabled, QPalette::WindowText);
    m_btnHilite = pal.color(QPalette::Light);
    m_btnShadow = pal.color(QPalette::Dark);
    m_txtHilite = m_btnHilite;
    m_txtShadow = m_btnShadow;
    QPalette own = palette();
    own.setColor(QPalette::ButtonText, Qt::black);
    setPalette(own);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(75, 25);
}

TGradBtn::TGradBtn(const QString& caption, QWidget* parent) : TGradBtn(parent) { setText(caption); }

void TGradBtn::setColor(QColor& field, const QColor& c)
{
    if (field == c)
        return;
    field = c;
    update();
}

void TGradBtn::setDisabledColor(const QColor& c) { setColor(m_disabled, c); }
void TGradBtn::setBtnHiliteClr(const QColor& c) { setColor(m_btnHilite, c); }
void TGradBtn::setBtnShadowClr(const QColor& c) { setColor(m_btnShadow, c); }
void TGradBtn::setTxtHiliteClr(const QColor& c) { setColor(m_txtHilite, c); }
void TGradBtn::setTxtShadowClr(const QColor& c) { setColor(m_txtShadow, c); }
void TGradBtn::setBeginColor(const QColor& c) { setColor(m_begin, c); }
void TGradBtn::setEndColor(const QColor& c) { setColor(m_end, c); }

void TGradBtn::setBtnFrameSize(int n)
{
    if (n == m_frame || n > width() / 2 - 5 || n > height() / 2 - 5)
        return;
    m_frame = n;
    update();
}

void TGradBtn::setGradientStyle(TGradientStyle s)
{
    if (s != m_style) {
        m_style = s;
        update();
    }
}

void TGradBtn::setTextStyle(TTextStyle s)
{
    if (s != m_textStyle) {
        m_textStyle = s;
        update();
    }
}

void TGradBtn::setTextShadeType(TShadeType s)
{
    if (s != m_shade) {
        m_shade = s;
        update();
    }
}

void TGradBtn::setJustification(TJustification j)
{
    if (j != m_just) {
        m_just = j;
        update();
    }
}

QString TGradBtn::measuredCaption(const QString& caption)
{
    QString r;
    for (int i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;  // "&x" keeps x, "&&" keeps one "&"
        r += caption[i];
    }
    return r;
}

void TGradBtn::paintGradient(QPainter& p, const QColor& a, const QColor& b) const
{
    const int W = width();
    const int H = height();
    p.setPen(Qt::NoPen);
    switch (m_style) {
    case gsHorizontal:
        for (int i = 0; i < 256; ++i) {
            const int x0 = i * W / 256, x1 = (i + 1) * W / 256;
            p.fillRect(x0, 0, x1 - x0, H, step(a, b, i, 255));
        }
        break;
    case gsVertical:
        for (int i = 0; i < 256; ++i) {
            const int y0 = i * H / 256, y1 = (i + 1) * H / 256;
            p.fillRect(0, y0, W, y1 - y0, step(a, b, i, 255));
        }
        break;
    case gsElliptic:
        p.fillRect(0, 0, W, H, a);
        for (int i = 0; i <= 50; ++i) {
            const int dx = i * (W + 2 * (W / 3)) / 100;
            const int dy = i * (H + 2 * (H / 3)) / 100;
            const QRect box(QPoint(dx - W / 3, dy - H / 3), QPoint(W + W / 3 - dx - 1, H + H / 3 - dy - 1));
            if (box.width() <= 0 || box.height() <= 0)
                break;
            p.setBrush(step(a, b, i, 50));
            p.drawEllipse(box);
        }
        break;
    case gsRectangle: {
        const double sx = W / 2.0 / 255.0, sy = H / 2.0 / 255.0;
        double l = 0, t = 0, r = W + 2, bo = H + 2;
        for (int i = 0; i < 256; ++i) {
            l += sx;
            t += sy;
            r -= sx;
            bo -= sy;
            const int il = int(l), it = int(t), ir = int(r), ib = int(bo);
            if (ir > il && ib > it)
                p.fillRect(il, it, ir - il, ib - it, step(a, b, i, 255));
        }
        break;
    }
    case gsVertCenter: {
        const int h = H / 2;
        if (h == 0)
            break;  // too low for a gradient
        for (int i = 0; i <= h; ++i) {
            const QColor c = step(a, b, i, h);
            p.fillRect(0, i, W, 1, c);
            p.fillRect(0, H - 1 - i, W, 1, c);
        }
        break;
    }
    case gsHorizCenter: {
        const int w = W / 2;
        if (w == 0)
            break;  // too narrow for a gradient
        for (int i = 0; i <= w; ++i) {
            const QColor c = step(a, b, i, w);
            p.fillRect(i, 0, 1, H, c);
            p.fillRect(W - 1 - i, 0, 1, H, c);
        }
        break;
    }
    }
}

void TGradBtn::paintEvent(QPaintEvent*)
{
    const int W = width();
    const int H = height();
    if (W <= 0 || H <= 0)
        return;
    const bool pressed = isDown();
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(palette().color(QPalette::Button));
    {
        QPainter p(&img);
        const bool swapped = pressed && m_swap;
        paintGradient(p, swapped ? m_end : m_begin, swapped ? m_begin : m_end);

        // Frame: light top/left and dark bottom/right when up, the other way when pressed.
        const QColor tl = pressed ? m_btnShadow : m_btnHilite;
        const QColor br = pressed ? m_btnHilite : m_btnShadow;
        for (int k = 0; k < m_frame && k < W / 2 && k < H / 2; ++k) {
            p.fillRect(k, k, W - 2 * k, 1, tl);
            p.fillRect(k, k, 1, H - 2 * k, tl);
            p.fillRect(k, H - 1 - k, W - 2 * k, 1, br);
            p.fillRect(W - 1 - k, k, 1, H - 2 * k, br);
        }

        // Caption.
        p.setFont(font());
        const QFontMetrics fm(font());
        const QString measured = measuredCaption(text());
        const int tw = fm.horizontalAdvance(measured);
        const int th = fm.height();
        const int o = pressed ? 1 : 0;
        const int top = (H - th) / 2 + o;
        const int left = m_just == jLeft ? 2 + o : m_just == jRight ? W - tw - 2 + o : (W - tw) / 2 + o;
        const auto draw = [&](int dx, int dy, const QColor& c) {
            p.setPen(c);
            p.drawText(QRect(left + dx, top + dy, tw + 2, th), Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                       text());
        };
        const bool enabled = isEnabled();
        const TTextStyle ts = enabled ? m_textStyle : tsInset;
        const QColor fontColour = enabled ? palette().color(QPalette::Active, QPalette::ButtonText) : m_disabled;
        if (ts == tsRaised) {
            draw(-1, -1, m_txtHilite);
            if (m_shade == stHeavy)
                draw(1, 1, m_txtShadow);
        } else if (ts == tsInset) {
            if (m_shade == stHeavy)
                draw(-1, -1, m_txtShadow);
            draw(1, 1, m_txtHilite);
        }
        draw(0, 0, fontColour);

        if (hasFocus() && m_showFocus) {
            QPen pen(Qt::black);
            pen.setStyle(Qt::DotLine);
            p.setPen(pen);
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(QPoint(2, 2), QPoint(W - 3, H - 3)));
        }
    }
    QPainter(this).drawImage(0, 0, img);
}

void TGradBtn::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (isEnabled())
            click();
        e->accept();
        return;
    }
    QAbstractButton::keyPressEvent(e);
}

void TGradBtn::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        update();
        e->accept();
        return;
    }
    QAbstractButton::mousePressEvent(e);
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
}

bool TGradBtn::event(QEvent* e)
{
    if (e->type() == QEvent::Shortcut) {
        // The accelerator clicks at once (no delayed pressed look) and only when enabled.
        if (isEnabled())
            click();
        return true;
    }
    return QAbstractButton::event(e);
}

void TGradBtn::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(e);
}

void TGradBtn::focusInEvent(QFocusEvent* e)
{
    QAbstractButton::focusInEvent(e);
    update();
}

void TGradBtn::focusOutEvent(QFocusEvent* e)
{
    QAbstractButton::focusOutEvent(e);
    update();
}
