#include "sale/Chk_MchIP.h"

TFChk_MchIP::TFChk_MchIP(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FChk_MchIP"));
    setWindowTitle(QStringLiteral("查詢作業..."));
}

TFChk_MchIP::~TFChk_MchIP()
{
    if (FChk_MchIP == this)
        FChk_MchIP = nullptr;
}
