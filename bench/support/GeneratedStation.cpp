/*
 * Builds a throwaway station in a temporary folder, fills its database and runs the registered
 * benchmarks, trying each step only when the one before it succeeded. The global DM and the
 * dialogs pointer refer to objects owned here, so both are cleared before the function returns.
 */
#include "bench/support/GeneratedStation.h"

#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>

int runOnGeneratedSales(int argc, char** argv, const SaleGenOptions& o, const GeneratedRunHooks& hooks)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    ProgramFolder::setHomeOverride(dir.path());
    ScriptedDialogs dialogs;
    setDialogs(&dialogs);
    DM = new TDM();
    int code = 0;
    QString error;
    if (!DM->Load(&code) || !DM->NewTable_StartUp()) {
        std::fprintf(stderr, "station database: %s\n", qPrintable(DM->lastError()));
        code = 1;
    } else if (!generateSales(DM->Database1(), o, &error)) {
        std::fprintf(stderr, "sales generator: %s\n", qPrintable(error));
        code = 1;
    } else if (hooks.setUp && !hooks.setUp()) {
        code = 1;
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        if (hooks.tearDown)
            hooks.tearDown(dialogs);
        code = 0;
    }
    // DM is deleted while the scripted dialogs and the temporary folder still exist, since those
    // locals are destroyed only on return.
    delete DM;
    DM = nullptr;
    setDialogs(nullptr);
    return code;
}
