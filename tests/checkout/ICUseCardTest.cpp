// The contact card window on the fake reader: reads, the read checks, writes and their guards,
// the cancel, and what the window leaves in the result globals.
#include "CardWindowFixture.h"

#include "checkout/ICUse_Card.h"
#include "core/LogErr.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using CardRecords::Amounts;

namespace {

// Each test puts a card on the fake reader, sets the request globals and then lets run() create
// the window. The order matters, because the window works from the card and the request it finds.
// The answers are read from the result globals after the window is gone.
class ICUseCard : public CardWindowFixture {
protected:
    // Creates the window with the request in place and runs its timer's tick.
    QStringList run()
    {
        // The window can already be finished when its constructor returns, and then the tick is
        // skipped. Calling the tick directly spares the test an event loop and a real wait.
        TFICUse_Card w;
        if (!w.finished())
            w.Timer_ICTimer();
        EXPECT_TRUE(w.finished());
        // The caption and the echo mode are copied out here because the window is destroyed when
        // this method returns.
        caption = w.windowTitle();
        masked = w.Edit7->echoMode() == QLineEdit::Password;
        return w.memoLines();
    }
    // Only fills in the request; nothing reaches the card before run(). A positive amount deducts
    // and a negative one refunds, unless topUp is 1. The default of 0 also clears a top-up left
    // from an earlier case.
    void write(const QString& cardNo, const QString& amount, int topUp = 0)
    {
        IC_Req_Mode = QStringLiteral("W");
        IC_Req_No = cardNo;
        IC_Req_Amt = amount;
        IC_Write_TopUp = topUp;
    }
    // The list counts from 0, so these are records 2 and 3 of the card, which together hold the
    // four amounts.
    Amounts onCard() const { return amountsOf(contact.card->records[1], contact.card->records[2]); }
    QString caption;
    bool masked = false;
};

}  // namespace

TEST_F(ICUseCard, ReadAnswersTheCard)
{
    // The amounts are A, B, C and D, and a sound card keeps A + D equal to B + C: here 500 + 500 =
    // 0 + 1000. A is the balance that is answered.
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500}, QStringLiteral("B0007"));
    const QStringList memo = run();
    EXPECT_EQ(IC_Result, QStringLiteral("ok"));
    EXPECT_EQ(IC_Rtn_No, QStringLiteral("8800001234"));
    EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("500"));
    EXPECT_EQ(IC_Rtn_Data, QStringLiteral("04A1B2C3D4"));
    EXPECT_EQ(IC_Rtn_Text, QStringLiteral("B0007"));
    EXPECT_EQ(memo, (QStringList{"--------------", "日期檢查成功", "卡片資料檢查成功", "卡片資料檢查成功_True", "OK"}));
    EXPECT_EQ(caption, QStringLiteral("IC晶片卡作業091530"));
    EXPECT_TRUE(masked);
    EXPECT_TRUE(contact.written.isEmpty());
    // The connection to the card is given back exactly once, also after a plain read.
    EXPECT_EQ(contact.disconnects, 1);
}

TEST_F(ICUseCard, ReadChecksRefuseTheCard)
{
    // Each case breaks one thing on an otherwise good card. Raising A to 600, for instance, gives
    // 600 + 500 = 1100 against 0 + 1000. An empty memoLine means that the window's text is not
    // compared for that case.
    struct Case {
        const char* name;
        std::function<void(FakeContactReader&)> spoil;
        QString memoLine;
    } cases[] = {
        {"record 3 of 27 characters", [](FakeContactReader& r) { r.card->records[2].chop(1); },
         QString()},  // the line holds the record itself
        {"A + D differs from B + C",
         [](FakeContactReader& r) { r.card->records[1] = CardRecords::amountsRecord({600, 0, 1000, 500}, kStamp); },
         QStringLiteral("卡片資料異常")},
        {"empty record 1", [](FakeContactReader& r) { r.card->records[0].clear(); },
         QStringLiteral("卡片未開卡不可使用")},
        {"keys refused", [](FakeContactReader& r) { r.card->keys = QStringLiteral("0000000000000000"); },
         QStringLiteral("無法讀取卡片資料")},
        {"connect fails", [](FakeContactReader& r) { r.failCall = QStringLiteral("CardConnect"); }, QString()},
        {"no reader listed", [](FakeContactReader& r) { r.readers.clear(); }, QString()},
    };
    for (const Case& c : cases) {
        // Card, failing call and reader list are all set back before the next spoil, since a
        // change made by one case would otherwise still be there and refuse the card for the wrong
        // reason.
        contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
        contact.failCall.clear();
        contact.readers = QStringList{QStringLiteral("Fake Contact Reader 0")};
        c.spoil(contact);
        // Emptied first, so that the "no" below must come from this run and not from the case
        // before.
        IC_Result.clear();
        const QStringList memo = run();
        EXPECT_EQ(IC_Result, QStringLiteral("no")) << c.name;
        if (!c.memoLine.isEmpty()) {
            EXPECT_TRUE(memo.contains(c.memoLine)) << c.name << ": " << memo.join('|').toStdString();
        }
        EXPECT_FALSE(memo.contains(QStringLiteral("卡片資料檢查成功_True"))) << c.name;
    }
    // The 27-character record is shown with the failed date check.
    contact.readers = QStringList{QStringLiteral("Fake Contact Reader 0")};
    // The last case emptied the reader list, so it is filled again above; without a reader the
    // window would never get as far as the date check.
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    contact.card->records[2].chop(1);
    EXPECT_TRUE(run().contains(contact.card->records[2] + QStringLiteral(">日期檢查失敗")));
}

TEST_F(ICUseCard, WritesDeductTopUpAndRefund)
{
    // A deduction moves the amount from A to D: 380 + 620 = 1000. A refund does the reverse and
    // may take D below zero: 1200 - 200 = 1000. A top-up starts the sums afresh, with the old
    // balance in B, the new money in C and D at 0: 800 + 0 = 500 + 300.
    struct Case {
        const char* name;
        const char* amount;
        int topUp;
        Amounts after;
        const char* rec4;
    } cases[] = {
        {"deduct 120", "120", 0, {380, 0, 1000, 620}, "B0001"},
        {"top-up 300", "300", 1, {800, 500, 300, 0}, "B0009"},
        {"refund 700", "-700", 0, {1200, 0, 1000, -200}, "B0001"},
    };
    for (const Case& c : cases) {
        contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
        contact.written.clear();
        IC_Bill_Max = QStringLiteral("B0009");
        write(QStringLiteral("8800001234"), QString::fromLatin1(c.amount), c.topUp);
        run();
        EXPECT_EQ(IC_Result, QStringLiteral("ok")) << c.name;
        EXPECT_EQ(IC_Rtn_Amt, QString::number(c.after.A)) << c.name;
        EXPECT_EQ(IC_Rtn_Text, QString::fromLatin1(c.rec4)) << c.name;
        EXPECT_EQ(onCard(), c.after) << c.name;
        EXPECT_EQ(contact.card->records[3], QString::fromLatin1(c.rec4)) << c.name;
        // Record 4 is written only by a top-up, which puts the number from IC_Bill_Max there. The
        // other writes leave B0001 standing, though the same global is set for them too.
        EXPECT_EQ(contact.written, c.topUp ? (QList<int>{1, 2, 3, 4}) : (QList<int>{1, 2, 3})) << c.name;
        // The new stamp is the clock's, and the written card reads back as sound.
        EXPECT_EQ(contact.card->records[2].left(14), QStringLiteral("20261215091530"));
        IC_Req_Mode = QStringLiteral("r");
        // The top-up flag is cleared along with the change of mode, so the second run is a plain
        // read of what the first one wrote.
        IC_Write_TopUp = 0;
        run();
        EXPECT_EQ(IC_Result, QStringLiteral("ok")) << c.name;
        EXPECT_EQ(IC_Rtn_Amt, QString::number(c.after.A)) << c.name;
    }
}

TEST_F(ICUseCard, WriteGuardsWriteNothingAndAnswerNo)
{
    // The limits are tested closely: 501 is one more than the balance of 500. The refund of
    // 9999999 would make 10000499. A wrong card number answers a balance of 0, while the other
    // refusals still answer the card's 500.
    struct Case {
        const char* name;
        const char* cardNo;
        const char* amount;
        QString memoLine;
        const char* balance;
    } cases[] = {
        {"another card number", "8800009999", "120", QStringLiteral("卡號二次驗證錯誤.."), "0"},
        {"insufficient balance", "8800001234", "501", QStringLiteral("存值不足..!"), "500"},
        {"amount 0", "8800001234", "0", QStringLiteral("無取用存值資料..!"), "500"},
        {"amount beyond the card", "8800001234", "-9999999", QStringLiteral("存值金額超出卡片範圍..!"), "500"},
    };
    for (const Case& c : cases) {
        contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
        const QString before[3] = {contact.card->records[0], contact.card->records[1], contact.card->records[2]};
        contact.written.clear();
        write(QString::fromLatin1(c.cardNo), QString::fromLatin1(c.amount));
        IC_Result.clear();
        const QStringList memo = run();
        EXPECT_EQ(IC_Result, QStringLiteral("no")) << c.name;
        if (!c.memoLine.isEmpty()) {
            EXPECT_TRUE(memo.contains(c.memoLine)) << c.name;
        }
        EXPECT_EQ(IC_Rtn_Amt, QString::fromLatin1(c.balance)) << c.name;
        EXPECT_TRUE(contact.written.isEmpty()) << c.name;
        EXPECT_EQ(contact.card->records[1], before[1]) << c.name;
    }
    // A record that fails to write: "no", balance "0", and the records after it are not written.
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    contact.written.clear();
    write(QStringLiteral("8800001234"), QStringLiteral("120"));
    // The fake refuses record 2 only. Record 1 goes through before it, so the list of written
    // records ends as {1} and record 3 does not appear in it.
    contact.failCall = QStringLiteral("SetStrRecord");
    contact.failRecord = 2;
    run();
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
    EXPECT_EQ(IC_Rtn_Amt, QStringLiteral("0"));
    EXPECT_EQ(contact.written, QList<int>{1});  // the failed record stops the write
}

TEST_F(ICUseCard, WriteLeavesATraceOfTheRecordsNeverTheKeys)
{
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    // Copied before the run, because the write replaces this record and the log must show the old
    // text as well as the new.
    const QString oldRec2 = contact.card->records[1];
    write(QStringLiteral("8800001234"), QStringLiteral("120"));
    run();
    QFile log(ProgramFolder::path(QStringLiteral("ErrMessage.TXT")));
    // A missing log stops the test here; otherwise the checks for absent text would pass on an
    // empty string.
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(oldRec2));
    EXPECT_TRUE(text.contains(contact.card->records[1]));
    EXPECT_TRUE(text.contains(contact.card->records[2]));
    EXPECT_FALSE(text.contains(QStringLiteral("0123456789ABCDEF")));
    EXPECT_FALSE(text.contains(QStringLiteral("8800001234")));  // last four digits only
}

TEST_F(ICUseCard, F6CancelsWithOut)
{
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    // Built here and not through run(), which would tick the timer at once and leave no moment for
    // the key.
    TFICUse_Card w;
    ASSERT_FALSE(w.finished());
    QTest::keyClick(w.Memo1, Qt::Key_F6);
    EXPECT_TRUE(w.finished());
    // A cancel and a refusal both answer "no"; the word OUT in place of the card number is what
    // tells a caller that the user left the window.
    EXPECT_EQ(IC_Rtn_No, QStringLiteral("OUT"));
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
    EXPECT_TRUE(contact.written.isEmpty());
}

TEST_F(ICUseCard, ModeOtherThanReadOrWriteAnswersNo)
{
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    IC_Req_Mode = QStringLiteral("x");
    const QStringList memo = run();
    EXPECT_EQ(IC_Result, QStringLiteral("no"));
    EXPECT_TRUE(memo.contains(QStringLiteral("Type r/w 驗證錯誤..")));
    // Stays empty, unlike after F6, so a wrong mode is not taken for a cancel.
    EXPECT_TRUE(IC_Rtn_No.isEmpty());
}

TEST_F(ICUseCard, WindowPicture)
{
    contactCard(QStringLiteral("8800001234"), {500, 0, 1000, 500});
    TFICUse_Card w;
    // The tick comes before the window is shown, so that the picture already holds the card number
    // and the results.
    w.Timer_ICTimer();
    w.show();
    QApplication::processEvents();
    const QPixmap picture = w.grab();
    // Only the size is checked, so a change in the look of the window does not fail the test.
    EXPECT_GT(picture.width(), 0);
    EXPECT_EQ(w.Ed_Card->text(), QStringLiteral("8800001234"));
    // Written where the build asks for it (the committed picture of the window).
    const QByteArray out = qgetenv("POS_CARD_SCREENSHOT");
    // Without the variable no file is written, and an ordinary run leaves nothing behind from this
    // step.
    if (!out.isEmpty()) {
        EXPECT_TRUE(picture.save(QString::fromLocal8Bit(out)));
    }
}
