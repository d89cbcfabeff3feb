// The one way into the card windows: the window of the kind IC0 chooses, one at a time.
#include "checkout/ICCardWindow.h"
#include "checkout/ICUse_Card.h"
#include "checkout/ICUse_Card_Mifa.h"
#include "core/StationValues.h"
#include "sale/UPos_Shet.h"

#include <memory>

bool IC_Card_Open()
{
    return FICUse_Card || FICUse_Card_Mifa;
}

void IC_Card_Show()
{
    if (IC_Card_Open())
        return;
    std::unique_ptr<TICCardWindow> w;
    if (IC_Type.trimmed() == QLatin1String("1"))
        w = std::make_unique<TFICUse_Card>();
    else
        w = std::make_unique<TFICUse_Card_Mifa>();
    // A window that ended its request while it was created (no reader, say) is not shown.
    if (!w->finished())
        TFPos_Shet::showModal(w.get());
}
