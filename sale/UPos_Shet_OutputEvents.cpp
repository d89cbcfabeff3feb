// The sale screen's output events: the label and drawer timers, the label printer's receive
// event, the speech and upload timers.
#include "sale/UPos_Shet.h"

#include "platform/SilentRefusal.h"

#include <QSerialPort>
#include <QTimer>

void TFPos_Shet::bindOutputEvents()
{
    connect(Timer_Cash, &QTimer::timeout, this, [this] { runEvent([this] { Timer_CashTimer(); }); });
    connect(Timer_Prn_Err, &QTimer::timeout, this, [this] { runEvent([this] { Timer_Prn_ErrTimer(); }); });
    connect(TSC_225Com, &QSerialPort::readyRead, this, [this] { runEvent([this] { TSC_225ComRxChar(); }); });
    connect(Timer_Voice, &QTimer::timeout, this, [this] { runEvent([this] { Timer_VoiceTimer(); }); });
    connect(Timer_chg_app, &QTimer::timeout, this, [this] { runEvent([this] { Timer_chg_appTimer(); }); });
}
