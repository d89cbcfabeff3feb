#include "office/UVip_Inqu.h"

TFVip_Inqu::TFVip_Inqu(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FVip_Inqu"));
    setWindowTitle(QStringLiteral("會員資料查詢作業......(會員代號/卡號/電話/身份證號/手機)"));
}
