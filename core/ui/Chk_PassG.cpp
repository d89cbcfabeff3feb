#include "core/ui/Chk_PassG.h"

TFChk_PassG::TFChk_PassG(QWidget* parent) : QDialog(parent)
{
    setObjectName("FChk_PassG");
    setWindowTitle(QStringLiteral("資料輸入"));
}
