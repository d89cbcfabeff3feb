// Item entry's prices through the sale screen: price labels, packages, the code rules that
// change the lookup, open prices with their ceiling, the temporary item, the zero-price hold
// and the merging of a repeated product.
#include "tests/sale/EntryFixture.h"

#include "platform/SilentRefusal.h"

namespace {

class ShetEntryPrices : public EntryFixture {
protected:
    void priceLabels(const QString& a49)
    {
        param("*21", "Y");
        param("A49", a49);
        product("G0123", "000123", 0, QStringLiteral("滷味"));
        product("G8", "21000123", 40, QStringLiteral("八碼品"));
        product("GW", "2100099900501", 77, QStringLiteral("整碼品"));
    }
    QStringList auditTypes() const
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec("SELECT KEY_TYPE, KEY_NAME FROM LOC_KEY ORDER BY KEY_TYPE");
        while (q.next())
            r << q.value(0).toString() + " " + q.value(1).toString();
        return r;
    }
};

}  // namespace

TEST_F(ShetEntryPrices, PriceLabelsCarryTheirPriceAndAProductHoldingTheWholeCodeWins)
{
    priceLabels("6");
    create();
    type("2100012300858");  // characters 3-8 looked up, 9-12 "0085" the price
    type("2100099900501");  // a product has the whole code: sold as that product
    EXPECT_EQ(lines(), QStringList({"000123 1x85=85", "2100099900501 1x77=77"}));
    EXPECT_EQ(col("TEMPPRODID"), QStringList({"2100012300858", "2100099900501"}));
    EXPECT_EQ(col("STD_Price"), QStringList({"85", "77"}));
    EXPECT_EQ(col("GEN_PRICE"), QStringList({"85", "77"}));
    EXPECT_EQ(col("P_COST").first(), "0");

    // A price that is not a whole number: a message and no line.
    type("21000123008A8");
    EXPECT_EQ(lines().size(), 2);
    ASSERT_EQ(boxes().size(), 1);
    EXPECT_TRUE(boxes().first().contains("008A")) << boxes().first().toStdString();
}

TEST_F(ShetEntryPrices, PriceLabelOfOtherLengthSettingLooksUpTheFirstEightCharacters)
{
    priceLabels("8");
    create();
    type("2100012301204");
    EXPECT_EQ(lines(), QStringList({"21000123 1x120=120"}));
}

TEST_F(ShetEntryPrices, PackageLineTakesThePackageFields)
{
    product("G0002", "4710000000028", 30, QStringLiteral("可樂"), {{"VIP_PRICE", 27}, {"HEA_TAX", 1}});
    exec("INSERT INTO PROD_SALE (SAL_BARCODE, PROD_ID, SAL_NAME, SAL_UNITNAME, SAL_PRICE, SALE_PRICE, VIP_PRICE, "
         "P_PRICE, P_PRICE2, PACK_QTY) VALUES ('4710000000127', 'G0002', '可樂', '6入', 165, 160, 150, 155, 158, 6)");
    create();
    type("4710000000127");
    ASSERT_EQ(lines(), QStringList({"4710000000127 1x160=160"}));  // A96 1: the general price
    const QStringList cols = {"Pdc_No",  "Pdc_Name",  "Inv_Name",  "V_Bar_Code", "V_Pdc_No", "V_Sal_Qty",
                              "BAT_Code", "STD_Price", "VIP_Price", "CR_Price",   "GEN_PRICE", "P_PRICE",
                              "P_PRICE2", "N_PRICE",   "V_U_Price", "HEA_TAX"};
    const QStringList want = {"4710000000127", "可樂_6入", "可樂", "G0002", "G0002", "6",
                              "B",             "160",     "150",  "150",           "160",   "155",
                              "158",           "150",     "30",   "1"};
    for (int i = 0; i < cols.size(); ++i)
        EXPECT_EQ(col(cols[i]), QStringList({want[i]})) << cols[i].toStdString();
}

TEST_F(ShetEntryPrices, CodeRulesA50AndA39ChangeWhatIsLookedUp)
{
    struct Case {
        const char* param;
        const char* typed;
        const char* bar;  // the product found
    } cases[] = {
        {"A50", "12345678", "000001234567"},   // "00000" + the first seven characters
        {"A39", "4710000000011", "471000000001"},  // the check digit dropped
        {"A39", "12345670", "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        exec("DELETE FROM LOC_PDC");
        exec("DELETE FROM LOC_PUBL WHERE ID_NO IN ('A50', 'A39')");
        param(c.param, "Y");
        product("P1", c.bar, 10);
        create();
        type(c.typed);
        EXPECT_EQ(col("Bar_Code"), QStringList({c.bar}));
        EXPECT_EQ(boxes(), QStringList());
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        Sal_New = 1;
        Line_No = 0;
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
    }
}

TEST_F(ShetEntryPrices, RefusalsShowTheirTextAndAddNoLine)
{
    param("A32", "5");
    param("TP", "N");
    param("TMP", "N");
    product("2999", "2999", 0, QStringLiteral("暫用"), {{"P_PU", "0"}});
    product("S1", "4710000000042", 25, QStringLiteral("舊款餅乾"), {{"STOP_CODE", "1"}});
    create();
    struct Case {
        const char* typed;
        QString text;
    } cases[] = {
        {"12345", QStringLiteral("<條碼長度>不可為5...... ") + kEnter},
        {"2999", QStringLiteral("<暫用鍵>禁止使用..") + kEnter},
        {"4710000000042", QStringLiteral("為停用or淘汰品..(4710000000042)\r舊款餅乾") + kEnter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        dlg.shown.clear();
        type(c.typed);
        ASSERT_FALSE(boxes().isEmpty());
        EXPECT_EQ(boxes().last(), c.text);
        EXPECT_EQ(w->Ed_ID->text(), "");
    }
    EXPECT_TRUE(lines().isEmpty());
}

TEST_F(ShetEntryPrices, OpenPriceCeilingLetsTheLimitPassAndRefusesAbove)
{
    // PUO 1 and PUA 10000 are the built-in values.
    product("G8001", "8001", 1, QStringLiteral("散裝茶葉"), {{"P_PU", "0"}});
    product("2999", "2999", 0, QStringLiteral("暫用"), {{"P_PU", "0"}});
    create();
    type("10000!8001");
    type("10001!8001");
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("浮動價大於..(10000)\r資料異常......") + kEnter}));
    dlg.inputAnswers << "T-1";
    type("10001!2999");  // the temporary item has no ceiling
    EXPECT_EQ(lines(), QStringList({"8001 1x10000=10000", "2999 1x10001=10001"}));

    // Without a prefix the amount is asked.
    dlg.inputAnswers << "250";
    type("8001");
    EXPECT_EQ(lines().last(), "8001 1x250=250");
}

TEST_F(ShetEntryPrices, TemporaryItemAsksTheRealCodeWithTheScannerPointedAtTheDialog)
{
    product("2999", "2999", 0, QStringLiteral("暫用"), {{"P_PU", "0"}});
    create();
    int targetDuring = -1;
    struct Watch : ScriptedDialogs {
        std::function<void()> onInput;
        QString inputData(const QString& n, const QString& t, const QString& p, const QString& pre, int max,
                          QString* remark) override
        {
            if (onInput)
                onInput();
            return ScriptedDialogs::inputData(n, t, p, pre, max, remark);
        }
    } watch;
    watch.onInput = [&] { targetDuring = Scan_Target; };
    watch.inputAnswers << "A123";
    setDialogs(&watch);
    type("35!2999");  // the prefix is the amount: no amount window
    setDialogs(&dlg);
    EXPECT_EQ(targetDuring, 3);
    EXPECT_EQ(Scan_Target, 0);
    ASSERT_EQ(watch.shown.size(), 1);
    EXPECT_EQ(watch.shown[0].mode, QStringLiteral("輸入(未建檔)_作業"));
    EXPECT_EQ(watch.shown[0].text, QStringLiteral("請輸入品號:>"));
    EXPECT_EQ(lines(), QStringList({"2999 1x35=35"}));
    EXPECT_EQ(col("Pdc_Name"), QStringList({QStringLiteral("暫用/A123")}));
    EXPECT_EQ(col("TBAR_Code"), QStringList({"A123"}));
    EXPECT_EQ(auditTypes(), QStringList({QStringLiteral("00002 未鍵檔/暫用")}));

    // A member with the display-fee flag: the line is a display fee.
    Vip_OK_YN = "Y";
    type("50!2999");
    Vip_OK_YN = "N";
    EXPECT_EQ(col("Pdc_Name").last(), QStringLiteral("(2999)陳列費/"));
    EXPECT_EQ(col("Inv_Name").last(), QStringLiteral("(2999)陳列費/"));
    EXPECT_TRUE(auditTypes().contains(QStringLiteral("00031 陳列費")));
}

TEST_F(ShetEntryPrices, ZeroPriceLineIsAddedAndHoldsTheNextEntryUntilPriced)
{
    product("Z", "4710000000099", 0, QStringLiteral("零元品"));
    product("P1", "4710000000011", 20);
    create();
    type("4710000000099");
    EXPECT_EQ(lines(), QStringList({"4710000000099 1x0=0"}));
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("<單價>不可為零...."));
    EXPECT_EQ(snd.beeps, 2);
    EXPECT_EQ(Zero_Price_Hold, 1);

    type("4710000000011");
    EXPECT_EQ(boxes(), QStringList({QStringLiteral("<單價>不可為零...... ") + kEnter}));
    EXPECT_EQ(lines().size(), 1);

    // A gift line passes the hold, and so does a priced one.
    w->Ed_Sal_Code->setText(QStringLiteral("贈"));
    type("4710000000011");
    EXPECT_EQ(lines().size(), 2);
    EXPECT_EQ(Zero_Price_Hold, 0);
}

TEST_F(ShetEntryPrices, RepeatedProductMergesOnlyAsTheStationAsks)
{
    param("A63", "Y");
    param("*21", "Y");
    product("P1", "4710000000011", 20);
    product("G0123", "000123", 0, QStringLiteral("滷味"));
    create();
    type("4710000000011");
    type("4710000000011");
    EXPECT_EQ(lines(), QStringList({"4710000000011 2x20=40"}));

    // A line of -1 becomes 1, not 0.
    w->Ed_Qty->setText("-1");
    Tmp_Upd = 1;
    w->AMT_PUB();
    w->Tmp_App();
    type("4710000000011");
    EXPECT_EQ(lines(), QStringList({"4710000000011 1x20=20"}));

    // Price labels merge only into a line of the same price; another price is its own line.
    type("2100012300858");
    type("2100012300858");
    type("2100012301204");
    EXPECT_EQ(lines(), QStringList({"4710000000011 1x20=20", "000123 2x85=170", "000123 1x120=120"}));
}

TEST_F(ShetEntryPrices, LineByLinePrintingMakesEveryScanItsOwnLine)
{
    param("A63", "Y");
    param("PRN", "1");
    product("P1", "4710000000011", 20);
    create();
    type("4710000000011");
    type("4710000000011");
    EXPECT_EQ(lines(), QStringList({"4710000000011 1x20=20", "4710000000011 1x20=20"}));
}

TEST_F(ShetEntryPrices, MemberCardAsFirstCodeOpensAnEmptySaleAndKeepsWhatWasSetBefore)
{
    param("A61", "WL");
    // The card's members; the first carries the buyer's number the cashier typed.
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, BUSINESS_NUM) VALUES ('1234567', '1234567', '12345675')");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID) VALUES ('7654321', '7654321')");
    create();
    w->Edit11->setText("12345675");
    Tax_Keep = "Y";
    type("WL1234567");
    EXPECT_EQ(Sal_New, 0);
    EXPECT_EQ(w->Edit13->text(), "1234567");
    EXPECT_EQ(Vip_Card_Prefix, "WL");
    EXPECT_EQ(Vip_Inq_Mode, 1);
    EXPECT_EQ(w->Edit11->text(), "12345675");
    EXPECT_EQ(w->Edit18->text(), "12345675");
    EXPECT_EQ(Tax_Keep, "");
    EXPECT_TRUE(lines().isEmpty());
    type("@7654321");
    EXPECT_EQ(w->Edit13->text(), "7654321");
}

// The member's display-fee flag as the member row holds it: "Y" makes member entry (4002, or
// the card key 3010 with the code typed) enter the display fee "2999" at once; an empty flag is
// taken as it stands, so the temporary item is not refused for that member, as it is for "N".
TEST_F(ShetEntryPrices, DisplayFeeFlagOfTheMemberAndTheTemporaryItem)
{
    param("TMP", "N");
    product("2999", "2999", 0, QStringLiteral("暫用"), {{"P_PU", "0"}});
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, VIP_OK) VALUES ('V1', 'V1', '陳列商', 'Y')");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, VIP_OK) VALUES ('E1', 'E1', '空旗標', NULL)");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, VIP_OK) VALUES ('N1', 'N1', '一般', 'N')");
    create();
    for (int code : {4002, 3010}) {
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        Sal_New = 1;
        dlg.shown.clear();
        dlg.inputAnswers = {"50"};
        w->Ed_ID->setText("V1");
        ASSERT_TRUE(runEvent([&] { w->Key_Fun(code); })) << code;
        EXPECT_EQ(Vip_OK_YN, "Y") << code;
        EXPECT_EQ(col("Pdc_Name"), QStringList{QStringLiteral("(2999)陳列費/")}) << code << qPrintable(dlg.texts().join('|'));
        EXPECT_EQ(lines(), QStringList{"2999 1x50=50"}) << code;
    }
    struct Case {
        const char* member;
        bool refused;
    };
    for (const Case& c : {Case{"E1", false}, Case{"N1", true}}) {
        QSqlQuery(DM->Tmp_Database()).exec("DELETE FROM Pos_Data");
        Sal_New = 1;
        dlg.shown.clear();
        w->Ed_ID->setText(c.member);
        ASSERT_TRUE(runEvent([&] { w->Key_Fun(4002); })) << c.member;
        EXPECT_TRUE(col("Pdc_Name").isEmpty()) << c.member;  // no display fee
        dlg.inputAnswers = {"A1"};
        type("35!2999");
        EXPECT_EQ(boxes().contains(QStringLiteral("<暫用鍵>禁止使用..") + kEnter), c.refused) << c.member;
        EXPECT_EQ(col("Pdc_Name"), c.refused ? QStringList() : QStringList{QStringLiteral("暫用/A1")}) << c.member;
    }
}
