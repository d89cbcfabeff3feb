// The sale's rows as the station database holds them after the save's one transaction.
#include "checkout/SaleRows.h"
#include "checkout/SaleWriter.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/StationFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

// Saves known sales with writeSale and reads the rows back over the same connection, comparing
// them as text. A test builds a snapshot with sampleSale, changes the fields its case is about,
// writes it, then checks the header, line and card tables by sale date and number. Other tests
// call the rules for take type, invoice number and pack price directly, without storing anything.
// The failure cases check both what writeSale reports (step or refusal) and what the tables hold
// afterwards, since a sale is stored whole or not at all.
class SaleWriteTest : public StationFixture {
protected:
    // One row of a table as column (upper case) -> text; doubles in their shortest form.
    QMap<QString, QString> row(const QString& sql, const QVariantList& binds)
    {
        QMap<QString, QString> out;
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        // A failed query and a query without a match both give an empty map, so the caller sees
        // empty texts and its non-empty expected values fail.
        if (!q.exec() || !q.next())
            return out;
        const QSqlRecord r = q.record();
        for (int i = 0; i < r.count(); ++i) {
            const QVariant v = r.value(i);
            // Keys are upper-cased because the tests look columns up that way, whatever case the
            // driver reports. Doubles go through saleShortest so that a floating column can be
            // compared with a plain text such as "4.5".
            out[r.fieldName(i).toUpper()] =
                v.typeId() == QMetaType::Double ? saleShortest(v.toDouble()) : v.toString();
        }
        return out;
    }
    QMap<QString, QString> line(const QString& table, const QString& ord)
    {
        // Only the table name is put into the text, since SQL cannot bind it; the key values are
        // bound. SAL_NO is register 0001 followed by sequence 00007, and ORD_NO is two-digit text
        // such as "02".
        return row(QStringLiteral("SELECT * FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ? AND ORD_NO = ?").arg(table),
                   {"115/12/15", "000100007", ord});
    }
};

TEST_F(SaleWriteTest, HeaderLinesAndCardRowHoldTheSaleColumnByColumn)
{
    SaleSnapshot s = sampleSale(3);
    addCardPayment(s);
    // The header check below expects "4311-9588-1234-5678-": the semicolons have become dashes and
    // only the first 20 of the 24 characters are stored.
    s.La_Visa_No = correctedVisaNo("4311;9588;1234;5678;9999");  // 24 characters
    s.lines[1] = sampleLine(2, "P777", "2", "120", "240", "6");  // 2 packs of 6 at 120 a pack
    const SaleWriteResult r = writeSale(db(), s);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);

    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 1);
    EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/15", "000100007"), 3);
    EXPECT_EQ(countRows(db(), "CREDIT_CARD", "115/12/15", "000100007"), 1);

    const auto h = row("SELECT * FROM Loc_Main WHERE SAL_DATE = ? AND SAL_NO = ?", {"115/12/15", "000100007"});
    // The amounts hang together: SAL_AMT 470 less DISCOUNT 20 gives REL_SAL 450. The card payment
    // covers all of it, so VISA and REL_RCV are 450 while CASH and CHANGE are 0, although
    // sampleSale alone is paid in cash.
    const std::vector<std::pair<const char*, const char*>> header = {
        {"SAL_DATE", "115/12/15"}, {"SAL_NO", "000100007"}, {"PUB_SAL_NO", "0042"}, {"MCH_NO", "0001"},
        {"CO_NO", "12345675"}, {"CO_CODE", "Y"}, {"SAL_TIME", "09:30:15"}, {"CST_NO", "M0001"}, {"HU_PER", "95"},
        {"CLASS_NO", "1"}, {"MAN_CODE", "001"}, {"USE_TYPE", "內用"}, {"TAB_NO", "T01"}, {"SAL_AMT", "470"},
        {"DISCOUNT", "20"}, {"DIS_TTT", "0"}, {"REL_SAL", "450"}, {"CASH", "0"}, {"VISA", "450"},
        {"REL_RCV", "450"}, {"CHANGE", "0"}, {"I_POINT", "4.5"}, {"U_POINT", "600"}, {"MAN_SALE", "N"},
        {"VISA_MODE", "2"}, {"VISA_NO", "4311-9588-1234-5678-"}, {"C_AMT", "100"}, {"C_POINT", "10"},
        {"IC_AMT", "0"}, {"POINT_CASH", "2"}, {"POINT_RATE", "100"}, {"INV3_SW", "7"}, {"INV3_MODE", "2"},
        {"CHG_PUBLE", "0"}, {"SHET_YN", "N"}, {"TRN_CODE", ""},
    };
    for (const auto& [col, want] : header)
        EXPECT_EQ(h.value(col), QString::fromUtf8(want)) << col;

    const auto plain = line("Loc_Mast", "01");
    const std::vector<std::pair<const char*, const char*>> first = {
        {"PDC_NO", "P001"}, {"CO_NAME", "AB12345678"}, {"SAL_QTY", "1"}, {"U_PRICE", "150.0"}, {"AMT", "150"},
        {"SAL_CODE", "銷"}, {"BAR_CODE", "471P001"}, {"TASTE", "半糖"}, {"TEMP_NO", "少冰"}, {"DIS_PER", "90"},
        {"DIS_AMT", "5"}, {"TTT_SHARE", "1.5"}, {"STD_PRICE", "150"}, {"STD_PRICE_BAS", "150"},
        {"CALORIE", "250"}, {"CALORIE_ADD", "0"}, {"DRINK_TYPE", "內用"}, {"PRN_OK", "N"}, {"TRN_CODE", ""},
    };
    for (const auto& [col, want] : first)
        EXPECT_EQ(plain.value(col), QString::fromUtf8(want)) << col;

    // The line is stored in single pieces: 2 packs of 6 give SAL_QTY 12, and 120 / 6 gives U_PRICE
    // 20.0, padded on the left to five characters. The quantity and price as sold stay in ORG_QTY
    // and ORG_PRICE.
    const auto pack = line("Loc_Mast", "02");
    EXPECT_EQ(pack.value("SAL_QTY"), "12");
    EXPECT_EQ(pack.value("U_PRICE"), " 20.0");
    EXPECT_EQ(pack.value("PAK_QTY"), "6");
    EXPECT_EQ(pack.value("ORG_QTY"), "2");
    EXPECT_EQ(pack.value("ORG_PRICE"), "120");

    const auto card = row("SELECT * FROM CREDIT_CARD WHERE SAL_NO = ?", {"000100007"});
    EXPECT_EQ(card.value("CARD_BANK"), "01");
    EXPECT_EQ(card.value("INV_NO"), "AB12345680");  // the last line's invoice number
    EXPECT_EQ(card.value("CARD_NO"), "4311958812341234");
    EXPECT_EQ(card.value("ECR_RESPONSE_CODE"), "0000");
    EXPECT_EQ(card.value("MAN_CODE"), "001");
}

TEST_F(SaleWriteTest, TakeTypeCorrections)
{
    // An empty take type becomes 外帶 even with a member. 外送 stays only when a member is given;
    // blanks around it do not hide it, and a member of blanks counts as none. 內用 needs no member.
    const struct {
        const char* take;
        const char* member;
        const char* stored;
    } cases[] = {
        {"", "M1", "外帶"}, {"外送", "", "外帶"}, {" 外送 ", "  ", "外帶"}, {"外送", "M1", "外送"}, {"內用", "", "內用"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(correctedTakeType(QString::fromUtf8(c.take), c.member), QString::fromUtf8(c.stored)) << c.take;
}

TEST_F(SaleWriteTest, InvoiceNumberRuleOfTheLines)
{
    // With Edit3 "Y" and kind "7", a positive amount gets its number, while a zero or negative one
    // gets it only when PO4 is "Y". Kind "2" also gets one and kind "0" does not; Edit3 "N"
    // withholds it even from a sale of 450.
    const struct {
        const char* relSal;
        const char* kind;
        const char* po4;
        const char* accTot;
        const char* edit3;
        bool written;
    } cases[] = {
        {"450", "7", "N", "450", "Y", true},  {"450", "2", "N", "450", "Y", true},
        {"450", "0", "N", "450", "Y", false}, {"0", "7", "N", "0", "Y", false},
        {"0", "7", "Y", "0", "Y", true},      {"-10", "7", "N", "-10", "Y", false},
        {"-10", "7", "Y", "-10", "Y", true},  {"450", "7", "N", "450", "N", false},
        {"450", "8", "N", "-1", "Y", false},
    };
    SaleSnapshot s = sampleSale(2);
    // One snapshot serves all cases, so each case sets all five fields and nothing carries over
    // from the case before.
    for (const auto& c : cases) {
        s.La_Rel_Sal = c.relSal;
        s.Ed_Inv3_SW = c.kind;
        s.PO4 = c.po4;
        s.Ed_AccTOT = c.accTot;
        s.Edit3 = c.edit3;
        EXPECT_EQ(saleLineCoName(s, s.lines[1]), c.written ? "AB12345679" : "")
            << c.relSal << " " << c.kind << " " << c.po4 << " " << c.accTot << " " << c.edit3;
        // The sale has two lines, so lines[1] is also the last one, whose number stands for the
        // whole sale on the card row.
        EXPECT_EQ(saleInvoiceNo(s), saleLineCoName(s, s.lines[1]));
    }
}

TEST_F(SaleWriteTest, PackPriceInExactTenths)
{
    // The result has one decimal and is right-aligned to five characters, but a longer one such as
    // 123456.0 is not cut. 0.25 must round up to 0.3; printing the double with one decimal can
    // give 0.2, as 0.25 is an exact tie. An empty price counts 0 and an unreadable pack size
    // counts 1, while pack size 0 or an unreadable price is refused.
    const struct {
        const char* price;
        const char* pack;
        bool ok;
        const char* text;
    } cases[] = {
        {"45", "1", true, " 45.0"},   {"120", "6", true, " 20.0"},   {"100", "3", true, " 33.3"},
        {"100", "6", true, " 16.7"},  {"0.25", "1", true, "  0.3"},  {"-120", "6", true, "-20.0"},
        {"123456", "1", true, "123456.0"}, {"45", "x", true, " 45.0"}, {"", "1", true, "  0.0"},
        {"45", "0", false, ""},       {"abc", "1", false, ""},
    };
    for (const auto& c : cases) {
        QString out;
        EXPECT_EQ(salePackPrice(c.price, c.pack, &out), c.ok) << c.price << "/" << c.pack;
        if (c.ok) {
            EXPECT_EQ(out, c.text) << c.price << "/" << c.pack;
        }
    }
    EXPECT_EQ(salePackQty("2", "6"), "12");
    // For the quantity an unreadable pack size gives 0, unlike the price, where it counts as 1.
    EXPECT_EQ(salePackQty("2", "x"), "0");
}

TEST_F(SaleWriteTest, ReturnSaleWritesItsCardRowLikeASale)
{
    SaleSnapshot s = sampleSale(2);
    addCardPayment(s);
    s.La_Visa_Mode = "3";
    // The snapshot itself names the header and line tables, so a return goes to its own pair and
    // Loc_Main stays empty. The card row goes to CREDIT_CARD in both cases.
    s.Tab_Main = "Loc_Rtn";
    s.Tab_Mast = "Loc_RtnM";
    ASSERT_TRUE(writeSale(db(), s).ok);
    EXPECT_EQ(countRows(db(), "Loc_Rtn", "115/12/15", "000100007"), 1);
    EXPECT_EQ(countRows(db(), "Loc_RtnM", "115/12/15", "000100007"), 2);
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 0);
    const auto card = row("SELECT CARD_BANK, INV_NO FROM CREDIT_CARD WHERE SAL_NO = ?", {"000100007"});
    EXPECT_EQ(card.value("CARD_BANK"), "02");
    EXPECT_EQ(card.value("INV_NO"), "AB12345679");
}

TEST_F(SaleWriteTest, ChangedSaleReplacesItsRowsAndAReasonRemovesTheEarlierOrder)
{
    SaleSnapshot first = sampleSale(3);
    ASSERT_TRUE(writeSale(db(), first).ok);
    SaleSnapshot other = sampleSale(2);
    other.Edit1 = "115/12/14";
    other.Edit2 = "00003";
    ASSERT_TRUE(writeSale(db(), other).ok);

    SaleSnapshot changed = sampleSale(2);
    // Chg_Sal_No holds just the sequence of the sale being replaced, whereas Ed_Org_No below holds
    // the full number with the register in front.
    changed.Chg_Sal_No = "00007";
    changed.La_Sal_Amt = "300";
    changed.Ed_REASON = QStringLiteral(" 改單 ");
    changed.Ed_Org_Date = "115/12/14";
    changed.Ed_Org_No = "000100003";
    ASSERT_TRUE(writeSale(db(), changed).ok);
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 1);
    EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/15", "000100007"), 2);
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM Loc_Main WHERE SAL_NO = '000100007'").toString(), "300");
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/14", "000100003"), 0);
    EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/14", "000100003"), 0);

    // A blank reason removes nothing else.
    ASSERT_TRUE(writeSale(db(), other).ok);
    changed.Ed_REASON = "   ";
    ASSERT_TRUE(writeSale(db(), changed).ok);
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/14", "000100003"), 1);
}

TEST_F(SaleWriteTest, AFailingLineLeavesNoRowOfTheSaleAndAChangedSaleKeepsItsRows)
{
    const struct {
        const char* what;
        const char* field;
        QVariant value;
        const char* pack;
    } cases[] = {
        {"too long for its column", "Sal_Qty", "123456", "1"},  // SAL_QTY holds 5 characters
        {"pack size 0", "Sal_Qty", "1", "0"},
        {"no number in a floating column", "STD_Price_O", "12a", "1"},
    };
    for (const auto& c : cases) {
        SaleSnapshot s = sampleSale(3);
        addCardPayment(s);
        // The bad value sits in the second line, and the header is written before the lines, so
        // the zero counts below hold only if rows already written are rolled back.
        s.lines[1].set(c.field, c.value);
        s.lines[1].set("V_Sal_Qty", c.pack);
        const SaleWriteResult r = writeSale(db(), s);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.step, "Mast") << c.what;
        EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 0) << c.what;
        EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/15", "000100007"), 0) << c.what;
        EXPECT_EQ(countRows(db(), "CREDIT_CARD", "115/12/15", "000100007"), 0) << c.what;
    }
    SaleSnapshot original = sampleSale(3);
    ASSERT_TRUE(writeSale(db(), original).ok);
    SaleSnapshot changed = sampleSale(2);
    changed.Chg_Sal_No = "00007";
    changed.La_Sal_Amt = "999";
    changed.lines[1].set("Sal_Qty", "123456");
    EXPECT_FALSE(writeSale(db(), changed).ok);
    // The removal of the earlier rows must be undone along with the new ones: 3 lines and 470
    // remain, not 2 lines and 999.
    EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/15", "000100007"), 3);
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM Loc_Main WHERE SAL_NO = '000100007'").toString(), "470");
}

TEST_F(SaleWriteTest, InvoiceHookSetsTheLinesNumbersOrRefusesTheSale)
{
    SaleSnapshot s = sampleSale(2);
    addCardPayment(s);
    SaleWriteHooks hooks;
    // Starts at -1 so that a hook that was never called can be told from one that found no header,
    // which would give 0.
    int headersSeen = -1;
    hooks.takeInvoice = [&](SaleSnapshot& snap) {
        // Same connection, same transaction: the header is already there.
        headersSeen = countRows(db(), "Loc_Main", "115/12/15", "000100007");
        for (int i = 0; i < snap.lines.size(); ++i)
            snap.lines[i].set("Co_Name", "ZZ0000000" + QString::number(i + 1));
        // An empty text accepts the sale; any other text, as in the second half of this test,
        // refuses it and comes back in refusal.
        return QString();
    };
    ASSERT_TRUE(writeSale(db(), s, hooks).ok);
    EXPECT_EQ(headersSeen, 1);
    // The lines and the card row are written after the hook and take its numbers, not those the
    // snapshot came with.
    EXPECT_EQ(line("Loc_Mast", "02").value("CO_NAME"), "ZZ00000002");
    EXPECT_EQ(scalar("SELECT INV_NO FROM CREDIT_CARD WHERE SAL_NO = '000100007'").toString(), "ZZ00000002");

    SaleSnapshot t = sampleSale(2);
    // A new sequence keeps the refused sale apart from the one stored above, which would otherwise
    // be counted.
    t.Edit2 = "00008";
    hooks.takeInvoice = [](SaleSnapshot&) { return QStringLiteral("發票已用完"); };
    const SaleWriteResult r = writeSale(db(), t, hooks);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.refusal, QStringLiteral("發票已用完"));
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100008"), 0);
}

TEST_F(SaleWriteTest, OnlySaleTablesAreWritten)
{
    SaleSnapshot s = sampleSale(1);
    s.Tab_Main = "LOC_PERS";
    const SaleWriteResult r = writeSale(db(), s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.step, "Main");
    // The whole name has to match: starting with a sale table's name is not enough.
    s.Tab_Main = "Loc_Main; DELETE FROM LOC_PERS";
    EXPECT_FALSE(writeSale(db(), s).ok);
}

TEST_F(SaleWriteTest, HeaderWithANonNumberInAFloatingColumnFailsAtMain)
{
    SaleSnapshot s = sampleSale(1);
    // The middle character is the letter O, so the text is not a number.
    s.La_N_RECAMT = "1O0";
    SaleWriteResult r = writeSale(db(), s);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.step, "Main");
    s.La_N_RECAMT = "";  // empty counts 0
    s.ED_POINT_CASH = "";
    // The same sale number can be saved now because the failed attempt left no row behind.
    r = writeSale(db(), s);
    ASSERT_TRUE(r.ok) << qPrintable(r.error);
    EXPECT_EQ(scalar("SELECT N_RECAMT FROM Loc_Main WHERE SAL_NO = '000100007'").toDouble(), 0.0);
    EXPECT_EQ(scalar("SELECT U_POINT FROM Loc_Main WHERE SAL_NO = '000100007'").toDouble(), 0.0);
}

}  // namespace
