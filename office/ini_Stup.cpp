#include "office/ini_Stup.h"

TFIni_Stup::TFIni_Stup(QWidget* parent) : QDialog(parent)
{
    setObjectName("FIni_Stup");
    setWindowTitle(QStringLiteral("FIni_Stup"));
    resize(615, 419);
}
