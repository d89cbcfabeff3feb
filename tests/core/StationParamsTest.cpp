/*
 * Checks how LOC_PUBL rows turn into station parameter values: the catalogue of codes, the rules
 * that read a text as a number, and the globals a load fills. The plain tests need no database and
 * hand Apply_Station_Values rows built in memory, while the StationParamsDbTest cases go through
 * the table with Load_Station_Values or Read_Publ. The values live in globals shared by the whole
 * process, so tests that load rows finish by applying an empty row set, which puts the built-in
 * values back.
 */
#include "core/StationParams.h"
#include "core/StationValues.h"
#include "tests/support/StationFixture.h"

#include <QSet>
#include <QSqlDatabase>

#include <functional>

namespace {

// The codes the sale screen's parameter load reads, and those their own readers fetch.
const QStringList kLoaderCodes = QStringLiteral(
    "A00 A01 A02 A03 A04 A05 SGY A43 A44 A06 A07 A08 A10 A12 A45 A46 LQP INV PRN A14 A56 A58 A59 A28 MMS "
    "A40 A41 A35 A38 A81 A34 A23 CO1 CO2 CO3 CO4 CO5 CO6 CO7 SC2 SC3 SC4 SC5 SC6 SC7 CRS CA0 CA1 CB0 CB1 "
    "CKE TP TMP K01 K02 K03 K04 K05 K06 K07 K08 K09 K10 K11 K12 K13 K14 K15 K16 K21 K22 K23 K24 K25 K26 "
    "A76 A77 A84 A85 CPA CAS UPA LN2 LN7 A32 A39 A42 A50 A49 *TT A27 A63 PUO PUA PP1 MU1 MU2 A36 A37 A96 "
    "B17 A88 A98 A89 A24 A25 A47 A80 A97 CPD CPT CPM A64 A65 A68 A22 A26 A33 A19 A51 A78 A83 PO1 PO2 PO5 "
    "PO6 A52 A61 A71 A72 A73 A74 A75 A82 IC0 IC1 IC2 IC3 IC4 IC5 ICP A87 REL RIS RTT PO3 PO4 A95 A53 A86 "
    "A93 B03 B05 A99 N91 N92 N93 N94 HOS B01 KSP A94 C99 B04 B06 B07 B08 B09 B10 B11 B12 B13 A60 A13 A20 "
    "A48 A57 A62 A66 A67 A79 MQT UPR B02 A90 A91 A92 A54 A55 A69").split(' ');
// These entries must have loaded == false and those of kLoaderCodes loaded == true, so a code
// placed in both lists fails one of the two checks.
const QStringList kOwnReaderCodes = QStringLiteral(
    "*20 *29 *98 B15 B16 A17 A18 MG1 MG2 MG3 MG4 MG5 MG6 MG7 MG8 MG9 P04 P05 A31 C98 Us0 Us1 Us2 A11 A15 "
    "A16 A21 A30 ALP SND CA2 CA3 CA4 CA5 CA6 CA7 CA8 CB2 CB3 CB4 CB5 CB6 CB7 CB8 DS1 DS2 DS3 DS4 DS5 GI1 "
    "GI2 GI3 GI4 GI5").split(' ');

TEST(StationParamCatalogue, EveryCodeOnceWithTheReaderAndKindItNeeds)
{
    // The two totals work together: with 244 entries, 244 listed codes and each listed code found
    // once, the catalogue can hold no code missing from the lists. A new parameter therefore needs
    // a place in one list and a higher number on both lines.
    EXPECT_EQ(stationParams().size(), 244u);
    EXPECT_EQ(kLoaderCodes.size() + kOwnReaderCodes.size(), 244);
    QHash<QString, int> seen;
    for (const StationParam& p : stationParams()) {
        // Counts entries per code, so a code entered twice shows as 2 and an absent one as 0, the
        // default of QHash::value.
        ++seen[QString::fromLatin1(p.code)];
        EXPECT_TRUE(p.description && *p.description) << p.code;
    }
    for (const QString& c : kLoaderCodes) {
        EXPECT_EQ(seen.value(c), 1) << qPrintable(c);
        const StationParam* p = findStationParam(c);
        // An assertion, not an expectation, because the next check dereferences the pointer.
        ASSERT_NE(p, nullptr) << qPrintable(c);
        EXPECT_TRUE(p->loaded) << qPrintable(c);
    }
    for (const QString& c : kOwnReaderCodes) {
        EXPECT_EQ(seen.value(c), 1) << qPrintable(c);
        ASSERT_NE(findStationParam(c), nullptr) << qPrintable(c);
        EXPECT_FALSE(findStationParam(c)->loaded) << qPrintable(c);
    }
    // Kinds that change how a value is read.
    const QStringList integers = QStringLiteral("A07 A08 A10 A45 INV PRN A23 CO1 CRS UPA A32 A49 PUO A24 A25 A47 "
                                                "A26 IC1").split(' ');
    // The kind checks use the lookup result without a null test. That works because these codes
    // also stand in the lists above, where a failed lookup has already ended the test.
    for (const QString& c : integers)
        EXPECT_EQ(findStationParam(c)->kind, ParamKind::Integer) << qPrintable(c);
    for (const QString& c : QStringLiteral("PUA REL RIS RTT").split(' '))
        EXPECT_EQ(findStationParam(c)->kind, ParamKind::Decimal) << qPrintable(c);
    // A list index is held to its list: further down, CO2 = "3" gives port 3 but "12" gives 0.
    for (const QString& c : QStringLiteral("CO2 CO3 CO4 CO5 CO6 SC2 SC3 SC4 SC5 SC6").split(' '))
        EXPECT_EQ(findStationParam(c)->kind, ParamKind::ListIndex) << qPrintable(c);
    EXPECT_EQ(findStationParam("us0"), nullptr);  // codes match exactly
    // A host setting is never a built-in address.
    for (const char* c : {"N92", "A15", "A93", "B05"})
        EXPECT_STREQ(findStationParam(c)->builtIn, "") << c;
}

TEST(StationParamReadingRule, NumbersOfTexts)
{
    // The two readers differ on purpose. "1.5" is no integer and gives 0, while the decimal reader
    // drops the fraction and gives 1. "99999999999" is beyond a 32-bit int and gives 0, but fits
    // the qint64. Blanks around a number are ignored, and text after the digits, as in "12abc",
    // makes the whole value 0 instead of 12.
    const struct {
        const char* text;
        int asInt;
        qint64 asDecimal;
    } cases[] = {
        {"12", 12, 12},       {" 3 ", 3, 3},        {"", 0, 0},         {"abc", 0, 0},   {"1.5", 0, 1},
        {"10000.50", 0, 10000}, {"-5", -5, -5},     {"12abc", 0, 0},    {"1e3", 0, 0},   {".", 0, 0},
        {"99999999999", 0, 99999999999LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(paramInt(QString::fromUtf8(c.text)), c.asInt) << c.text;
        EXPECT_EQ(paramDecimal(QString::fromUtf8(c.text)), c.asDecimal) << c.text;
    }
}

// Rows of LOC_PUBL and what the load makes of them.
TEST(StationParamReadingRule, RowsBecomeValues)
{
    struct Row {
        const char* code;
        const char* sData;
        const char* memo;
    };
    // Each case is a set of rows, a condition on the globals to test once they are applied, and a
    // label for the failure message. The conditions capture nothing; they read the globals at the
    // time they are called.
    const struct {
        std::vector<Row> rows;
        std::function<bool()> holds;
        const char* what;
    } cases[] = {
        {{}, [] { return Publ_Text("A06") == "Y"; }, "no A06 row: built-in Y"},
        {{{"A06", "", ""}}, [] { return Publ_Text("A06").isEmpty(); }, "empty A06 row stays empty"},
        {{{"PUA", "abc", ""}}, [] { return Publ_Decimal("PUA") == 0; }, "PUA not a number gives 0"},
        {{{"REL", "150000.75", ""}}, [] { return Sal_Limit == 150000; }, "REL decimal"},
        {{{"A08", "x", ""}}, [] { return Inv_Port == 0; }, "A08 not a number gives 0"},
        {{{"A08", "3", ""}, {"A10", "2", ""}}, [] { return Inv_Port == 3 && Inv_Kind == 2; }, "integers"},
        {{{"CAS", "", ""}}, [] { return Publ_Text("CAS") == "1"; }, "CAS empty gives 1"},
        {{{"CAS", "3", ""}}, [] { return Publ_Text("CAS") == "3"; }, "CAS value"},
        {{{"IC4", "", ""}}, [] { return Publ_Text("IC4") == "zxasdwescs"; }, "IC4 empty gives built-in"},
        {{{"*TT", "Y", " 21 "}}, [] { return Sea_TT_Prefix == "21"; }, "*TT on takes its Memo"},
        {{{"*TT", "N", "21"}}, [] { return Sea_TT_Prefix.isEmpty(); }, "*TT off gives no prefix"},
        {{{"A27", "N", ""}}, [] { return Publ_Text("A27") == "Y"; }, "A27 always Y"},
        {{{"TP", "N", ""}, {"TMP", "Y", ""}}, [] { return Tmp_Key_On == "Y"; }, "TMP wins (Y)"},
        {{{"TP", "Y", ""}, {"TMP", "N", ""}}, [] { return Tmp_Key_On == "N"; }, "TMP wins (N)"},
        {{{"TP", "N", ""}}, [] { return Tmp_Key_On == "N" && Publ_Text("TMP") == "N"; }, "TP alone"},
        {{{"TP", "Y", ""}}, [] { return Tmp_Key_On == "Y"; }, "TP alone (Y)"},
        {{{"A26", "2", ""}}, [] { return Vip_Inq_Keys == 2 && Vip_Inq_Mode == 2; }, "A26 copied"},
        {{{"K15", "Y", ""}}, [] { return Inst_Key_On == "Y" && Inst_Sale == 0; }, "K15 leaves the sale mode"},
        {{{"B06", "交班 OK", ""}}, [] { return Publ_Text("B06") == QStringLiteral("交班 OK"); }, "Unicode text"},
        {{{"B09", "2", ""}, {"B10", "x", ""}}, [] { return !Publ_Checked("B09") && Publ_Checked("B10"); },
         "checks off only for 2"},
        {{{"CO1", "1", ""}, {"CO2", "3", ""}}, [] { return Disp_Type == 1 && Disp_Port == 3; }, "display port"},
        {{{"CO2", "12", ""}}, [] { return Disp_Port == 0; }, "display port outside the list"},
        {{{"N91", "Y", ""}, {"A99", "B", ""}}, [] { return PubNo_On == "Y" && Counter_Code == "B"; },
         "shared globals"},
    };
    for (const auto& c : cases) {
        // Starts empty for each case, so a parameter the case does not name counts as having no
        // row.
        PublRows rows;
        for (const Row& r : c.rows)
            rows.insert(QString::fromUtf8(r.code), {QString::fromUtf8(r.sData), QString::fromUtf8(r.memo)});
        // Set before applying because the K15 case expects the load to leave Inst_Sale alone; a
        // value left by another test would otherwise decide the result.
        Inst_Sale = 0;
        Apply_Station_Values(rows);
        EXPECT_TRUE(c.holds()) << c.what;
    }
    Apply_Station_Values({});
}

class StationParamsDbTest : public StationFixture {};

TEST_F(StationParamsDbTest, EmptyTableGivesEveryBuiltInValue)
{
    // Leftovers that no built-in value equals, so the checks below show that a load overwrites old
    // values even when the table has no row for them.
    Inv_Port = 9;
    Inv_Title1 = "stale";
    Prn_Line_Count = 7;
    ASSERT_TRUE(Load_Station_Values());
    for (const StationParam& p : stationParams()) {
        if (QLatin1String(p.code) == QLatin1String("A27"))
            continue;  // replaced by "Y"
        // The loop also covers codes with loaded == false, so Publ_Text has to give the built-in
        // text for those too.
        EXPECT_EQ(Publ_Text(p.code), QString::fromUtf8(p.builtIn)) << p.code;
    }
    EXPECT_EQ(Publ_Text("A06"), "Y");
    EXPECT_EQ(Inv_Port, 0);
    EXPECT_EQ(Inv_Kind, 0);
    EXPECT_EQ(Inv_Cmd_Set, "1");
    EXPECT_TRUE(Inv_Title1.isEmpty());
    EXPECT_EQ(Inv_Warn_Qty, 5);
    EXPECT_EQ(Disp_Type, 0);
    EXPECT_EQ(Disp_Port, 0);
    EXPECT_EQ(Publ_Int("SC2"), 0);
    EXPECT_EQ(Point_On, "N");
    EXPECT_EQ(Tmp_Key_On, "Y");
    // A missing PUA row gives the built-in 10000, whereas a row holding "abc" gives 0: the
    // built-in value stands in for an absent row, not for an unreadable one.
    EXPECT_EQ(Publ_Decimal("PUA"), 10000);
    EXPECT_EQ(Sal_Limit, 200000);
    EXPECT_EQ(DisCount_Limit, 10000);
    EXPECT_EQ(DisTTT_Limit, 10000);
    EXPECT_EQ(LQ_Printer, "Epson LQ-680C");
    EXPECT_EQ(Stop_Sound, "C:\\WINDOWS\\Media\\ringin.wav");
    EXPECT_EQ(Publ_Text("B07"), QStringLiteral("周二、四、日倒廚餘"));
    EXPECT_EQ(PubNo_On, "N");
    EXPECT_TRUE(PubNo_Host.isEmpty());
    EXPECT_EQ(Prn_Line_Count, 0);
    EXPECT_EQ(Stub_Page_Lines, 14);
}

TEST_F(StationParamsDbTest, StoredRowsAreReadInOneLoad)
{
    // Four rules in one load: an empty text is kept, Chinese text survives the database, an
    // unreadable number becomes 0, and *TT takes its value from MEMO.
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"A06", "", "", "x"});
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"A01", "測試商店", "", "x"});
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"PUA", "abc", "", "x"});
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"*TT", "Y", "27", "x"});
    ASSERT_TRUE(Load_Station_Values());
    EXPECT_TRUE(Publ_Text("A06").isEmpty());
    EXPECT_EQ(Inv_Title1, QStringLiteral("測試商店"));
    EXPECT_EQ(Publ_Decimal("PUA"), 0);
    EXPECT_EQ(Sea_TT_Prefix, "27");
    Apply_Station_Values({});
}

TEST_F(StationParamsDbTest, DatabaseErrorKeepsTheValuesLoadedBeforeAndSaysSo)
{
    // A marker value that must survive. The load may change the globals only after its query has
    // succeeded.
    Inv_Port = 4;
    QString error;
    // A default-constructed QSqlDatabase has no working driver, so the read fails without harming
    // the fixture's own connection.
    EXPECT_FALSE(Load_Station_Values(QSqlDatabase(), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(Inv_Port, 4);
    Apply_Station_Values({});
}

TEST_F(StationParamsDbTest, OwnReadersFetchOneCode)
{
    // No load follows these inserts, so the DS1 value and memo can only come from Read_Publ's own
    // look at the table.
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"DS1", "飲品卷.A", "30", "x"});
    exec("INSERT INTO LOC_PUBL (ID_NO, SDATA, MEMO, SNAME) VALUES (?, ?, ?, ?)", {"B15", "", "", "x"});
    const struct {
        const char* code;
        const char* value;
        const char* memo;
    } cases[] = {
        {"P05", "Pd3250II", ""},  // missing row: built-in
        {"B16", "20", ""},
        {"B15", "", ""},          // stored empty stays empty
        {"DS1", "飲品卷.A", "30"},
        {"ZZZZ", "", ""},         // no such code, too long for the column: no error
    };
    for (const auto& c : cases) {
        // Filled beforehand to show that Read_Publ also empties the memo when the code has no row,
        // as with P05.
        QString memo = "stale";
        EXPECT_EQ(Read_Publ(c.code, &memo), QString::fromUtf8(c.value)) << c.code;
        EXPECT_EQ(memo, QString::fromUtf8(c.memo)) << c.code;
    }
}

}  // namespace
