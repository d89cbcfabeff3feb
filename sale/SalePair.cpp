#include "sale/SalePair.h"

#include "core/Globals.h"
#include "sale/UPos_Shet.h"

namespace SalePair {

Pair backToSale(int chgMode, int instSale, const Pair& signOn)
{
    if (chgMode == 1)
        return {QStringLiteral("Loc_Main_Chg"), QStringLiteral("Loc_Mast_Chg")};
    if (instSale == 1)
        return {QStringLiteral("Loc_Main_S"), QStringLiteral("Loc_Mast_S")};
    if (signOn.main.isEmpty() || signOn.mast.isEmpty())
        return {QStringLiteral("Loc_Main"), QStringLiteral("Loc_Mast")};
    return signOn;
}

}  // namespace SalePair

void TFPos_Shet::Pair_Back_To_Sale()
{
    const SalePair::Pair p = SalePair::backToSale(Chg_Mode, Inst_Sale, {Sign_Tab_Main, Sign_Tab_Mast});
    Tab_Main = p.main;
    Tab_Mast = p.mast;
}

void TFPos_Shet::End_Voucher_Mode()
{
    Vou_Mode = 0;
    Pair_Back_To_Sale();
    // A press on a voucher item keys it into whatever pair is set: the items go with the mode.
    if (FPos_Shet && FPos_Shet->Sel_Type_No == QLatin1String("ZZ02"))
        FPos_Shet->voucherItemsOff();
}
