// The descending indexes that the member list and the reprint dialog's sale list are walked
// towards their start by: on a new database, and made at the connect of an older one without them.
#include "core/dm_POS.h"
#include "tests/core/SchemaTestSupport.h"
#include "tests/support/StationFixture.h"

using namespace schema_test;

using ListIndexSchema = StationFixture;

TEST_F(ListIndexSchema, NewAndOldDatabasesGetTheDescendingIndexesOfThePagedLists)
{
    const struct {
        const char* name;
        const char* table;
        const char* index;
    } wanted[] = {
        {"IDX_MEMBER_ID_DESC", "MEMBER", "IDX_MEMBER_ID_DESC(MEMBER_ID)"},
        {"IDX_LOC_MAIN_DESC", "LOC_MAIN", "IDX_LOC_MAIN_DESC(SAL_DATE,SAL_NO,CLASS_NO,MAN_CODE,MCH_NO)"},
    };
    const auto check = [&](const char* when) {
        for (const auto& w : wanted) {
            EXPECT_TRUE(indexes(db(), w.table).contains(w.index)) << w.name << ", " << when;
            EXPECT_EQ(scalar("SELECT RDB$INDEX_TYPE FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", {w.name}).toInt(), 1)
                << w.name << " is not descending, " << when;
        }
    };
    check("new database");
    for (const auto& w : wanted)
        exec(QStringLiteral("DROP INDEX %1").arg(QLatin1String(w.name)));
    QString error;
    bool end = false;
    ASSERT_TRUE(DM->Database1AfterConnect(&error, &end)) << qPrintable(error);
    check("older database");
}
