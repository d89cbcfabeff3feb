// Sale-mode and station function codes.
#include "sale/UPos_Shet.h"

// Placeholder until the sale-mode and station codes are built: says so and writes nothing.
void TFPos_Shet::Key_Fun_Mode(int code)
{
    notBuilt(code);
}
