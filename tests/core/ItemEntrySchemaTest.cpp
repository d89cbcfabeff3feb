/*
 * Checks that a station database has the class discount table and the LOC_PDC lookup indexes,
 * first as the fixture provides it, then after dropping them and running Database1AfterConnect
 * again.
 */
#include "core/dm_POS.h"
#include "tests/core/SchemaTestSupport.h"
#include "tests/support/StationFixture.h"

using namespace schema_test;

using ItemEntrySchema = StationFixture;

TEST_F(ItemEntrySchema, NewAndOldDatabasesGetTheClassDiscountsAndTheLookupIndexes)
{
    const QStringList wanted = {"IDX_LOC_PDC_BAR(BAR_CODE)", "IDX_LOC_PDC_PROD_ID(PROD_ID)",
                                "IDX_LOC_PDC_PROD_ID2(PROD_ID2)"};
    for (const QString& i : wanted)
        EXPECT_TRUE(indexes(db(), "LOC_PDC").contains(i)) << qPrintable(i);
    EXPECT_EQ(columns(db(), "MEMLEVEL_PDCLASS_DIS"),
              QString("MEM_CLASSID:V10! PD_CLASSID:V10! DISCOUNT:D").split(' '));

    // An older station without them: the connect makes them; an index of its own on
    // PROD_ID2 under another name is kept and serves.
    exec("DROP TABLE MEMLEVEL_PDCLASS_DIS");
    exec("DROP INDEX IDX_LOC_PDC_PROD_ID");
    exec("DROP INDEX IDX_LOC_PDC_PROD_ID2");
    // PROD_ID2 comes first in this index, so it already serves lookups by that column and the
    // connect must not add a second one.
    exec("CREATE INDEX OLD_PDC_ID2 ON LOC_PDC (PROD_ID2, PDC_NAME)");
    QString error;
    bool end = false;
    ASSERT_TRUE(DM->Database1AfterConnect(&error, &end)) << qPrintable(error);
    const QStringList after = indexes(db(), "LOC_PDC");
    EXPECT_TRUE(after.contains("IDX_LOC_PDC_PROD_ID(PROD_ID)"));
    EXPECT_TRUE(after.contains("OLD_PDC_ID2(PROD_ID2,PDC_NAME)"));
    EXPECT_FALSE(after.contains("IDX_LOC_PDC_PROD_ID2(PROD_ID2)"));
    // The recreated table is keyed by both columns, allowing one discount per pair of classes.
    EXPECT_EQ(primaryKey(db(), "MEMLEVEL_PDCLASS_DIS"), "MEM_CLASSID,PD_CLASSID");
}
