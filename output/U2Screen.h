#pragma once
#include <QList>
#include <QWidget>

class QScreen;

// Window shell: its class, name and caption; its behaviour comes with its own unit's work.
class TF2Screen : public QWidget {
    Q_OBJECT
public:
    explicit TF2Screen(QWidget* parent = nullptr);

    // The customer faces a monitor of its own: the window is shown maximised on the first
    // monitor that is not the primary one, and stays hidden when there is none, so that it
    // never covers the sale screen. Returns whether it is shown.
    bool Show_On_Second_Monitor();
    // The monitor that rule picks from the given list (nullptr: none but the primary).
    static QScreen* secondMonitor(const QList<QScreen*>& screens, const QScreen* primary);
};

inline TF2Screen* F2Screen = nullptr;
