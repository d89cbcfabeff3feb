// A station killed while it tells the cashier that its save's outcome is unknown, or while its
// commit hangs on a silent link (SIGKILL of a child station process), looks the sale up at its
// next start: stored, the cashier learns its number and invoice number and how to print its
// paper again; not stored, that it is not and what the customer paid; the log names the rescue
// file where one was written. The next sale then pays once and takes its own numbers.
#include "tests/sale/ServerShetFixture.h"
#include "tests/sale/ChildStation.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <unistd.h>
#include <cstdlib>
#include <thread>

namespace {

const char* const kHomeVar = "POS_SHET_KEPT_HOME";
const char* const kFaultVar = "POS_SHET_KEPT_FAULT";

// The station process's dialogs: at the word that the save's outcome is unknown it says so and
// waits to be killed.
struct KilledAtTheWord : ScriptedDialogs {
    void msgBox(const QString& t) override
    {
        ScriptedDialogs::msgBox(t);
        if (t != TFPOS_Rcv::Unchecked_Message())
            return;
        ServerStation::StationProcess::say(QStringLiteral("PENDING ") + FPos_Shet->Edit6->text() +
                                           FPos_Shet->Edit2->text());
        QThread::sleep(60);  // the parent kills the process here; the sleep only bounds a lost parent
        std::_Exit(3);
    }
};

// Run by the test below as the station that is killed.
class ShetKeptLookUpChild : public ServerShetFixture {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kHomeVar))
            GTEST_SKIP() << "run by ShetKeptLookUp";
        ServerShetFixture::SetUp();
    }
};

struct Fault {
    const char* name;
    // At the word: "lost", the commit's answer is lost; "cut", the link is cut at the commit.
    // While the commit hangs: "silent", the link silent as it goes out; "held", the server's answer held.
    const char* fault;
    bool stored;
};

class ShetKeptLookUp : public ServerShetFixture, public testing::WithParamInterface<Fault> {
protected:
    // Runs the station child test on the server database in this program folder, SIGKILLs it
    // once it says "PENDING" and returns the sale number it said.
    QString killedStation(const char* childTest)
    {
        stationData();
        stop();
        writeFile("MCH_NO.TXT", "0001\r\n");  // the station's own register, the one it signs on with
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kHomeVar, home());
        env.insert(kFaultVar, QString::fromLatin1(GetParam().fault));
        env.insert("POS_SHET_SERVER_DB", path);
        QProcess child;
        if (!startStationChild(child, env, file("lock"), QStringLiteral("ShetKeptLookUpChild.") + QLatin1String(childTest)))
            return {};
        QByteArray out;
        for (const QDeadlineTimer t(90000);
             !out.contains("PENDING") && !t.hasExpired() && child.state() == QProcess::Running;)
            if (child.waitForReadyRead(100))
                out += child.readAllStandardOutput();
        if (!out.contains("PENDING")) {
            child.kill();
            child.waitForFinished(5000);
            ADD_FAILURE() << "the station never said its save was under way: " << out.constData();
            return {};
        }
        ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(10000);
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        out += child.readAllStandardOutput();
        return QString::fromLatin1(out.mid(out.indexOf("PENDING ") + 8, 9));
    }

    // The next start tells the sale in one box (stored: that its invoice, tickets and labels were
    // printed by this start from its due record, its card stub not, and how to print them; not stored: then notStored, what was paid and how to key it in), logs logged and
    // removes the look-up file.
    void nextStartTells(const QString& salNo, const QString& notStored, const QString& logged)
    {
        restartIn(home(), 3050);
        dlg.shown.clear();
        openScreen();
        const QString told =
            GetParam().stored
                ? QStringLiteral(
                      "連線中斷前的結帳已存檔 (銷售序號 %1), 發票號碼 AB00000100.\r"
                      "本筆發票、出單及標簽已於開機時補印; 儲值卡存根未列印.\r"
                      "發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; 出單請手寫.")
                      .arg(salNo)
                : QStringLiteral("連線中斷前的結帳未存檔 (銷售序號 %1).\r").arg(salNo) + notStored;
        EXPECT_EQ(boxes(), QStringList{told + kEnter}) << boxes().join('|').toStdString();
        const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
        EXPECT_TRUE(log.contains(logged)) << qPrintable(log);
        EXPECT_FALSE(QFile::exists(file("Save_Check.TXT")));
    }
};

using ShetHungCommit = ShetKeptLookUp;

}  // namespace

TEST_F(ShetKeptLookUpChild, KeysASaleAndIsKilledWhileItsSaveIsInDoubt)
{
    KilledAtTheWord words;
    setDialogs(&words);
    restartIn(qEnvironmentVariable(kHomeVar), relay->port());
    openScreen();
    press("Btn_Pdc1");
    type("M");
    type("S");
    payByCard();
    settle(qEnvironmentVariable(kFaultVar));
    ADD_FAILURE() << "the save was not left in doubt: " << qPrintable(words.texts().join(" | "));
}

TEST_F(ShetKeptLookUpChild, KeysASaleAndIsKilledWhileItsCommitHangs)
{
    restartIn(qEnvironmentVariable(kHomeVar), relay->port());
    openScreen();
    type("M");
    type("S");
    payByCard();
    const bool held = qEnvironmentVariable(kFaultVar) == QLatin1String("held");
    std::thread sign;
    TFPOS_Rcv::Save_Pause_Hook = [&](const QString& point) {
        if (point != QLatin1String("commit"))
            return;
        // The link answers again by itself long after the parent kills this process, so a
        // station whose parent is gone ends.
        if (held)
            relay->holdNextAnswer(120000);
        else
            relay->silence(120000);
        sign = std::thread([this, held, salNo = FPos_Shet->Edit6->text() + FPos_Shet->Edit2->text()] {
            // The commit is under way: its bytes wait at the silent link, or the server answered it.
            for (const QDeadlineTimer t(60000); !t.hasExpired(); QThread::msleep(5))
                if (held ? relay->answerHeld() : relay->stationBytesWaiting()) {
                    ServerStation::StationProcess::say(QStringLiteral("PENDING ") + salNo);
                    return;
                }
        });
    };
    key(Qt::Key_F10);
    if (sign.joinable())
        sign.join();
    ADD_FAILURE() << "the commit did not hang";
}

TEST_P(ShetKeptLookUp, TheNextStartLooksTheSaleUp)
{
    const Fault f = GetParam();
    const QString salNo = killedStation("KeysASaleAndIsKilledWhileItsSaveIsInDoubt");
    ASSERT_FALSE(salNo.isEmpty());
    // Kept on disk before the cashier was told.
    EXPECT_TRUE(QFile::exists(file("Save_Check.TXT")));
    const QString rescue = QDir(home()).filePath(QStringLiteral("ERR20261215%1.TXT").arg(salNo));
    ASSERT_TRUE(QFile::exists(rescue));
    ASSERT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), f.stored ? 1 : 0);

    nextStartTells(salNo,
                   QStringLiteral("顧客已付: 信用卡已刷卡 90 元, 補登時不可重複收款.\r請依救援檔 %1 補登.").arg(rescue),
                   f.stored ? QStringLiteral("救援檔 %1 所列銷售已存檔, 不必補登").arg(rescue)
                            : QStringLiteral("救援檔 %1 所列銷售未存檔, 請補登 (顧客已付: 信用卡已刷卡 90 元)").arg(rescue));

    // The next sale: entered at once, the terminal asked once, its own sale and invoice number.
    dlg.shown.clear();
    paper();
    type("S");
    payByCard();
    settle();
    EXPECT_EQ(terminals, 1);
    EXPECT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    const QString number = f.stored ? QStringLiteral("AB00000101") : QStringLiteral("AB00000100");
    const QString printed = paper();
    EXPECT_TRUE(printed.contains(QStringLiteral("CO:%1\n").arg(number))) << qPrintable(printed);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), f.stored ? 2 : 1);
    EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAST WHERE CO_NAME = '%1'").arg(number)), 1);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM CREDIT_CARD"), f.stored ? 2 : 1);
    EXPECT_NE(w->Edit6->text() + w->Edit2->text(), salNo);
}

INSTANTIATE_TEST_SUITE_P(EachOutcome, ShetKeptLookUp,
                         testing::Values(Fault{"Stored", "lost", true}, Fault{"NotStored", "cut", false}),
                         [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

// A 55 card sale, the terminal asked once, the station killed while its commit hangs: the look-up
// with what was paid is on disk, no rescue file, and the next start tells the sale stored (the
// server carried the commit out before the kill) or not stored and paid, naming no rescue file.
// Keyed and settled again, it is paid once and stored once.
TEST_P(ShetHungCommit, TheNextStartLooksTheSaleUpAndItIsPaidAndStoredOnce)
{
    const Fault f = GetParam();
    const QString salNo = killedStation("KeysASaleAndIsKilledWhileItsCommitHangs");
    ASSERT_FALSE(salNo.isEmpty());
    EXPECT_EQ(readFile("Save_Check.TXT").toStdString(),
              QStringLiteral("POS SAVE CHECK 1\nSAL_DATE=115/12/15\nMCH_NO=%1\nSAL_SEQ=%2\nCHG_SAL_NO=\n"
                             "TRANSACTION=0\nTAB_MAIN=Loc_Main\nTAB_MAST=Loc_Mast\nINV_NO=AB00000100\n"
                             "RESCUE=\nAPPROVAL_MODE=2\nAPPROVAL_AMOUNT=55\n")
                  .arg(salNo.left(4), salNo.mid(4))
                  .toStdString());
    EXPECT_EQ(QDir(home()).entryList({QStringLiteral("ERR*.TXT")}, QDir::Files | QDir::CaseSensitive), QStringList());
    ASSERT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), f.stored ? 1 : 0);

    // No rescue file named.
    nextStartTells(salNo, QStringLiteral("顧客已付: 信用卡已刷卡 55 元, 補登時不可重複收款.\r請補登."),
                   salNo + (f.stored ? QStringLiteral(": 連線中斷時的結帳已存檔, 不必補登")
                                     : QStringLiteral(": 連線中斷時的結帳未存檔, 請補登 (顧客已付: 信用卡已刷卡 55 元)")));

    // Keyed again (a stored sale is not: the next customer's is) and paid in cash, as the
    // customer's card has paid: the terminal is not asked, each sale stored once.
    dlg.shown.clear();
    paper();
    type("M");
    type("S");
    w->Ed_ID->setText("55");
    settle();
    EXPECT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(terminals, 0);
    const QString number = f.stored ? QStringLiteral("AB00000101") : QStringLiteral("AB00000100");
    const QString printed = paper();
    EXPECT_TRUE(printed.contains(QStringLiteral("CO:%1\n").arg(number))) << qPrintable(printed);
    EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '%1'").arg(salNo)),
              f.stored ? 1 : 0);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), f.stored ? 2 : 1);
    EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAST WHERE CO_NAME = '%1'").arg(number)), 2);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM CREDIT_CARD"), f.stored ? 1 : 0);
    EXPECT_NE(w->Edit6->text() + w->Edit2->text(), salNo);
}

INSTANTIATE_TEST_SUITE_P(EachOutcome, ShetHungCommit,
                         testing::Values(Fault{"Stored", "held", true}, Fault{"NotStored", "silent", false}),
                         [](const testing::TestParamInfo<Fault>& i) { return std::string(i.param.name); });

namespace {

using ShetKeptLookUpFile = EntryFixture;

}  // namespace

// A kept look-up that is not whole (not this station's file, too long, no sale named) is told at
// the start with what is wrong and left where it is for a person to read; the station sells on.
TEST_F(ShetKeptLookUpFile, AFileThatCannotBeReadIsToldAndLeftAsItIs)
{
    product("P1", "4710001000011", 100);
    const struct {
        const char* name;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"another file", "SAL_DATE=115/12/15\n", QStringLiteral("不是存檔待查檔")},
        {"too long", "POS SAVE CHECK 1\n" + QByteArray(20000, 'x'), QStringLiteral("檔案過大 (16385 bytes)")},
        {"no sale named", "POS SAVE CHECK 1\nSAL_DATE=115/12/15\nTAB_MAIN=Loc_Main\n",
         QStringLiteral("缺少銷售日期、序號或銷售檔名")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Save_Check.TXT", c.bytes);
        dlg.shown.clear();
        create();
        EXPECT_EQ(boxes(),
                  QStringList{QStringLiteral("存檔待查檔無法讀取: %1: %2").arg(file("Save_Check.TXT"), c.why) + kEnter});
        EXPECT_EQ(readFile("Save_Check.TXT"), c.bytes);
        type("4710001000011");
        EXPECT_EQ(lines(), QStringList{"4710001000011 1x100=100"});
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
    }
}

// A kept look-up of another register (a program folder copied to a new till) is not this
// station's: told with that register and its sale number, and left where it is. Nothing waits
// on it: the station sells on, its sale taking its own invoice number.
TEST_F(ShetKeptLookUpFile, AnotherRegistersFileIsToldAndLeftAsItIs)
{
    product("P1", "4710001000011", 100);
    for (const auto& [code, value] :
         {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"}})
        param(QString::fromLatin1(code), QString::fromLatin1(value));
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
         "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
    Tab_Main = Sign_Tab_Main = "Loc_Main";
    Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
    writeFile("MCH_NO.TXT", "0001\r\n");
    const QByteArray kept = "POS SAVE CHECK 1\nSAL_DATE=115/12/15\nMCH_NO=0009\nSAL_SEQ=00005\nCHG_SAL_NO=\n"
                            "TRANSACTION=41\nTAB_MAIN=Loc_Main\nTAB_MAST=Loc_Mast\nINV_NO=AB00000100\nRESCUE=\n"
                            "APPROVAL_MODE=2\nAPPROVAL_AMOUNT=90\n";
    writeFile("Save_Check.TXT", kept);
    create();
    const QString told = QStringLiteral("存檔待查檔 %1 是另一台收銀機 (機號 0009) 的結帳 (銷售序號 000900005), "
                                        "不是本機 (機號 0001) 的; 本機不查詢, 檔案保留不動.")
                             .arg(file("Save_Check.TXT"));
    EXPECT_EQ(boxes(), QStringList{told + kEnter});
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(told));
    EXPECT_EQ(readFile("Save_Check.TXT"), kept);
    EXPECT_FALSE(FPOS_Rcv->Unchecked_Save);

    dlg.shown.clear();
    type("4710001000011");
    QTest::mouseClick(w->GradBtn17, Qt::LeftButton);  // "$500"
    ASSERT_EQ(Sal_New, 1) << qPrintable(boxes().join('|'));
    EXPECT_TRUE(boxes().isEmpty()) << qPrintable(boxes().join('|'));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CO_NAME FROM LOC_MAST WHERE SAL_NO LIKE '0001%'").toString().trimmed(), "AB00000100");
    EXPECT_EQ(readFile("Save_Check.TXT"), kept);
}

namespace {

// While alive, the path (a folder or a file) carries the immutable flag: a folder refuses new
// names and removals, as a read-only folder refuses them (its files can still be written in
// place); a file refuses every change. ok() is false where the system does not allow the flag.
class Immutable {
public:
    explicit Immutable(const QString& path) : m_path(path.toLocal8Bit()) { m_ok = set(true); }
    ~Immutable()
    {
        if (m_ok)
            set(false);
    }
    bool ok() const { return m_ok; }

private:
    bool set(bool on)
    {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }
    QByteArray m_path;
    bool m_ok = false;
};

using ShetKeptLookUpRemoval = ServerShetFixture;

}  // namespace

// A settle stored over the server link whose look-up file the program folder, or the file itself,
// refuses to remove after the commit: the cashier is told at once in the words the log has, and
// the sale prints as stored. The removal is tried again at the next settle and at the sign-off;
// a file still there at the next start is not told as a sale whose papers never printed: the
// words say they may have, and ask for the invoice to be looked for before a reprint.
TEST_F(ShetKeptLookUpRemoval, ARefusedRemovalIsToldTriedAgainAndNotToldUnprintedAtTheNextStart)
{
    stationData();
    param("B01", "N");
    param("B15", "0");  // no label printer: the start has no labels to send
    writeFile("MCH_NO.TXT", "0001\r\n");
    writeFile("ErrMessage.TXT", "");  // the log is written in place in a folder that refuses new names
    openScreen();
    const QString kept = file("Save_Check.TXT");
    // One sale of 55 settled in cash, the removal of its look-up refused by the folder or by
    // the file made immutable as the commit goes out; returns its sale and invoice numbers.
    std::optional<Immutable> refusing;
    const auto refusedSale = [&](bool fileItself) {
        dlg.shown.clear();
        paper();
        type("M");
        type("S");
        const QString salNo = w->Edit6->text() + w->Edit2->text(), number = w->Edit10->text();
        w->Ed_ID->setText("55");
        TFPOS_Rcv::Save_Pause_Hook = [&](const QString& point) {
            if (point == QLatin1String("commit"))
                refusing.emplace(fileItself ? kept : home());
        };
        key(Qt::Key_F10);
        TFPOS_Rcv::Save_Pause_Hook = nullptr;
        EXPECT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
        EXPECT_TRUE(paper().contains(QStringLiteral("CO:%1\n").arg(number)));
        return std::pair{salNo, number};
    };
    const auto toldAtOnce = [&] {
        ASSERT_EQ(boxes().size(), 1) << qPrintable(boxes().join(" | "));
        const QString words = boxes().first();
        EXPECT_TRUE(words.startsWith(QStringLiteral("存檔待查檔無法刪除 %1: ").arg(kept)) &&
                    words.endsWith(QStringLiteral("; 下次啟動時將再查詢一次") + kEnter))
            << qPrintable(words);
        EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(QString(words).remove(kEnter)));
    };
    const auto nextStartTellsItMayHavePrinted = [&](const QString& salNo, const QString& number) {
        restartIn(home(), relay->port());
        dlg.shown.clear();
        openScreen();
        EXPECT_EQ(boxes(), QStringList{QStringLiteral("上次的結帳已存檔 (銷售序號 %1), 發票號碼 %2.\r"
                                                      "本筆的發票、出單、標簽及儲值卡存根可能已列印, 補印前請先找出發票 %2.\r"
                                                      "發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; "
                                                      "出單請手寫.")
                                           .arg(salNo, number) +
                                       kEnter});
        EXPECT_FALSE(QFile::exists(kept));
        EXPECT_FALSE(QFile::exists(file("Save_Check_Printed.TXT")));
    };

    for (const bool fileItself : {false, true}) {
        SCOPED_TRACE(fileItself ? "the file refuses" : "the folder refuses");
        const auto [salNo, number] = refusedSale(fileItself);
        if (!refusing || !refusing->ok())
            GTEST_SKIP() << "the immutable flag is not allowed here";
        toldAtOnce();
        refusing.reset();
        nextStartTellsItMayHavePrinted(salNo, number);
    }

    // Tried again at the next settle: still refused, then taken.
    refusedSale(false);
    refusing.reset();
    refusing.emplace(home());
    dlg.shown.clear();
    type("S");
    w->Ed_ID->setText("25");
    key(Qt::Key_F10);
    ASSERT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    // Logged, not told again (this settle's own look-up, refused too, is told as it is today).
    EXPECT_FALSE(boxes().join('|').contains(QStringLiteral("存檔待查檔無法刪除"))) << qPrintable(boxes().join(" | "));
    EXPECT_TRUE(QString::fromUtf8(readFile("ErrMessage.TXT")).contains(QStringLiteral("存檔待查檔仍無法刪除 %1").arg(kept)));
    EXPECT_TRUE(QFile::exists(kept));
    refusing.reset();
    type("S");
    w->Ed_ID->setText("25");
    // Gone before this settle's own save writes a look-up of its own.
    bool goneBeforeTheSave = false;
    TFPOS_Rcv::Save_Pause_Hook = [&](const QString& point) {
        if (point == QLatin1String("header"))
            goneBeforeTheSave = !QFile::exists(kept);
    };
    key(Qt::Key_F10);
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    ASSERT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join(" | "));
    EXPECT_TRUE(goneBeforeTheSave);
    EXPECT_FALSE(QFile::exists(kept));

    // Tried again at the sign-off.
    refusedSale(false);
    refusing.reset();
    dlg.shown.clear();
    key(Qt::Key_F11);
    EXPECT_TRUE(w->Timer_Open->isActive()) << qPrintable(boxes().join(" | "));
    EXPECT_FALSE(QFile::exists(kept));
}

