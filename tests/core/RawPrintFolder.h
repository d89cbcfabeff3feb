#pragma once
#include "core/Dialogs.h"
#include "core/ScriptedDialogs.h"
#include "platform/Clock.h"
#include "platform/ProgramFolder.h"
#include "platform/RawPrinter.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cups/cups.h>

// A temporary program folder (station.ini, ErrMessage.TXT, file printers) with scripted dialogs
// and a fixed clock; no database. The print spooler is pointed at a socket that does not exist,
// so that no test reaches a spooler it did not choose.
class RawPrintFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ProgramFolder::setHomeOverride(m_dir.path());
        setDialogs(&dlg);
        setPosClock(&clock);
        m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
        m_server = qgetenv("CUPS_SERVER");
        useSpooler(file("no-spooler.sock"));
    }
    void TearDown() override
    {
        setRawSpooler(nullptr);
        if (m_hadServer)
            qputenv("CUPS_SERVER", m_server);
        else
            qunsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
        setPosClock(nullptr);
        setDialogs(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }

    // Points libcups at the spooler listening on socketPath.
    static void useSpooler(const QString& socketPath)
    {
        qputenv("CUPS_SERVER", socketPath.toUtf8());
        cupsSetServer(nullptr);  // forget the server chosen so far; the next call reads CUPS_SERVER
    }

    QString file(const QString& rel) const { return QDir(m_dir.path()).filePath(rel); }
    QByteArray readFile(const QString& rel) const
    {
        QFile f(file(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedDialogs dlg;
    FakeClock clock;

private:
    QTemporaryDir m_dir;
    bool m_hadServer = false;
    QByteArray m_server;
};
