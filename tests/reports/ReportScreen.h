#pragma once
// The sale screen a report window prints through: the reports go to its first print queue.
// Created with its parameter load (so a fixture sets its own values after it), its sign-on and
// its drain timer stopped: the test takes the queue as the printer would.
#include "core/Globals.h"
#include "sale/UPos_Shet.h"

#include <QTimer>

inline void openReportScreen()
{
    FPos_Shet = new TFPos_Shet();
    FPos_Shet->Timer_Open->stop();
    FPos_Shet->Timer_Prin->stop();
}
