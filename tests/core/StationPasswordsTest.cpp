/*
 * Sets a station password, looks at what the settings then hold, and checks that only the exact
 * text under the same name matches.
 */
#include "core/StationPasswords.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"

TEST_F(StationFixture, StationPasswordsAreStoredHashedAndEmptyNeverMatches)
{
    EXPECT_FALSE(StationPasswords::matches("Master_Pass", ""));
    EXPECT_FALSE(StationPasswords::matches("Master_Pass", "1234"));  // not set
    StationPasswords::set("Master_Pass", "1234");
    // Reads the setting directly, since matches would also succeed if the password were kept as
    // plain text.
    const QString stored = StationSettings::value("Passwords/Master_Pass");
    EXPECT_FALSE(stored.contains("1234"));
    EXPECT_TRUE(StationPasswords::matches("Master_Pass", "1234"));
    EXPECT_FALSE(StationPasswords::matches("Master_Pass", "12345"));
    EXPECT_FALSE(StationPasswords::matches("Master_Pass", ""));
    EXPECT_FALSE(StationPasswords::matches("MchNo_Pass", "1234"));  // each password apart
    // Setting an empty text removes the password: the old one stops matching.
    StationPasswords::set("Master_Pass", "");
    EXPECT_FALSE(StationPasswords::matches("Master_Pass", "1234"));
    EXPECT_TRUE(StationPasswords::equalConstantTime("abc", "abc"));
    EXPECT_FALSE(StationPasswords::equalConstantTime("abc", "abd"));
    EXPECT_FALSE(StationPasswords::equalConstantTime("abc", "abcd"));
}
