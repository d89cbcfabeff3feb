/*
 * Checks the password step for cashiers and supervisors, with three employees and a master
 * password set afresh for each test. A PasswordCheck is made for one of the two roles, may be
 * given an employee by lookUp, and then judges the typed password in check. The verdict shows in
 * the returned outcome, the message box and the global Man_Level, which must be 0 once the object
 * is made.
 */
#include "core/Globals.h"
#include "core/PasswordCheck.h"
#include "core/StationPasswords.h"
#include "tests/support/StationFixture.h"

namespace {
const QString kDataError = QStringLiteral("資料異常... \r\r請按 [Enter] 鍵繼續.");
const QString kMismatch = QStringLiteral("密碼不符... \r\r請按 [Enter] 鍵繼續.");
}  // namespace

class PasswordCheckTest : public StationFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the statements below need the database it prepares.
        StationFixture::SetUp();
        exec("DELETE FROM LOC_PERS");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('001', 'Amy', '1234', 'N')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('009', 'Boss', '5678', 'Y')");
        exec("INSERT INTO LOC_PERS (LAB_NO, CNAME, PASSW, CHK_CODE) VALUES ('003', 'Cleo', '', 'Y')");
        StationPasswords::set("Master_Pass", "4321");
    }
};

TEST_F(PasswordCheckTest, CashierAndSupervisorCases)
{
    using O = PasswordCheck::Outcome;
    // An accepted password gives level 9 for an employee with CHK_CODE Y or for the master
    // password, otherwise 1: as a cashier 001 gets 1 with 1234, and as a supervisor 9 with 4321.
    const struct {
        bool supervisor;
        const char* lab;  // nullptr: no look-up
        const char* typed;
        O outcome;
        QString message;
        int level;  // Man_Level afterwards
    } cases[] = {
        {false, "001", "1234", O::Accepted, {}, 1},
        {false, "009", "5678", O::Accepted, {}, 9},
        {false, "001", "5678", O::Mismatch, kMismatch, 0},
        {false, "001", "", O::DataError, kDataError, 0},
        {false, "003", "", O::DataError, kDataError, 0},
        {false, "003", "1234", O::DataError, kDataError, 0},  // empty stored password passes only the master
        {false, "003", "4321", O::Accepted, {}, 9},
        {false, nullptr, "4321", O::Accepted, {}, 9},
        {false, nullptr, "1234", O::DataError, kDataError, 0},
        {false, "001", "12345", O::Mismatch, kMismatch, 0},
        {true, "009", "5678", O::Accepted, {}, 9},
        {true, "001", "1234", O::Mismatch, kMismatch, 0},  // right password, no supervisor flag
        {true, "001", "4321", O::Accepted, {}, 9},
        {true, nullptr, "4321", O::Accepted, {}, 9},
        {true, "009", "", O::DataError, kDataError, 0},
    };
    for (const auto& c : cases) {
        // No case ends with 5, so the 0 checked below must come from the constructor.
        Man_Level = 5;
        dlg.shown.clear();
        PasswordCheck check(c.supervisor);
        EXPECT_EQ(Man_Level, 0);
        if (c.lab) {
            QString name;
            EXPECT_TRUE(check.lookUp(c.lab, &name));
        }
        // Drops anything the look-up showed, so that the texts compared below are those of check
        // alone.
        dlg.shown.clear();
        EXPECT_EQ(check.check(c.typed), c.outcome) << c.supervisor << " " << (c.lab ? c.lab : "-") << " " << c.typed;
        EXPECT_EQ(dlg.texts(), c.message.isEmpty() ? QStringList() : QStringList(c.message)) << c.typed;
        EXPECT_EQ(Man_Level, c.level) << c.typed;
    }
}

TEST_F(PasswordCheckTest, UnknownEmployeeAndAnUnsetMasterPassword)
{
    PasswordCheck check(false);
    // Starts with a text so that the failed look-up is seen to clear the name.
    QString name = "x";
    EXPECT_FALSE(check.lookUp("777", &name));
    EXPECT_EQ(name, "");
    EXPECT_EQ(dlg.texts(), QStringList(QStringLiteral("無此收銀員{777}資料... \r\r請按 [Enter] 鍵繼續.")));
    EXPECT_TRUE(check.lookUp("001", &name));
    EXPECT_EQ(name, "Amy");
    // A look-up of another employee forgets the first one's password.
    EXPECT_FALSE(check.lookUp("777", &name));
    EXPECT_EQ(check.check("1234"), PasswordCheck::Outcome::DataError);

    StationPasswords::set("Master_Pass", "");
    PasswordCheck again(true);
    EXPECT_EQ(again.check(""), PasswordCheck::Outcome::DataError);
    // The master password from SetUp must no longer pass once the setting has been replaced.
    EXPECT_EQ(again.check("4321"), PasswordCheck::Outcome::DataError);
    EXPECT_EQ(Man_Level, 0);
}
