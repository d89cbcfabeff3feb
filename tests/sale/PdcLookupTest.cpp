/*
 * Checks how a typed or scanned code is turned into a product, a package or a class discount. Each
 * test inserts its own rows, mostly through product(), and asks through find(), which reduces the
 * answer to one short text. A query carries a key and the entry as typed: whole codes are compared
 * with the key, while the prefix and check digit rules read the entry. The lookup calls return
 * false only for a database error; a missing row is a success with an empty result.
 */
#include "sale/PdcLookup.h"

#include "tests/support/StationFixture.h"

namespace {


// Holds the two helpers that keep the tests to a line per row and a line per question.
class PdcLookupTest : public StationFixture {
protected:
    // A null pointer is stored as NULL, so a row can lack a code instead of holding an empty one.
    void product(const char* pdcNo, const char* bar, const char* id = nullptr, const char* id2 = nullptr,
                 QVariant price = 10)
    {
        exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PROD_ID2, PDC_NAME, STD_PRICE) VALUES (?, ?, ?, ?, ?, ?)",
             {pdcNo, bar ? QVariant(bar) : QVariant(), id ? QVariant(id) : QVariant(), id2 ? QVariant(id2) : QVariant(),
              QString("name ") + pdcNo, price});
    }
    // The PDC_NO found for the query, "-" when none, "error" on a database error.
    QString find(const QString& key, const QString& entry, bool a39 = false)
    {
        // A new lookup is made for each question, so nothing carries over between calls. The last
        // test keeps one lookup to cover the other case.
        PdcLookup l(db());
        std::optional<ProductRow> row;
        QString error;
        // The error text is kept in the result, so a failed query cannot pass for the "-" of a
        // product not found.
        if (!l.findProduct({key, entry, a39}, &row, &error))
            return "error: " + error;
        return row ? row->pdcNo : QString("-");
    }
};

}  // namespace

TEST_F(PdcLookupTest, SeveralMatchesComeInTheFixedOrder)
{
    // The same code in every role: Bar_Code first, then PROD_ID, PROD_ID2, the prefix, the
    // check digit; PDC_NO among equals.
    product("P9", "4710001");
    // The PDC_NO values run against the expected order: P0 matches only by PROD_ID2 and must lose
    // to P1, so sorting by number alone would fail here.
    product("P1", "X", "4710001");
    product("P0", "Y", nullptr, "4710001");
    product("P2", "47100012");
    EXPECT_EQ(find("4710001", "4710001"), "P9");
    // Deleting each winner in turn uncovers the next rule in the order.
    exec("DELETE FROM LOC_PDC WHERE PDC_NO = 'P9'");
    EXPECT_EQ(find("4710001", "4710001"), "P1");
    exec("DELETE FROM LOC_PDC WHERE PDC_NO = 'P1'");
    EXPECT_EQ(find("4710001", "4710001"), "P0");
    exec("DELETE FROM LOC_PDC WHERE PDC_NO = 'P0'");
    EXPECT_EQ(find("4710001", "4710001"), "P2");  // begins with the 7-character entry
    // P8 is inserted before P7 with the same Bar_Code, so P7 can win only by its lower PDC_NO.
    product("P8", "D1");
    product("P7", "D1");
    EXPECT_EQ(find("D1", "D1"), "P7");
}

TEST_F(PdcLookupTest, PrefixAndCheckDigitRulesReadTheEntryText)
{
    // Both bar codes begin with 4710001, so the prefix search has two matches and PDC_NO decides
    // for P1.
    product("P1", "471000123456");
    product("P2", "4710001234");
    // Prefix only for an entry of 7 or 12 characters.
    EXPECT_EQ(find("4710001", "4710001"), "P1");
    // Six and eight characters are begun by no rule, although 471000 does begin both stored codes.
    EXPECT_EQ(find("471000", "471000"), "-");
    EXPECT_EQ(find("47100012", "47100012"), "-");
    // Check digit (A39): 8 or 13 characters, Bar_Code = entry without its last character.
    product("P3", "1234567");
    // Without its last character 12345678 is the stored 1234567. The same entry finds nothing with
    // the switch off, and nine characters find nothing even with it on.
    EXPECT_EQ(find("12345678", "12345678", true), "P3");
    EXPECT_EQ(find("12345678", "12345678", false), "-");
    EXPECT_EQ(find("123456789", "123456789", true), "-");
    product("P4", "471234567890");
    EXPECT_EQ(find("4712345678905", "4712345678905", true), "P4");
    // The package case: the key is the package's product, the rules still read the entry.
    product("P5", "PKGPROD");
    // The entry 99999 matches no row, so P5 is found through the key alone.
    EXPECT_EQ(find("PKGPROD", "99999"), "P5");
}

TEST_F(PdcLookupTest, CodesAreValuesNeverPatterns)
{
    product("P1", "4712345");
    product("P2", "AB'CD");
    EXPECT_EQ(find("47%", "47%"), "-");
    EXPECT_EQ(find("47%4567", "47%4567"), "-");  // 7 characters: the prefix rule, with "%" as text
    // Seven characters let the prefix rule apply, and as a pattern 47_2345 would fit the stored
    // 4712345. Finding nothing shows that "_" is compared as a plain character.
    EXPECT_EQ(find("47_2345", "47_2345"), "-");
    EXPECT_EQ(find("AB'CD", "AB'CD"), "P2");
    // A code longer than the columns is simply not found.
    const QString longCode(30, QChar('4'));
    // The check digit switch is on, yet the overlong code must still give "-" and not an error, at
    // 30 characters and at 400.
    EXPECT_EQ(find(longCode, longCode, true), "-");
    const QString veryLong(400, QChar('4'));
    EXPECT_EQ(find(veryLong, veryLong, true), "-");
}

TEST_F(PdcLookupTest, RowTextsPackagesAndClassDiscounts)
{
    // The million checks that a large price comes back as plain digits and not in exponent form;
    // the NULL GEN_PRICE must read as an empty text.
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PDC_NAME, STD_PRICE, VIP_PRICE, GEN_PRICE, STOP_CODE, P_PU, TAX_KIND) "
         "VALUES ('P1', '4710001', '紅茶', 1000000, 35.5, NULL, '1', '0', '應稅')");
    PdcLookup l(db());
    std::optional<ProductRow> row;
    QString error;
    ASSERT_TRUE(l.findProduct({"4710001", "4710001", false}, &row, &error)) << qPrintable(error);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->pdcName, "紅茶");
    EXPECT_EQ(row->stdPrice, "1000000");
    EXPECT_EQ(row->vipPrice, "35.5");
    EXPECT_EQ(row->genPrice, "");
    EXPECT_EQ(row->stopCode, "1");
    EXPECT_EQ(row->taxKind, "應稅");
    bool holds = false;
    // The answer comes through the pointer and the return value tells only whether the query ran.
    // A mere beginning of a bar code, 47100, does not count as held.
    ASSERT_TRUE(l.productHolds("4710001", &holds, &error));
    EXPECT_TRUE(holds);
    ASSERT_TRUE(l.productHolds("47100", &holds, &error));
    EXPECT_FALSE(holds);

    exec("INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, SAL_NAME, SAL_UNITNAME, PACK_QTY, SAL_PRICE) VALUES "
         "('PK6', 'P1', '紅茶', '箱', 6, 180)");
    std::optional<PackageRow> pkg;
    ASSERT_TRUE(l.findPackage("PK6", &pkg, &error));
    ASSERT_TRUE(pkg);
    EXPECT_EQ(pkg->packQty, "6");
    EXPECT_EQ(pkg->salUnitName, "箱");
    // The optional still holds PK6 from the call before, so this also checks that a miss clears
    // it.
    ASSERT_TRUE(l.findPackage("PK7", &pkg, &error));
    EXPECT_FALSE(pkg);

    exec("INSERT INTO MEMLEVEL_PDCLASS_DIS (MEM_CLASSID, PD_CLASSID, DISCOUNT) VALUES ('G', 'TEA', 90)");
    std::optional<QString> dis;
    ASSERT_TRUE(l.classDiscount("G", "TEA", &dis, &error)) << qPrintable(error);
    EXPECT_EQ(dis.value_or("-"), "90");
    // Again the result is reused: the 90 found for TEA must not remain for a class without a
    // discount row.
    ASSERT_TRUE(l.classDiscount("G", "COFFEE", &dis, &error));
    EXPECT_FALSE(dis);
}

TEST_F(PdcLookupTest, ADatabaseErrorIsReported)
{
    // Dropping the table makes the query itself fail, which must give false and a filled error
    // text, unlike a package that is merely missing.
    exec("DROP TABLE PROD_SALE");
    PdcLookup l(db());
    std::optional<PackageRow> pkg;
    QString error;
    EXPECT_FALSE(l.findPackage("PK6", &pkg, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(PdcLookupTest, AKeptLookupSeesRowsChangedAfterItsFirstUse)
{
    // The sale screen keeps its lookup; products downloaded while it is open are found.
    PdcLookup l(db());
    std::optional<ProductRow> row;
    std::optional<PackageRow> package;
    QString error;
    // Both queries run once before the product exists, so anything the lookup keeps from its first
    // use is in place when the rows change.
    ASSERT_TRUE(l.findProduct({"Q1", "Q1", false}, &row, &error)) << qPrintable(error);
    ASSERT_TRUE(l.findPackage("Q1", &package, &error)) << qPrintable(error);
    EXPECT_FALSE(row);
    product("Q1", "Q1", nullptr, nullptr, 12);
    ASSERT_TRUE(l.findProduct({"Q1", "Q1", false}, &row, &error)) << qPrintable(error);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stdPrice, "12");
    // An update is checked as well as an insert: the price must move from 12 to 15 on the same
    // lookup, so a row already found may not be remembered.
    exec("UPDATE LOC_PDC SET STD_PRICE = 15 WHERE PDC_NO = 'Q1'");
    ASSERT_TRUE(l.findProduct({"Q1", "Q1", false}, &row, &error)) << qPrintable(error);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->stdPrice, "15");
}
