#pragma once
#include "core/ScriptedDialogs.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariantList>

// A temporary program folder with a fresh station database made from the creation script,
// an open data module, scripted dialogs and a fixed clock.
class StationFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    QString home() const { return m_dir.path(); }
    QString file(const QString& rel) const;
    QSqlDatabase db() const;
    // Runs a statement with bound values; fails the test on error.
    void exec(const QString& sql, const QVariantList& binds = {});
    // Runs a statement as it stands, unprepared (an EXECUTE BLOCK with its own variables); fails
    // the test on error.
    void execBlock(const QString& sql);
    // The first column of the first row, or an invalid value when there is none.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Transactions left open on the station connection (the statement asking is not counted):
    // a statement still active between keys holds one; -1 when it cannot be asked.
    int transactionsHeld();
    void writeFile(const QString& rel, const QByteArray& bytes);
    QByteArray readFile(const QString& rel) const;

    ScriptedDialogs dlg;
    FakeClock clock;

private:
    QTemporaryDir m_dir;
};

// Prepares a program folder (database copied from a template made once per test program)
// without opening the data module.
void prepareStationFolder(const QString& home);
