#include "app/StartUp.h"

#include "app/SignalShutdown.h"
#include "platform/ShutdownSignals.h"

#include "checkout/InPutPRN.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/Chk_Pass.h"
#include "core/ui/Chk_PassG.h"
#include "core/ui/GetRemoteData.h"
#include "core/ui/UChk_Server.h"
#include "office/UCard_ChkIn.h"
#include "office/UVip_InquA.h"
#include "output/U2Screen.h"
#include "reports/DayClassA.h"
#include "reports/FrmTagPrn_V.h"
#include "sale/UPos_Shet.h"

namespace {
TFChk_Server* FChk_Server = nullptr;  // the hidden second server-wait window of the start set
}

int Create_StartUp_Windows()
{
    DM = new TDM();
    DM->serverWait = Chk_Server_Wait;
    int exitCode = 0;
    if (!DM->Load(&exitCode)) {
        // A shutdown signal that stopped the start is logged as at any other moment.
        if (ShutdownSignals::pending())
            End_Station_On_Signal(ShutdownSignals::pending());
        delete DM;
        DM = nullptr;
        return exitCode == 0 ? 0 : exitCode;
    }
    FPos_Shet = new TFPos_Shet();
    if (Station_Ending) {
        // A shutdown signal taken while a box of the sale screen's start showed: no more of the start.
        Destroy_StartUp_Windows();
        return 0;
    }
    if (!FPos_Shet->created()) {
        // The error that ended the sale screen's creation has been shown and logged.
        Destroy_StartUp_Windows();
        return 1;
    }
    FChk_Pass = new TFChk_Pass();
    FChk_PassG = new TFChk_PassG();
    FChk_Server = new TFChk_Server({}, 0);
    DataModHttp = new TDataModHttp();
    FormGetRemoteData = new TFormGetRemoteData();
    FCard_ChkIn = new TFCard_ChkIn();
    F2Screen = new TF2Screen();
    FDayClassA = new TFDayClassA();
    FVip_InquA = new TFVip_InquA();
    FInputPRN = new TFInputPRN();
    FormTagPrn_V = new TFormTagPrn_V();
    FPos_Shet->show();
    return 0;
}

void Destroy_StartUp_Windows()
{
    delete FormTagPrn_V;
    FormTagPrn_V = nullptr;
    delete FInputPRN;
    FInputPRN = nullptr;
    delete FVip_InquA;
    FVip_InquA = nullptr;
    delete FDayClassA;
    FDayClassA = nullptr;
    delete F2Screen;
    F2Screen = nullptr;
    delete FCard_ChkIn;
    FCard_ChkIn = nullptr;
    delete FormGetRemoteData;
    FormGetRemoteData = nullptr;
    delete DataModHttp;
    DataModHttp = nullptr;
    delete FChk_Server;
    FChk_Server = nullptr;
    delete FChk_PassG;
    FChk_PassG = nullptr;
    delete FChk_Pass;
    FChk_Pass = nullptr;
    delete FPos_Shet;
    FPos_Shet = nullptr;
    delete DM;
    DM = nullptr;
}
