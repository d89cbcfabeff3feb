#include "output/U2Screen.h"

#include <QGuiApplication>
#include <QScreen>

TF2Screen::TF2Screen(QWidget* parent) : QWidget(parent)
{
    setObjectName("F2Screen");
    setWindowTitle(QStringLiteral(""));
}

QScreen* TF2Screen::secondMonitor(const QList<QScreen*>& screens, const QScreen* primary)
{
    for (QScreen* s : screens)
        if (s && s != primary)
            return s;
    return nullptr;
}

bool TF2Screen::Show_On_Second_Monitor()
{
    QScreen* target = secondMonitor(QGuiApplication::screens(), QGuiApplication::primaryScreen());
    if (!target) {
        hide();
        return false;
    }
    setScreen(target);
    setGeometry(target->availableGeometry());
    showMaximized();
    return true;
}
