#include "core/ui/GetRemoteData.h"

TFormGetRemoteData::TFormGetRemoteData(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormGetRemoteData");
    setWindowTitle(QStringLiteral("資料查詢擷取"));
}
