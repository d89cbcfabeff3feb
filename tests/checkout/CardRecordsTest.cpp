// Card records: the plain form, the scramble and its guard, and the arithmetic of a write.
#include "checkout/CardRecords.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace CardRecords;

namespace {
// Checks the card record functions as plain calls, with no window or reader. A value goes from
// plain form to scramble and back, then whole records are built and read, and last a write is
// planned from a card's amounts. The same 14-digit stamp runs through these steps, because both
// the amounts and the guard depend on it.
const QString kStamp = QStringLiteral("20261215093012");
}

TEST(CardRecords, TableHasNoBlankControlOrRepeat)
{
    QSet<QChar> seen;
    // The QByteArray ends before the terminating NUL, so the loop sees table characters alone.
    for (const char c : QByteArray(Key::Table)) {
        EXPECT_GT(c, ' ') << "blank or control character in the table";
        EXPECT_LT(c, 127);
        EXPECT_FALSE(seen.contains(QLatin1Char(c))) << c;
        seen.insert(QLatin1Char(c));
    }
    EXPECT_EQ(seen.size(), 64);
}

TEST(CardRecords, PlainFormAndRange)
{
    struct Case {
        qint64 v;
        bool fits;
        // The text is seven characters wide and a minus sign takes one of them, so the range runs
        // from -999999 to 9999999. For example, -200 becomes a minus and six digits, "-000200".
        const char* text;
    } cases[] = {
        {0, true, "0000000"},        {1, true, "0000001"},        {9999999, true, "9999999"},
        {-200, true, "-000200"},     {-999999, true, "-999999"},  {10000000, false, ""},
        {-1000000, false, ""},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused value leaves the output as it was.
        QString out = QStringLiteral("untouched");
        EXPECT_EQ(plainForm(c.v, &out), c.fits) << c.v;
        EXPECT_EQ(out, c.fits ? QString::fromLatin1(c.text) : QStringLiteral("untouched")) << c.v;
    }
}

TEST(CardRecords, ScrambleRoundTripsAtEveryPosition)
{
    for (const qint64 v : {qint64(0), qint64(1), qint64(9999999), qint64(-999999)}) {
        QString plain;
        ASSERT_TRUE(plainForm(v, &plain));
        // Scrambling and reading back must use the same position and stamp.
        for (const int pos : Key::AmountPos) {
            const QString s = Amt_Chg_Pass(plain, pos, kStamp);
            ASSERT_EQ(s.size(), 7);
            EXPECT_NE(s, plain);
            for (const QChar c : s)
                EXPECT_GT(c.unicode(), ' ');
            EXPECT_EQ(Amt_Rtn_Pass(s, pos, kStamp), plain) << v << " at " << pos;
        }
    }
    // Another stamp scrambles the same value differently.
    EXPECT_NE(Amt_Chg_Pass(QStringLiteral("0000500"), 3, kStamp),
              Amt_Chg_Pass(QStringLiteral("0000500"), 3, QStringLiteral("20261215093013")));
    // A letter among the digits gives an empty result instead of a partial scramble.
    EXPECT_TRUE(Amt_Chg_Pass(QStringLiteral("12a4567"), 3, kStamp).isEmpty());
}

TEST(CardRecords, GuardOfRecordThree)
{
    const QString rec3 = Date_Chg_Pass(kStamp);
    ASSERT_EQ(rec3.size(), 28);
    // The stamp stands in clear in the first 14 characters, and the other 14 are the guard.
    EXPECT_EQ(rec3.left(14), kStamp);
    EXPECT_EQ(Date_Rtn_Pass(rec3), QStringLiteral("OK"));
    EXPECT_EQ(Date_Rtn_Pass(rec3.left(27)), QStringLiteral("ERROR"));
    EXPECT_EQ(Date_Rtn_Pass(rec3 + QLatin1Char('x')), QStringLiteral("ERROR"));
    EXPECT_EQ(Date_Rtn_Pass(QString()), QStringLiteral("ERROR"));
    // Any one character changed, in the stamp or in the guard, fails the check.
    for (int i = 0; i < 28; ++i) {
        QString changed = rec3;
        const QChar c = rec3.at(i);
        // Each replacement must differ from the original. A stamp digit moves up by one, with 9
        // wrapping to 0, and a guard character becomes B, or N if it was B already.
        changed[i] = i < 14 ? QChar(u'0' + (c.digitValue() + 1) % 10) : (c == QLatin1Char('B') ? 'N' : 'B');
        EXPECT_EQ(Date_Rtn_Pass(changed), QStringLiteral("ERROR")) << "character " << i;
    }
}

TEST(CardRecords, AmountsRecordRoundTrip)
{
    // Four amounts of seven characters fill the 28 of the record. Here the first and fourth add up
    // to the same as the second and third: 1200 - 200 = 500 + 500.
    const Amounts a{1200, 500, 500, -200};
    const QString rec2 = amountsRecord(a, kStamp);
    ASSERT_EQ(rec2.size(), 28);
    EXPECT_EQ(readAmounts(rec2, kStamp), a);
    EXPECT_TRUE(sound(a));
    // Read with another stamp the amounts come out wrong, so the check catches a mixed card.
    EXPECT_NE(readAmounts(rec2, QStringLiteral("20261215093013")), a);
    // Characters that are no scramble read as 0.
    EXPECT_EQ(readAmounts(QString(28, QLatin1Char(' ')), kStamp), Amounts{});
    // One amount too wide for seven characters empties the whole record.
    EXPECT_TRUE(amountsRecord({10000000, 0, 0, 0}, kStamp).isEmpty());
}

TEST(CardRecords, WriteArithmetic)
{
    // A deduction of 120 takes the first amount from 500 to 380 and raises the fourth from 500 to
    // 620. A top-up of 300 makes the first 800, keeps the old 500 as the second, sets the third to
    // 300 and restarts the fourth at 0.
    const Amounts card{500, 0, 1000, 500};
    struct Case {
        const char* name;
        const char* amount;
        bool topUp;
        WriteOutcome outcome;
        Amounts next;
    } cases[] = {
        {"deduct 120", "120", false, WriteOutcome::Write, {380, 0, 1000, 620}},
        {"top-up 300", "300", true, WriteOutcome::Write, {800, 500, 300, 0}},
        {"refund 700", "-700", false, WriteOutcome::Write, {1200, 0, 1000, -200}},
        {"deduct all", " 500 ", false, WriteOutcome::Write, {0, 0, 1000, 1000}},
        {"insufficient", "501", false, WriteOutcome::Insufficient, {}},
        {"zero", "0", false, WriteOutcome::NoAmount, {}},
        {"no number", "abc", false, WriteOutcome::NoAmount, {}},
        {"empty", "", true, WriteOutcome::NoAmount, {}},
        {"top-up overflow", "9999600", true, WriteOutcome::OutOfRange, {}},
        {"refund overflow of D", "-1000600", false, WriteOutcome::OutOfRange, {}},
    };
    for (const Case& c : cases) {
        const WritePlan p = planWrite(card, QString::fromLatin1(c.amount), c.topUp);
        EXPECT_EQ(p.outcome, c.outcome) << c.name;
        // Refused rows carry an empty placeholder for the next amounts, so these are compared for
        // writes alone.
        if (c.outcome == WriteOutcome::Write) {
            EXPECT_EQ(p.next, c.next) << c.name;
            EXPECT_TRUE(sound(p.next)) << c.name;
        }
    }
    EXPECT_EQ(refusalText(WriteOutcome::Insufficient), QStringLiteral("存值不足..!"));
    EXPECT_EQ(refusalText(WriteOutcome::NoAmount), QStringLiteral("無取用存值資料..!"));
}
