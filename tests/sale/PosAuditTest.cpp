/*
 * Checks, against the station fixture's database, the audit row write, the one-row status table,
 * the amount prompt and the price prefix answer. The audit and status tests call the function and
 * then read the table back with plain SQL, so the return value and the stored row are both
 * checked. Time comes from the fixture's settable clock and the typed answers from its scripted
 * dlg; both are set before the call. Loops empty the table or the dialog list before each case, so
 * a count belongs to that case alone.
 */
#include "core/StationValues.h"
#include "sale/PosAudit.h"
#include "tests/support/StationFixture.h"

#include <QSet>
#include <QSqlQuery>

namespace {

class PosAuditTest : public StationFixture {
protected:
    // A table name cannot be bound as a query parameter, so it is joined into the text; pass
    // literals only.
    int count(const QString& table) { return scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    // The values stand in the member order of AuditFields. Year 115 is 2026 - 1911, which matches
    // the dates the tests give the clock.
    AuditFields fields(const QString& date = QStringLiteral("115/12/15")) const
    {
        return {date, QStringLiteral("00012"), QStringLiteral("0001"), QStringLiteral("1"), QStringLiteral("A12")};
    }
};

TEST_F(PosAuditTest, AuditRowHoldsTheSaleFieldsAndTheClockTime)
{
    // Minute and second have one digit, so the expected 14:05:09 also proves the zero padding.
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(14, 5, 9)));
    ASSERT_TRUE(App_Key_Type(db(), fields(), Audit::Drawer));
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT SAL_DATE, SAL_NO, MCH_NO, SAL_TIME, CLASS_NO, MAN_CODE, KEY_TYPE, KEY_NAME, TRN_CODE "
                       "FROM LOC_KEY"));
    ASSERT_TRUE(q.next());
    // Same order as the select list. The last value passes for NULL as well as for an empty text,
    // since toString() gives "" for both.
    const QStringList expected = {"115/12/15", "00012", "0001", "14:05:09", "1", "A12", "00001", "開錢櫃", ""};
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(q.value(i).toString(), expected[i]) << i;
    EXPECT_FALSE(q.next());
}

TEST_F(PosAuditTest, SameKeyInTheSameSecondReplacesItsRow)
{
    // Each case is a second write after a fixed first one at 09:00:00 on 115/12/15. One row means
    // it replaced the first, two that it stands beside it: one second later, another key or
    // another date is enough for a second row.
    const struct {
        QString date2;
        int secondsLater;
        AuditKey key2;
        int rows;
        const char* what;
    } cases[] = {
        {"115/12/15", 0, Audit::Drawer, 1, "same key, same second"},
        {"115/12/15", 1, Audit::Drawer, 2, "same key, next second"},
        {"115/12/15", 0, Audit::DeleteLine, 2, "other key, same second"},
        {"115/12/16", 0, Audit::Drawer, 2, "other date, same second"},
        {"", 0, Audit::Drawer, 2, "no business date yet"},
    };
    for (const auto& c : cases) {
        exec("DELETE FROM LOC_KEY");
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(9, 0, 0)));
        ASSERT_TRUE(App_Key_Type(db(), fields(), Audit::Drawer));
        clock.advanceSecs(c.secondsLater);
        ASSERT_TRUE(App_Key_Type(db(), fields(c.date2), c.key2));
        EXPECT_EQ(count("LOC_KEY"), c.rows) << c.what;
    }
    // A row written before the business date is set keeps an empty date and is replaced too.
    exec("DELETE FROM LOC_KEY");
    // The clock stands still between the two calls, so both share date, second and key. An empty
    // date has to match itself here: a NULL one compared with = would miss the first row and leave
    // two.
    ASSERT_TRUE(App_Key_Type(db(), fields(""), Audit::Hold));
    ASSERT_TRUE(App_Key_Type(db(), fields(""), Audit::Hold));
    EXPECT_EQ(count("LOC_KEY"), 1);
    EXPECT_EQ(scalar("SELECT SAL_DATE FROM LOC_KEY").toString(), "");
}

TEST_F(PosAuditTest, EveryAuditCodeFitsItsRow)
{
    QSet<QString> pairs;
    int second = 0;
    // Each key gets its own second, so no write replaces another and the row count can equal the
    // list's size. The second counts up from 0 and is valid up to 59, which limits this loop to 60
    // keys.
    for (const AuditKey& k : auditKeys()) {
        EXPECT_EQ(QString::fromLatin1(k.type).size(), 5) << k.type;
        // Type and name together must be unique; two keys may share a type if their names differ.
        EXPECT_FALSE(pairs.contains(QString(k.type) + k.name)) << k.type;
        pairs.insert(QString(k.type) + k.name);
        clock.set(QDateTime(QDate(2026, 12, 15), QTime(10, 0, second++)));
        QString error;
        EXPECT_TRUE(App_Key_Type(db(), fields(), k, &error)) << k.type << qPrintable(error);
    }
    EXPECT_EQ(count("LOC_KEY"), int(auditKeys().size()));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY WHERE KEY_NAME = ?", {QStringLiteral("IC輸入購物卡")}).toInt(), 1);
}

TEST_F(PosAuditTest, FailedAuditWriteKeepsTheEarlierRow)
{
    ASSERT_TRUE(App_Key_Type(db(), fields(), Audit::Drawer));
    // Only the man code differs, so this write aims at the row stored just before.
    AuditFields tooLong = fields();
    tooLong.manCode = QString(40, 'X');  // wider than the column: the insert fails
    QString error;
    EXPECT_FALSE(App_Key_Type(db(), tooLong, Audit::Drawer, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count("LOC_KEY"), 1);  // the delete of the same key went back with it
    EXPECT_EQ(scalar("SELECT MAN_CODE FROM LOC_KEY").toString(), "A12");
}

TEST_F(PosAuditTest, StationStatusHoldsExactlyOneRow)
{
    // Two foreign rows first: the count of 1 after the first call shows that every old row goes,
    // not just one with the same SID.
    exec("INSERT INTO LOC_ST (SID, SMEM) VALUES ('X', 'a')");
    exec("INSERT INTO LOC_ST (SID, SMEM) VALUES ('Y', 'b')");
    // L returns at the end to show a status can be set again, and the failure check below expects
    // L to be the last one stored.
    const char* states[] = {"L", "I", "C", "L"};
    for (const char* s : states) {
        const QString text = StationStatus::text(s);
        ASSERT_TRUE(Chk_Login(db(), s, text));
        EXPECT_EQ(count("LOC_ST"), 1) << s;
        EXPECT_EQ(scalar("SELECT SID FROM LOC_ST").toString(), s);
        EXPECT_EQ(scalar("SELECT SMEM FROM LOC_ST").toString(), text);
    }
    EXPECT_EQ(StationStatus::text("I"), QStringLiteral("作業..."));
    EXPECT_EQ(StationStatus::text("C"), QStringLiteral("結束..."));
    EXPECT_EQ(StationStatus::text("L"), QStringLiteral("離線..."));

    // A status that cannot be written leaves the last one in place.
    QString error;
    EXPECT_FALSE(Chk_Login(db(), "LL", "too wide", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(count("LOC_ST"), 1);
    EXPECT_EQ(scalar("SELECT SID FROM LOC_ST").toString(), "L");
}

TEST_F(PosAuditTest, AmountPromptKeepsDigitsAndAsksAgain)
{
    // One answer is used per prompt. "12a3" gives 123, while "abc" holds no digit and brings the
    // prompt back, so "4-5" is the second answer and gives 45. An empty answer ends the asking
    // with an empty result. The result stays text, which keeps the zeros of "0050".
    const struct {
        QStringList answers;
        QString result;
        int asked;
    } cases[] = {
        {{"12a3"}, "123", 1},
        {{"0050"}, "0050", 1},
        {{"abc", "4-5"}, "45", 2},
        {{""}, "", 1},
        {{"x", "..", ""}, "", 3},
        {{"１２", "7"}, "7", 2},  // full-width digits are not digits here
    };
    for (const auto& c : cases) {
        dlg.shown.clear();
        dlg.inputAnswers = c.answers;
        EXPECT_EQ(Get_Sea(0, QStringLiteral("珍珠奶茶")), c.result) << qPrintable(c.answers.join('|'));
        ASSERT_EQ(dlg.shown.size(), c.asked);
        for (const auto& s : dlg.shown) {
            EXPECT_EQ(s.kind, "Input_Data");
            EXPECT_EQ(s.mode, QStringLiteral("輸入(金額)_作業"));
            EXPECT_EQ(s.text, QStringLiteral("請輸入金額:>"));
        }
    }
    dlg.shown.clear();
    // With 1 as first argument nothing is asked and the result is empty.
    EXPECT_EQ(Get_Sea(1, "x"), "");
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(PosAuditTest, PricePrefixFromRowsAndTheExtraPrefix)
{
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('*29', 'N')");
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('*98', 'Y')");
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA) VALUES ('*20', 'y')");
    // An extra prefix equal to the prefix gives Y even over a stored N, as with 29/29; otherwise
    // the stored flag answers, and N when there is no row. Two empty texts do not count as a
    // match, 2999 does not match the row of 29, and a quote in the prefix must not break the
    // query.
    const struct {
        const char* prefix;
        const char* extra;
        const char* answer;
    } cases[] = {
        {"29", "", "N"},    {"98", "", "Y"},   {"20", "", "y"},  // the stored flag as it stands
        {"21", "", "N"},    {"21", "21", "Y"}, {"29", "29", "Y"},
        {"98", "21", "Y"},  {"", "", "N"},     {"2999", "", "N"}, {"'9", "", "N"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Chk_Sea(db(), c.prefix, c.extra), c.answer) << c.prefix << "/" << c.extra;
    // Without the third argument the extra prefix comes from this global. It outlives the test, so
    // it is cleared again below.
    Sea_TT_Prefix = "27";
    EXPECT_EQ(Chk_Sea("27"), "Y");
    EXPECT_EQ(Chk_Sea("29"), "N");
    Sea_TT_Prefix.clear();
    EXPECT_EQ(Get_Plu("4710001"), "");
}

}  // namespace
