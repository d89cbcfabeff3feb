/*
 * Looks up sounds by Windows paths against a temporary program folder, where only the file name
 * after the last backslash counts.
 */
#include "platform/ProgramFolder.h"
#include "platform/Sound.h"
#include "platform/StationSettings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(SoundFiles, AWindowsPathIsFoundByItsFileNameInTheSoundFolder)
{
    QTemporaryDir home;
    ProgramFolder::setHomeOverride(home.path());
    QDir(home.path()).mkpath("sounds");
    // An empty file is enough, as only its presence is checked.
    QFile f(home.filePath("sounds/ringin.wav"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(SoundFiles::locate("C:\\WINDOWS\\Media\\ringin.wav"), home.filePath("sounds/ringin.wav"));
    EXPECT_TRUE(SoundFiles::exists("C:\\WINDOWS\\Media\\ringin.wav"));
    EXPECT_TRUE(SoundFiles::exists("ringin.wav"));
    EXPECT_FALSE(SoundFiles::exists("\\prog\\01.mp3"));
    EXPECT_FALSE(SoundFiles::exists(""));
    // Nothing follows the last backslash, and the sound folder itself must not pass for a file.
    EXPECT_FALSE(SoundFiles::exists("C:\\WINDOWS\\Media\\"));
    // Another folder by setting.
    StationSettings::setValue("Folders/Sounds", "media");
    // locate gives the path even though media holds no such file; exists is what checks.
    EXPECT_EQ(SoundFiles::locate("C:\\x\\ringin.wav"), home.filePath("media/ringin.wav"));
    EXPECT_FALSE(SoundFiles::exists("C:\\x\\ringin.wav"));
    ProgramFolder::setHomeOverride(QString());
}
