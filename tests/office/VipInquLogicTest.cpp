/*
 * Checks the member inquiry's code rules as plain functions, then its member numbering against a
 * station database. The code tests run tables of typed input and expected result, and the chooser
 * test carries one key buffer and row from call to call. The numbering test also depends on order,
 * since each call moves a stored counter that the next one starts from.
 */
#include "office/VipInquLogic.h"
#include "tests/support/StationFixture.h"

#include "core/dm_POS.h"

TEST(VipInquCodes, InquiryHandOver)
{
    // Z pads its digits to eight with zeros and never cuts a longer number. A 2888 code drops its
    // first two characters and keeps at most sixteen of the rest.
    for (auto [in, out] : std::initializer_list<std::pair<const char*, const char*>>{
             {"Z123", "00000123"},
             {"Z", "00000000"},
             {"Z12345678", "12345678"},
             {"Z123456789", "123456789"},
             {"2888123456789012345678", "8812345678901234"},
             {"28881", "881"},
             {"A12345", "A12345"},
             {"01123456789", "01123456789"},
             {"", ""}})
        EXPECT_EQ(VipInqu::inquiryCode(in), out) << in;
}

TEST(VipInquCodes, PadDecoding)
{
    const QString refusal = "字母代號有誤... \r\r請按 [Enter] 鍵繼續.";
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    };
    // After 99 comes a count of letters, then two digits per letter: 99 2 01 02 123456 gives
    // AB123456. Eleven digits without 99 turn the first two into a letter, 01 to 26; ten digits
    // pass unchanged.
    for (const Case& c : {Case{"9910112345", "A12345"}, Case{"9920102123456", "AB123456"}, Case{"99123", "W"},
                          Case{"9912", "9912"}, Case{"9910126 ", "A26"}, Case{"99001", "01"}, Case{"Z45", "00000045"},
                          Case{"2888123456789012345678", "8812345678901234"}, Case{"01123456789", "A123456789"},
                          Case{"26123456789", "Z123456789"}, Case{"0112345678", "0112345678"},
                          Case{"A12345", "A12345"}, Case{"", ""}, Case{"9922799", nullptr},
                          Case{"9910012345", nullptr}, Case{"991A112345", nullptr}, Case{"99X0112345", nullptr},
                          Case{"993011", nullptr}, Case{"00123456789", nullptr}, Case{"27123456789", nullptr},
                          Case{"AB123456789", nullptr}}) {
        const VipInqu::PadResult r = VipInqu::padCode(c.in);
        EXPECT_EQ(r.refused, c.out == nullptr) << c.in;
        if (c.out) {
            EXPECT_EQ(r.code, c.out) << c.in;
        } else {
            EXPECT_EQ(r.message, QString(c.in).trimmed() + refusal) << c.in;
            EXPECT_TRUE(r.code.isEmpty()) << c.in;
        }
    }
}

TEST(VipInquCodes, ChooserTypedNumbers)
{
    // Fifteen rows: 1 then 2 reaches "0012"; 9 then 9 stays on "0009".
    QString key;
    int row = 0;
    QList<int> seen;
    for (QChar d : QString("1299"))
        seen << (row = VipInqu::chooserDigit(key, d, 15, row));
    // Rows count from zero: 1 gives row 0, 12 gives row 11, 9 starts a new number at row 8, and 99
    // exceeds fifteen rows, so the row stays and the key empties.
    EXPECT_EQ(seen, QList<int>({0, 11, 8, 8}));
    EXPECT_TRUE(key.isEmpty());
    row = VipInqu::chooserDigit(key, '1', 15, row);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(VipInqu::chooserBack(key, 15, 5), 0);  // nothing left: the first row
    EXPECT_TRUE(key.isEmpty());
    key = "1";
    EXPECT_EQ(VipInqu::chooserDigit(key, '6', 15, 3), 3);  // no row 16: stays
    EXPECT_EQ(VipInqu::dropApostrophes("O'Neil's"), "ONeils");
}

class VipNumbers : public StationFixture {};

TEST_F(VipNumbers, NextNumberSkipsTakenOnesAndStoresTheCounterFirst)
{
    QSqlDatabase db = DM->Database1();
    EXPECT_EQ(VipInqu::nextMemberNo(db, "00001"), "0000100001");
    EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS00001'").toString(), "1");
    // Not saved: the next one is handed out.
    EXPECT_EQ(VipInqu::nextMemberNo(db, "00001"), "0000100002");
    // Without its counter the store starts again at 1, which the member inserted below already
    // holds, so 2 is handed out and stored.
    exec("DELETE FROM LOC_NO WHERE KEYID = 'POS00001'");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID) VALUES ('0000100001', '0000100001')");
    EXPECT_EQ(VipInqu::nextMemberNo(db, "00001"), "0000100002");
    EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS00001'").toString(), "2");
    EXPECT_EQ(VipInqu::nextMemberNo(db, "00009"), "0000900001");
}
