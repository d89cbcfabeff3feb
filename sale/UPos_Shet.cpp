/*
 * Constructs the sale window with its object name and title, still hidden.
 */
#include "sale/UPos_Shet.h"

TFPos_Shet::TFPos_Shet(QWidget* parent) : QWidget(parent)
{
    setObjectName("FPos_Shet");
    setWindowTitle(QStringLiteral("門市_收銀作業"));
}
