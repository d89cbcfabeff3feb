/*
 * Keystrokes pass through feed() one by one until an end mark leaves a number for take(); a second
 * ";" before that mark discards what was collected and starts afresh.
 */
#include "office/CardCapture.h"

bool CardCapture::feed(QChar c)
{
    if (c == QLatin1Char(';')) {
        m_on = true;
        m_buf.clear();
        return true;
    }
    if (!m_on)
        return false;
    if (c == QLatin1Char('?')) {
        m_done = m_buf.left(m_buf.size() < 18 ? 14 : 16);
        m_on = false;
        m_buf.clear();
        return true;
    }
    m_buf += c;
    return true;
}

std::optional<QString> CardCapture::take()
{
    std::optional<QString> r = m_done;
    m_done.reset();
    return r;
}

void CardCapture::reset()
{
    m_on = false;
    m_buf.clear();
    m_done.reset();
}
