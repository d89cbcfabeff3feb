// Several stations saving into one station database on the loopback Firebird server, and a
// settle that meets a server gone away (a relay between the station and the server is cut).
#include "checkout/InPutPRN.h"
#include "checkout/SaleWriter.h"
#include "checkout/UPos_RCV.h"
#include "core/FrmDataModHttp.h"
#include "core/GlobalRoutines.h"
#include "core/Globals.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/SilentRefusal.h"
#include "reports/DayClassA.h"
#include "sale/Chk_MchIP.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/ServerStation.h"
#include "tests/support/PrintedQueue.h"
#include "tests/support/QuietPrint.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

#include <functional>

namespace {

const QString kServerSaleDate = "115/12/15";
constexpr int kSavesPerStation = 25;

// The save's invoice take as the sale screen makes it: one number of the roll for the sale, on
// the save's connection and inside its transaction; an error of the take refuses the sale.
QString takeOneInvoiceNumber(SaleSnapshot& s)
{
    try {
        const InvTaken t = Inv_Take_Core();
        if (t.status != InvTaken::Taken)
            return QStringLiteral("<發票異常>.. 不可結帳\r\r發票已用完");
        for (SaleRecord& l : s.lines)
            l.set("Co_Name", t.number);
        return {};
    } catch (const std::exception& e) {
        return QStringLiteral("<發票異常>.. 不可結帳\r\r") + QString::fromUtf8(e.what());
    }
}

void addRoll(QSqlDatabase db)
{
    QSqlQuery q(db);
    q.exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
           "('115', '12', 'AB', 'AB00001000', 'AB00009999', 'NN')");
}

QString rollUse(QSqlDatabase db)
{
    QSqlQuery q(db);
    return q.exec("SELECT INV_USE FROM LOC_WORD WHERE USE_KEY = 'NN'") && q.next() ? q.value(0).toString().trimmed()
                                                                                   : QString();
}

// A station process saves one three-line sale as the settle does: the day number first, then
// the sale with one invoice number of the roll.
SaleWriteResult saveOneSale(const QString& mchNo)
{
    SaleNumberArgs a;
    a.mchNo = mchNo;
    QString seq;
    if (!DM->Card_Show(kServerSaleDate, 1, &seq, a)) {
        SaleWriteResult r;
        r.error = DM->lastError();
        return r;
    }
    SaleSnapshot s = sampleSale(3);
    s.Edit6 = a.mchNo;
    s.Edit2 = seq;
    SaleWriteHooks hooks;
    hooks.takeInvoice = takeOneInvoiceNumber;
    return writeSale(DM->Database1(), s, hooks);
}

// The file whose existence tells a station process that the roll has been freed.
const char* const kRollFreedVar = "POS_STATION_ROLL_FREED";
// The wait for another register's row in these tests: long enough for a save on a busy
// machine, short enough that a refusal costs little.
constexpr int kLockWaitMs = 800;

}  // namespace

// Three stations (processes) take the day number and save a three-line sale with its invoice
// number from the one roll, all at the same moment: no save is refused, every sale is whole
// and no day number or invoice number is given twice.
TEST(StationsSave, ThreeStationsSaveAtOnceNoneRefusedEveryNumberOnce)
{
    if (!ServerStation::serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
    const QString path = ServerStation::newPath("saves");
    QString error;
    ASSERT_TRUE(ServerStation::create(path, &error)) << qPrintable(error);
    QSqlDatabase db = QSqlDatabase::addDatabase("QIBASE", "SAVES_CHECK");
    db.setDatabaseName("127.0.0.1:" + path);
    db.setUserName(ServerStation::user());
    db.setPassword(ServerStation::password());
    db.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    ASSERT_TRUE(db.open()) << qPrintable(db.lastError().text());
    addRoll(db);

    ServerStation::StationProcesses stations(3, path, {"--gtest_filter=StationsSaveChild.Saves"});
    stations.go();
    QStringList outputs, sequences, invoices;
    EXPECT_TRUE(stations.finish(&outputs)) << qPrintable(outputs.join("\n---\n"));
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec("SELECT m.SAL_NO, COUNT(*), MIN(d.CO_NAME), MAX(d.CO_NAME) FROM LOC_MAIN m "
                       "JOIN LOC_MAST d ON d.SAL_DATE = m.SAL_DATE AND d.SAL_NO = m.SAL_NO GROUP BY m.SAL_NO"));
    while (q.next()) {
        EXPECT_EQ(q.value(1).toInt(), 3) << qPrintable(q.value(0).toString());
        EXPECT_EQ(q.value(2).toString(), q.value(3).toString());
        sequences << q.value(0).toString().right(5);
        invoices << q.value(2).toString().trimmed();
    }
    EXPECT_EQ(sequences.size(), 3 * kSavesPerStation);
    EXPECT_EQ(QSet<QString>(sequences.begin(), sequences.end()).size(), sequences.size());
    EXPECT_EQ(QSet<QString>(invoices.begin(), invoices.end()).size(), invoices.size());
    EXPECT_EQ(rollUse(db), QStringLiteral("AB%1").arg(1000 + 3 * kSavesPerStation, 8, 10, QChar('0')));
    q = QSqlQuery();
    db.close();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("SAVES_CHECK");
    ServerStation::drop(path);
}

// Run by the test above as one station of three.
TEST(StationsSaveChild, Saves)
{
    if (!ServerStation::StationProcess::isChild())
        GTEST_SKIP() << "run by ThreeStationsSaveAtOnceNoneRefusedEveryNumberOnce";
    ServerStation::StationProcess station;
    ASSERT_TRUE(station.ok()) << qPrintable(station.error());
    for (int i = 0; i < kSavesPerStation; ++i) {
        const SaleWriteResult r = saveOneSale(station.mchNo());
        ASSERT_TRUE(r.ok) << qPrintable(r.error);
    }
}

// Run by ARegisterSilentAtItsCommitHoldsTheRollUntilItsAttachmentIsEnded as the other
// register: its save while the roll is held is refused; once told the roll is free, it saves.
TEST(StationsSaveChild, RefusedWhileTheRollIsHeldThenSaves)
{
    if (!ServerStation::StationProcess::isChild())
        GTEST_SKIP() << "run by ARegisterSilentAtItsCommitHoldsTheRollUntilItsAttachmentIsEnded";
    ServerStation::StationProcess station;
    ASSERT_TRUE(station.ok()) << qPrintable(station.error());
    StationLink::retryBound().milliseconds = kLockWaitMs;
    const SaleWriteResult held = saveOneSale(station.mchNo());
    EXPECT_FALSE(held.ok);
    EXPECT_TRUE(held.error.startsWith(StationLink::busyText())) << qPrintable(held.error);
    ServerStation::StationProcess::say(QStringLiteral("REFUSED"));
    const QString freed = qEnvironmentVariable(kRollFreedVar);
    for (QDeadlineTimer wait(60000); !QFile::exists(freed) && !wait.hasExpired();)
        QThread::msleep(5);
    const SaleWriteResult again = saveOneSale(station.mchNo());
    ASSERT_TRUE(again.ok) << qPrintable(again.error);
    ServerStation::StationProcess::say(QStringLiteral("SAVED"));
}

namespace {

// The sale screen and checkout of one station whose database is on the server, reached through
// a relay the test cuts and restores.
class OutageTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        if (!ServerStation::serverReachable())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
        path = ServerStation::newPath("outage");
        QString error;
        ASSERT_TRUE(ServerStation::create(path, &error)) << qPrintable(error);
        relay = std::make_unique<TcpRelay>();
        CheckoutFixture::SetUp();
        ASSERT_TRUE(ServerStation::switchDataModule(path, relay->port(), &error)) << qPrintable(error);
        quietPrintSeams();
    }
    void TearDown() override
    {
        TFPos_Shet::Inv_Prin_Hook = nullptr;
        TFPos_Shet::Inv_Prin3_Hook = nullptr;
        TFPos_Shet::Inv_PrinLQ_Hook = nullptr;
        TFPos_Shet::Prn_Prin_Hook = nullptr;
        TFPOS_Rcv::Save_Pause_Hook = nullptr;
        TFPOS_Rcv::EDC_Show_Hook = nullptr;
        StationLink::retryBound() = {};
        if (QSqlDatabase::contains("OUTAGE_DIRECT")) {
            QSqlDatabase::database("OUTAGE_DIRECT").close();
            QSqlDatabase::removeDatabase("OUTAGE_DIRECT");
        }
        if (!path.isEmpty()) {
            CheckoutFixture::TearDown();
            relay.reset();
            ServerStation::drop(path);
        }
    }
    // A settle of the open sale as the settle key starts it (through the event wrapper).
    bool settle()
    {
        FPos_Shet->Edit10->setText(QStringLiteral("AB12345678"));
        FPos_Shet->ED_Price->setText(QStringLiteral("150"));
        const int before = Sal_New;
        Sal_New = 0;
        const bool ran = runEvent([] { FPOS_Rcv->Save_Pub(); });
        const bool saved = ran && Sal_New == 1;
        if (!saved)
            Sal_New = before;
        return saved;
    }
    int stored(const QString& table)
    {
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // A connection to the server database past the relay, whatever the station's link is doing.
    QSqlDatabase direct()
    {
        if (!QSqlDatabase::contains("OUTAGE_DIRECT")) {
            QSqlDatabase d = QSqlDatabase::addDatabase("QIBASE", "OUTAGE_DIRECT");
            d.setDatabaseName("127.0.0.1:" + path);
            d.setUserName(ServerStation::user());
            d.setPassword(ServerStation::password());
            d.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
        }
        return QSqlDatabase::database("OUTAGE_DIRECT");
    }
    // A number read on the server past the relay.
    int onServer(const QString& sql)
    {
        QSqlQuery q(direct());
        return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
    }
    int openLines()
    {
        QSqlQuery q(DM->Tmp_Database());
        q.exec("SELECT COUNT(*) FROM Pos_Data");
        return q.next() ? q.value(0).toInt() : -1;
    }
    SaleSnapshot openSale()
    {
        SaleSnapshot s = sampleSale(3);
        s.Ed_AccTOT = s.La_Rel_Sal;
        return s;
    }
    QString path;
    std::unique_ptr<TcpRelay> relay;
};

}  // namespace

// The server goes away before the settle and in the middle of the save: each time the cashier
// is told in the station's words (the sale is kept, try again when the server is back; a link
// gone at the commit leaves it unknown whether the sale is stored), the error log has it,
// nothing of the sale is stored; once the server is back the next settle reconnects (and looks
// the sale up) and stores the open sale as it stands, whole and once.
TEST_F(OutageTest, ASettleAcrossAnOutageIsToldKeepsTheSaleAndStoresItWholeAfterwards)
{
    fill(openSale());
    ASSERT_EQ(openLines(), 3);

    const struct {
        const char* name;
        const char* cutAt;  // the save's pause point where the link goes; "" before the settle
        QString told;
    } outages[] = {{"before the settle", "", StationLink::lostMessage()},
                   {"after the header", "header", StationLink::lostMessage()},
                   {"before the commit", "commit", TFPOS_Rcv::Unchecked_Message()}};
    for (const auto& o : outages) {
        dlg.shown.clear();
        QFile::remove(file("ErrMessage.TXT"));
        if (*o.cutAt) {
            TFPOS_Rcv::Save_Pause_Hook = [this, at = QString::fromLatin1(o.cutAt)](const QString& point) {
                if (point == at)
                    relay->cut();
            };
        } else {
            relay->cut();
        }
        EXPECT_FALSE(settle()) << o.name;
        TFPOS_Rcv::Save_Pause_Hook = nullptr;
        EXPECT_TRUE(dlg.texts().contains(o.told)) << o.name << ": "
                                                                       << qPrintable(dlg.texts().join(" | "));
        for (const QString& t : dlg.texts())
            EXPECT_FALSE(t.contains("Error reading data") || t.contains("Error writing data")) << qPrintable(t);
        EXPECT_TRUE(errLog().contains(QStringLiteral("資料庫伺服器連線中斷"))) << o.name << qPrintable(errLog());
        EXPECT_EQ(openLines(), 3) << o.name;  // the open sale is kept
        relay->restore();
        // A later action reconnects; nothing of the cut save was stored.
        ASSERT_TRUE(ServerStation::linkAnswersAgain()) << qPrintable(DM->lastError());
        EXPECT_EQ(stored("LOC_MAIN"), 0) << o.name;
        EXPECT_EQ(stored("LOC_MAST"), 0) << o.name;
        fill(openSale());
    }

    // Cut and back once more, then settle: the settle itself reconnects and saves.
    relay->cut();
    relay->restore();
    dlg.shown.clear();
    ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN"), 1);
    EXPECT_EQ(stored("LOC_MAST"), 3);
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("結帳(存檔)完畢........"));
}

// The server stores the sale but the answer to the commit is lost on its way back. The cashier
// is told the station will find out once the server answers; hold, recall, void, the order
// inquiry, the points exchange and the sign-off wait for that. The next settle finds the sale
// stored: nothing is stored again, the card is not asked again, the sale is finished under the
// numbers it was stored with and the cashier is told; the log names the rescue file of that
// attempt as a stored sale. The next sale takes the next numbers.
TEST_F(OutageTest, ASaleWhoseCommitAnswerIsLostIsLookedUpAndStoredOnce)
{
    addRoll(db());
    TFPOS_Rcv::Inv_Take_Hook = takeOneInvoiceNumber;
    param("K26", "Y");  // the void of the open sale is on
    param("K03", "Y");  // points exchange
    param("K09", "Y");  // order inquiry
    EDC1_Port = "1";
    int terminalAsked = 0;
    TFPOS_Rcv::EDC_Show_Hook = [&] {
        ++terminalAsked;
        eECR_Response_Code = "0000";
        eCard_No = "4311958812341234";
    };
    const struct {
        const char* name;
        bool card;
    } sales[] = {{"cash", false}, {"card", true}};
    w->show();
    QApplication::setActiveWindow(w);
    const auto key = [this](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        w->Ed_ID->setFocus();
        QTest::keyClick(w->Ed_ID, k, m);
    };
    int saved = 0, cards = 0;
    for (const auto& c : sales) {
        SCOPED_TRACE(c.name);
        SaleSnapshot s = openSale();
        if (c.card)
            addCardPayment(s);
        fill(s);
        dlg.shown.clear();
        QFile::remove(file("ErrMessage.TXT"));
        TFPOS_Rcv::Save_Pause_Hook = [this](const QString& point) {
            if (point == "commit")
                relay->loseNextAnswer();
        };
        EXPECT_FALSE(settle());
        TFPOS_Rcv::Save_Pause_Hook = nullptr;
        ASSERT_TRUE(relay->answerLost());
        EXPECT_EQ(dlg.texts(), QStringList{TFPOS_Rcv::Unchecked_Message()});
        const QString salNo = w->Edit6->text() + w->Edit2->text();
        const QString header = QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '%1'").arg(salNo);
        ASSERT_EQ(onServer(header), 1) << "the server carried the commit out";
        cards += c.card ? 1 : 0;
        EXPECT_EQ(terminalAsked, cards);

        // Until the sale is looked up, hold, recall and void are refused in the same words.
        dlg.shown.clear();
        runEvent([this] { w->holdSale(); });
        runEvent([this] { w->recallOrder(); });
        runEvent([this] { w->voidOpenSale(OpenSaleVoid::Form::Asked); });
        EXPECT_EQ(dlg.texts(), QStringList(3, TFPOS_Rcv::Unchecked_Message()));
        EXPECT_EQ(openLines(), 3);
        // So do the keys that empty or end the sale: the order inquiry and the points exchange in
        // the same words, the sign-off in its own, after what is held.
        const QString held = QStringLiteral("存檔待確認(伺服器恢復後再結帳)") +
                             (c.card ? QStringLiteral(", 信用卡已刷卡 450 元") : QString());
        const QString signOff =
            QStringLiteral("<%1>,當筆交易已有資料處理,不可結束(中斷)      (先結帳/再作廢)... \r\r請按 [Enter] 鍵繼續.")
                .arg(held);
        const struct {
            const char* what;
            std::function<void()> press;
            QString told;
        } roads[] = {
            {"Ctrl+F11", [&] { key(Qt::Key_F11, Qt::ControlModifier); }, TFPOS_Rcv::Unchecked_Message()},
            {"Alt+F1", [&] { key(Qt::Key_F1, Qt::AltModifier); }, TFPOS_Rcv::Unchecked_Message()},
            {"F11", [&] { key(Qt::Key_F11); }, signOff},
            {"\"登出\"", [&] { QTest::mouseClick(w->GradBtn45, Qt::LeftButton); }, signOff},
        };
        for (const auto& r : roads) {
            SCOPED_TRACE(r.what);
            dlg.shown.clear();
            modals.clear();
            r.press();
            EXPECT_EQ(dlg.texts(), QStringList{r.told}) << qPrintable(dlg.texts().join(" | "));
            EXPECT_EQ(openLines(), 3);
            EXPECT_TRUE(FPOS_Rcv->Unchecked_Save);
            EXPECT_EQ(FPOS_Rcv->Held.any(), c.card);
            EXPECT_EQ(Chg_Mode, 0);
            EXPECT_TRUE(modals.isEmpty()) << qPrintable(modals.join(" | "));  // no inquiry
            EXPECT_FALSE(w->Timer_Open->isActive());                            // no sign-on screen
        }

        // The next settle: found stored, finished once.
        dlg.shown.clear();
        ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
        ++saved;
        EXPECT_TRUE(dlg.texts().contains(
            QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 不再重複存檔.\r\r請按 [Enter] 鍵繼續.").arg(salNo)))
            << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), saved);
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAST"), 3 * saved);
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM CREDIT_CARD"), cards);
        EXPECT_EQ(terminalAsked, cards);
        EXPECT_FALSE(FPOS_Rcv->Held.any());
        EXPECT_EQ(w->Edit6->text() + w->Edit2->text(), salNo);
        EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("結帳(存檔)完畢........"));
        // The print copy holds the invoice number the lines were stored with.
        QSqlQuery copy(DM->Tmp_Database());
        ASSERT_TRUE(copy.exec("SELECT DISTINCT Co_Name FROM Pos_Data1"));
        ASSERT_TRUE(copy.next());
        EXPECT_EQ(copy.value(0).toString(), QStringLiteral("AB%1").arg(1000 + saved - 1, 8, 10, QChar('0')));
        EXPECT_FALSE(copy.next());
        const QString rescue = QStringLiteral("ERR%1%2.TXT").arg(clock.now().date().toString("yyyyMMdd"), salNo);
        EXPECT_TRUE(QFile::exists(file(rescue)));
        EXPECT_TRUE(errLog().contains(rescue) && errLog().contains(QStringLiteral("所列銷售已存檔")))
            << qPrintable(errLog());

        // The next sale: its own number and invoice number, stored once.
        fill(openSale());
        dlg.shown.clear();
        ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
        ++saved;
        EXPECT_NE(w->Edit6->text() + w->Edit2->text(), salNo);
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), saved);
        EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAST"), 3 * saved);
        EXPECT_EQ(onServer("SELECT COUNT(DISTINCT CO_NAME) FROM LOC_MAST"), saved);
    }
    EXPECT_EQ(rollUse(db()), QStringLiteral("AB%1").arg(1000 + saved, 8, 10, QChar('0')));
}

// A changed sale keeps its number, so its earlier rows answer a look-up by number whether the
// change was stored or not: the look-up tells them apart. Its commit answer lost, the change is
// found stored and not written again; the link cut before its commit went out, the change is
// found not stored and the settle writes it.
TEST_F(OutageTest, AChangedSaleWhoseCommitIsInDoubtIsFoundByItsOwnRows)
{
    const struct {
        const char* name;
        bool answerLost;  // else the link is cut before the commit goes out
    } faults[] = {{"answer lost", true}, {"cut before the commit", false}};
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        fill(openSale());
        ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
        const QString seq = w->Edit2->text(), salNo = w->Edit6->text() + seq;
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '%1'").arg(salNo);
        ASSERT_EQ(onServer(lines), 3);

        SaleSnapshot changed = sampleSale(2);  // the change drops a line
        changed.Ed_AccTOT = changed.La_Rel_Sal;
        changed.Chg_Sal_No = seq;
        fill(changed);
        TFPOS_Rcv::Save_Pause_Hook = [this, lost = f.answerLost](const QString& point) {
            if (point != "commit")
                return;
            if (lost)
                relay->loseNextAnswer();
            else
                relay->cut();
        };
        EXPECT_FALSE(settle());
        TFPOS_Rcv::Save_Pause_Hook = nullptr;
        relay->restore();
        EXPECT_EQ(onServer(lines), f.answerLost ? 2 : 3);

        dlg.shown.clear();
        ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(dlg.texts().contains(
                      QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 不再重複存檔.\r\r請按 [Enter] 鍵繼續.").arg(salNo)),
                  f.answerLost)
            << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '%1'").arg(salNo)), 1);
        EXPECT_EQ(onServer(lines), 2);
        EXPECT_TRUE(Chg_Sal_No.isEmpty());
    }
}

// The link goes silent (no reset, no answer, as when a cable is pulled at the server's side)
// before a settle and before an item entry: each is told within the link-check bound that the
// server is gone, the screen says meanwhile that the station waits, and the open sale is kept.
// Once the link answers again the next settle reconnects and stores the sale, once.
TEST_F(OutageTest, ASilentLinkIsToldWithinTheBoundAndTheSaleIsSavedOnceAfterwards)
{
    constexpr int kBoundSeconds = 1;
    ASSERT_TRUE(StationSettings::setValue("Database/LinkCheckSeconds", QString::number(kBoundSeconds)));
    QStringList notes;
    const auto screenNote = DM->serverNote;
    DM->serverNote = [&](const QString& n) {
        notes << n;
        if (screenNote)
            screenNote(n);
    };
    fill(openSale());
    const struct {
        const char* name;
        std::function<bool()> act;
    } actions[] = {
        {"settle", [this] { return settle(); }},
        {"item entry", [this] {
             w->Ed_ID->setText(QStringLiteral("P001"));
             return runEvent([this] { w->KeyIN_PUB(); });
         }},
    };
    for (const auto& a : actions) {
        dlg.shown.clear();
        notes.clear();
        // Silent until the test restores it: a check that waits for the link as long as it
        // stays silent is let go of by the relay and reported.
        relay->silence();
        bool done = true;
        EXPECT_FALSE(relay->waitedOnTheLink([&] { done = a.act(); })) << a.name << ": waited on the silent link";
        EXPECT_FALSE(done) << a.name;
        EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()}) << a.name;
        EXPECT_TRUE(notes.contains(StationLink::waitNote())) << a.name;
        EXPECT_EQ(openLines(), 3) << a.name;
        relay->restore();
    }
    DM->serverNote = screenNote;

    dlg.shown.clear();
    ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN"), 1);
    EXPECT_EQ(stored("LOC_MAST"), 3);
}

// One register's link goes silent at its commit, with the invoice roll taken in its transaction:
// the server keeps its attachment and the roll's lock, and another register's save is refused
// once the lock wait is spent, its sale kept. A supervisor ends the silent register's attachment
// (its row in MON$ATTACHMENTS): the other register saves again at once. The silent register,
// its link back, cannot know its sale's fate; its next settle looks the sale up, finds it not
// stored and stores it, once, with the next invoice number.
TEST_F(OutageTest, ARegisterSilentAtItsCommitHoldsTheRollUntilItsAttachmentIsEnded)
{
    addRoll(db());
    TFPOS_Rcv::Inv_Take_Hook = takeOneInvoiceNumber;
    // This register's own save is not cut short by its wait bound while the pause lasts.
    StationLink::retryBound().milliseconds = 120000;
    QSqlQuery self(db());
    ASSERT_TRUE(self.exec("SELECT CURRENT_CONNECTION FROM RDB$DATABASE") && self.next());
    const qint64 attachment = self.value(0).toLongLong();
    self = QSqlQuery();
    const QString attachmentRow = QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1");
    const QString freed = file("ROLL_FREED");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kRollFreedVar, freed);
    env.insert("POS_STATION_FIRST", "2");
    ServerStation::StationProcesses other(
        1, path, {"--gtest_filter=StationsSaveChild.RefusedWhileTheRollIsHeldThenSaves"}, env);
    fill(openSale());
    QStringList outputs;
    bool refused = false, ended = false, savedAgain = false;
    TFPOS_Rcv::Save_Pause_Hook = [&](const QString& point) {
        if (point != "commit")
            return;
        relay->silence();
        other.go();
        refused = other.waitForLine("REFUSED", 60000);
        QSqlQuery end(direct());
        ended = end.exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = %1").arg(attachment));
        for (QDeadlineTimer gone(10000); ended && onServer(attachmentRow.arg(attachment)) != 0 && !gone.hasExpired();)
            QThread::msleep(20);
        QFile(freed).open(QIODevice::WriteOnly);
        savedAgain = other.waitForLine("SAVED", 60000);
        relay->restore();
    };
    dlg.shown.clear();
    EXPECT_FALSE(settle());
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    EXPECT_TRUE(other.finish(&outputs)) << qPrintable(outputs.join("\n---\n"));
    EXPECT_TRUE(refused && savedAgain) << qPrintable(outputs.join("\n---\n"));
    EXPECT_TRUE(ended);
    EXPECT_EQ(onServer(attachmentRow.arg(attachment)), 0);
    EXPECT_EQ(dlg.texts(), QStringList{TFPOS_Rcv::Unchecked_Message()});
    EXPECT_EQ(openLines(), 3);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), 1);  // the other register's sale alone
    const QString salNo = w->Edit6->text() + w->Edit2->text();

    dlg.shown.clear();
    ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
    EXPECT_TRUE(errLog().contains(salNo + QStringLiteral(": 連線中斷時的結帳未存檔, 重新結帳"))) << qPrintable(errLog());
    for (const QString& t : dlg.texts())
        EXPECT_FALSE(t.contains(QStringLiteral("不再重複存檔"))) << qPrintable(t);
    // Stored once, under the number the settle took for it.
    EXPECT_EQ(onServer(QStringLiteral("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '%1'")
                           .arg(w->Edit6->text() + w->Edit2->text())),
              1);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), 2);
    EXPECT_EQ(onServer("SELECT COUNT(DISTINCT CO_NAME) FROM LOC_MAST"), 2);
    EXPECT_EQ(rollUse(db()), QStringLiteral("AB00001002"));
}

// The other keys that start work on the station database meet a link gone silent: each is told
// within the link-check bound that the server is gone, and the open sale stays as it was (its
// lines, its number, its member), nothing of the key done before it was told. A key that opens
// a window checks the link again once the window is answered; the point-use upload beside the
// cashier ends within the bound too, without a word.
TEST_F(OutageTest, EveryKeyOnASilentLinkIsToldWithinTheBoundAndLeavesTheSaleAsItWas)
{
    constexpr int kBoundSeconds = 1;
    ASSERT_TRUE(StationSettings::setValue("Database/LinkCheckSeconds", QString::number(kBoundSeconds)));
    for (const char* flag : {"K03", "K09", "K22"})
        param(QString::fromLatin1(flag), QStringLiteral("Y"));
    // The open sale as the screen and its table hold it, and whether the shift's close began.
    const auto saleAsShown = [this] {
        QStringList s{w->Edit1->text(), w->Edit2->text(), w->Edit6->text(), w->Edit11->text(), w->Edit13->text(),
                      w->Timer_chg_app->isActive() ? QStringLiteral("point upload armed") : QString()};
        QSqlQuery q(DM->Tmp_Database());
        q.exec("SELECT Ord_No, Pdc_No, Sal_Qty, Amt FROM Pos_Data ORDER BY Ord_No");
        while (q.next())
            s << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(),
                                                    q.value(2).toString(), q.value(3).toString());
        return s;
    };
    const struct {
        const char* name;
        std::function<void()> key;
    } keys[] = {
        {"member look-up", [this] {
             w->Ed_ID->setText(QStringLiteral("M0002"));
             w->Key_Fun(4002);
         }},
        {"new sale", [this] { w->clearClick(); }},
        {"order inquiry", [this] { w->Key_Fun(2011); }},
        {"order inquiry's lists", [this] {
             TFChk_MchIP inquiry(w);
             inquiry.FormCreate();
         }},
        {"recall of a held order", [this] { w->Key_Fun(1002); }},
        {"sign-on parameter load", [this] { w->Ini_Data(); }},
        {"line quantity", [this] { w->Key_Fun(4022); }},
        {"shift report", [] {
             TFDayClassA reports;
             reports.LblOkClick();
         }},
        {"sign-off", [this] {
             Sal_Busy = 0;
             Shift_Handed = 1;
             w->led4Click();
         }},
        {"points exchange", [this] { w->Key_Fun(3001); }},
    };
    for (const auto& k : keys) {
        relay->restore();
        ASSERT_TRUE(ServerStation::linkAnswersAgain()) << k.name << ": " << qPrintable(DM->lastError());
        fill(openSale());
        Sal_New = 0;
        Sal_Busy = 1;
        ASSERT_TRUE(w->Pos_Locate(QStringLiteral("01")));
        w->Show_Pub();
        const QStringList before = saleAsShown();
        dlg.shown.clear();
        relay->silence();
        bool done = true;
        EXPECT_FALSE(relay->waitedOnTheLink([&] { done = runEvent(k.key); })) << k.name << ": waited on the silent link";
        EXPECT_FALSE(done) << k.name;
        EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()}) << k.name << ": "
                                                                        << qPrintable(dlg.texts().join(" | "));
        EXPECT_EQ(saleAsShown(), before) << k.name << ": " << qPrintable(saleAsShown().join(" | "));
        Shift_Handed = 0;
        Chg_Mode = 0;
        w->Timer_Open->stop();
        w->Timer_chg_app->stop();
    }

    // A key checks again once the cashier has answered a window it opened: the member key's
    // audit row goes through, the link goes silent while the member window shows, and the
    // look-up after it is told within the bound, the sale's member kept.
    relay->restore();
    ASSERT_TRUE(ServerStation::linkAnswersAgain()) << qPrintable(DM->lastError());
    fill(openSale());
    dlg.shown.clear();
    TFPos_Shet::Shet_ShowModal = [this](QDialog*) {
        runEvent([] {});  // a key of the member window
        relay->silence();
        return 0;
    };
    w->Ed_ID->clear();
    bool done = true;
    EXPECT_FALSE(relay->waitedOnTheLink([&] { done = runEvent([this] { w->Key_Fun(4002); }); }))
        << "the member look-up waited on the silent link";
    EXPECT_FALSE(done);
    EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()}) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(w->Edit13->text(), QStringLiteral("M0001"));

    // The point-use upload after a sign-off runs beside the cashier: over the silent link it
    // ends within the bound as quietly as on its other failures.
    relay->restore();
    ASSERT_TRUE(ServerStation::linkAnswersAgain()) << qPrintable(DM->lastError());
    dlg.shown.clear();
    writeFile("httpset.ini", "[set]\nhost=127.0.0.1\nport=1\nread_timeout=2000\n");  // nothing listens
    const std::unique_ptr<TDataModHttp> headOffice(DataModHttp = new TDataModHttp());
    relay->silence();
    done = false;
    EXPECT_FALSE(relay->waitedOnTheLink([&] { done = runEvent([this] { w->Timer_chg_appTimer(); }); }))
        << "the point upload waited on the silent link";
    EXPECT_TRUE(done);
    EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
    EXPECT_TRUE(errLog().contains(QStringLiteral("point upload: "))) << qPrintable(errLog());
    DataModHttp = nullptr;
    relay->restore();
    Sal_New = 1;
    Sal_Busy = 0;
}

// The link is cut while the print choice shows, kitchen station 0 printing its tickets at once:
// the stored sale's ticket is printed, or the cashier is told with the sale's number and the
// error log has it. A drink of a paid order is never left unmade without a word.
TEST_F(OutageTest, ALinkCutDuringThePrintChoiceStillPrintsTheTicketOrTellsTheCashier)
{
    param(QStringLiteral("Us0"), QStringLiteral("2"));
    for (int i = 1; i <= 3; ++i)
        exec(QStringLiteral("INSERT INTO LOC_PDC (PDC_NO, INV_NAME, SAFE_NO) VALUES (?, ?, '0')"),
             {QStringLiteral("P%1").arg(i, 3, 10, QChar('0')), QStringLiteral("珍珠奶茶%1").arg(i)});
    TFPos_Shet::Prn_Prin_Hook = nullptr;
    TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
        if (qobject_cast<TFInputPRN*>(d))
            relay->cut();
        return 0;
    };
    fill(openSale());
    dlg.shown.clear();
    ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
    const QString salNo = w->Edit6->text() + w->Edit2->text();
    relay->restore();
    ASSERT_TRUE(ServerStation::linkAnswersAgain()) << qPrintable(DM->lastError());
    ASSERT_EQ(stored("LOC_MAIN"), 1);

    const bool printed =
        PrintedQueue::take(DM->Tmp_Database()).contains(Text950::encode(QStringLiteral("珍珠奶茶1")));
    bool told = false;
    for (const QString& t : dlg.texts())
        told = told || (t.contains(salNo) && t.contains(QStringLiteral("出單")));
    EXPECT_TRUE(printed || (told && errLog().contains(salNo))) << qPrintable(dlg.texts().join(" | "));
    for (const QString& t : dlg.texts())
        EXPECT_FALSE(t.contains("Error reading data") || t.contains("Error writing data")) << qPrintable(t);
}

// A settle whose day number waits for another station's row longer than the bound is told and
// logged like every other error; the sale stays open and saves once the row is free.
TEST_F(OutageTest, ANumberTakeThatOutlastsTheBoundIsToldAndLogged)
{
    QSqlQuery(db()).exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES ('POS1151215', '5')");
    QSqlDatabase other = QSqlDatabase::addDatabase("QIBASE", "HOLDING_STATION");
    other.setDatabaseName("127.0.0.1:" + path);
    other.setUserName(ServerStation::user());
    other.setPassword(ServerStation::password());
    ASSERT_TRUE(other.open()) << qPrintable(other.lastError().text());
    ASSERT_TRUE(other.transaction());
    {
        QSqlQuery hold(other);
        ASSERT_TRUE(hold.exec("UPDATE LOC_NO SET DATA = '6' WHERE KEYID = 'POS1151215'"));
    }
    StationLink::retryBound().milliseconds = 800;
    fill(openSale());
    EXPECT_FALSE(settle());
    const QString told = QStringLiteral("銷售序號取號失敗: ") + StationLink::busyText();
    bool shown = false;
    for (const QString& t : dlg.texts())
        shown = shown || t.startsWith(told);
    EXPECT_TRUE(shown) << qPrintable(dlg.texts().join(" | "));
    EXPECT_TRUE(errLog().contains(told)) << qPrintable(errLog());
    EXPECT_EQ(openLines(), 3);

    other.rollback();
    StationLink::retryBound() = {};
    dlg.shown.clear();
    ASSERT_TRUE(settle()) << qPrintable(dlg.texts().join(" | "));
    EXPECT_EQ(stored("LOC_MAIN"), 1);
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("HOLDING_STATION");
}

// The parameter load after a sign-on meets the server gone: the load ends there, told in the
// station's words and logged with the engine's, and the station keeps the values it had (its
// invoice printer, its shop name) instead of selling on with the built-in ones.
TEST_F(OutageTest, AParameterLoadWithTheServerGoneIsToldLoggedAndKeepsTheValues)
{
    for (const auto& [code, value] : {std::pair{"A08", "7"}, {"A93", "中山店"}})
        QSqlQuery(db()).exec(QStringLiteral("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('%1', '%2', '', '')")
                                 .arg(QString::fromLatin1(code), QString::fromUtf8(value)));
    ASSERT_TRUE(runEvent([this] { w->Ini_Data(); }));
    ASSERT_EQ(Inv_Port, 7);
    relay->cut();
    dlg.shown.clear();
    EXPECT_FALSE(runEvent([this] { w->Ini_Data(); }));
    EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()});
    EXPECT_TRUE(errLog().contains(QStringLiteral("參數讀取失敗"))) << qPrintable(errLog());
    EXPECT_EQ(Inv_Port, 7);
    EXPECT_EQ(Store_Name, QStringLiteral("中山店"));
    relay->restore();
    Inv_Port = 0;
}
