// A station killed while it tells the cashier that its save's outcome is unknown (SIGKILL of a
// child station process at that message) looks the sale up at its next start: stored, the
// cashier learns its number and invoice number and how to print its paper again; not stored,
// that it is not and what the customer paid; the log names the rescue file either way. The next
// sale then pays once and takes its own numbers.
#include "tests/sale/ServerShetFixture.h"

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
#include <cstdlib>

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
    const char* fault;  // "lost": the commit's answer is lost; "cut": the link is cut at the commit
    bool stored;
};

class ShetKeptLookUp : public ServerShetFixture, public testing::WithParamInterface<Fault> {};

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

TEST_P(ShetKeptLookUp, TheNextStartLooksTheSaleUp)
{
    const Fault f = GetParam();
    stationData();
    stop();
    writeFile("MCH_NO.TXT", "0001\r\n");  // the station's own register, the one it signs on with
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kHomeVar, home());
    env.insert(kFaultVar, QString::fromLatin1(f.fault));
    env.insert("POS_SHET_SERVER_DB", path);
    // The killed process's engine locks stay in a folder of its own.
    QDir().mkpath(file("lock"));
    env.insert("FIREBIRD_LOCK", file("lock"));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ShetKeptLookUpChild.KeysASaleAndIsKilledWhileItsSaveIsInDoubt"});
    ASSERT_TRUE(child.waitForStarted(10000));
    QByteArray out;
    for (const QDeadlineTimer t(90000);
         !out.contains("PENDING") && !t.hasExpired() && child.state() == QProcess::Running;)
        if (child.waitForReadyRead(100))
            out += child.readAllStandardOutput();
    if (!out.contains("PENDING")) {
        child.kill();
        child.waitForFinished(5000);
        FAIL() << "the station never told the save's outcome unknown: " << out.constData();
    }
    // Kept on disk before the cashier was told.
    EXPECT_TRUE(QFile::exists(file("Save_Check.TXT")));
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    out += child.readAllStandardOutput();
    const QString salNo = QString::fromLatin1(out.mid(out.indexOf("PENDING ") + 8, 9));
    const QString rescue = QDir(home()).filePath(QStringLiteral("ERR20261215%1.TXT").arg(salNo));
    ASSERT_TRUE(QFile::exists(rescue));
    ASSERT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), f.stored ? 1 : 0);

    // The next start.
    restartIn(home(), 3050);
    dlg.shown.clear();
    openScreen();
    const QString told =
        f.stored ? QStringLiteral(
                       "連線中斷前的結帳已存檔 (銷售序號 %1), 發票號碼 AB00000100.\r"
                       "本筆的發票、出單、標簽及儲值卡存根均未列印.\r"
                       "發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; 出單請手寫.")
                       .arg(salNo)
                 : QStringLiteral(
                       "連線中斷前的結帳未存檔 (銷售序號 %1).\r"
                       "顧客已付: 信用卡已刷卡 90 元, 補登時不可重複收款.\r請依救援檔 %2 補登.")
                       .arg(salNo, rescue);
    EXPECT_EQ(boxes(), QStringList{told + kEnter});
    const QString logged =
        f.stored ? QStringLiteral("救援檔 %1 所列銷售已存檔, 不必補登").arg(rescue)
                 : QStringLiteral("救援檔 %1 所列銷售未存檔, 請補登 (顧客已付: 信用卡已刷卡 90 元)").arg(rescue);
    const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_TRUE(log.contains(logged)) << qPrintable(log);
    EXPECT_FALSE(QFile::exists(file("Save_Check.TXT")));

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
