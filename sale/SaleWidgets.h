#pragma once
#include <QFrame>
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
// The step is driven by its own timer, so no caller waits for it.
class TNccLED : public QLabel {
    Q_OBJECT
public:
    explicit TNccLED(QWidget* parent = nullptr);
    // The full message (what is scrolled); text() shows the current window of it.
    QString message() const { return m_message; }
    void setMessage(const QString& text);
    bool active() const { return m_active; }
    void setActive(bool on);

private:
    void step();
    QString m_message;
    bool m_active = false;
    int m_offset = 0;
    QTimer* m_timer = nullptr;
};
