// Line and price function codes: gift, sale or return, stamp price, allowance, half price,
// delete a line, amount, quantity, moving between lines, card prices and the promotion switch.
#include "sale/UPos_Shet.h"

void TFPos_Shet::Key_Fun_Line(int code)
{
    notBuilt(code);
}
