// The save once the sale number is taken. Until the sale transaction is built the settle
// ends here and the sale stays open.
#include "checkout/UPos_RCV.h"

bool TFPOS_Rcv::Save_Trans(bool)
{
    return false;
}
