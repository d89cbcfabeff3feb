// The MIFARE reader routines and the MIFARE card window on the fake reader.
#include "CardWindowFixture.h"

#include "checkout/ICUse_Card_Mifa.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using CardRecords::Amounts;
using namespace MifaReader;

namespace {

const QString kUid = QStringLiteral("A1B2C3D4");

class MifareCard : public CardWindowFixture {
protected:
    void SetUp() override
    {
        CardWindowFixture::SetUp();
        args = {QStringLiteral("pos")};
        TFICUse_Card_Mifa::Program_Arguments = [this] { return args; };
    }
    void TearDown() override
    {
        TFICUse_Card_Mifa::Program_Arguments = nullptr;
        CardWindowFixture::TearDown();
    }
    // Opens the reader as the window does, for the routines alone.
    void openReader()
    {
        state().open = true;
        mifare.CAS_InitComm(129, &state().handle);
    }
    // The window's request run through its timer until it ends (at most `ticks` ticks).
    QStringList run(int maxTicks = 3)
    {
        TFICUse_Card_Mifa w;
        for (int i = 0; i < maxTicks && !w.finished(); ++i)
            w.Timer_ICTimer();
        finished = w.finished();
        timerAgain = w.Timer_IC->isActive();
        return w.memoLines();
    }
    Amounts onCard() const
    {
        auto rec = [&](int n) {
            int b1 = 0, b2 = 0;
            recordBlocks(n, &b1, &b2);
            return QString::fromLatin1(mifare.card->blocks.value(b1) + mifare.card->blocks.value(b2)).trimmed();
        };
        return amountsOf(rec(2), rec(3));
    }
    QStringList args;
    bool finished = false;
    bool timerAgain = false;
};

}  // namespace

TEST_F(MifareCard, PortComesFromTheFirstArgument)
{
    struct Case {
        QStringList args;
        int code;
    } cases[] = {
        {{"pos"}, 129}, {{"pos", "1"}, 129}, {{"pos", "3"}, 131}, {{"pos", "4"}, 132},
        {{"pos", "7"}, 0},  {{"pos", "0"}, 0},   {{"pos", "x"}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(portCode(c.args), c.code) << c.args.join(' ').toStdString();

    args = {QStringLiteral("pos"), QStringLiteral("3")};
    { TFICUse_Card_Mifa w; }
    EXPECT_EQ(mifare.openedPorts, QList<int>{131});

    // No number: "no" at once, nothing opened.
    args = {QStringLiteral("pos"), QStringLiteral("x")};
    mifare.openedPorts.clear();
    IC_Result.clear();
    {
        TFICUse_Card_Mifa w;
        EXPECT_TRUE(w.finished());
    }
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
    EXPECT_TRUE(mifare.openedPorts.isEmpty());

    // A number outside 1-4 opens nothing: the card waits fail until F6.
    args = {QStringLiteral("pos"), QStringLiteral("7")};
    mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}));
    TFICUse_Card_Mifa w;
    for (int i = 0; i < 3; ++i)
        w.Timer_ICTimer();
    EXPECT_FALSE(w.finished());
    EXPECT_EQ(mifare.idleCalls, 0);
    QTest::keyClick(&w, Qt::Key_F6);
    EXPECT_TRUE(w.finished());
    EXPECT_EQ(IC_Rtn_No, QStringLiteral("OUT"));
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
}

TEST_F(MifareCard, RecordTakesTwoBlankFilledBlocks)
{
    mifare.insert(FakeMifareReader::blankCard(kUid));
    openReader();
    ASSERT_EQ(Mifa_GetUID(), kUid);
    ASSERT_EQ(Mifa_WriteRec(1, QStringLiteral("8800001234")), 0);
    EXPECT_EQ(mifare.card->blocks.value(57), QByteArray("8800001234      "));
    EXPECT_EQ(mifare.card->blocks.value(58), QByteArray(16, ' '));
    QString text;
    ASSERT_EQ(Mifa_ReadRec(1, &text), 0);
    EXPECT_EQ(text, QStringLiteral("8800001234"));
    // A 28-character record spans both blocks and reads back whole.
    const QString rec3 = CardRecords::Date_Chg_Pass(kStamp);
    ASSERT_EQ(Mifa_WriteRec(3, rec3), 0);
    EXPECT_EQ(mifare.card->blocks.value(25), rec3.left(16).toLatin1());
    ASSERT_EQ(Mifa_ReadRec(3, &text), 0);
    EXPECT_EQ(text, rec3);
    int first = 0, second = 0;
    recordBlocks(4, &first, &second);
    EXPECT_EQ(first, 21);
    EXPECT_EQ(second, 22);
}

TEST_F(MifareCard, CardOnTheFourthTry)
{
    mifare.insert(FakeMifareReader::blankCard(kUid));
    mifare.idleMisses = 3;
    openReader();
    EXPECT_EQ(Mifa_GetUID(), kUid);
    EXPECT_EQ(mifare.idleCalls, 4);
    EXPECT_EQ(ticks, (QList<int>{10, 10, 10}));
    EXPECT_EQ(mifare.tones, (QList<int>{262, 330, 523}));
    EXPECT_EQ(mifare.shown, QStringList{QStringLiteral(" ") + kUid});

    // Ten tries at most, then no card; a UID of zeros is no card either.
    mifare.card->uid = QByteArray(4, '\0');
    ticks.clear();
    mifare.idleCalls = 0;
    EXPECT_TRUE(Mifa_GetUID().isEmpty());
    EXPECT_EQ(mifare.idleCalls, 10);
    EXPECT_EQ(ticks.size(), 9);
}

TEST_F(MifareCard, FailedDisplayDoesNotHideLaterCards)
{
    mifare.insert(FakeMifareReader::blankCard(kUid));
    mifare.displayFailures = 1;
    openReader();
    EXPECT_EQ(Mifa_GetUID(), kUid);
    EXPECT_EQ(state().displayStatus, 1);
    EXPECT_EQ(Mifa_GetUID(), kUid);
    EXPECT_EQ(state().displayStatus, 0);
}

TEST_F(MifareCard, WindowReadsAndWrites)
{
    mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}, QStringLiteral("B0003")));
    QStringList memo = run();
    EXPECT_TRUE(finished);
    EXPECT_EQ(IC_Result, QStringLiteral("ok"));
    EXPECT_EQ(IC_Rtn_No, QStringLiteral("8800001234"));
    EXPECT_EQ(IC_Rtn_Data, kUid);
    EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("500"));
    EXPECT_EQ(IC_Rtn_Text, QStringLiteral("B0003"));
    EXPECT_EQ(mifare.loadedKey, QByteArray(12, '\x0F'));
    EXPECT_EQ(mifare.closes, 1);

    IC_Req_Mode = QStringLiteral("w");
    IC_Req_No = QStringLiteral("8800001234");
    IC_Req_Amt = QStringLiteral("120");
    run();
    EXPECT_EQ(IC_Result, QStringLiteral("ok"));
    EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("380"));
    EXPECT_EQ(onCard(), (Amounts{380, 0, 1000, 620}));
    EXPECT_EQ(mifare.writtenBlocks, (QList<int>{57, 58, 29, 30, 25, 26}));
}

TEST_F(MifareCard, KeyAComesFromTheSettings)
{
    StationSettings::setValue(QStringLiteral("CardReaders/MifareKeyA"), QStringLiteral("a0a1a2a3a4a5"));
    mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}));
    run();
    EXPECT_EQ(mifare.loadedKey, QByteArray::fromHex("0A000A010A020A030A040A05"));
}

TEST_F(MifareCard, FailedReadsKeepWaiting)
{
    struct Case {
        const char* name;
        std::function<void(FakeMifareReader&)> spoil;
    } cases[] = {
        {"no card", [](FakeMifareReader& r) { r.pull(); }},
        {"record 1 empty", [](FakeMifareReader& r) { r.card->blocks[57] = QByteArray(16, ' '); }},
        {"a block fails", [](FakeMifareReader& r) {
             r.failCall = QStringLiteral("ReadBlock");
             r.failBlock = 30;
         }},
        {"amounts unsound", [](FakeMifareReader& r) { r.card->blocks[29] = QByteArray(16, 'B'); }},
    };
    for (const Case& c : cases) {
        mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}));
        mifare.failCall.clear();
        c.spoil(mifare);
        IC_Result.clear();
        const QStringList memo = run(2);
        EXPECT_FALSE(finished) << c.name;
        EXPECT_TRUE(timerAgain) << c.name;
        EXPECT_TRUE(memo.contains(QStringLiteral("無法讀取卡片資料"))) << c.name;
        EXPECT_TRUE(IC_Result.isEmpty()) << c.name;
    }
    // The card put on later is read.
    mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}));
    mifare.failCall.clear();
    mifare.idleMisses = 10;  // the whole first wait finds nothing
    run(2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(IC_Result, QStringLiteral("ok"));
}

TEST_F(MifareCard, WriteNeedsTheSameCardThroughout)
{
    struct Case {
        const char* name;
        std::function<void(FakeMifareReader&)> spoil;
        int blocksWritten;
    } cases[] = {
        // The read takes the first card wait, the write's check the second.
        {"card pulled before the write", [](FakeMifareReader& r) { r.changeAtIdle = 2; }, 0},
        {"first block failing", [](FakeMifareReader& r) {
             r.failCall = QStringLiteral("WriteBlock");
             r.failBlock = 57;
         }, 0},
        {"card swapped before the write", [](FakeMifareReader& r) {
             r.changeAtIdle = 2;
             r.swapIn = std::make_unique<FakeMifareReader::Card>(
                 mifareCard(QStringLiteral("0BADCAFE"), QStringLiteral("8800001234"), {500, 0, 1000, 500}));
         }, 0},
        {"card pulled between records", [](FakeMifareReader& r) { r.changeAfterWrites = 3; }, 3},
    };
    for (const Case& c : cases) {
        mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {500, 0, 1000, 500}));
        mifare.failCall.clear();
        mifare.writtenBlocks.clear();
        mifare.changeAfterWrites = -1;
        mifare.changeAtIdle = -1;
        mifare.idleCalls = 0;
        mifare.swapIn.reset();
        c.spoil(mifare);
        IC_Req_Mode = QStringLiteral("w");
        IC_Req_No = QStringLiteral("8800001234");
        IC_Req_Amt = QStringLiteral("120");
        IC_Result.clear();
        run();
        EXPECT_EQ(IC_Result, QStringLiteral("no")) << c.name;
        EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("0")) << c.name;
        EXPECT_EQ(mifare.writtenBlocks.size(), c.blocksWritten) << c.name;
    }
}

TEST_F(MifareCard, WindowPicture)
{
    mifare.insert(mifareCard(kUid, QStringLiteral("8800001234"), {1200, 0, 1200, 0}));
    TFICUse_Card_Mifa w;
    w.Timer_ICTimer();
    w.show();
    QApplication::processEvents();
    const QPixmap picture = w.grab();
    EXPECT_GT(picture.width(), 0);
    const QByteArray out = qgetenv("POS_MIFARE_SCREENSHOT");
    if (!out.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(out)));
    }
}
