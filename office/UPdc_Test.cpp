#include "office/UPdc_Test.h"

TFPdc_Test::TFPdc_Test(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FPdc_Test"));
    setWindowTitle(QStringLiteral("商品/條碼試刷"));
}
