#include "core/ui/Chk_Pass.h"

TFChk_Pass::TFChk_Pass(QWidget* parent) : QDialog(parent)
{
    setObjectName("FChk_Pass");
    setWindowTitle(QStringLiteral("資料輸入"));
}
