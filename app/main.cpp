#include "app/StartUp.h"
#include "core/dm_POS.h"
#include "core/ui/QtDialogs.h"
#include "platform/SingleInstance.h"
#include "platform/media/QtSound.h"
#include "platform/media/QtSpeech.h"
#include "platform/media/QtVideo.h"
#include "output/U2Screen.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // One instance per executable file name; a second start ends at once and shows nothing.
    SingleInstance instance(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!instance.isFirst())
        return 0;

    QtDialogs realDialogs;
    setDialogs(&realDialogs);
    QtSound realSound;
    setSound(&realSound);
    QtSpeech realSpeech;
    setSpeech(&realSpeech);
    TF2Screen::Video_Factory = makeLoopingVideo;
    const int startCode = Create_StartUp_Windows();
    if (startCode != 0)
        return startCode;
    if (!DM)
        return 0;  // the start asked to end (the database upgrade companion took over)
    const int rc = app.exec();
    Destroy_StartUp_Windows();
    setSpeech(nullptr);
    setSound(nullptr);
    setDialogs(nullptr);
    return rc;
}
