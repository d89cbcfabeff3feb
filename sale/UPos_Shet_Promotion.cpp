// The promotion engine (Show_TOT) and the totals (Show_TOT_SUB) of the open sale.
#include "sale/UPos_Shet.h"

void TFPos_Shet::Show_TOT()
{
    // The repricing of groups, thresholds and totals comes with the engine; until then a run
    // only lets the grid follow the table.
    refreshPosGrid();
}

void TFPos_Shet::Show_TOT_SUB() {}
