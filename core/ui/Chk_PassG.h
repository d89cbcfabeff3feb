#pragma once
#include "core/ui/ChkPassBase.h"

// The supervisor password window of Chk_Manager: as the cashier window, and the employee
// must carry the supervisor flag.
class TFChk_PassG : public TChkPassBase {
    Q_OBJECT
public:
    explicit TFChk_PassG(QWidget* parent = nullptr);
};

inline TFChk_PassG* FChk_PassG = nullptr;
