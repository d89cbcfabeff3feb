#pragma once
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QString>

class QTimer;

// The sale screen's status bar: a row of numbered text panels (0 .. 6); other windows and
// the loader address a panel by its number.
class TStatusBar : public QFrame {
    Q_OBJECT
public:
    explicit TStatusBar(int panelCount, QWidget* parent = nullptr);
    QString panel(int index) const;
    void setPanel(int index, const QString& text);
    int panelCount() const { return static_cast<int>(m_panels.size()); }

private:
    QList<QLabel*> m_panels;
};

// The scrolling message panel: a one-line text that moves from right to left while active.
// The step is driven by its own timer, so no caller waits for it. As a plain panel it turns
// its text; with a dot look it draws the message as a band of dots, lit where the text is,
// and moves it by whole dots.
class TNccLED : public QLabel {
    Q_OBJECT
public:
    explicit TNccLED(QWidget* parent = nullptr);
    // The full message (what is scrolled); text() shows the current window of it (the whole
    // message with a dot look).
    QString message() const { return m_message; }
    void setMessage(const QString& text);
    bool active() const { return m_active; }
    void setActive(bool on);

    struct DotLook {
        int dotSize = 2;          // pixels of one dot
        int spacing = 1;          // pixels between two dots
        QColor background = Qt::black;
        QColor lit = QColor(0x00, 0xFF, 0x00);
        QColor unlit = Qt::gray;
        int speedMs = 100;        // time between two steps
        int step = 3;             // dots moved per step, right to left
    };
    void setDotLook(const DotLook& look);
    bool hasDotLook() const { return m_dots; }
    const DotLook& dotLook() const { return m_look; }
    // Dots the message has moved left from the right edge since it was set (dot look).
    int dotOffset() const { return m_dotOffset; }
    // Whether the dot at column x, row y of the band is lit now (dot look).
    bool dotLit(int x, int y) const;
    // Columns and rows of dots that fit the panel.
    QSize dotGrid() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step();
    void renderMessage();
    QString m_message;
    bool m_active = false;
    int m_offset = 0;
    QTimer* m_timer = nullptr;
    bool m_dots = false;
    DotLook m_look;
    int m_dotOffset = 0;
    QImage m_textDots;  // the message at one pixel per dot, as tall as the band
};
