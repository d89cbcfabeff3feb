#include "checkout/InPutPRN.h"

TFInputPRN::TFInputPRN(QWidget* parent) : QDialog(parent)
{
    setObjectName("FInputPRN");
    setWindowTitle(QStringLiteral("印表控制"));
}
