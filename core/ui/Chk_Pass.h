#pragma once
#include "core/ui/ChkPassBase.h"

// The cashier password window of Chk_Cashier: any employee of LOC_PERS with the right
// password, or the station's master password.
class TFChk_Pass : public TChkPassBase {
    Q_OBJECT
public:
    explicit TFChk_Pass(QWidget* parent = nullptr);
};

inline TFChk_Pass* FChk_Pass = nullptr;
