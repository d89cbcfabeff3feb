// Tender and settle function codes.
#include "sale/UPos_Shet.h"

// Placeholder until the tender codes are built: says so and writes nothing.
void TFPos_Shet::Key_Fun_Tender(int code)
{
    notBuilt(code);
}
