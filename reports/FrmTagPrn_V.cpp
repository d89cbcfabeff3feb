/*
 * Gives an otherwise empty dialog its object name and blank caption.
 */
#include "reports/FrmTagPrn_V.h"

TFormTagPrn_V::TFormTagPrn_V(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormTagPrn_V");
    setWindowTitle(QStringLiteral(""));
}
