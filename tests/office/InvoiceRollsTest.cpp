// The invoice roll rules: words, periods, the steps to the next and previous roll, and
// starting a roll in one transaction.
#include "office/InvoiceRolls.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>

using namespace InvoiceRolls;

TEST(InvoiceRollRules, WordsPeriodsAndSteps)
{
    // Digits are read in pairs: 03 is C and 20 is T. A word that is already two capitals comes
    // back unchanged.
    EXPECT_EQ(wordOf("0320"), std::optional<QString>("CT"));
    EXPECT_EQ(wordOf("AB"), std::optional<QString>("AB"));
    // Refused are lower case, a letter mixed with a digit, three letters, pairs outside 01 to 26
    // (00 and 27), an odd count of digits and an empty text.
    for (const char* bad : {"ab", "A1", "ABC", "0027", "0003", "032", ""})
        EXPECT_EQ(wordOf(QString::fromLatin1(bad)), std::nullopt) << bad;

    // Periods are two months long and named by the odd one: 08 goes back to 07, while 07 stays.
    // Text that is no month is handed back as it came.
    const std::pair<const char*, const char*> months[] = {{"01", "01"}, {"02", "01"}, {"07", "07"},
                                                          {"08", "07"}, {"12", "11"}, {"xx", "xx"}};
    for (const auto& [mm, first] : months)
        EXPECT_EQ(periodMonth(QString::fromLatin1(mm)), QString::fromLatin1(first)) << mm;

    // Both steps start from the block of 250 that holds the number. 12345678 is in the block at
    // 12345500, so next is 12345750 and previous 12345250, neither counted from 12345678 itself. A
    // step that would leave the eight digits gives nullopt, as does a text that is no invoice
    // number.
    const struct {
        const char* current;
        std::optional<QString> next, previous;
    } steps[] = {
        {"AB12345678", "12345750", "12345250"},
        {"AB12345100", "12345250", "12344750"},
        {"AB12345999", "12346000", "12345500"},
        {"AB00000010", "00000250", std::nullopt},  // never below 00000000
        {"AB99999800", std::nullopt, "99999500"},  // never past 99999999
        {"error", std::nullopt, std::nullopt},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.current);
        EXPECT_EQ(nextRoll(QString::fromLatin1(s.current)), s.next);
        EXPECT_EQ(previousRoll(QString::fromLatin1(s.current)), s.previous);
    }
    // A start is usual when it opens a block: 12345750 is 250 times 49383, while 12345678 falls
    // inside one.
    EXPECT_TRUE(unusualStart("12345678"));
    EXPECT_FALSE(unusualStart("12345750"));
}

class InvoiceRollStoreTest : public StationFixture {
protected:
    // Sorting by year and month makes the list independent of the order of insertion. Empty
    // columns keep their place, so a roll without range limits ends in two spaces.
    QStringList rows()
    {
        QSqlQuery q(db());
        q.exec("SELECT YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE, INV_NO_INI, INV_NO_END FROM LOC_WORD ORDER BY YY, MM");
        QStringList out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < 8; ++i)
                r << q.value(i).toString().trimmed();
            out << r.join(' ');
        }
        return out;
    }
};

TEST_F(InvoiceRollStoreTest, ANewRollRetiresTheCurrentAndTheUsedUpRowsAndKeepsOneRowAPeriod)
{
    // Two older rows to retire: month 09 is used up, its INV_USE having reached INV_NOE, and month
    // 10 is the current one. Both are expected to end as UU with their numbers unchanged.
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE) VALUES "
         "('115', '09', 'XY', 'OV', 'XY00000249', 'XY00000249')");
    exec("INSERT INTO LOC_WORD (YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE) VALUES "
         "('115', '10', 'XY', 'NN', 'XY00000300', 'XY00000499')");
    // An empty string means the roll was stored; otherwise the result is the message to show. The
    // fields left out here are the range limits and the flag for an electronic range.
    EXPECT_EQ(storeRoll(db(), {"115", "11", "AB", "12345678"}), QString());
    EXPECT_EQ(rows(), QStringList({"115 09 XY UU XY00000249 XY00000249  ", "115 10 XY UU XY00000300 XY00000499  ",
                                   "115 11 AB NN AB12345678 AB12345749  "}));
    // The same period again edits its row.
    EXPECT_EQ(storeRoll(db(), {"115", "11", "AB", "12345000"}), QString());
    EXPECT_EQ(rows().last(), "115 11 AB NN AB12345000 AB12345249  ");
    EXPECT_EQ(rows().size(), 3);
}

TEST_F(InvoiceRollStoreTest, ElectronicRangesAndRefusalsStoreNothing)
{
    // With the flag set the roll ends at the upper limit, 20000499; a block of 250 would have
    // ended at 20000249.
    RollInput e{"115", "11", "CT", "20000100", "20000000", "20000499", true};
    EXPECT_EQ(storeRoll(db(), e), QString());
    EXPECT_EQ(rows(), QStringList({"115 11 CT NN CT20000100 CT20000499 20000000 20000499"}));

    const QString noData = QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.");
    const QString outside = QStringLiteral("非正常發票之起始號碼... \r\r請按 [Enter] 鍵繼續.");
    // The first two numbers lie one past either end of the range, and the third has no range at
    // all. The other three leave the flag off and fail on the form of the word or of the number.
    const struct {
        RollInput in;
        QString why;
    } refused[] = {
        {{"115", "11", "CT", "20000500", "20000000", "20000499", true}, outside},
        {{"115", "11", "CT", "19999999", "20000000", "20000499", true}, outside},
        {{"115", "11", "CT", "20000100", "", "", true}, noData},
        {{"115", "11", "ct", "12345000"}, QStringLiteral("字軌須為兩個大寫英文字母... \r\r請按 [Enter] 鍵繼續.")},
        {{"115", "11", "AB", "1234500"}, QStringLiteral("發票號碼須為八位數字... \r\r請按 [Enter] 鍵繼續.")},
        {{"115", "11", "AB", "1234500X"}, QStringLiteral("發票號碼須為八位數字... \r\r請按 [Enter] 鍵繼續.")},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(storeRoll(db(), r.in), r.why) << r.in.number.toStdString();
        // Compared after each refusal, so a call that touched the table before it refused would
        // show up under its own case.
        EXPECT_EQ(rows(), QStringList({"115 11 CT NN CT20000100 CT20000499 20000000 20000499"}));
    }
    exec("INSERT INTO EINVOICE_WORD (EYY, EMM, EWORD, BG_NUM, ED_NUM) VALUES ('115', '11', 'CT', '20000000', '20000499')");
    const auto range = findRange(db(), "115", "11");
    // Asserted because the next lines dereference the optional.
    ASSERT_TRUE(range);
    EXPECT_EQ(range->word, "CT");
    EXPECT_EQ(range->ini, "20000000");
    EXPECT_FALSE(findRange(db(), "115", "09"));
    EXPECT_EQ(findPeriod(db(), "115", "11")->end, "20000499");
}
