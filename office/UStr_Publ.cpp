#include "office/UStr_Publ.h"

TFStr_Publ::TFStr_Publ(QWidget* parent) : QDialog(parent)
{
    setObjectName("FStr_Publ");
    setWindowTitle(QStringLiteral("發票機設定"));
}
