/*
 * Runs the HTTP data module against a fake head office and checks the request it sends, the SQL
 * text it prepares, and whether a reply loads, succeeds or raises an error. The usual path is to
 * write httpset.ini into a temporary home, build the module, give the fake a reply, then call
 * Http_Query or Http_Exec. Queries fill a ClientDataSet, which must keep its earlier content when
 * a reply is refused. Dialogs go to a scripted recorder, so the tests can also tell whether a
 * failure was shown to the user or only thrown to the caller.
 */
#include "core/ClientDataSet.h"
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "core/ScriptedDialogs.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "tests/support/FakeHeadOffice.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

namespace {

// Packets built from this alone declare one field, which is the "1" in the expected messages about
// too many attributes.
const QByteArray kNameField = R"(<FIELD attrname="CARD_ID" fieldtype="string" WIDTH="20"/>)";
// The longest reply the station reads.
constexpr qsizetype kByteBound = qsizetype(48) * 1024 * 1024;

// A reply as an error shows it: a long one by its start.
QString replyStart(const QByteArray& reply)
{
    // The cut counts bytes, so it matches a cut by characters only while the start is ASCII. The
    // long Chinese reply further down is therefore decoded first and cut afterwards.
    return reply.size() <= 1000 ? QString::fromUtf8(reply) : QString::fromUtf8(reply.left(1000)) + "...";
}

// The home folder and the dialogs are process-wide settings, so each test sets them up and puts
// them back, or the next test would inherit them.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ProgramFolder::setHomeOverride(dir.path());
        setDialogs(&dlg);
    }
    void TearDown() override
    {
        // The global points at a member of this fixture and has to be cleared before that member
        // is destroyed.
        setDialogs(nullptr);
        ProgramFolder::setHomeOverride(QString());
    }
    // The data module over the fake service; extra lines go into [set] of httpset.ini.
    std::unique_ptr<TDataModHttp> module(const QString& extra = QString())
    {
        // The settings must be on disk before the constructor runs, since Http_Url is expected to
        // be filled in as soon as the module exists.
        ho.writeSettings(dir.path(), extra);
        return std::make_unique<TDataModHttp>();
    }

    QTemporaryDir dir;
    ScriptedDialogs dlg;
    FakeHeadOffice ho;
};

TEST_F(HttpClientTest, RequestCarriesTheAddressKeysFormFieldsAndHeaders)
{
    // Sent unencoded, this password would split into password=s and an extra key cr=t, which the
    // key list below would reveal.
    auto m = module("driver=fb\ndataname=HQ.GDB\ndataip=10.0.0.9\nuser_name=POS01\npassword=s&cr=t");
    // The global address holds only db and ip. User name and password are added per request, so an
    // error message can show Http_Url without giving the password away.
    EXPECT_EQ(Http_Url, QString("http://127.0.0.1:%1/Zolt/fb/index.php?db=HQ.GDB&ip=10.0.0.9").arg(ho.port()));
    EXPECT_EQ(Http_User, "POS01");
    ho.answer("OK");
    EXPECT_TRUE(m->Http_Exec("update member set pts=1 where card_id='a'"));

    const auto reqs = ho.requests();
    // Fatal on purpose: reqs[0] below needs an entry to exist.
    ASSERT_EQ(reqs.size(), 1);
    const auto& r = reqs[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/Zolt/fb/index.php");
    // The comparison covers order as well as names. The credentials travel twice, here in the
    // address and again as form fields.
    EXPECT_EQ(r.queryKeys(), QStringList({"db", "ip", "user_name", "password"}));
    EXPECT_EQ(r.queryValue("db"), "HQ.GDB");
    EXPECT_EQ(r.queryValue("ip"), "10.0.0.9");
    EXPECT_EQ(r.queryValue("user_name"), "POS01");
    EXPECT_EQ(r.queryValue("password"), "s&cr=t");  // encoded, so it cannot add keys
    EXPECT_EQ(r.fieldNames(), QStringList({"user_name", "password", "sql"}));
    EXPECT_EQ(r.field("user_name"), "POS01");
    EXPECT_EQ(r.field("password"), "s&cr=t");
    // Everything outside quotes is upper-cased, while the literal 'a' keeps its case.
    EXPECT_EQ(r.field("sql"), "UPDATE MEMBER SET PTS=1 WHERE CARD_ID='a'");
    EXPECT_EQ(r.header("Accept"), "text/html, */*");
    EXPECT_EQ(r.header("User-Agent"), "Mozilla/4.0 (compatible; Indy Library)");
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(r.header("Expect").isEmpty());
}

TEST_F(HttpClientTest, SettingsDefaultsAndAddressForms)
{
    // Section and key names match in either case. A host without a scheme gets http and port 80,
    // one with https gets 443 unless a port is given; a trailing slash is dropped and a space in
    // the database name becomes %20.
    struct Case {
        QString ini;
        QString url;
    } cases[] = {
        {"", "http://127.0.0.1:80/Zolt/ado/index.php?db=POSDATA.GDB&ip=127.0.0.1"},
        {"[SET]\nHost=hq.example\nPORT=8080\n", "http://hq.example:8080/Zolt/ado/index.php?db=POSDATA.GDB&ip=127.0.0.1"},
        {"[set]\nhost=https://hq.example\n", "https://hq.example:443/Zolt/ado/index.php?db=POSDATA.GDB&ip=127.0.0.1"},
        {"[set]\nhost=https://hq.example/\nport=8443\ndataname=D 1.GDB\n",
         "https://hq.example:8443/Zolt/ado/index.php?db=D%201.GDB&ip=127.0.0.1"},
    };
    for (const auto& c : cases) {
        QFile f(dir.filePath("httpset.ini"));
        // All cases reuse one file, so truncating keeps the tail of a longer earlier text out of
        // the next case.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini.toUtf8());
        f.close();
        const HttpSettings s = HttpSettings::load(f.fileName());
        EXPECT_EQ(s.url(), c.url) << qPrintable(c.ini);
        // Only the empty file shows the remaining defaults. The timeout counts milliseconds, so
        // 300000 is five minutes.
        if (c.ini.isEmpty()) {
            EXPECT_EQ(s.user_name, "SYSDBA");
            EXPECT_TRUE(s.password.isEmpty());
            EXPECT_EQ(s.read_timeout, 300000);
        }
    }
}

TEST_F(HttpClientTest, PreparationOfQueriesAndStatements)
{
    // Both forms upper-case the text and turn a line break into one space, but only outside
    // literals. A doubled apostrophe does not end a literal, so "neil; a" after O'' stays lower
    // case and keeps its break. The statement form also replaces each ";" with "-", so ';;'
    // becomes '--'.
    struct Case {
        const char* sql;
        const char* query;
        const char* exec;
    } cases[] = {
        {"select * from t where a='abc'", "SELECT * FROM T WHERE A='abc'", "SELECT * FROM T WHERE A='abc'"},
        {"delete from t;\r\nwhere x=1;", "DELETE FROM T; WHERE X=1;", "DELETE FROM T- WHERE X=1-"},
        // A statement reaches the service without any ";", inside literals neither.
        {"insert into t values('O''neil; a\r\nb','x')\r\n", "INSERT INTO T VALUES('O''neil; a\r\nb','x') ",
         "INSERT INTO T VALUES('O''neil- a\r\nb','x') "},
        {"update t set a=';;' where b='x;'; ", "UPDATE T SET A=';;' WHERE B='x;'; ", "UPDATE T SET A='--' WHERE B='x-'- "},
        {"select a\nfrom b", "SELECT A FROM B", "SELECT A FROM B"},
        {"select '品名' from b where c like 'ab%%'", "SELECT '品名' FROM B WHERE C LIKE 'ab%%'",
         "SELECT '品名' FROM B WHERE C LIKE 'ab%%'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemoteSql::prepareQuery(QString::fromUtf8(c.sql)), QString::fromUtf8(c.query)) << c.sql;
        EXPECT_EQ(RemoteSql::prepareExec(QString::fromUtf8(c.sql)), QString::fromUtf8(c.exec)) << c.sql;
    }
    EXPECT_EQ(RemoteSql::quoted("O'Neil"), "'O''Neil'");
}

TEST_F(HttpClientTest, ExecSucceedsOnlyOnAPlainOk)
{
    auto m = module();
    // The reply is trimmed and must then equal OK exactly. Looking for OK inside the text would
    // accept "BOOK" and "ERROR: NOT OK".
    const struct {
        QByteArray reply;
        bool ok;
    } cases[] = {
        {"OK", true}, {" OK\r\n", true}, {"ERROR: NOT OK", false}, {"BOOK", false}, {"", false}, {"ok", false},
    };
    for (const auto& c : cases) {
        ho.answer(c.reply);
        EXPECT_EQ(m->Http_Exec("delete from t"), c.ok) << c.reply.constData();
    }
    // One request per call: a refused statement is not sent again, which could apply it twice.
    EXPECT_EQ(ho.requests().size(), int(std::size(cases)));
}

TEST_F(HttpClientTest, QueryRepliesLoadOrRaise)
{
    auto m = module();
    ClientDataSet ds;
    // Leading junk before the packet is ignored.
    ho.answer("Notice: x\r\n" + FakeHeadOffice::packet(kNameField, R"(<ROW CARD_ID="A1"/><ROW CARD_ID="B2"/>)"));
    m->Http_Query(ds, "select card_id from member");
    ASSERT_EQ(ds.RecordCount(), 2);
    // Loading leaves the set on its first row, and field names are found regardless of case.
    EXPECT_EQ(ds.asString("card_id"), "A1");
    EXPECT_EQ(ho.requests().last().field("sql"), "SELECT CARD_ID FROM MEMBER");

    // An empty reply keeps the field list.
    ho.answer(FakeHeadOffice::packet(kNameField + R"(<FIELD attrname="PTS" fieldtype="i4"/>)", ""));
    m->Http_Query(ds, "select first 0 card_id, pts from member");
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(ds.fieldNames(), QStringList({"CARD_ID", "PTS"}));

    // Three shapes of failure: a message inside an element, plain text, and well-formed XML that
    // is no data packet. Each is short enough to appear whole in the error.
    const QByteArray errors[] = {QByteArray("<RESULT>資料表不存在 MEMBERX</RESULT>"), QByteArray("Fatal error"),
                                 QByteArray("<?xml version=\"1.0\"?><HTML/>")};
    for (const QByteArray& e : errors) {
        ho.answer(e);
        try {
            m->Http_Query(ds, "select * from memberx");
            ADD_FAILURE() << "no error for " << e.constData();
        } catch (const RemoteSqlError& err) {
            EXPECT_EQ(err.text(), QString::fromUtf8(e));
        }
        EXPECT_EQ(ds.fieldNames(), QStringList({"CARD_ID", "PTS"})) << "an error reply loads nothing";
    }
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(HttpClientTest, LongRepliesAreStoppedAndShownByTheirStartOnly)
{
    auto m = module();
    ClientDataSet ds;
    // Just below the bound a reply still loads.
    const QByteArray packet = FakeHeadOffice::packet(kNameField, R"(<ROW CARD_ID="A1"/>)");
    // The spaces make up the difference, so the reply is exactly kByteBound long. They can stand
    // in front because text before the packet is skipped.
    QByteArray atBound;
    atBound.reserve(kByteBound);
    atBound.append(kByteBound - packet.size(), ' ').append(packet);
    ho.answer(atBound);
    m->Http_Query(ds, "select card_id from member");
    ASSERT_EQ(ds.RecordCount(), 1);

    QByteArray big = "<?xml version=\"1.0\"?>";
    big.append(kByteBound + 2 * 1024 * 1024, 'x');
    // 25000 repeats of four characters give 100,000 characters, or 300,000 bytes in UTF-8. That is
    // far below the bound, so this reply fails for its content and not for its length.
    const QByteArray longError = "<RESULT>" + QStringLiteral("資料錯誤").repeated(25000).toUtf8() + "</RESULT>";
    const struct {
        const char* name;
        QByteArray reply;
        QString text;  // the error text: the reply's start only
        // Picks Http_Exec over Http_Query. An overlong reply makes a statement throw, whereas
        // other replies that are not OK only make it return false.
        bool exec;
    } cases[] = {
        {"query past the bound", big, QStringLiteral("回覆過長 (超過 48 MiB), 已中止: ") + QString::fromLatin1(big.left(1000)) + "...", false},
        {"statement past the bound", big, QStringLiteral("回覆過長 (超過 48 MiB), 已中止: ") + QString::fromLatin1(big.left(1000)) + "...", true},
        {"long error reply", longError, QString::fromUtf8(longError).left(1000) + "...", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ho.answer(c.reply);
        try {
            if (c.exec)
                m->Http_Exec("delete from t");
            else
                m->Http_Query(ds, "select * from member");
            ADD_FAILURE() << "no error";
        } catch (const RemoteSqlError& e) {
            EXPECT_EQ(e.text(), c.text);
        }
        EXPECT_EQ(ds.RecordCount(), 1) << "nothing is loaded";
    }
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(HttpClientTest, PacketsPastWhatOnePacketMayHoldAreRefusedWithTheMessageAndTheStart)
{
    auto m = module();
    ClientDataSet ds;
    // A good row is loaded first, so every refusal below can be checked against it.
    ho.answer(FakeHeadOffice::packet(kNameField, R"(<ROW CARD_ID="A1"/>)"));
    m->Http_Query(ds, "select card_id from member");
    ASSERT_EQ(ds.RecordCount(), 1);

    QByteArray hundred, wide, twoHundred;
    for (int i = 0; i < 100; ++i)
        hundred += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"string\" WIDTH=\"1\"/>";
    for (int i = 0; i < 40; ++i)
        wide += " A" + QByteArray::number(i) + "=\"\"";
    for (int i = 0; i < 200; ++i)
        twoHundred += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    // 27 uses of an entity of 600 rows in some 16 KB: 16,200 rows of 200 fields when read.
    QByteArray entityRows = FakeHeadOffice::packet(twoHundred, QByteArray("&r;").repeated(27));
    // A DOCTYPE is only allowed before the root element, hence the place right after "?>". The
    // character references become real <ROW/> tags once the entity is declared. Expanded, 16,200
    // rows of 200 fields would be 3,240,000 values, yet the expected message names the DOCTYPE and
    // not the count.
    entityRows.insert(entityRows.indexOf("?>") + 2,
                      "<!DOCTYPE DATAPACKET [<!ENTITY r \"" + QByteArray("&#60;ROW/&#62;").repeated(600) + "\">]>");
    // With the limit of 3,000,000 named in the message, the first case has 30,001 rows of 100
    // fields, or 3,000,100 values, one row too many. Its rows carry no attributes, so declared
    // fields are what counts, not the text received.
    const struct {
        const char* name;
        QByteArray reply;
        QString message;
    } cases[] = {
        {"empty rows past the values a packet holds",
         FakeHeadOffice::packet(hundred, QByteArray("<ROW/>").repeated(ClientDataSet::kMaxValues / 100 + 1)),
         QStringLiteral("回覆資料過多 (超過 3000000 個值), 已中止: ")},
        {"a row of more attributes than fields", FakeHeadOffice::packet(kNameField, "<ROW" + wide + "/>"),
         QStringLiteral("回覆的一筆資料有 40 個欄位, 多於宣告的 1 個, 已中止: ")},
        {"rows declared through an entity", entityRows, QStringLiteral("回覆含文件類型宣告 (DOCTYPE), 已中止: ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ho.answer(c.reply);
        try {
            m->Http_Query(ds, "select * from member");
            ADD_FAILURE() << "no error";
        } catch (const RemoteSqlError& e) {
            EXPECT_EQ(e.text(), c.message + replyStart(c.reply));
        }
        EXPECT_EQ(ds.asString("CARD_ID"), "A1") << "nothing is loaded";
    }
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(HttpClientTest, OneRowOfAttributesFillingTheLongestReplyIsRefusedAtOnce)
{
    // The XML reader's time grows with the square of a tag's attributes: such a reply is
    // refused before it is read.
    const QByteArray head = FakeHeadOffice::packet(kNameField, "<ROW");
    const QByteArray tail = "/></ROWDATA></DATAPACKET>";
    // Four is the length of "<ROW". Cutting there leaves the tag open for the attributes, and the
    // tail closes it again.
    const qsizetype open = head.indexOf("<ROW") + 4;
    QByteArray reply = head.left(open);
    reply.reserve(kByteBound);
    int attributes = 0;
    // An attribute takes five characters plus its digits, 12 with a seven-digit number, so
    // reserving 16 never overshoots the bound. The loop ends less than 16 bytes short of it.
    for (; reply.size() + 16 + tail.size() <= kByteBound; ++attributes)
        reply += " a" + QByteArray::number(attributes) + "=\"\"";
    reply += tail;
    ASSERT_LE(reply.size(), kByteBound);
    ASSERT_GT(reply.size(), kByteBound - 32);

    auto m = module();
    ClientDataSet ds;
    ho.answer(reply);
    QElapsedTimer t;
    t.start();
    try {
        m->Http_Query(ds, "select * from member");
        ADD_FAILURE() << "no error";
    } catch (const RemoteSqlError& e) {
        EXPECT_EQ(e.text(), QStringLiteral("回覆的一筆資料有 %1 個欄位, 多於宣告的 1 個, 已中止: ").arg(attributes) +
                                replyStart(reply));
    }
    // Refused within a second; the bound is kept generous so that load cannot fail it.
    EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(HttpClientTest, ConnectErrorShowsTheAddressThenRefusesSilently)
{
    // Port 0 lets the system choose a free port. The listener closes at the end of the block, so
    // connecting to that port is then refused.
    quint16 closedPort;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        closedPort = s.serverPort();
    }
    QFile f(dir.filePath("httpset.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString("[set]\nhost=127.0.0.1\nport=%1\npassword=Secret99\nread_timeout=2000\n").arg(closedPort).toUtf8());
    f.close();
    // Built directly, because module() would write the settings of the running fake over the
    // closed port.
    TDataModHttp m;
    ClientDataSet ds;
    bool afterQuery = false;
    // The failed query shows its message and then abandons the whole event, so runEvent returns
    // false and the line after the query never runs.
    EXPECT_FALSE(runEvent([&] {
        m.Http_Query(ds, "select * from member");
        afterQuery = true;
    }));
    EXPECT_FALSE(afterQuery);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Sys");
    const QString prefix = Http_Url + QStringLiteral("錯誤的連線: ");
    EXPECT_TRUE(dlg.shown[0].text.startsWith(prefix)) << qPrintable(dlg.shown[0].text);
    EXPECT_GT(dlg.shown[0].text.size(), prefix.size()) << "the cause follows";
    EXPECT_FALSE(dlg.shown[0].text.contains("Secret99"));

    // A statement raises the failure to its caller without a message of its own.
    EXPECT_THROW(m.Http_Exec("delete from t"), HttpError);
    // Still the one message from the query above.
    EXPECT_EQ(dlg.shown.size(), 1);
}

TEST_F(HttpClientTest, SilentServerAndErrorStatusFailTheRequest)
{
    // The reply is held back 5000 ms against a timeout of 300. Ending under 3000 proves the
    // request gave up instead of waiting for the answer.
    auto m = module("read_timeout=300");
    ho.answer("OK", 5000);
    QElapsedTimer t;
    t.start();
    try {
        m->Http_Exec("delete from t");
        ADD_FAILURE() << "a silent server must time out";
    } catch (const HttpError& e) {
        EXPECT_FALSE(e.text().isEmpty());
    }
    EXPECT_LT(t.elapsed(), 3000);

    // The body alone would count as success, so this shows that the status is judged first.
    ho.answerStatus("500 Internal Server Error", "OK");
    try {
        m->Http_Exec("delete from t");
        ADD_FAILURE() << "an error status is no success";
    } catch (const HttpError& e) {
        EXPECT_EQ(e.text(), "HTTP/1.1 500 Internal Server Error");
    }
}

TEST_F(HttpClientTest, InsertStatementQuotesEveryValueKind)
{
    ClientDataSet ds;
    ASSERT_TRUE(ds.loadFromXml(FakeHeadOffice::packet(
        R"(<FIELD attrname="NAME" fieldtype="string" WIDTH="20"/>
           <FIELD attrname="RATE" fieldtype="string" WIDTH="20"/>
           <FIELD attrname="NOTE" fieldtype="string" WIDTH="20"/>
           <FIELD attrname="QTY" fieldtype="i4"/>
           <FIELD attrname="U_POINT" fieldtype="i4"/>
           <FIELD attrname="AMT" fieldtype="r8"/>
           <FIELD attrname="PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="18"/>
           <FIELD attrname="CR_TIME" fieldtype="dateTime"/>
           <FIELD attrname="SAL_DAY" fieldtype="date"/>
           <FIELD attrname="MEMO" fieldtype="bin.hex" SUBTYPE="Text"/>
           <FIELD attrname="PIC" fieldtype="bin.hex" SUBTYPE="Binary"/>)",
        R"(<ROW NAME=" O'Neil " RATE="50%" U_POINT="1200" AMT="1234567.25" PRICE="12.50"
                CR_TIME="20240305T14:07:09000" SAL_DAY="20240305" MEMO="a;b" PIC="AAEC"/>)")));
    auto m = module();
    const QString sql = m->Http_InsSQL(ds, "MEMPOINT_USED");
    // NAME is trimmed and its apostrophe doubled, and each percent sign is written four times. A
    // missing text gives NULL but a missing number gives 0. The time loses its milliseconds, the
    // ";" in MEMO becomes "-", and the binary PIC is sent as NULL despite its content.
    EXPECT_EQ(sql, "INSERT INTO MEMPOINT_USED(NAME,RATE,NOTE,QTY,U_POINT,AMT,PRICE,CR_TIME,SAL_DAY,MEMO,PIC) "
                   "values('O''Neil','50%%%%',NULL,0,1200,1234567.25,12.50,'2024-03-05 14:07:09','2024-03-05',"
                   "'a-b',NULL)\r\n");

    // Calculated fields stay out; a number field holding text is refused, not sent.
    ds.addField({"CALC", CdsType::String, 10, 0, CdsFieldKind::Calculated, {}});
    ds.setFieldValue("CALC", "x");
    EXPECT_FALSE(m->Http_InsSQL(ds, "T").contains("CALC"));
    // Numbers are written without quotes, so this text would close the value list early and go on
    // as SQL.
    ds.setFieldValue("QTY", "1); DROP TABLE T");
    EXPECT_THROW(m->Http_InsSQL(ds, "T"), RemoteSqlError);
}

}  // namespace
