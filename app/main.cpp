#include "app/SignalShutdown.h"
#include "app/StartUp.h"
#include "checkout/EDC_PG.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "core/ui/QtDialogs.h"
#include "platform/ShutdownSignals.h"
#include "platform/SingleInstance.h"
#include "platform/media/QtSound.h"
#include "platform/media/QtSpeech.h"
#include "platform/media/QtVideo.h"
#include "output/U2Screen.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    // Before any thread exists: every thread the program starts inherits the shutdown signals
    // blocked, and only the signal thread takes them.
    ShutdownSignals::blockForProcess();
    QApplication app(argc, argv);
    // One instance per executable file name; a second start ends at once and shows nothing.
    SingleInstance instance(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!instance.isFirst())
        return 0;
    // Before the first database call: the database client takes these signals otherwise.
    if (!Install_Signal_Shutdown())
        qWarning("shutdown signals not installed");

    QtDialogs realDialogs;
    setDialogs(&realDialogs);
    QtSound realSound;
    setSound(&realSound);
    // The settle pays terminal card tenders through the card-terminal window.
    TFrmEDC::install();
    QtSpeech realSpeech;
    setSpeech(&realSpeech);
    TF2Screen::Video_Factory = makeLoopingVideo;
    const int startCode = Create_StartUp_Windows();
    if (startCode != 0)
        return startCode;
    if (!DM)
        return 0;  // the start asked to end (the database upgrade companion took over)
    if (Station_Ending) {
        // A signal ended a window of the start before the event loop ran.
        Destroy_StartUp_Windows();
        return 0;
    }
    const int rc = app.exec();
    Destroy_StartUp_Windows();
    setSpeech(nullptr);
    setSound(nullptr);
    setDialogs(nullptr);
    return rc;
}
