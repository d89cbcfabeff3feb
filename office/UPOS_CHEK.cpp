/*
 * Sets up the start-screen dialog with its object name and title.
 */
#include "office/UPOS_CHEK.h"

TFPos_Check::TFPos_Check(QWidget* parent) : QDialog(parent)
{
    setObjectName("FPos_Check");
    setWindowTitle(QStringLiteral("POS前台作業"));
}
