/*
 * Puts the sale screen's data module on a Firebird server behind a relay in the test process, so a
 * test can break the link at a chosen moment of a save. SetUp builds from the outside in,
 * database, relay, base fixture, connection, and TearDown undoes it in reverse. In between a test
 * calls stationData() before openScreen(), and then key(), payByCard() and settle(). Since the
 * station's own link may be down, onServer() uses a second connection that does not pass the
 * relay.
 */
#include "tests/sale/ServerShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "output/PrintDrain.h"
#include "platform/ProgramFolder.h"
#include "platform/Text950.h"
#include "tests/support/PrintedQueue.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>

namespace {
// Qt keeps connections by name; this one lets onServer() and TearDown find the same connection.
const char* const kDirect = "SHET_SERVER_DIRECT";
}  // namespace

void ServerShetFixture::SetUp()
{
    // Skipping returns from here with path still empty, which is how TearDown, run all the same,
    // knows there is nothing to undo.
    if (!ServerStation::serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
    path = qEnvironmentVariable("POS_SHET_SERVER_DB");
    // Has to be read before newPath() fills path, as it decides whether TearDown drops the
    // database.
    ownDatabase = path.isEmpty();
    QString error;
    if (ownDatabase) {
        path = ServerStation::newPath("shet");
        ASSERT_TRUE(ServerStation::create(path, &error)) << qPrintable(error);
    }
    relay = std::make_unique<TcpRelay>();
    // The relay must be running by now: connect() switches the data module over to its port.
    TouchFixture::SetUp();
    connect();
}

void ServerShetFixture::TearDown()
{
    if (path.isEmpty())
        return;
    // A silence the test left on ends with it: the window's close and the data module's
    // detach below reach the server.
    if (relay)
        relay->restore();
    // The hooks are static and capture this fixture, so they must not outlive it.
    TFPOS_Rcv::EDC_Show_Hook = nullptr;
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    EDC1_Port = QStringLiteral("0");
    Inv_Port = 0;
    Inv_Kind = 0;
    Prn_Mode = 0;
    if (QSqlDatabase::contains(kDirect)) {
        // The handle is a temporary, gone before the removal, since Qt wants no copy of a
        // connection in use when its name is removed.
        QSqlDatabase::database(kDirect).close();
        QSqlDatabase::removeDatabase(kDirect);
    }
    TouchFixture::TearDown();
    relay.reset();
    // Last, because Firebird does not drop a database that still has other connections.
    if (ownDatabase)
        ServerStation::drop(path);
}

void ServerShetFixture::connect(int port)
{
    QString error;
    ASSERT_TRUE(ServerStation::switchDataModule(path, port ? port : relay->port(), &error)) << qPrintable(error);
}

void ServerShetFixture::stop()
{
    // The window goes before the data module it works on. The pointers are set to null so that a
    // later teardown or restart does not delete them again.
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    delete DM;
    DM = nullptr;
}

void ServerShetFixture::restartIn(const QString& home, int port)
{
    stop();
    // The folder and the settings have to be in place before Load() runs, as it connects by what
    // they say. The sale screen is not reopened here.
    ProgramFolder::setHomeOverride(home);
    ServerStation::useInSettings(path, port);
    DM = new TDM();
    int code = 0;
    ASSERT_TRUE(DM->Load(&code)) << qPrintable(DM->lastError());
}

// Call it before openScreen(), which reads these parameters as it loads.
void ServerShetFixture::stationData()
{
    drinks();
    for (const auto& [code, value] : {std::pair{"A08", "7"},
                                      {"A10", "0"},
                                      {"A12", "1"},
                                      {"PRN", "0"},
                                      {"A07", "14"},
                                      {"INV", "0"},
                                      {"A41", "N"},
                                      {"K04", "Y"},
                                      {"K05", "Y"},
                                      {"K07", "Y"},
                                      {"K10", "Y"},
                                      {"K11", "Y"},
                                      {"K15", "Y"},
                                      {"K21", "Y"},
                                      {"K22", "Y"},
                                      {"K23", "Y"},
                                      {"K25", "Y"},
                                      {"K26", "Y"}})
        param(QString::fromLatin1(code), QString::fromLatin1(value));
    // The roll runs from AB00000100 to AB00000249, which is 150 numbers, for month 12 of year 115.
    exec(
        "INSERT INTO LOC_WORD (YY, MM, INV_WORD, INV_USE, INV_NOE, USE_KEY) VALUES "
        "('115', '12', 'AB', 'AB00000100', 'AB00000249', 'NN')");
}

void ServerShetFixture::openScreen()
{
    open();
    // Set after open(), so that nothing loaded there replaces it.
    EDC1_Port = QStringLiteral("1");
    // Stands in for the terminal: it fills the globals that hold its answer, with 0000 as the
    // approval.
    TFPOS_Rcv::EDC_Show_Hook = [this] {
        ++terminals;
        eECR_Response_Code = QStringLiteral("0000");
        eCard_No = QStringLiteral("4311958812341234");
    };
    // A widget gets the keyboard focus only in the active window, and key() relies on that.
    QApplication::setActiveWindow(w);
}

void ServerShetFixture::key(Qt::Key k, Qt::KeyboardModifiers m)
{
    w->Ed_ID->setFocus();
    QTest::keyClick(w->Ed_ID, k, m);
}

void ServerShetFixture::payByCard()
{
    w->Ed_ID->setText(w->Ed_AccTOT->text());
    key(Qt::Key_F7, Qt::ControlModifier);
}

void ServerShetFixture::settle(const QString& fault)
{
    // The hook is called at named points of the save and acts only at "commit". Any text other
    // than "lost" cuts the link.
    if (!fault.isEmpty())
        TFPOS_Rcv::Save_Pause_Hook = [this, fault](const QString& point) {
            if (point != QLatin1String("commit"))
                return;
            if (fault == QLatin1String("lost"))
                relay->loseNextAnswer();
            else
                relay->cut();
        };
    // The key click is delivered at once, so the hook is needed only during this call; afterwards
    // the link is restored for the steps that follow.
    key(Qt::Key_F10);
    TFPOS_Rcv::Save_Pause_Hook = nullptr;
    relay->restore();
}

int ServerShetFixture::onServer(const QString& sql)
{
    // Added once and kept for later calls; database() opens it when it is fetched.
    if (!QSqlDatabase::contains(kDirect)) {
        QSqlDatabase d = QSqlDatabase::addDatabase("QIBASE", kDirect);
        d.setDatabaseName("127.0.0.1:" + path);
        d.setUserName(ServerStation::user());
        d.setPassword(ServerStation::password());
        d.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
    }
    QSqlDatabase d = QSqlDatabase::database(kDirect);
    QSqlQuery q(d);
    // -1 stands for a failed query or no row, so it cannot be taken for a count of 0.
    return q.exec(sql) && q.next() ? q.value(0).toInt() : -1;
}

QString ServerShetFixture::paper()
{
    // The printer is on the file port: what the screen's drain sent is in its file, the rest
    // still queued.
    return Text950::decode(PrintedQueue::take(DM->Tmp_Database(), PrintQueue::First, docFilePath(1)));
}
