// Settings files changed through SettingsFile hold what QSettings itself would have written, and
// what the process reads afterwards is the new content.
#include "platform/SettingsFile.h"
#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A file as a hand and QSettings leave it: comments, the general section, escaped keys, quoted
// values, a list, a byte array, text outside ASCII.
const QByteArray kStation =
    "; station settings\n"
    "[General]\n"
    "Note=\"a; b\"\n"
    "\n"
    "[Database]\n"
    "Path=/srv/pos/DATA/POS_LOC.GDB\n"
    "Password=\"se=cret \"\n"
    "\n"
    "[Ports]\n"
    "COM2=/dev/ttyUSB0\n"
    "LPT%201=LPT1_DOC.TXT\n"
    "\n"
    "[Printers]\n"
    "Names=LQ, Bill\n"
    "Raw=@ByteArray(\\x1b@)\n"
    "%U51fa%U52e4=file:attend.pdf\n";

TEST(SettingsFile, AChangeWritesWhatQSettingsWouldWrite)
{
    using Edit = std::function<void(QSettings&)>;
    const struct {
        const char* name;
        Edit edit;
    } cases[] = {
        {"an existing key", [](QSettings& s) { s.setValue("Database/Path", "127.0.0.1/3050:/srv/POS_LOC.GDB"); }},
        {"a new key in a new group", [](QSettings& s) { s.setValue("Update/Sha256", QString(64, 'a')); }},
        {"a value that must be escaped",
         [](QSettings& s) { s.setValue("Station/Name", QStringLiteral(" 台北\"店\"; a=b, c\\d\n")); }},
        {"a key that must be escaped", [](QSettings& s) { s.setValue(QStringLiteral("Printers/出 勤"), "file:x"); }},
        {"a key removed", [](QSettings& s) { s.remove("Ports/COM2"); }},
        {"a group removed", [](QSettings& s) { s.remove("Printers"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString changed = dir.filePath(QStringLiteral("station.ini"));
        const QString expected = dir.filePath(QStringLiteral("expected.ini"));
        put(changed, kStation);
        put(expected, kStation);
        {
            QSettings s(expected, QSettings::IniFormat);
            c.edit(s);
        }
        QString error;
        ASSERT_TRUE(SettingsFile::change(changed, c.edit, &error)) << error.toStdString();
        EXPECT_EQ(contentOf(changed), contentOf(expected));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList({"expected.ini", "station.ini"}))
            << "no lock or scratch file left behind";
    }

    // A missing file is made.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString made = dir.filePath(QStringLiteral("FormBrannoc.ini"));
    ASSERT_TRUE(SettingsFile::change(made, [](QSettings& s) { s.setValue("Fb/backup", "Y"); }));
    EXPECT_EQ(contentOf(made), "[Fb]\nbackup=Y\n");
}

// QSettings keeps what it read of a file and reads it again only when the file looks changed; a
// change of the same size right after a read is read back too. In memory (where there is such a
// file system, for the file and the scratch copy) a rewrite takes well under one tick of the file
// system's clock.
TEST(SettingsFile, WhatIsReadAfterAChangeIsTheNewContent)
{
    const QString memory = QStringLiteral("/dev/shm");
    QTemporaryDir dir((QFileInfo(memory).isWritable() ? memory : QDir::tempPath()) +
                      QStringLiteral("/settings-file-test-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    const auto restore = qScopeGuard([&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
    const QString path = dir.filePath(QStringLiteral("station.ini"));
    put(path, kStation);
    for (int i = 0; i < 20; ++i) {
        const QString digest = QStringLiteral("%1").arg(i, 64, 10, QLatin1Char('0'));
        ASSERT_TRUE(SettingsFile::change(path, [&](QSettings& s) { s.setValue("Update/Sha256", digest); }));
        ASSERT_EQ(QSettings(path, QSettings::IniFormat).value("Update/Sha256").toString(), digest) << "change " << i;
    }
}

}  // namespace
