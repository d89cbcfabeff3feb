// The package install of the demo and test scripts asks the package database first: with every
// package of the list installed it runs no apt-get at all, and otherwise it installs only the
// missing ones. apt-get and sudo are stand-ins on the PATH that record their calls.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void writeScript(const QString& path, const QByteArray& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Runs a copy of install-deps.sh with the given package list; returns the recorded apt-get calls.
QString runInstall(const QByteArray& list)
{
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("scripts");
    QDir(dir.path()).mkpath("bin");
    EXPECT_TRUE(QFile::copy(QStringLiteral(POS_SOURCE_DIR "/scripts/install-deps.sh"),
                            dir.filePath("scripts/install-deps.sh")));
    writeScript(dir.filePath("scripts/deb-packages.txt"), list);
    const QString log = dir.filePath("calls.log");
    writeScript(dir.filePath("bin/apt-get"), "#!/bin/sh\necho \"apt-get $*\" >> \"$CALLS\"\n");
    writeScript(dir.filePath("bin/sudo"), "#!/bin/sh\nexec \"$@\"\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PATH", dir.filePath("bin") + ':' + env.value("PATH"));
    env.insert("CALLS", log);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("bash", {dir.filePath("scripts/install-deps.sh")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    QFile f(log);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST(InstallDeps, InstalledPackagesNeedNoAptGetAndMissingOnesAreInstalledAlone)
{
    // bash and coreutils are installed wherever this runs; a list may carry comments and blanks.
    EXPECT_EQ(runInstall("# comment\nbash\n\ncoreutils\n"), "");
    EXPECT_EQ(runInstall("bash\nno-such-package-of-the-station\ncoreutils\n"),
              "apt-get update -q\napt-get install -y -q --no-install-recommends no-such-package-of-the-station\n");
}
