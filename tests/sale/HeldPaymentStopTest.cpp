// A payment held for the open sale across a stop of the station: a station child process holds
// a card approval (its settle stopped after the terminal approved) and is ended by SIGTERM or
// SIGKILL; the next start on the same folder tells the cashier once, before the first sale,
// which sale was stopped and which payment was held with no sale. And what the start does with
// the file itself: damaged, of several payments, of a sale whose save went out.
#include "app/SignalShutdown.h"
#include "checkout/HeldPaymentFile.h"
#include "checkout/UPos_RCV.h"
#include "core/SaleNumbers.h"
#include "tests/sale/ChildStation.h"
#include "tests/sale/EntryFixture.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

const char* const kChildHomeVar = "POS_TEST_HELD_STOP_HOME";

// The terminal approves 100 at once, with the numbers the cashier reverses it by.
void approveAtOnce()
{
    TFPOS_Rcv::EDC_Show_Hook = [] {
        eECR_Response_Code = "0000";
        eCard_No = "4111111111111234";
        eReceipt_No = "000123";
        eApproval_No = "654321";
    };
}

const QString kApproval = QStringLiteral("信用卡已刷卡 100 元 卡號末四碼 1234 調閱編號 000123 授權碼 654321");

// The start's words for payments held with no sale when the station stopped.
QString told(const QString& salNo, const QStringList& paid)
{
    QStringList lines;
    for (const QString& p : paid)
        lines << QStringLiteral("無成交銷售: ") + p;
    return QStringLiteral("上次收銀程式中斷時, 銷售 (日期 115/12/15 銷售序號 %1) 未結帳:\r%2\r"
                          "以上付款未存入任何銷售, 請依此沖正; 補登時不可重複收款.")
               .arg(salNo, lines.join('\r')) +
           kEnter;
}

}  // namespace

class HeldPaymentStop : public EntryFixture {
protected:
    void SetUp() override
    {
        EntryFixture::SetUp();
        // Invoices printed to the port-7 file, numbered from the roll inside each save.
        for (const auto& [code, value] :
             {std::pair{"A06", "Y"}, {"A08", "7"}, {"A10", "0"}, {"A12", "1"}, {"PRN", "0"}, {"B15", "0"}})
            param(QString::fromLatin1(code), QString::fromLatin1(value));
        exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
             "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        product("P1", "4710001000011", 100, QStringLiteral("紅茶"));
        start();
    }
    void TearDown() override
    {
        TFPOS_Rcv::EDC_Show_Hook = nullptr;
        EDC1_Port = "0";
        Sal_New = 1;
        EntryFixture::TearDown();
    }
    // The station started as a process starts on its folder: what it tells comes in dlg.
    void start()
    {
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        dlg.shown.clear();
        create();
        w->show();
    }
    // The first sale after a start: signed on, one item settled in cash and stored.
    void firstSale()
    {
        w->Timer_OpenTimer();
        w->Timer_Open->stop();
        type("4710001000011");
        settle("100");
    }
    QString nextSalNo()
    {
        const int day = scalar("SELECT DATA FROM LOC_NO WHERE KEYID = ?", {SaleNumbers::dayKey("115/12/15")}).toInt();
        return QStringLiteral("0001%1").arg(day + 1, 5, 10, QLatin1Char('0'));
    }
    QString log() { return QString::fromUtf8(readFile("ErrMessage.TXT")); }
};

// The child: the sale screen on the parent's folder, 100 paid on the card terminal, the settle
// stopped after the approval (no day number left), then the event loop with the shutdown
// signals taken as the program takes them, until the parent ends it.
TEST(HeldPaymentStopChild, HoldsACardApprovalTillStopped)
{
    const QString home = qEnvironmentVariable(kChildHomeVar);
    if (home.isEmpty())
        GTEST_SKIP() << "run by HeldPaymentStop.TheNextStartTellsTheHeldPaymentOnce";
    ChildStation station(home);
    ASSERT_TRUE(station.loaded) << qPrintable(DM->lastError());
    ASSERT_TRUE(Install_Signal_Shutdown());
    RecordingSound snd;
    setSound(&snd);
    TFPos_Shet::Shet_ShowModal = [](QDialog*) { return 0; };
    Tab_Main = Sign_Tab_Main = "Loc_Main";
    Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
    auto* w = new TFPos_Shet();
    FPos_Shet = w;
    w->Timer_Open->stop();
    w->show();
    w->clearClick();
    approveAtOnce();
    EDC1_Port = "1";
    w->Ed_ID->setFocus();
    w->Ed_ID->setText("4710001000011");
    QTest::keyClick(w->Ed_ID, Qt::Key_Return);
    w->Ed_ID->setText("100");
    w->Key_Fun(2007);
    const QString dayKey = SaleNumbers::dayKey(w->Edit1->text());
    QSqlQuery q(DM->Database1());
    ASSERT_TRUE(q.exec("SELECT DATA FROM LOC_NO WHERE KEYID = '" + dayKey + "'"));
    const QString number = q.next() ? q.value(0).toString() : QStringLiteral("0");
    q.finish();
    ASSERT_TRUE(q.exec("UPDATE OR INSERT INTO LOC_NO (KEYID, DATA) VALUES ('" + dayKey + "', '99999') MATCHING (KEYID)"));
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    ASSERT_TRUE(q.exec("UPDATE LOC_NO SET DATA = '" + number + "' WHERE KEYID = '" + dayKey + "'"));
    ASSERT_TRUE(FPOS_Rcv->Held.any()) << qPrintable(station.dlg.texts().join('|'));
    std::fputs(qPrintable(QStringLiteral("READY %1\n").arg(w->Edit6->text() + w->Edit2->text())), stdout);
    std::fflush(stdout);
    QTimer bound;  // bounds a lost parent only
    QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(3); });
    bound.start(60000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    // As the program ends after its event loop.
    delete w;
    TFPos_Shet::Shet_ShowModal = nullptr;
    TFPOS_Rcv::EDC_Show_Hook = nullptr;
    setSound(nullptr);
}

// Ended by SIGTERM and by SIGKILL while a card approval is held: the next start tells it once,
// before the first sale, in the void's words for a held payment, and logs it; the sale after is
// stored as any other, and a later start tells nothing.
TEST_F(HeldPaymentStop, TheNextStartTellsTheHeldPaymentOnce)
{
    int rounds = 0;
    for (const int signo : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signo == SIGTERM ? "SIGTERM" : "SIGKILL");
        const QString salNo = nextSalNo();
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        delete DM;  // the child opens the database alone
        DM = nullptr;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChildHomeVar, home());
        QProcess child;
        ASSERT_TRUE(startStationChild(child, env, file(QStringLiteral("lock%1").arg(++rounds)),
                                      QStringLiteral("HeldPaymentStopChild.HoldsACardApprovalTillStopped")));
        QByteArray out;
        const auto ready = [&out] { return out.contains("READY ") && out.indexOf('\n', out.indexOf("READY ")) > 0; };
        for (const QDeadlineTimer t(90000); !ready() && !t.hasExpired() && child.state() == QProcess::Running;)
            if (child.waitForReadyRead(100))
                out += child.readAllStandardOutput();
        ASSERT_TRUE(ready()) << out.constData();
        ::kill(pid_t(child.processId()), signo);
        if (!child.waitForFinished(15000)) {
            child.kill();
            child.waitForFinished(5000);
            FAIL() << "the signal did not end the station";
        }
        out += child.readAllStandardOutput();
        EXPECT_TRUE(out.contains("READY " + salNo.toLatin1() + "\n")) << out.constData();
        if (signo == SIGTERM) {
            EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
            EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.constData();
        } else {
            EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        }

        DM = new TDM();
        int code = 0;
        ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
        start();
        const QString words = told(salNo, {kApproval});
        EXPECT_EQ(boxes().join('|').toStdString(), words.toStdString());
        EXPECT_TRUE(log().contains(QStringLiteral("上次收銀程式中斷時, 銷售 (日期 115/12/15 銷售序號 %1) 未結帳: "
                                                  "無成交銷售: %2\n")
                                       .arg(salNo, kApproval)))
            << log().toStdString();
        dlg.shown.clear();
        firstSale();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
        start();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    }
}

// The file as the start finds it. Damaged (cut short, or not this station's file): told with
// what it still shows. Several payments: each told. Of a sale whose save's commit went out: not
// told when the sale is stored, told when it is not. Either way the file goes, so nothing is told
// twice.
TEST_F(HeldPaymentStop, TheStartTellsWhatTheFileHoldsOnce)
{
    firstSale();
    const QString stored =
        scalar("SELECT SAL_NO FROM LOC_MAIN WHERE SAL_DATE = '115/12/15'").toString().trimmed();
    ASSERT_FALSE(stored.isEmpty());
    const QStringList two = {kApproval, QStringLiteral("晶片卡已扣款 60 元 卡號末四碼 0042 扣款後餘額 940")};
    HeldSale held;
    held.date = "115/12/15";
    held.mchNo = "0001";
    held.seq = "00077";
    held.paid = two;
    HeldSale going = held;
    going.committing = true;
    going.tabMain = "Loc_Main";
    const QByteArray whole = HeldPaymentFile::text(held);
    const QByteArray cut = whole.left(whole.indexOf("PAID=") + 20);
    const QString path = HeldPaymentFile::path();
    const QString damaged = QStringLiteral("付款保留檔無法讀取: %1: %2\r檔案內容:\r%3\r請依內容核對上次中斷時未存入銷售的付款.");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString told;  // empty: nothing told
    };
    going.seq = stored.mid(4);
    const QByteArray storedGoing = HeldPaymentFile::text(going);
    going.seq = "00078";
    const Case cases[] = {
        {"several payments", whole, told("000100077", two)},
        {"cut short", cut,
         damaged.arg(path, QStringLiteral("檔案不完整"), QString::fromUtf8(cut).trimmed().replace('\n', '\r')) + kEnter},
        {"not this station's file", "\x01garbage\xff\nPAID=x\n",
         damaged.arg(path, QStringLiteral("不是付款保留檔"), QStringLiteral("garbage\rPAID=x")) + kEnter},
        {"the save went out, the sale stored", storedGoing, QString()},
        {"the save went out, the sale not stored", HeldPaymentFile::text(going), told("000100078", two)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile("Held_Pay.TXT", c.bytes);
        start();
        EXPECT_EQ(boxes().join('|').toStdString(), c.told.toStdString());
        EXPECT_FALSE(QFile::exists(path));
        start();
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
    }
    EXPECT_TRUE(log().contains(QStringLiteral("付款保留檔無法讀取: %1: 檔案不完整; 檔案內容: POS HELD PAYMENT 1 | ").arg(path)))
        << log().toStdString();
}
