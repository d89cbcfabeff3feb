#include "office/UCard_ChkIn.h"

TFCard_ChkIn::TFCard_ChkIn(QWidget* parent) : QDialog(parent)
{
    setObjectName("FCard_ChkIn");
    setWindowTitle(QStringLiteral(""));
}
