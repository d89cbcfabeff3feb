#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

// Every test program runs with a QApplication (offscreen in CI) so windows and timers work.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The embedded database engine keeps its lock tables in one folder per machine, keyed by the
    // database file's inode. A test process killed inside the engine (a time-out, a crash test)
    // can leave a table locked that a later file with the same inode then waits on for ever, so
    // every test process (and the station programs it starts, which inherit it) gets its own.
    QTemporaryDir fbLock(QDir::tempPath() + QStringLiteral("/pos-test-fblock-XXXXXX"));
    if (fbLock.isValid() && qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(fbLock.path()));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
