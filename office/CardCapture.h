#pragma once
// The attendance card reader types its track as keystrokes: ";", the card data, "?". Fed one
// character at a time, the capture collects what stands between the marks and hands out the
// card number at the end mark.
#include <QString>

#include <optional>

class CardCapture {
public:
    // true while the character belongs to a track (the field does not take it).
    bool feed(QChar c);
    // The card number of the track just ended (first 14 characters when fewer than 18 were
    // collected, else the first 16), once.
    std::optional<QString> take();
    bool capturing() const { return m_on; }
    void reset();

private:
    bool m_on = false;
    QString m_buf;
    std::optional<QString> m_done;
};
