// The sale screen's background jobs: the point-use upload pass against a fake head office on
// 127.0.0.1, the announcements through the speech seam, and the screen's show.
#include "core/FrmDataModHttp.h"
#include "core/Globals.h"
#include "output/PointUpload.h"
#include "platform/Speech.h"
#include "tests/sale/ShetFixture.h"
#include "tests/support/FakeHeadOffice.h"

#include <QFile>
#include <QSqlQuery>
#include <QLabel>
#include <QTimer>

namespace {

// Runs the sale screen's timer handlers by direct call, so no test waits for a timer to fire.
// Upload tests put rows in LOC_MAIN_CHG, queue head-office answers in the order the pass will ask
// for them, then compare the rows' CHG_PUBLE marks and the SQL received. The announcement test
// sets the global texts and reads what the recording voice was given. DataModHttp, the speech seam
// and the texts are globals, so they are reset after each test.
const QByteArray kFields = R"(<FIELD attrname="SAL_DATE" fieldtype="string" WIDTH="10"/>)"
                           R"(<FIELD attrname="SAL_NO" fieldtype="string" WIDTH="9"/>)"
                           R"(<FIELD attrname="MEMBER_ID" fieldtype="string" WIDTH="20"/>)"
                           R"(<FIELD attrname="CARD_ID" fieldtype="string" WIDTH="20"/>)"
                           R"(<FIELD attrname="U_POINT" fieldtype="r8"/>)"
                           R"(<FIELD attrname="SAL_AMT" fieldtype="r8"/>)"
                           R"(<FIELD attrname="CR_DATETIME" fieldtype="string" WIDTH="15"/>)";

class ShetBackTimers : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        setSpeech(&voice);
        param("B15", "0");
    }
    // The speech seam holds a pointer to the fixture's own voice, so it is cleared before the
    // fixture goes away. Leftover texts would otherwise reach the next test.
    void TearDown() override
    {
        delete DataModHttp;
        DataModHttp = nullptr;
        setSpeech(nullptr);
        Voice_Text.clear();
        Voice_Text2.clear();
        ShetFixture::TearDown();
    }
    // CHG_PUBLE is the row's upload mark: "1" waits, "Y" is taken by a running pass, "Z" is
    // uploaded. Date and amount are fixed, so expected statements differ only by number and
    // member.
    void exchangeSale(const QString& no, const QString& member, const QString& state)
    {
        exec("INSERT INTO LOC_MAIN_CHG (SAL_DATE, SAL_NO, CST_NO, SAL_AMT, CHG_PUBLE) VALUES ('113/05/07', ?, ?, '120', ?)",
             {no, member, state});
    }
    QStringList states()
    {
        QStringList out;
        QSqlQuery q(db());
        q.exec("SELECT SAL_NO, CHG_PUBLE FROM LOC_MAIN_CHG ORDER BY SAL_NO");
        while (q.next())
            out << q.value(0).toString() + ":" + q.value(1).toString();
        return out;
    }
    // Statements come in the order of arrival, so an index here matches the answer queued at the
    // same position.
    QStringList sqlSent(const FakeHeadOffice& ho)
    {
        QStringList out;
        for (const auto& r : ho.requests())
            out << QString::fromUtf8(r.field("sql"));
        return out;
    }
    RecordingSpeech voice;
};

}  // namespace

TEST(PointUpload, RocDatesBecomeGregorian)
{
    // The ROC year plus 1911: 113 gives 2024, and 099 gives 2010 despite its leading zero.
    EXPECT_EQ(PointUpload::SdateToLdate("113/05/07"), "2024/05/07");
    EXPECT_EQ(PointUpload::SdateToLdate("099/12/31"), "2010/12/31");
}

TEST_F(ShetBackTimers, HeadOfficeDownPutsEveryRowBackAndTheNextPassUploadsThemAll)
{
    create();
    w->Timer_Open->stop();
    exchangeSale("000100001", "M1", "1");
    exchangeSale("000100002", "O'K", "1");
    exchangeSale("000100003", "M3", "Y");  // left by a pass a crash cut short
    // Nothing listens on this port.
    writeFile("httpset.ini", "[set]\nhost=127.0.0.1\nport=1\nread_timeout=2000\n");
    // Created after the settings are written, and created anew below once they name the fake
    // server's port.
    DataModHttp = new TDataModHttp();
    // Started first, so that the inactive check after the call proves the handler stops it.
    w->Timer_chg_app->start();
    w->Timer_chg_appTimer();
    EXPECT_FALSE(w->Timer_chg_app->isActive());
    EXPECT_EQ(states(), QStringList({"000100001:1", "000100002:1", "000100003:1"}));
    delete DataModHttp;

    FakeHeadOffice ho;
    ho.writeSettings(home());
    DataModHttp = new TDataModHttp();
    clock.set(QDateTime(QDate(2024, 5, 7), QTime(13, 4, 5)));
    // An empty packet means the sale is not at head office, so an insert follows and takes the
    // next answer. The three sales need 2 + 1 + 2 answers, the second being found already there.
    ho.answer(FakeHeadOffice::packet(kFields, ""));
    ho.answer("OK");
    ho.answer(FakeHeadOffice::packet(kFields, R"(<ROW SAL_DATE="2024/05/07" SAL_NO="000100002"/>)"));
    ho.answer(FakeHeadOffice::packet(kFields, ""));
    ho.answer("OK");
    w->Timer_chg_appTimer();
    EXPECT_EQ(states(), QStringList({"000100001:Z", "000100002:Z", "000100003:Z"}));
    const QStringList sql = sqlSent(ho);
    ASSERT_EQ(sql.size(), 5);
    EXPECT_TRUE(sql[0].contains("WHERE SAL_DATE = '2024/05/07' AND SAL_NO = '000100001'")) << qPrintable(sql[0]);
    EXPECT_TRUE(sql[1].startsWith("INSERT INTO MEMPOINT_USED")) << qPrintable(sql[1]);
    // The local 113/05/07 goes out as 2024/05/07, member and amount each fill two columns, and the
    // last value is the clock set above, 13:04:05.
    EXPECT_TRUE(sql[1].contains("'2024/05/07','000100001','M1','M1',120,120,'20240507-130405'")) << qPrintable(sql[1]);
    // Present at head office: no insert for the second sale.
    EXPECT_TRUE(sql[2].contains("'000100002'"));
    EXPECT_TRUE(sql[3].contains("'000100003'"));
    EXPECT_TRUE(sql[4].contains("'M3','M3'"));
}

TEST_F(ShetBackTimers, ARefusalEndsThePassAndTheRestWaitsAtOne)
{
    create();
    w->Timer_Open->stop();
    exchangeSale("000100001", "M'1", "1");
    exchangeSale("000100002", "M2", "1");
    exchangeSale("000100003", "M3", "Z");
    FakeHeadOffice ho;
    ho.writeSettings(home());
    DataModHttp = new TDataModHttp();
    ho.answer(FakeHeadOffice::packet(kFields, ""));
    // The lookup succeeds but the insert is refused. The first sale returns to "1" and the second
    // is never asked about, hence two requests in all.
    ho.answer("<RESULT>refused");
    w->Timer_chg_appTimer();
    EXPECT_EQ(states(), QStringList({"000100001:1", "000100002:1", "000100003:Z"}));
    const QStringList sql = sqlSent(ho);
    ASSERT_EQ(sql.size(), 2);
    // The quote in M'1 must be doubled, or it would end the SQL literal early.
    EXPECT_TRUE(sql[1].contains("'M''1','M''1'")) << qPrintable(sql[1]);
    // A refused upload stays silent: no dialog interrupts the cashier.
    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.texts().join("|"));
    // No row waiting: no request.
    exec("UPDATE LOC_MAIN_CHG SET CHG_PUBLE = 'Z'");
    w->Timer_chg_appTimer();
    EXPECT_EQ(ho.requests().size(), 2);
}

TEST_F(ShetBackTimers, AnnouncementsSpeakTheTextsThatAreSetInOrder)
{
    create();
    w->Timer_Open->stop();
    struct Case {
        QString first, second;
        QStringList spoken;
    } cases[] = {{"A", "B", {"A", "B"}}, {"", "B", {"B"}}, {"A", "", {"A"}}};
    // An empty text is skipped rather than spoken, and both texts are emptied once spoken.
    for (const Case& c : cases) {
        voice.spoken.clear();
        Voice_Text = c.first;
        Voice_Text2 = c.second;
        w->Timer_Voice->start();
        w->Timer_VoiceTimer();
        EXPECT_FALSE(w->Timer_Voice->isActive());
        EXPECT_EQ(voice.spoken, c.spoken);
        EXPECT_TRUE(Voice_Text.isEmpty());
        EXPECT_TRUE(Voice_Text2.isEmpty());
    }
    // Without a voice the texts stay for the next announcement.
    voice.failing = "no engine";
    Voice_Text = "A";
    w->Timer_VoiceTimer();
    EXPECT_EQ(Voice_Text, "A");
    // The failure is told once, with the engine's own reason in the dialog.
    ASSERT_EQ(dlg.texts().size(), 1) << qPrintable(dlg.texts().join("|"));
    EXPECT_TRUE(dlg.texts().first().contains("no engine"));
}
