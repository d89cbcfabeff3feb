// A message or a password asked for while the link to the station database on the server goes
// silent, and stays silent until the test restores it: the key that showed it has nothing of its
// reads open under the window, so it ends without waiting on the link (it tells the lost link
// within the link-check bound when it goes on to the server, or ends at once when it does not,
// and the next key tells it), and once the link answers the station sells as before.
#include "tests/sale/SilentLinkStation.h"
#include "tests/support/CardImages.h"

#include "checkout/ICCardWindow.h"
#include "core/GlobalRoutines.h"
#include "core/PasswordCheck.h"
#include "core/StationLink.h"
#include "core/dm_POS.h"
#include "platform/CardReaders.h"
#include "platform/SilentRefusal.h"
#include "platform/StationSettings.h"
#include "reports/INV_Dele.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

namespace {

const QString kGoOn = QStringLiteral(" \r\r請按 [Enter] 鍵繼續.");

// The scripted answers; while the window whose text starts with `at` shows, a key of its own
// runs (a nested event, as the real window's loop runs the sale screen's timers) and the link
// goes silent until the test restores it.
struct SilentWhileShown : ScriptedDialogs {
    TcpRelay* relay = nullptr;
    QString at;
    bool silenced = false;
    void showing(const QString& text)
    {
        if (silenced || at.isEmpty() || !text.startsWith(at))
            return;
        runEvent([] {});
        relay->silence();
        silenced = true;
    }
    void msgBox(const QString& t) override
    {
        showing(t);
        ScriptedDialogs::msgBox(t);
    }
    QString inputData(const QString& nameLine, const QString& title, const QString& prompt, const QString& preset,
                      int maxLength, QString* remark) override
    {
        showing(prompt);
        return ScriptedDialogs::inputData(nameLine, title, prompt, preset, maxLength, remark);
    }
};

class SilentUnderAMessage : public SilentLinkStation {
protected:
    void TearDown() override
    {
        setContactReader(nullptr);
        SilentLinkStation::TearDown();
    }
    // Runs the key with the link answering; the window that starts with `at` makes it silent.
    // The key ends with the link still silent and has shown what `shown` lists.
    void underSilence(const char* name, const QString& at, const std::function<void()>& key, const QStringList& shown)
    {
        relay->restore();
        ASSERT_TRUE(ServerStation::linkAnswersAgain()) << name << ": " << qPrintable(DM->lastError());
        answers.shown.clear();
        answers.relay = relay.get();
        answers.at = at;
        answers.silenced = false;
        setDialogs(&answers);
        const bool waited = relay->waitedOnTheLink(key);
        setDialogs(&dlg);
        EXPECT_TRUE(answers.silenced) << name << ": the window did not show";
        EXPECT_FALSE(waited) << name << ": waited on the silent link";
        EXPECT_EQ(answers.texts(), shown) << name << ": " << qPrintable(answers.texts().join(" | "));
    }
    // The next key, the link still silent: told within the bound.
    void nextKeyTells(const char* name, const std::function<void()>& key)
    {
        dlg.shown.clear();
        EXPECT_FALSE(relay->waitedOnTheLink(key)) << name << ": the next key waited on the silent link";
        EXPECT_EQ(dlg.texts(), QStringList{StationLink::lostMessage()}) << name << ": " << qPrintable(dlg.texts().join(" | "));
    }
    // Once the link answers: the next sale is stored, once.
    void sellsAgain(const char* name)
    {
        relay->restore();
        ASSERT_TRUE(ServerStation::linkAnswersAgain()) << name << ": " << qPrintable(DM->lastError());
        dlg.shown.clear();
        const QString next = sell();
        EXPECT_EQ(stored("LOC_MAIN", next), 1) << name;
    }

    SilentWhileShown answers;
    FakeContactReader reader;
};

}  // namespace

// The void window's two answers for a number it cannot void: the lost link is told within the
// bound by the key that showed the answer (it refills its lists after it), the window's close
// too, and the next sale is stored once the link answers.
TEST_F(SilentUnderAMessage, TheVoidWindowsAnswerForANumberItCannotVoid)
{
    // A sale voided already, for the answer that says so.
    const QString voided = sell();
    {
        TFINV_Dele v(w);
        v.show();
        typeAndEnter(&v, voided.right(5));
        v.fcImageBtn20->click();
    }
    ASSERT_EQ(stored("LOC_MAID", voided), 1) << qPrintable(dlg.texts().join(" | "));
    const struct {
        const char* name;
        QString number;
        QString answer;
    } cases[] = {
        {"voided already", voided.right(5), QStringLiteral("當筆(銷售發票)已作廢...") + kGoOn},
        {"no such sale", QStringLiteral("99999"), QStringLiteral("無當筆(銷售發票)資料...") + kGoOn},
    };
    for (const auto& c : cases) {
        auto v = std::make_unique<TFINV_Dele>(w);
        v->show();
        underSilence(c.name, c.answer, [&] { typeAndEnter(v.get(), c.number); }, {c.answer, StationLink::lostMessage()});
        nextKeyTells(c.name, [&] {
            v->fcImageBtn20->click();
            EXPECT_FALSE(v->isVisible());
            v.reset();
        });
        sellsAgain(c.name);
    }
    EXPECT_EQ(stored("LOC_MAID", voided), 1);
}

// The cashier lookup of the password dialogs and the rights check's password: each reads what
// it needs and ends the read before it tells or asks, so the key ends at once after its window,
// and the next key tells the lost link.
TEST_F(SilentUnderAMessage, TheStaffChecksEndAtOnceAfterTheirWindow)
{
    exec("UPDATE OR INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW) VALUES ('001', '甲', '4321') MATCHING (LAB_NO)");
    const QString noCashier = QStringLiteral("無此收銀員{999}資料...") + kGoOn;
    const QString password = QStringLiteral("請輸入<密碼>:>");
    const struct {
        const char* name;
        QString at;
        std::function<void()> key;
        QStringList shown;
    } cases[] = {
        {"no such cashier", noCashier,
         [] {
             runEvent([] {
                 PasswordCheck check(false);
                 QString cashier;
                 EXPECT_FALSE(check.lookUp(QStringLiteral("999"), &cashier));
             });
         },
         {noCashier}},
        {"another employee's password", password,
         [this] {
             answers.inputAnswers = {QStringLiteral("001"), QStringLiteral("9999")};
             runEvent([] { EXPECT_EQ(Chk_PersUse(QStringLiteral("002"), QStringLiteral("005")), 0); });
         },
         {QStringLiteral("請輸入<員工代號>:>"), password, QStringLiteral("<密碼>錯誤...") + kGoOn}},
    };
    for (const auto& c : cases) {
        underSilence(c.name, c.at, c.key, c.shown);
        nextKeyTells(c.name, [&] {
            // The same key again: its first read meets the silent link.
            runEvent([] {
                PasswordCheck check(false);
                check.lookUp(QStringLiteral("001"), nullptr);
            });
        });
        sellsAgain(c.name);
    }
}

// The card read's stopped-card answer (ERR12): the card's row is read and ended before the
// answer shows, so the key ends at once, and the next card read tells the lost link.
TEST_F(SilentUnderAMessage, TheStoppedCardAnswerEndsTheCardReadAtOnce)
{
    const QString card = QStringLiteral("8800001234"), cid = QStringLiteral("04A1B2C3D4");
    const QString keys = QStringLiteral("0123456789ABCDEF FEDCBA9876543210 00112233445566AA");
    ASSERT_TRUE(StationSettings::setValue(QStringLiteral("CardReaders/ContactKeys"), keys));
    FakeContactReader::Card c;
    c.cid = cid;
    c.keys = keys;
    CardImages::records(card, {500, 0, 1000, 500}, QStringLiteral("B0001"), c.records);
    reader.insert(c);
    setContactReader(&reader);
    TFPos_Shet::Shet_ShowModal = [](QDialog* d) {
        if (auto* window = qobject_cast<TICCardWindow*>(d))
            window->Timer_ICTimer();
        return 0;
    };
    exec("INSERT INTO SMARTCARD_DATA (PIN_CODE, MEMBER_ID, STOP_YN) VALUES (?, 'M100', 'Y')", {cid});
    const QString stopped = QStringLiteral("ERR12_(晶片卡)停用..!!!..\r\r請按 [Enter] 鍵繼續.");
    auto read = [this] { runEvent([this] { w->Key_Fun(3002); }); };
    underSilence("stopped card", stopped, read, {stopped});
    nextKeyTells("stopped card", read);
    sellsAgain("stopped card");
}
