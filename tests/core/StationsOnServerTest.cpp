// A station on a station database served by the loopback Firebird server: the parameter load
// and the kept reads when the server goes away and comes back (a relay between the station and
// the server is cut and restored).
#include "core/KeptReads.h"
#include "core/StationLink.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/Globals.h"
#include "tests/support/ServerStation.h"
#include "tests/support/StationFixture.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

class StationsOnServer : public StationFixture {
protected:
    void SetUp() override
    {
        if (!ServerStation::serverReachable())
            GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh)";
        // Made before the fixture's own data module holds the station connection.
        path = ServerStation::newPath("core");
        QString error;
        ASSERT_TRUE(ServerStation::create(path, &error)) << qPrintable(error);
        StationFixture::SetUp();
    }
    void TearDown() override
    {
        if (!path.isEmpty()) {
            DM->DataModuleDestroy();
            ServerStation::drop(path);
        }
        StationFixture::TearDown();
    }
    QString path;
};

}  // namespace

// The parameter load after a sign-on meets a server that has gone: the load fails and says so,
// and every value loaded before stays (no invoice printer lost, no shop name emptied). When
// the server is back, the next action reconnects and the kept reads are prepared again.
TEST_F(StationsOnServer, ServerGoneKeepsTheLoadedValuesAndTheNextActionReconnects)
{
    TcpRelay relay;
    QString error;
    ASSERT_TRUE(ServerStation::switchDataModule(path, relay.port(), &error)) << qPrintable(error);
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('A08', '1', '', '')");
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES ('A93', ?, '', '')", {QStringLiteral("中山店")});
    ASSERT_TRUE(Load_Station_Values(&error)) << qPrintable(error);
    ASSERT_EQ(Inv_Port, 1);
    ASSERT_EQ(Store_Name, QStringLiteral("中山店"));
    KeptReads reads(DM->Database1());
    static const char* const kSql = "SELECT SDATA FROM LOC_PUBL WHERE ID_NO = ?";
    std::vector<QVariantList> rows;
    ASSERT_TRUE(reads.select(kSql, {"A08"}, 1, &rows, &error)) << qPrintable(error);

    QStringList notes;
    DM->serverNote = [&](const QString& n) { notes << n; };
    relay.cut();
    EXPECT_FALSE(Load_Station_Values(&error));
    EXPECT_TRUE(StationLink::isLostConnection(error)) << qPrintable(error);
    EXPECT_EQ(Inv_Port, 1);
    EXPECT_EQ(Store_Name, QStringLiteral("中山店"));
    EXPECT_EQ(Publ_Text("A08"), "1");
    // Still away: the next action is told, and the screen said the station waited.
    EXPECT_FALSE(DM->Database1_Ready());
    EXPECT_TRUE(notes.contains(StationLink::waitNote()));

    relay.restore();
    {
        // The old link stays broken: without a reconnect nothing reaches the server.
        QSqlQuery q(DM->Database1());
        EXPECT_FALSE(q.exec("UPDATE LOC_PUBL SET SDATA = '2' WHERE ID_NO = 'A08'"));
    }
    ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(DM->lastError());
    exec("UPDATE LOC_PUBL SET SDATA = '2' WHERE ID_NO = 'A08'");
    ASSERT_TRUE(reads.select(kSql, {"A08"}, 1, &rows, &error)) << qPrintable(error);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toString(), "2");
    ASSERT_TRUE(Load_Station_Values(&error)) << qPrintable(error);
    EXPECT_EQ(Inv_Port, 2);
    DM->serverNote = nullptr;
    Apply_Station_Values({});
}

// The link check's reconnect over a silent link runs out its connect time-out with the check's
// bound: the server gave no answer within it, also to an event thread that, late on a busy
// machine, looks only once the check has ended (not a refusal, which is left to the statement).
TEST_F(StationsOnServer, AReconnectTheSilentServerNeverAnswersIsUnanswered)
{
    TcpRelay relay;
    QString error;
    ASSERT_TRUE(ServerStation::switchDataModule(path, relay.port(), &error)) << qPrintable(error);
    QSqlDatabase db = DM->Database1();
    ASSERT_TRUE(StationLink::answers(db));
    relay.silence();
    // The attachment an earlier check gave up on: its ping fails at once, the check reconnects.
    StationLink::letGo(db);
    const auto check = StationLink::LinkCheck::start(db, QDeadlineTimer(1000));
    ASSERT_TRUE(check->wait(15000));
    EXPECT_EQ(check->outcome(), StationLink::LinkCheck::Unanswered) << qPrintable(check->error());

    relay.restore();
    ASSERT_TRUE(DM->Database1_Ready()) << qPrintable(DM->lastError());
    exec("UPDATE LOC_PUBL SET SDATA = '2' WHERE ID_NO = 'A08'");
}
