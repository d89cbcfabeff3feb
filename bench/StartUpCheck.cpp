// The start-up check: the station's own start (data module, sale screen and the start-up
// windows) up to its sign-on screen, then a normal end. Prints the time from the program's
// start to the sign-on screen; the whole process is timed from outside with the shell's time:
//   time POS_HOME=DIR QT_QPA_PLATFORM=offscreen build/bench/bench_StartUpCheck
// Messages of the start (a missing device) are recorded and printed, not shown.
#include "app/StartUp.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "office/UPOS_CHEK.h"
#include "sale/UPos_Shet.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QApplication app(argc, argv);
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    bool reached = false;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        if (!qobject_cast<TFPos_Check*>(d))
            return 0;
        d->show();
        QCoreApplication::processEvents();
        reached = true;
        std::printf("sign-on screen after %lld ms\n", static_cast<long long>(sinceStart.elapsed()));
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
        return int(QDialog::Rejected);
    };
    // Bounded: a start that never reaches the sign-on screen ends after 30 s.
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    const int startCode = Create_StartUp_Windows();
    int rc = startCode;
    if (startCode == 0 && DM) {
        app.exec();
        rc = reached ? 0 : 3;
    }
    for (const auto& s : dialogs.shown)
        std::fprintf(stderr, "%s: %s\n", qPrintable(s.kind), qPrintable(s.text));
    Destroy_StartUp_Windows();
    TFPos_Shet::Shet_ShowModal = nullptr;
    setDialogs(nullptr);
    if (!reached)
        std::fprintf(stderr, "the sign-on screen was not reached\n");
    return rc;
}
