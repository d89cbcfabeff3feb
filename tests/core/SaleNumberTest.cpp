/*
 * Checks how a sale gets its numbers: the day's own sequence kept in LOC_NO, and a shorter number
 * from a series the counters share in LOC_PUB_NO. The take helper calls Card_Show, with mode 0 to
 * preview and mode 1 to take, and the tests then look at the returned text, the view and the
 * stored rows. The shared series is tried in the station's own database, over a link to another
 * host, and from several connections at once.
 */
#include "core/PubNoLink.h"
#include "core/SaleNumbers.h"
#include "core/StationDb.h"
#include "core/dm_POS.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"

#include <ibase.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QTcpSocket>

#include <thread>
#include <vector>

namespace {

const QString kDate = "114/03/05";
// The key of both tables is POS and the date without its slashes, 114/03/05 giving POS1140305, so
// each day has a series of its own.
const QString kKey = "POS1140305";

// Keeps the last text of each field and the memo lines added since the last clear.
struct View : ISaleNumberView {
    QString pub, label;
    QStringList memo;
    void setPubSalNo(const QString& t) override { pub = t; }
    void setLabel63(const QString& t) override { label = t; }
    void clearMemo2() override { memo.clear(); }
    void addMemo2(const QString& l) override { memo << l; }
};

struct FakeEcho : IEcho {
    int calls = 0;
    int answerFrom = 99;  // the attempt (1-based) that first gets a reply
    bool Ping(const QString& host, int) override
    {
        EXPECT_EQ(host, QString("127.0.0.1"));
        // With 99 a few attempts get no reply at all; with 2 the first fails and the second is
        // answered.
        return ++calls >= answerFrom;
    }
};

class SaleNumberTest : public StationFixture {
protected:
    // The arguments come by value, so the machine number filled in here does not reach the
    // caller's copy. The result of Card_Show goes to ok, which the tests check after the call.
    QString take(int mode, SaleNumberArgs a = {})
    {
        if (a.mchNo.isEmpty())
            a.mchNo = "0001";
        QString seq;
        ok = DM->Card_Show(kDate, mode, &seq, a);
        return seq;
    }
    QVariant locNo() { return scalar("SELECT DATA FROM LOC_NO WHERE KEYID = ?", {kKey}); }
    bool ok = false;
};

bool serverReachable()
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", 3050);
    return s.waitForConnected(1000);
}

// A variable that is set but empty counts as not set.
QString envOr(const char* name, const char* fallback)
{
    const QByteArray v = qgetenv(name);
    return v.isEmpty() ? QString(fallback) : QString::fromLocal8Bit(v);
}

}  // namespace

TEST_F(SaleNumberTest, DaySequencePreviewTakeAndSkip)
{
    // With 5 stored the next number is 6. If 000100006 is already in LOC_MAIN or LOC_MAST, 7 is
    // given instead: the preview records the used 6 but not the 7 it shows, while the take stores
    // 7. The same number in LOC_RTN does not count for these modes, so 6 is shown and 5 stays
    // stored.
    const struct {
        const char* name;
        QVariant stored;       // Loc_No before; invalid: no row
        const char* usedIn;    // a sale table holding SAL_NO 0001 + 00006, or ""
        int mode;
        const char* seq;
        QVariant storedAfter;
    } cases[] = {
        {"first preview writes nothing", QVariant(), "", 0, "00001", QVariant()},
        {"first take writes 1", QVariant(), "", 1, "00001", "1"},
        {"take after 5", "5", "", 1, "00006", "6"},
        {"used header number is recorded in a preview", "5", "LOC_MAIN", 0, "00007", "6"},
        {"used line number is skipped in a take", "5", "LOC_MAST", 1, "00007", "7"},
        {"another pair does not count", "5", "LOC_RTN", 0, "00006", "5"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM LOC_NO");
        for (const char* t : {"LOC_MAIN", "LOC_MAST", "LOC_RTN"})
            exec(QString("DELETE FROM %1").arg(t));
        if (c.stored.isValid())
            exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, ?)", {kKey, c.stored});
        // A row in the line table also gets an order number and an article, so it needs a
        // statement of its own.
        if (*c.usedIn == 'L' && QString(c.usedIn) == "LOC_MAST")
            exec("INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO) VALUES (?, '000100006', '1', 'P')", {kDate});
        else if (*c.usedIn)
            exec(QString("INSERT INTO %1 (SAL_DATE, SAL_NO) VALUES (?, '000100006')").arg(c.usedIn), {kDate});
        EXPECT_EQ(take(c.mode), QString(c.seq)) << c.name;
        EXPECT_TRUE(ok) << c.name << qPrintable(DM->lastError());
        // The stored number is compared as text, and a missing row stays an invalid value, so "no
        // row" is told apart from any number.
        EXPECT_EQ(locNo().isValid() ? QVariant(locNo().toString()) : QVariant(), c.storedAfter) << c.name;
    }
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(SaleNumberTest, ANewSaleIsRefusedBeforeTheSequencePasses99999)
{
    // The sequence runs out in two ways: after 99999 no five-digit number is left, and after 99998
    // the last one, 99999, is found used and recorded. Both give an empty number, a false result
    // and one message.
    const struct {
        const char* stored;
        bool used99999;
        const char* storedAfter;
    } cases[] = {{"99999", false, "99999"}, {"99998", true, "99999"}};
    for (const auto& c : cases) {
        exec("DELETE FROM LOC_NO");
        exec("DELETE FROM LOC_MAIN");
        exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, ?)", {kKey, c.stored});
        if (c.used99999)
            exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO) VALUES (?, '000199999')", {kDate});
        dlg.shown.clear();
        EXPECT_EQ(take(1), QString());
        EXPECT_FALSE(ok);
        EXPECT_EQ(locNo().toString(), QString(c.storedAfter));
        ASSERT_EQ(dlg.shown.size(), 1);
        EXPECT_EQ(dlg.shown[0].text, SaleNumbers::fullMessage());
    }
}

TEST_F(SaleNumberTest, OuterCounterKeepsTheSharedSeriesInItsOwnDatabase)
{
    View v;
    SaleNumberArgs a;
    a.pubNoOn = "Y";
    // Code A makes this station the outer counter, so no host is given; the tests of an inner
    // counter use B and C.
    a.counterCode = "A";
    a.view = &v;
    // The number is the stored one plus 1, with at least four digits, and the reset is the last
    // value given: 9999 leads to 10000, and 10000 to 0001. With "abc" the limit is 1, so 5 + 1 is
    // past it and the series starts again. A preview leaves the row as it was: 41 shows 0042 and
    // stays 41.
    const struct {
        int mode;
        const char* reset;
        QVariant before;  // INO before; invalid: no row
        const char* pub;
        QVariant after;
    } cases[] = {
        {0, "10000", QVariant(), "0001", QVariant()},  // preview writes nothing
        {1, "10000", QVariant(), "0001", 1},           // the day's first number inserts the row
        {1, "10000", 1, "0002", 2},
        {1, "10000", 9999, "10000", 10000},
        {1, "10000", 10000, "0001", 1},                // past the reset the series starts again
        {1, "abc", 5, "0001", 1},                      // a reset that is no number is 1
        {0, "10000", 41, "0042", 41},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM LOC_PUB_NO");
        if (c.before.isValid())
            exec("INSERT INTO LOC_PUB_NO (KEYID, INO, MEMO) VALUES (?, ?, '')", {kKey, c.before});
        a.pubNoReset = c.reset;
        take(c.mode, a);
        EXPECT_TRUE(ok) << qPrintable(DM->lastError());
        EXPECT_EQ(v.pub, QString(c.pub));
        const QVariant ino = scalar("SELECT INO FROM LOC_PUB_NO WHERE KEYID = ?", {kKey});
        EXPECT_EQ(ino.isValid() ? QVariant(ino.toInt()) : QVariant(), c.after) << c.pub;
    }
    a.pubNoOn = "N";
    // The last case left 0042 in the view, so the empty text shows that the field is cleared when
    // the shared number is off.
    take(0, a);
    EXPECT_EQ(v.pub, QString());
}

TEST_F(SaleNumberTest, CountersTakingAtOnceNeverGetTheSameNumber)
{
    // Four counters, each taking numbers back to back: a take keeps meeting the others' takes of
    // the same moment, and still gets its number.
    const StationDbConfig cfg = StationDbConfig::fromSettings();
    // Eight times 25 makes 200 numbers, far below the reset of 100000, so the series cannot start
    // again and no number may rightly come twice.
    constexpr int kCounters = 8;
    constexpr int kEach = 25;
    // Each thread writes only to the slot of its own number, so no lock is needed; the slots are
    // read after the join.
    QStringList got[kCounters];
    QString errors[kCounters];
    auto counter = [&](int n) {
        const QString name = QString("COUNTER_%1").arg(n);
        {
            // A Qt database connection may be used only in the thread that made it, so each
            // counter adds, uses and removes one under its own name.
            QSqlDatabase c = QSqlDatabase::addDatabase("QIBASE", name);
            c.setDatabaseName(cfg.connectString());
            c.setUserName(cfg.user);
            c.setPassword(cfg.password);
            if (!c.open()) {
                errors[n] = c.lastError().text();
            } else {
                for (int i = 0; i < kEach; ++i) {
                    QString out, err;
                    if (SaleNumbers::takeShared(c, kDate, 1, 100000, &out, &err))
                        got[n] << out;
                    else
                        errors[n] += err;
                }
                c.close();
            }
        }
        // The connection object went out of scope above; Qt requires that none is left in use when
        // its name is removed.
        QSqlDatabase::removeDatabase(name);
    };
    std::vector<std::thread> others;
    for (int n = 1; n < kCounters; ++n)
        others.emplace_back(counter, n);
    // Counter 0 runs in the test's own thread, at the same time as the other seven.
    counter(0);
    for (std::thread& t : others)
        t.join();
    QStringList all;
    for (int n = 0; n < kCounters; ++n) {
        EXPECT_EQ(errors[n], QString()) << "counter " << n;
        all += got[n];
    }
    all.sort();
    all.removeDuplicates();
    // A number given twice would be dropped above and make the list shorter than 200.
    EXPECT_EQ(all.size(), kCounters * kEach);
    // The stored number is also 200, so no number was lost between the takes.
    EXPECT_EQ(scalar("SELECT INO FROM LOC_PUB_NO WHERE KEYID = ?", {kKey}).toInt(), kCounters * kEach);
}

TEST_F(SaleNumberTest, InnerCounterWithoutAnAnswerGoesOnAlone)
{
    View v;
    FakeEcho echo;
    SaleNumberArgs a;
    a.pubNoOn = "Y";
    a.counterCode = "B";
    a.pubNoHost = "127.0.0.1";
    a.view = &v;
    a.echo = &echo;
    // The station's own sequence still gives 00001 and the call succeeds; only the shared number
    // is missing, shown as asterisks after three pings without a reply.
    EXPECT_EQ(take(1, a), QString("00001"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(echo.calls, 3);
    EXPECT_EQ(v.memo, QStringList{"IP連線失敗"});
    EXPECT_EQ(v.label, QString("單機...."));
    EXPECT_EQ(v.pub, QString("******"));
    EXPECT_FALSE(DM->Loc_Database().isOpen());
}

TEST(PubNoLinkTest, EchoAndCounterCode)
{
    Tping ping;
    EXPECT_TRUE(ping.Ping("127.0.0.1", 1000));
    EXPECT_FALSE(ping.Ping("no such host name.invalid", 200));
    FakeEcho second;
    second.answerFrom = 2;
    View v;
    PubNoLink::Settings s;
    s.dbPath = "/nonexistent/POS_LOC.GDB";
    s.port = 1;  // nothing listens: the connect fails fast
    EXPECT_FALSE(PubNoLink::Connect_PubNO("127.0.0.1", s, &v, &second));
    // The pings stop at the first reply, here the second; the failure then comes from the database
    // connect.
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(v.label, QString("連線失敗"));
    // A last part of 11 gives A and 17 gives G; 18, an address that is not all numbers and an
    // empty one give B.
    const char* const codes[][2] = {{"192.168.1.11", "A"}, {"192.168.1.17", "G"}, {"192.168.1.18", "B"},
                                    {"10.0.0.x", "B"},     {"", "B"}};
    for (const auto& c : codes)
        EXPECT_EQ(PubNoLink::Counter_Code_From_IP(c[0]), QString(c[1])) << c[0];
}

// Against a second station database served by a real Firebird server on 127.0.0.1.
TEST_F(SaleNumberTest, InnerCounterTakesTheSharedNumberFromTheOuterCounter)
{
    if (!serverReachable())
        GTEST_SKIP() << "no Firebird server on 127.0.0.1:3050 (scripts/test-services.d/firebird-server.sh starts it)";
    const QString user = envOr("POS_TEST_FB_USER", "pos_test");
    const QString pass = envOr("POS_TEST_FB_PASSWORD", "pos_test_pw");
    // Process id and time make the name unique, so a database left by another run is not in the
    // way.
    const QString path = QString("/tmp/pos_shared_%1_%2.fdb").arg(QCoreApplication::applicationPid())
                             .arg(QDateTime::currentMSecsSinceEpoch());
    QString err;
    ASSERT_TRUE(StationDb::createEmpty("127.0.0.1:" + path, user, pass, &err)) << qPrintable(err);
    {
        QSqlDatabase outer = QSqlDatabase::addDatabase("QIBASE", "OUTER_TEST");
        outer.setDatabaseName("127.0.0.1:" + path);
        outer.setUserName(user);
        outer.setPassword(pass);
        ASSERT_TRUE(outer.open()) << qPrintable(outer.lastError().text());
        QSqlQuery q(outer);
        ASSERT_TRUE(q.exec("CREATE TABLE LOC_PUB_NO (KEYID VARCHAR(20) NOT NULL PRIMARY KEY, INO INTEGER, MEMO VARCHAR(20))"));
        // Closed and out of scope before its name is removed, so that the station's own link is
        // the next to open this database.
        outer.close();
    }
    QSqlDatabase::removeDatabase("OUTER_TEST");
    // The link takes user and password from the station settings, while host, path and reset come
    // with the arguments.
    StationSettings::setValue("PubNo/User", user);
    StationSettings::setValue("PubNo/Password", pass);

    View v;
    SaleNumberArgs a;
    a.pubNoOn = "Y";
    a.counterCode = "C";
    a.pubNoHost = "127.0.0.1";
    a.pubNoPath = path;
    a.pubNoReset = "3";
    a.view = &v;
    // With a reset of 3 the series is 0001, 0002, 0003 and 0001 again. A preview takes nothing, so
    // the take after it gets the number just shown.
    const struct {
        int mode;
        const char* pub;
    } steps[] = {{0, "0001"}, {1, "0001"}, {1, "0002"}, {0, "0003"}, {1, "0003"}, {1, "0001"}};
    for (const auto& s : steps) {
        take(s.mode, a);
        EXPECT_TRUE(ok) << qPrintable(DM->lastError());
        EXPECT_EQ(v.pub, QString(s.pub));
        EXPECT_EQ(v.label, QString("連線OK"));
        EXPECT_FALSE(DM->Loc_Database().isOpen());  // closed after each request
    }
    // A database that cannot be opened on an answering host: the station goes on alone.
    a.pubNoPath = path + ".missing";
    // The ping is answered but the database does not open, and the view shows the same as without
    // any reply.
    take(0, a);
    EXPECT_EQ(v.pub, QString("******"));
    EXPECT_EQ(v.label, QString("單機...."));
    // Removes the station's link by its connection name before the drop, because Firebird refuses
    // to drop a database that others are attached to.
    QSqlDatabase::removeDatabase(TDM::LocNO);

    // Drop the outer counter's test database through the server.
    ISC_STATUS_ARRAY status{};
    isc_db_handle h = 0;
    const QByteArray dpbUser = user.toUtf8(), dpbPass = pass.toUtf8(), target = ("127.0.0.1:" + path).toUtf8();
    // The parameter block is a version byte followed by entries of a tag, one length byte and the
    // value.
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(dpbUser.size())).append(dpbUser);
    dpb.append(char(isc_dpb_password)).append(char(dpbPass.size())).append(dpbPass);
    // The attach returns 0 on success, and only then is there a handle to drop the database with.
    if (!isc_attach_database(status, 0, target.constData(), &h, short(dpb.size()), dpb.constData()))
        isc_drop_database(status, &h);
}
