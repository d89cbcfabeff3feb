#include "reports/FrmBackupCds.h"

TFormDataCSD::TFormDataCSD(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormDataCSD");
    setWindowTitle(QStringLiteral("日資料被份"));
}
