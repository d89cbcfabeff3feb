// The update download: a new update companion replaces the old one only when it matches head
// office's announcement (size and SHA-256) and carries head office's signature; every other
// answer leaves the old file as it was.
#include "core/UpdateKey.h"
#include "office/UPOS_CHEK.h"
#include "office/UpdateDownload.h"
#include "office/UpdateProgress.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"
#include "tests/office/SignOnSupport.h"
#include "tests/support/FakeHeadOffice.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/StationFixture.h"
#include "tests/support/TestSigner.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace {

const QByteArray kOld = "#!/bin/sh\necho old\n";
const QByteArray kNew = "#!/bin/sh\necho new companion\n";

const char* const kChildHomeVar = "POS_UPDATE_CHILD_HOME";
const char* const kChildStopVar = "POS_UPDATE_CHILD_STOP";

QString digestOf(const QByteArray& body)
{
    return QString::fromLatin1(QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex());
}

// The process's anonymous resident memory in KiB (mapped file pages are not in it).
qint64 rssAnonKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("RssAnon:"))
            return l.mid(8).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

QByteArray note(const QByteArray& body, qint64 size = -1)
{
    return QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + " " +
           QByteArray::number(size < 0 ? body.size() : size) + "\n";
}

class UpdateDownloadTest : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        writeFile("PosUpdate", kOld);
        StationSettings::setValue("Update/Sha256", "old-digest");
        QString why;
        ASSERT_TRUE(UpdateKey::store(headOffice.publicPem(), &why)) << why.toStdString();
        QSettings ini(file("FormBrannoc.ini"), QSettings::IniFormat);
        ini.setValue("Fb/path", QStringLiteral("127.0.0.1:%1/upd/").arg(ho.port()));
        ini.setValue("Fb/update", "N");
    }
    // Runs the download to its end, bounded in time (it waits on loopback I/O only).
    void run(UpdateDownload& d)
    {
        QDeadlineTimer deadline(20000);
        while (d.step() && !deadline.hasExpired())
            QThread::msleep(2);
        ASSERT_NE(d.outcome(), UpdateDownload::Outcome::Running);
    }
    QStringList companionFiles() const
    {
        return QDir(home()).entryList({"PosUpdate*"}, QDir::Files | QDir::Hidden);
    }
    void expectOldKept()
    {
        EXPECT_EQ(readFile("PosUpdate"), kOld);
        EXPECT_EQ(companionFiles(), QStringList{"PosUpdate"});
        EXPECT_EQ(StationSettings::value("Update/Sha256"), "old-digest");
    }
    // The three answers of a good download: announcement, file, head office's signature.
    void serveSigned(const QByteArray& body, int delayMs = 0)
    {
        ho.answer(note(body));
        ho.answer(body, delayMs);
        ho.answer(headOffice.sign(body));
    }
    TestSigner headOffice;
    FakeHeadOffice ho;
};

TEST_F(UpdateDownloadTest, AddressFromTheHandOffFileOrTheUpdateHost)
{
    EXPECT_EQ(UpdateDownload::address(), QStringLiteral("http://127.0.0.1:%1/upd/PosUpdate").arg(ho.port()));
    QFile::remove(file("FormBrannoc.ini"));
    StationSettings::setValue("Update/Host", "updates.lan");
    EXPECT_EQ(UpdateDownload::address(), "http://updates.lan/Quendal/src/PosUpdate");
}

TEST_F(UpdateDownloadTest, AGoodFileReplacesTheCompanionAndItsDigestLetsF12StartIt)
{
    serveSigned(kNew);
    UpdateDownload d;
    run(d);
    EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Replaced) << d.reason().toStdString();
    EXPECT_EQ(readFile("PosUpdate"), kNew);
    EXPECT_EQ(companionFiles(), QStringList{"PosUpdate"});
    EXPECT_TRUE(QFile::permissions(file("PosUpdate")) & QFileDevice::ExeOwner);
    EXPECT_EQ(StationSettings::value("Update/Sha256"),
              QString::fromLatin1(QCryptographicHash::hash(kNew, QCryptographicHash::Sha256).toHex()));
    const QList<FakeHeadOffice::Request> r = ho.requests();
    ASSERT_EQ(r.size(), 3);
    EXPECT_EQ(r[0].method, "GET");
    EXPECT_EQ(r[0].path, "/upd/PosUpdate.sha256");
    EXPECT_EQ(r[1].path, "/upd/PosUpdate");
    EXPECT_EQ(r[1].header("If-Modified-Since"), "Tue, 05 Feb 2013 00:00:00 GMT");
    EXPECT_EQ(r[2].path, "/upd/PosUpdate.sig");

    QString reason;
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
    RecordingCompanions comps;
    comps.present = {"PosUpdate"};
    setCompanions(&comps);
    int ended = 0;
    TFPos_Check::End_Program = [&] { ++ended; };
    {
        TFPos_Check start;
        start.show();
        QTest::keyClick(start.Edit2, Qt::Key_F12);
    }
    EXPECT_EQ(comps.started, QStringList{"PosUpdate"});
    EXPECT_EQ(ended, 1);
    TFPos_Check::End_Program = nullptr;
    setCompanions(nullptr);
}

TEST_F(UpdateDownloadTest, EveryBadAnswerLeavesTheOldCompanion)
{
    struct Case {
        const char* name;
        std::function<void()> serve;
        QString reason;
        UpdateDownload::Outcome outcome = UpdateDownload::Outcome::Failed;
    } cases[] = {
        {"no announcement", [&] { ho.answerStatus("404 Not Found", "missing"); }, QStringLiteral("無驗證資料 (HTTP 404)")},
        {"announcement not a digest line", [&] { ho.answer("hello 12\n"); }, QStringLiteral("驗證資料格式錯誤")},
        {"wrong digest",
         [&] {
             ho.answer(note("something else", kNew.size()));
             ho.answer(kNew);
         },
         QStringLiteral("檔案驗證碼不符")},
        {"shorter than announced",
         [&] {
             ho.answer(note(kNew, kNew.size() + 5));
             ho.answer(kNew);
         },
         QStringLiteral("檔案大小不符")},
        {"longer than announced",
         [&] {
             ho.answer(note(kNew.left(4)));
             ho.answer(kNew);
         },
         QStringLiteral("檔案大於公告大小")},
        {"server error",
         [&] {
             ho.answer(note(kNew));
             ho.answerStatus("500 Internal Server Error", "oops");
         },
         QStringLiteral("HTTP 500")},
        {"cut transfer",
         [&] {
             ho.answer(note(kNew + QByteArray(100, 'x')));
             ho.answerCut(kNew, kNew.size() + 100);
         },
         QStringLiteral("下載失敗: ")},
        {"not newer",
         [&] {
             ho.answer(note(kNew));
             ho.answerStatus("304 Not Modified");
         },
         QStringLiteral("檔案沒有更新"), UpdateDownload::Outcome::Unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.serve();
        UpdateDownload d;
        run(d);
        EXPECT_EQ(d.outcome(), c.outcome);
        EXPECT_TRUE(d.reason().contains(c.reason)) << d.reason().toStdString();
        if (c.outcome == UpdateDownload::Outcome::Failed) {
            EXPECT_TRUE(d.reason().endsWith(QStringLiteral("原檔保留."))) << d.reason().toStdString();
        }
        expectOldKept();
    }
}

TEST_F(UpdateDownloadTest, OnlyAFileSignedByHeadOfficeReplacesTheCompanion)
{
    // Whoever answers on the shop's network can serve a file with a matching announcement;
    // only head office's key makes the signature.
    const QByteArray changed = kNew + "rm -rf ~\n";
    TestSigner stranger;
    struct Case {
        const char* name;
        std::function<void()> serve;
        QString reason;
        int requests;
    } cases[] = {
        {"changed file with its own announcement",
         [&] {
             ho.answer(note(changed));
             ho.answer(changed);
             ho.answer(headOffice.sign(kNew));
         },
         QStringLiteral("下載失敗: 總部簽章不符, 原檔保留."), 3},
        {"signed by another key",
         [&] {
             ho.answer(note(kNew));
             ho.answer(kNew);
             ho.answer(stranger.sign(kNew));
         },
         QStringLiteral("下載失敗: 總部簽章不符, 原檔保留."), 3},
        {"no signature",
         [&] {
             ho.answer(note(kNew));
             ho.answer(kNew);
             ho.answerStatus("404 Not Found", "missing");
         },
         QStringLiteral("下載失敗: 無總部簽章 (HTTP 404), 原檔保留."), 3},
        {"signature not 64 bytes",
         [&] {
             ho.answer(note(kNew));
             ho.answer(kNew);
             ho.answer(headOffice.sign(kNew) + "\n");
         },
         QStringLiteral("下載失敗: 總部簽章不符, 原檔保留."), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = int(ho.requests().size());
        c.serve();
        UpdateDownload d;
        run(d);
        EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Failed);
        EXPECT_EQ(d.reason(), c.reason);
        EXPECT_EQ(int(ho.requests().size()) - before, c.requests);
        expectOldKept();
    }

    // Without head office's key (or with one that is no key) nothing is fetched at all.
    const struct {
        const char* name;
        QString key;
        QString reason;
    } keys[] = {
        {"no key", QString(), QStringLiteral("下載失敗: 未設定總部公鑰 ([Update] PublicKey), 不可下載, 原檔保留.")},
        {"not a key", QStringLiteral("bm90IGEga2V5"),
         QStringLiteral("下載失敗: 總部公鑰 ([Update] PublicKey) 格式錯誤, 不可下載, 原檔保留.")},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        StationSettings::setValue(UpdateKey::settingKey(), k.key);
        const int before = int(ho.requests().size());
        UpdateDownload d;
        run(d);
        EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Failed);
        EXPECT_EQ(d.reason(), k.reason);
        EXPECT_EQ(int(ho.requests().size()), before);
        expectOldKept();
    }
}

// A key of small order in station.ini (written by hand, or before the tool refused it): under
// the neutral point the fixed signature R = neutral point, S = 0 passes for a stranger's file.
TEST_F(UpdateDownloadTest, AKeyOfSmallOrderFetchesNothing)
{
    const QByteArray stranger = "#!/bin/sh\necho stranger\n";
    const QByteArray forged = QByteArray::fromHex("01") + QByteArray(63, '\0');
    for (const char* key : {"MCowBQYDK2VwAyEAAQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=",    // neutral point
                            "MCowBQYDK2VwAyEAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}) {  // all zero
        SCOPED_TRACE(key);
        StationSettings::setValue(UpdateKey::settingKey(), key);
        ho.answer(note(stranger));
        ho.answer(stranger);
        ho.answer(forged);
        const int before = int(ho.requests().size());
        UpdateDownload d;
        run(d);
        EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Failed);
        EXPECT_EQ(d.reason(),
                  QStringLiteral("下載失敗: 總部公鑰 ([Update] PublicKey) 為小階點, 不可使用, 不可下載, 原檔保留."));
        EXPECT_EQ(int(ho.requests().size()), before);
        expectOldKept();
    }
}

TEST_F(UpdateDownloadTest, ADigestThatCannotBeStoredKeepsTheOldCompanionInUse)
{
    const QString oldDigest = QString::fromLatin1(QCryptographicHash::hash(kOld, QCryptographicHash::Sha256).toHex());
    StationSettings::setValue("Update/Sha256", oldDigest);
    const QByteArray settings = readFile("station.ini");
    serveSigned(kNew);
    UpdateDownload d;
    // station.ini cannot be written from here on: a folder stands where the file was.
    ASSERT_TRUE(QFile::remove(file("station.ini")));
    ASSERT_TRUE(QDir(home()).mkdir("station.ini"));
    run(d);
    EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Failed);
    EXPECT_EQ(d.reason(), QStringLiteral("下載失敗: 無法儲存驗證碼 (") + file("station.ini") +
                              QStringLiteral("), 原檔保留."));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(QStringLiteral("無法儲存驗證碼")));
    EXPECT_EQ(readFile("PosUpdate"), kOld);
    EXPECT_EQ(companionFiles(), QStringList{"PosUpdate"});

    // In this run and the next the old companion's digest is the stored one.
    QString reason;
    ASSERT_TRUE(QDir(home()).rmdir("station.ini"));
    writeFile("station.ini", settings);
    EXPECT_EQ(StationSettings::value("Update/Sha256"), oldDigest);
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
}

// With room for its lock file only (the download has just used up the disk), station.ini keeps
// every byte at each write of the change, and the companion in place starts all along.
TEST_F(UpdateDownloadTest, ASettingsFileTheDiskRefusesKeepsItsBytesAndTheCompanionInPlaceStarts)
{
    StationSettings::setValue("Update/Sha256", digestOf(kOld));
    QByteArray settings = readFile("station.ini");
    QString reason;
    serveSigned(kNew);
    {
        // The new file's digest cannot be stored: the old companion stays.
        UpdateDownload d;
        FileSizeLimit roomForTheLockFile(96);
        run(d);
        EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Failed);
        EXPECT_TRUE(d.reason().startsWith(QStringLiteral("下載失敗: 無法儲存驗證碼"))) << d.reason().toStdString();
    }
    EXPECT_EQ(readFile("station.ini"), settings);
    EXPECT_EQ(readFile("PosUpdate"), kOld);
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();

    // Once the new companion is in place its digest cannot be made the stored one, at the end of
    // the download nor at the start's check: it starts under the digest kept beside.
    serveSigned(kNew);
    std::optional<FileSizeLimit> limit;
    UpdateDownload d;
    d.afterStep = [&](const char* step) {
        if (QByteArray(step) == "renamed") {
            settings = readFile("station.ini");
            limit.emplace(96);
        }
    };
    run(d);
    EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Replaced) << d.reason().toStdString();
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
    limit.reset();
    EXPECT_EQ(readFile("station.ini"), settings);
    EXPECT_EQ(readFile("PosUpdate"), kNew);

    // With room the next start finishes the change.
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
    EXPECT_EQ(StationSettings::value("Update/Sha256"), digestOf(kNew));
    EXPECT_FALSE(QSettings(file("station.ini"), QSettings::IniFormat).contains("Update/Sha256New"));
}

// The child of the tests below (this program run again): one download in the folder the parent
// prepared, reporting its anonymous memory; with a step named it stops there to be killed.
TEST(UpdateDownloadChild, RunsOneDownload)
{
    const QString home = qEnvironmentVariable(kChildHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run as the child of UpdateDownloadTest's memory and kill tests";
    ProgramFolder::setHomeOverride(home);
    const QByteArray stop = qgetenv(kChildStopVar);
    const qint64 base = rssAnonKiB();
    qint64 peak = base;
    UpdateDownload d;
    d.afterStep = [&](const char* step) {
        if (stop != step)
            return;
        say(QByteArray("STOPPED ") + step);
        QThread::sleep(30);  // the parent kills the child here; the sleep only bounds a lost parent
        std::_Exit(3);
    };
    QDeadlineTimer deadline(60000);
    while (d.step() && !deadline.hasExpired()) {
        peak = std::max(peak, rssAnonKiB());
        QThread::usleep(500);
    }
    peak = std::max(peak, rssAnonKiB());
    say("OUTCOME " + QByteArray::number(int(d.outcome())) + " " + d.reason().toUtf8());
    say("RSSANON " + QByteArray::number(base) + " " + QByteArray::number(peak));
}

// Runs the child on this fixture's folder; its standard output once it ended, or once it said
// it stopped at the step (it is then killed).
QByteArray runChild(const QString& home, const QByteArray& stopAt = {})
{
    QProcess child;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(kChildHomeVar, home);
    e.insert(kChildStopVar, QString::fromLatin1(stopAt));
    child.setProcessEnvironment(e);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=UpdateDownloadChild.RunsOneDownload"});
    QByteArray out;
    QDeadlineTimer deadline(90000);
    while (child.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        child.waitForReadyRead(100);
        out += child.readAllStandardOutput();
        if (!stopAt.isEmpty() && out.contains("STOPPED " + stopAt + "\n"))
            break;
    }
    child.kill();  // SIGKILL
    child.waitForFinished(10000);
    return out + child.readAllStandardOutput();
}

QByteArray childLine(const QByteArray& out, const QByteArray& tag)
{
    for (const QByteArray& l : out.split('\n'))
        if (l.startsWith(tag + " "))
            return l.mid(tag.size() + 1);
    return {};
}

TEST_F(UpdateDownloadTest, ALargeFileIsNeverHeldInTheStationsMemory)
{
    // Large enough that a copy in memory stands far above what the station's memory varies by.
    constexpr qint64 kSize = qint64(40) << 20;
    QByteArray big(kSize, 'u');
    big.replace(0, 10, "#!/bin/sh\n");
    serveSigned(big);
    const QByteArray out = runChild(home());
    big = QByteArray();  // not needed any more (the service holds its own copy until sent)
    EXPECT_EQ(childLine(out, "OUTCOME"), QByteArray::number(int(UpdateDownload::Outcome::Replaced)) + " 已完成")
        << out.constData();
    const QList<QByteArray> rss = childLine(out, "RSSANON").split(' ');
    ASSERT_EQ(rss.size(), 2) << out.constData();
    const qint64 grownKiB = rss[1].toLongLong() - rss[0].toLongLong();

    EXPECT_LT(grownKiB, kSize / 1024 / 4) << "the download's anonymous memory grew by " << grownKiB << " KiB";
    EXPECT_EQ(QFileInfo(file("PosUpdate")).size(), kSize);
    EXPECT_EQ(companionFiles(), QStringList{"PosUpdate"});
    QString reason;
    EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
}

// The change of the companion and its digest goes in steps; a station killed after any one of
// them starts a companion (the old one or the new one) at its next start, which finishes the
// change, and the next download goes through.
TEST_F(UpdateDownloadTest, AKillAtEachStepOfTheChangeLeavesACompanionThatStarts)
{
    const struct {
        const char* step;
        QByteArray left;  // the companion in place after the kill
    } cases[] = {
        {"digest-stored", kOld},
        {"renamed", kNew},
        {"digest-set", kNew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        writeFile("PosUpdate", kOld);
        StationSettings::setValue("Update/Sha256", digestOf(kOld));
        ASSERT_TRUE(StationSettings::remove("Update/Sha256New"));
        serveSigned(kNew);
        const QByteArray out = runChild(home(), c.step);
        ASSERT_TRUE(out.contains(QByteArray("STOPPED ") + c.step)) << out.constData();
        ASSERT_TRUE(childLine(out, "OUTCOME").isEmpty()) << "killed before its end";
        EXPECT_EQ(readFile("PosUpdate"), c.left);

        QString reason;
        EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
        // The start finished the change: one digest, the one of the file in place.
        EXPECT_EQ(StationSettings::value("Update/Sha256"), digestOf(c.left));
        EXPECT_EQ(QSettings(file("station.ini"), QSettings::IniFormat).contains("Update/Sha256New"), false);
        EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();

        // And the next download replaces the companion as ever.
        const QByteArray next = kNew + "echo " + c.step + "\n";
        serveSigned(next);
        UpdateDownload d;
        run(d);
        EXPECT_EQ(d.outcome(), UpdateDownload::Outcome::Replaced) << d.reason().toStdString();
        EXPECT_EQ(readFile("PosUpdate"), next);
        EXPECT_TRUE(TFPos_Check::Check_Update_File(&reason)) << reason.toStdString();
        EXPECT_EQ(StationSettings::value("Update/Sha256"), digestOf(next));
    }
}

TEST_F(UpdateDownloadTest, ProgressWindowFromTheShiftCaptionAndItsCancel)
{
    struct Case {
        bool cancel;
        QByteArray file;
        QString told;  // the start screen's message after the window
    } cases[] = {
        {false, kNew, QString()},
        {true, kNew, QStringLiteral("下載已取消, 原檔保留.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel ? "cancel" : "good");
        writeFile("PosUpdate", kOld);
        StationSettings::setValue("Update/Sha256", "old-digest");
        serveSigned(c.file, c.cancel ? 8000 : 0);  // a slow server for the cancel
        dlg.shown.clear();
        const qsizetype before = ho.requests().size();
        QString caption, shownTexts, done;
        TFPos_Check::Exec_Modal = [&](QDialog* d) {
            auto* p = qobject_cast<TFUpdateProgress*>(d);
            ASSERT_NE(p, nullptr);
            p->show();
            caption = p->windowTitle();
            QDeadlineTimer deadline(20000);
            while (!p->finished() && !deadline.hasExpired()) {
                QApplication::processEvents(QEventLoop::AllEvents, 10);
                if (c.cancel && ho.requests().size() == before + 2)
                    QTest::mouseClick(p->Btn_Cancel, Qt::LeftButton);
            }
            for (QLabel* l : p->findChildren<QLabel*>())
                shownTexts += l->text() + '\n';
            done = p->Lab_Done->text();
            EXPECT_TRUE(p->Btn_Close->isEnabled());
            QTest::mouseClick(p->Btn_Close, Qt::LeftButton);
        };
        {
            TFPos_Check start;
            start.show();
            QTest::mouseClick(start.findChild<QPushButton*>("Btn_Class"), Qt::LeftButton);
        }
        EXPECT_EQ(caption, QStringLiteral("正在儲存"));
        EXPECT_FALSE(shownTexts.contains("127.0.0.1")) << shownTexts.toStdString();
        if (c.cancel) {
            EXPECT_EQ(done, c.told);
            EXPECT_EQ(dlg.texts(), QStringList{c.told});
            expectOldKept();
        } else {
            EXPECT_EQ(done, QStringLiteral("已完成"));
            EXPECT_TRUE(dlg.shown.isEmpty());
            EXPECT_EQ(readFile("PosUpdate"), kNew);
        }
    }
    TFPos_Check::Exec_Modal = nullptr;
}

}  // namespace
