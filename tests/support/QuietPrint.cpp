/*
 * Replaces the sale screen's static hooks with functions that do nothing; they stay until others
 * are set.
 */
#include "tests/support/QuietPrint.h"

#include "sale/UPos_Shet.h"

void quietPrintSeams()
{
    TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
    TFPos_Shet::Inv_Prin_Hook = [] {};
    TFPos_Shet::Inv_Prin3_Hook = [] {};
    TFPos_Shet::Inv_PrinLQ_Hook = [] {};
    TFPos_Shet::Prn_Prin_Hook = [](int) {};
}
