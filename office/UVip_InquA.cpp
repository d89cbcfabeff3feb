#include "office/UVip_InquA.h"

TFVip_InquA::TFVip_InquA(QWidget* parent) : QDialog(parent)
{
    setObjectName("FVip_InquA");
    setWindowTitle(QStringLiteral("會員查詢"));
}
