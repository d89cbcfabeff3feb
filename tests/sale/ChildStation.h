#pragma once
// A station run by a child process of a test program on the parent's program folder: the
// folder, scripted dialogs, a fixed clock, the data module connected and a cashier signed on
// (the values the sign-on sets). Undone in reverse when it goes.
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "tests/support/TestSpooler.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

struct ChildStation {
    explicit ChildStation(const QString& home)
    {
        ProgramFolder::setHomeOverride(home);
        setDialogs(&dlg);
        setPosClock(&clock);
        DM = new TDM();
        int code = 0;
        loaded = DM->Load(&code);
        Sign_Date = QStringLiteral("115/12/15");
        Sign_Man = QStringLiteral("001");
        Sign_Mch = QStringLiteral("0001");
        Sign_Class = QStringLiteral("1");
    }
    ~ChildStation()
    {
        delete DM;
        DM = nullptr;
        setDialogs(nullptr);
        setPosClock(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }
    ChildStation(const ChildStation&) = delete;
    ChildStation& operator=(const ChildStation&) = delete;

    ScriptedDialogs dlg;
    FakeClock clock;
    bool loaded = false;  // the data module connected (DM->lastError() says why not)
};

// Starts this test program again as a station child that runs the test `filter`, offscreen,
// with `env` and the engine's locks in `lockDir` (a killed process leaves its locks behind, so
// each child gets a folder of its own). False when the child did not start.
inline bool startStationChild(QProcess& child, QProcessEnvironment env, const QString& lockDir, const QString& filter)
{
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir().mkpath(lockDir);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lockDir);
    // The child's own temporary folders go under the parent's, so a child that is killed leaves
    // nothing behind once the parent's folder is removed; it finds the tests' spooler where the
    // parent does.
    env.insert(QStringLiteral("POS_CUPSD_DIR"), testSpoolerDir());
    const QString tmp = lockDir + QStringLiteral("/tmp");
    QDir().mkpath(tmp);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    return child.waitForStarted(10000);
}
