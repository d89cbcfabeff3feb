/*
 * Opens the shared password window with the supervisor argument true.
 */
#include "core/ui/Chk_PassG.h"

TFChk_PassG::TFChk_PassG(QWidget* parent) : TChkPassBase(true, QStringLiteral("人員密碼作業..."), parent)
{
    setObjectName("FChk_PassG");
}
