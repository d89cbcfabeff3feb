/*
 * Opens the shared password window with the supervisor argument false.
 */
#include "core/ui/Chk_Pass.h"

TFChk_Pass::TFChk_Pass(QWidget* parent) : TChkPassBase(false, QStringLiteral("主管密碼作業..."), parent)
{
    setObjectName("FChk_Pass");
}
