// The checkout's save transaction from the sale screen's fields: the snapshot, the stored
// rows and the failure path.
#include "checkout/SaleRescue.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/Text950.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"
#include "tests/support/FileSizeLimit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

using SaveTransTest = CheckoutFixture;

TEST_F(SaveTransTest, SnapshotHoldsTheScreenAndTheOpenSaleAndCorrectsTheFields)
{
    SaleSnapshot want = sampleSale(3);
    want.Take_Type = QStringLiteral("外送");
    want.Edit13.clear();
    want.La_Visa_No = "12;34";
    want.Point_Amt = 4;  // the sale screen keeps points as whole numbers
    fill(want);
    const SaleSnapshot got = FPOS_Rcv->Sale_Snapshot(false);
    EXPECT_EQ(w->Take_Type->text(), QStringLiteral("外帶"));
    EXPECT_EQ(FPOS_Rcv->La_Visa_No->text(), "12-34");
    EXPECT_EQ(got.Take_Type, QStringLiteral("外帶"));
    EXPECT_EQ(got.salNo(), "000100007");
    EXPECT_EQ(got.La_Change, "50");
    EXPECT_EQ(got.Ed_Inv3_SW, "7");
    EXPECT_DOUBLE_EQ(got.Point_Amt, 4);
    ASSERT_EQ(got.lines.size(), 3);
    EXPECT_EQ(got.lines[2].text("Ord_No"), "03");
    EXPECT_EQ(got.lines[2].text("Co_Name"), "AB12345680");
    EXPECT_EQ(got.lines[0].names.size(), want.lines[0].names.size());  // every open-sale field
}

TEST_F(SaveTransTest, AStoredSaleGivesTheOpenSaleItsInvoiceNumbers)
{
    fill(sampleSale(2));
    TFPOS_Rcv::Inv_Take_Hook = [](SaleSnapshot& s) {
        for (SaleRecord& l : s.lines)
            l.set("Co_Name", "CD" + l.text("Ord_No").rightJustified(8, '0'));
        return QString();
    };
    ASSERT_TRUE(FPOS_Rcv->Save_Trans(false));
    EXPECT_EQ(countRows(db(), "Loc_Mast", "115/12/15", "000100007"), 2);
    QSqlQuery q(DM->Tmp_Database());
    q.exec("SELECT Co_Name FROM Pos_Data ORDER BY Ord_No");
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    EXPECT_EQ(names, QStringList({"CD00000001", "CD00000002"}));
    EXPECT_TRUE(dlg.shown.isEmpty());
}

TEST_F(SaveTransTest, AFailedSaveIsRolledBackToldLoggedAndRescued)
{
    SaleSnapshot s = sampleSale(3);
    s.lines[1].set("Taste", "REFUSED");
    refuseLines("Loc_Mast_OK");
    fill(s);
    Tab_Main = "Loc_Main_OK";
    Tab_Mast = "Loc_Mast_OK";
    clock.set(QDateTime(QDate(2026, 12, 16), QTime(0, 5)));
    EXPECT_FALSE(FPOS_Rcv->Save_Trans(false));

    EXPECT_EQ(countRows(db(), "Loc_Main_OK", "115/12/15", "000100007"), 0);
    EXPECT_EQ(countRows(db(), "Loc_Mast_OK", "115/12/15", "000100007"), 0);
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("ERR1_資料異常..請通知!設計師(Mast... \r\r請按 [Enter] 鍵繼續."));
    EXPECT_TRUE(errLog().contains(QStringLiteral(">ERR1_資料異常..請通知!設計師(Mast)\r\n")) ||
                errLog().contains(QStringLiteral(">ERR1_資料異常..請通知!設計師(Mast)\n")))
        << qPrintable(errLog());
    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(Tab_Mast, "Loc_Mast");
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("資料錯誤(未存檔/結帳)......."));
    // The rescue file is named by the calendar date and holds what the save would have stored.
    EXPECT_EQ(readFile("ERR20261216000100007.TXT"), rescueText(rescueSale(FPOS_Rcv->Sale_Snapshot(false))));
    // The sale stays open.
    EXPECT_EQ(Sal_New, 0);
    QSqlQuery q(DM->Tmp_Database());
    q.exec("SELECT COUNT(*) FROM Pos_Data");
    q.next();
    EXPECT_EQ(q.value(0).toInt(), 3);
}

TEST_F(SaveTransTest, AFailedSaveRescuesNoNumberItGaveBack)
{
    // Line 1 was printed line by line under AB12345678; the save's take gives every line a
    // number of the roll, then line 3 cannot be stored and the numbers go back. The rescue file
    // names the number on the paper and none of the roll's.
    SaleSnapshot s = sampleSale(3);
    s.lines[0].set("PRN_Code", "Y");
    s.lines[1].set("PRN_Code", "N");
    s.lines[2].set("PRN_Code", "N");
    s.lines[2].set("Taste", "REFUSED");
    refuseLines("Loc_Mast");
    fill(s);
    TFPOS_Rcv::Inv_Take_Hook = [](SaleSnapshot& snap) {
        for (SaleRecord& l : snap.lines)
            l.set("Co_Name", "CD" + l.text("Ord_No").rightJustified(8, '0'));
        return QString();
    };
    EXPECT_FALSE(FPOS_Rcv->Save_Trans(false));
    const QString text = Text950::decode(readFile("ERR20261215000100007.TXT"));
    EXPECT_FALSE(text.contains("CD0000")) << qPrintable(text);
    QStringList coNames;
    for (const QString& line : text.split("\r\n"))
        if (line.startsWith("Co_Name      :"))
            coNames << line.mid(14);
    EXPECT_EQ(coNames, QStringList({"AB12345678", "", ""}));
    EXPECT_TRUE(text.contains("\r\nsCo_Name             :\r\n"));
}

TEST_F(SaveTransTest, ALongProductCodeIsStoredWholeWhereTheLineTableHoldsIt)
{
    // Products and the open sale hold codes of up to 20 characters; the line's BAR_CODE,
    // V_BAR_CODE and V_PDC_NO hold 15 and take the first 15, PDC_NO and TEMPPRODID keep it whole.
    const QString code = "47100000000000000019";
    SaleSnapshot s = sampleSale(2);
    for (const char* field : {"Bar_Code", "V_Bar_Code", "Pdc_No", "V_Pdc_No", "TEMPPRODID"})
        s.lines[1].set(field, code);
    fill(s);
    ASSERT_TRUE(FPOS_Rcv->Save_Trans(false)) << qPrintable(errLog());
    EXPECT_TRUE(dlg.shown.isEmpty());
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT PDC_NO, TEMPPRODID, BAR_CODE, V_BAR_CODE, V_PDC_NO FROM Loc_Mast "
                       "WHERE SAL_NO = '000100007' AND ORD_NO = '02'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().trimmed(), code);
    EXPECT_EQ(q.value(1).toString().trimmed(), code);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(q.value(i).toString().trimmed(), code.left(15)) << i;
}

TEST_F(SaveTransTest, AnInvoiceRefusalIsToldInPlaceOfTheDataMessage)
{
    fill(sampleSale(2));
    TFPOS_Rcv::Inv_Take_Hook = [](SaleSnapshot&) { return QStringLiteral("發票已用完.<請換發票>... "); };
    EXPECT_FALSE(FPOS_Rcv->Save_Trans(false));
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, QStringLiteral("發票已用完.<請換發票>... "));
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 0);
    EXPECT_TRUE(QFile::exists(file("ERR20261215000100007.TXT")));
}

TEST_F(SaveTransTest, ARescueFileThatCannotBeWrittenIsToldWithItsPath)
{
    SaleSnapshot s = sampleSale(1);
    s.lines[0].set("V_Sal_Qty", "0");
    fill(s);
    QDir(home()).mkdir("ERR20261215000100007.TXT");  // a folder where the file should go
    EXPECT_FALSE(FPOS_Rcv->Save_Trans(false));
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[1].kind, "Sys");
    EXPECT_TRUE(dlg.shown[1].text.contains(file("ERR20261215000100007.TXT"))) << qPrintable(dlg.shown[1].text);
    EXPECT_TRUE(errLog().contains(file("ERR20261215000100007.TXT")));
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("資料錯誤(未存檔/結帳)......."));
}

TEST_F(SaveTransTest, ARescueFileTheDiskRefusesKeepsTheEarlierOneWholeAndIsTold)
{
    // A first failed save of the sale leaves its rescue file.
    SaleSnapshot s = sampleSale(1);
    s.lines[0].set("V_Sal_Qty", "0");
    fill(s);
    EXPECT_FALSE(FPOS_Rcv->Save_Trans(false));
    const QString name = QStringLiteral("ERR20261215000100007.TXT");
    const QByteArray earlier = readFile(name);
    ASSERT_FALSE(earlier.isEmpty());

    // The same sale, a line longer, fails again on a disk with no room left.
    s.lines << sampleLine(2, "P002", "1", "10", "10");
    fill(s);
    const SaleSnapshot again = rescueSale(FPOS_Rcv->Sale_Snapshot(false));
    dlg.shown.clear();
    QString rescued;
    {
        FileSizeLimit noRoom(0);
        rescued = FPOS_Rcv->Backup_Data(again);
    }
    EXPECT_TRUE(rescued.isEmpty());
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Sys");
    EXPECT_TRUE(dlg.shown[0].text.startsWith(QStringLiteral("無法寫入救援檔 ") + file(name) + ": "))
        << qPrintable(dlg.shown[0].text);
    EXPECT_EQ(readFile(name), earlier);
    EXPECT_EQ(QDir(home()).entryList({"ERR2*"}, QDir::Files | QDir::Hidden), QStringList{name});  // no temporary file

    // With room again the next failure replaces it whole.
    EXPECT_EQ(FPOS_Rcv->Backup_Data(again), file(name));
    EXPECT_EQ(readFile(name), rescueText(again));
}

}  // namespace
