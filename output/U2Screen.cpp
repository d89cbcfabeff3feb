#include "output/U2Screen.h"

TF2Screen::TF2Screen(QWidget* parent) : QWidget(parent)
{
    setObjectName("F2Screen");
    setWindowTitle(QStringLiteral(""));
}
