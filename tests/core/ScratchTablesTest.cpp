#include "core/ScratchTables.h"
#include "core/ScratchWidths.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/StationSettings.h"
#include "tests/support/StationFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sys/stat.h>

namespace {

class ScratchTablesTest : public StationFixture {
protected:
    QSqlDatabase tmp() { return DM->Tmp_Database(); }
    void run(const QString& sql)
    {
        QSqlQuery q(tmp());
        ASSERT_TRUE(q.exec(sql)) << qPrintable(sql);
    }
    int rows(const QString& t) { return ScratchTables::rowCount(tmp(), t); }
    QStringList fields(const QString& t)
    {
        QStringList out;
        const QSqlRecord r = tmp().record(t);
        for (int i = 0; i < r.count(); ++i)
            out << r.fieldName(i);
        return out;
    }
};

}  // namespace

TEST_F(ScratchTablesTest, StartUpMakesEveryTableEmptyWithItsLayout)
{
    // The scratch folder does not exist yet: it is made.
    StationSettings::setValue("Folders/Scratch", "no/such/tmp");
    ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
    EXPECT_TRUE(QDir(file("no/such/tmp")).exists());

    const struct {
        const char* table;
        int count;
        const char* first;  // leading fields
    } cases[] = {
        {"Prn_Data", 4, "id,TXT_data,Delay,Cmd_Echo"},
        {"Prn_Data3", 4, "id,TXT_data,Delay,Cmd_Echo"},
        {"Pos_Data", 103, "Ord_No,Sal_date,Sal_No,ORG_date"},
        {"Pos_Data1", 103, "Ord_No,Sal_date,Sal_No,ORG_date"},
        {"Ord_Data", 2, "Sal_No,Sal_Amt"},
        {"Ord_Main", 2, "Sal_date,sOrder"},
        {"Ord_Mast", 104, "Sal_date,sOrder,Ord_No,Sal_No"},
        {"Bar_Prin", 10, "Sal_date,Sal_No,Pub_Sal_No"},
        {"Pdc_Type", 2, "Type_No,G_Qty"},
        {"DisRol", 6, "V_Code,U_PRICE,Sal_Qty"},
        {"KeyMapS", 7, "Ord_No,Pdc_No,Pdc_Name"},
        {"VipInqu", 8, "Ord_No,CARD_ID,MEMBER_NAME"},
        {"LIM_Data", 12, "pdc_no,Lim_Qty,Sal_Qty,C_Qty"},
        {"MMS_Data", 12, "masterbillid,A_Qty,B_Price,C_Qty"},
        {"MMS_Data1", 12, "masterbillid,A_Qty,B_Price,C_Qty"},
        {"Inv_Prin", 5, "Inv_S,Inv_Key,sData,eData,iQty"},
    };
    for (const auto& c : cases) {
        const QStringList f = fields(c.table);
        EXPECT_EQ(f.size(), c.count) << c.table;
        const QStringList lead = QString(c.first).split(',');
        EXPECT_EQ(f.mid(0, lead.size()), lead) << c.table;
        EXPECT_EQ(rows(c.table), 0) << c.table;
    }
    // The open sale and the last saved sale differ only in two places.
    const QStringList open = fields("Pos_Data"), saved = fields("Pos_Data1");
    EXPECT_EQ(open.indexOf("CLASS_ID") + 1, open.indexOf("LIMIT_QTY"));
    EXPECT_EQ(saved.indexOf("LIMIT_QTY") + 1, saved.indexOf("CLASS_ID"));
    EXPECT_TRUE(saved.contains("Drink_type"));
    EXPECT_EQ(fields("Ord_Mast").mid(3), saved.mid(2));
    // Ready for the first sale at once; the key holds.
    run("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('001', 'P1')");
    QSqlQuery dup(tmp());
    EXPECT_FALSE(dup.exec("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('001', 'P2')"));
}

TEST_F(ScratchTablesTest, ScratchFilesAreTheStationUsersOnly)
{
    // The tables hold members' names, phones and ID numbers.
    const auto mode = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const QString folder = StationSettings::scratchFolder();
    const QString dbFile = ScratchTables::filePath();
    const auto expectPrivate = [&] {
        ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
        run("INSERT INTO VipInqu (Ord_No, CARD_ID, MEMBER_NAME) VALUES ('1', 'A1', 'Chen')");
        EXPECT_EQ(mode(folder), 0700);
        for (const QString& f : {dbFile, dbFile + "-wal", dbFile + "-shm"})
            EXPECT_EQ(mode(f), 0600) << qPrintable(f);
    };
    {
        SCOPED_TRACE("new scratch folder");
        QSqlDatabase::database(TDM::TMP, false).close();
        QDir(folder).removeRecursively();
        expectPrivate();
    }
    {
        SCOPED_TRACE("files an older run left readable by everyone");
        QSqlDatabase::database(TDM::TMP, false).close();
        for (const QString& f : {dbFile, dbFile + "-wal", dbFile + "-shm"})
            if (QFile::exists(f))
                ::chmod(QFile::encodeName(f).constData(), 0644);
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        expectPrivate();
    }
}

TEST_F(ScratchTablesTest, RestartKeepsHeldOrdersAndUnsentPrintLinesAndLogsWhatItDrops)
{
    ASSERT_TRUE(DM->NewTable_StartUp());
    run("INSERT INTO Pos_Data (Ord_No, Pdc_No, Amt) VALUES ('001', 'P1', '35')");
    run("INSERT INTO Prn_Data (id, TXT_data) VALUES (1, 'INVOICE LINE')");
    run("INSERT INTO Prn_Data3 (id, TXT_data) VALUES (1, 'THREE PART')");
    run("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('114/03/05', '000001')");
    run("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('114/03/05', '000002')");
    run("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('114/03/05', '000001', '001')");
    run("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('114/03/05', '000002', '001')");
    run("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('114/03/05', '000002', '002')");
    run("INSERT INTO DisRol (V_Code, U_PRICE) VALUES ('1', '50')");
    run("INSERT INTO Pdc_Type (Type_No, G_Qty) VALUES ('T', '2')");
    run("INSERT INTO Bar_Prin (Sal_date, Sal_No) VALUES ('114/03/05', '1')");

    ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
    const struct {
        const char* table;
        int rows;
    } after[] = {{"Pos_Data", 0}, {"Prn_Data", 1},  {"Prn_Data3", 1}, {"Bar_Prin", 1},
                 {"Ord_Main", 2}, {"Ord_Mast", 3},  {"DisRol", 1},    {"Pdc_Type", 1}};
    for (const auto& a : after)
        EXPECT_EQ(rows(a.table), a.rows) << a.table;
    // The print lines never sent are kept for the printers (their numbers were taken), not
    // dropped.
    QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_TRUE(log.contains("Pdc_No=P1")) << qPrintable(log);
    for (const char* kept : {"TXT_data=INVOICE LINE", "TXT_data=THREE PART", "Sal_No=1"})
        EXPECT_FALSE(log.contains(kept)) << kept << qPrintable(log);
    // A queue of an older layout is made again, its lines logged.
    run("DROP TABLE Prn_Data");
    run("CREATE TABLE Prn_Data (id INTEGER, TXT_data TEXT)");
    run("INSERT INTO Prn_Data (id, TXT_data) VALUES (1, 'OLD LAYOUT LINE')");
    ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
    EXPECT_EQ(rows("Prn_Data"), 0);
    EXPECT_EQ(rows("Prn_Data3"), 1);
    log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_TRUE(log.contains("TXT_data=OLD LAYOUT LINE")) << qPrintable(log);

    // No order held: both held-order tables start afresh.
    run("DELETE FROM Ord_Main");
    ASSERT_TRUE(DM->NewTable_StartUp());
    EXPECT_EQ(rows("Ord_Mast"), 0);
}

// A restart logs the open-sale lines of a sale that is not stored; the lines of a sale the
// station stored (in any pair) were kept only until the next entry and are not logged as lost.
// The start runs before the sign-on: the register number is the station's own (the last line
// of MCH_NO.TXT), not the sign-on's, which is still empty.
TEST_F(ScratchTablesTest, RestartLogsOnlyTheLinesOfASaleNotStored)
{
    Sign_Mch.clear();
    writeFile("MCH_NO.TXT", "0009\r\n0001\r\n");
    ASSERT_TRUE(DM->NewTable_StartUp());
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO) VALUES ('115/12/15', '000100007')");
    exec("INSERT INTO LOC_MAIN_TEST (SAL_DATE, SAL_NO) VALUES ('115/12/15', '000100009')");
    exec("INSERT INTO LOC_MAIN (SAL_DATE, SAL_NO) VALUES ('115/12/15', '000900008')");  // another register's
    struct Line {
        const char *ord, *date, *seq, *pdc;
        bool logged;
    };
    const Line lines[] = {
        {"01", "115/12/15", "00007", "STORED1", false},
        {"02", "115/12/15", "00007", "STORED2", false},
        {"03", "115/12/15", "00009", "TRAINING", false},  // stored in the training pair
        {"04", "115/12/15", "00008", "OPEN", true},       // never stored by this register
        {"05", "115/12/14", "00007", "OTHERDAY", true},   // the number of another day
    };
    for (const Line& l : lines) {
        QSqlQuery q(tmp());
        q.prepare("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Pdc_No) VALUES (?, ?, ?, ?)");
        for (const char* v : {l.ord, l.date, l.seq, l.pdc})
            q.addBindValue(QString::fromLatin1(v));
        ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text());
    }
    ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
    const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    for (const Line& l : lines)
        EXPECT_EQ(log.contains(QStringLiteral("Pdc_No=") + QLatin1String(l.pdc)), l.logged)
            << l.pdc << qPrintable(log);
    EXPECT_EQ(rows("Pos_Data"), 0);
}

// A held-order count that fails is an error that ends the start: nothing of the held orders
// is dropped.
TEST_F(ScratchTablesTest, AFailingHeldOrderCountEndsTheStartAndKeepsTheOrders)
{
    ASSERT_TRUE(DM->NewTable_StartUp());
    run("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('114/03/05', '000001')");
    run("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('114/03/05', '000001', '001')");
    // The count reads a view of this connection that cannot be read; the table stays as it is.
    run("CREATE TEMP VIEW Ord_Main AS SELECT * FROM no_such_table");
    QString error;
    EXPECT_EQ(ScratchTables::rowCount(tmp(), "Ord_Main", &error), -1);
    EXPECT_TRUE(error.contains("no_such_table")) << qPrintable(error);
    EXPECT_FALSE(DM->NewTable_StartUp());
    EXPECT_TRUE(DM->lastError().startsWith(QStringLiteral("掛單筆數讀取失敗: "))) << qPrintable(DM->lastError());
    run("DROP VIEW temp.Ord_Main");
    EXPECT_EQ(rows("Ord_Main"), 1);
    EXPECT_EQ(rows("Ord_Mast"), 1);
}

TEST_F(ScratchTablesTest, CopiesGoByFieldName)
{
    ASSERT_TRUE(DM->NewTable_StartUp());
    run("INSERT INTO Pos_Data (Ord_No, Sal_No, Pdc_No, LIMIT_QTY, CLASS_ID, Drink_Type) "
        "VALUES ('001', '00007', 'P1', '3', 'C1', '外帶')");
    QString err;
    // The last saved sale becomes a copy of the open sale, in the open sale's order.
    ASSERT_TRUE(ScratchTables::replaceWithCopy(tmp(), "Pos_Data", "Pos_Data1", &err)) << qPrintable(err);
    EXPECT_EQ(fields("Pos_Data1"), fields("Pos_Data"));
    QSqlQuery q(tmp());
    ASSERT_TRUE(q.exec("SELECT LIMIT_QTY, CLASS_ID, Drink_Type FROM Pos_Data1") && q.next());
    EXPECT_EQ(q.value(0).toString() + q.value(1).toString() + q.value(2).toString(), QString("3C1外帶"));
    q.finish();

    // Into the held orders with the order's key; fields the lines lack stay empty.
    ASSERT_TRUE(ScratchTables::copyRowsByName(tmp(), "Pos_Data", "Ord_Mast", &err, {}, {},
                                              {{"sOrder", "000003"}, {"Sal_date", "114/03/05"}}))
        << qPrintable(err);
    ASSERT_TRUE(q.exec("SELECT Sal_date, sOrder, Ord_No, Pdc_No, LIMIT_QTY, CLASS_ID FROM Ord_Mast") && q.next());
    QStringList got;
    for (int i = 0; i < 6; ++i)
        got << q.value(i).toString();
    EXPECT_EQ(got, QString("114/03/05 000003 001 P1 3 C1").split(' '));
    q.finish();
    EXPECT_FALSE(ScratchTables::copyRowsByName(tmp(), "Pos_Data", "LOC_MAIN", &err));
    // A second copy holds only the lines of the second sale.
    run("DELETE FROM Pos_Data");
    run("INSERT INTO Pos_Data (Ord_No, Pdc_No) VALUES ('01', 'P2'), ('02', 'P3')");
    ASSERT_TRUE(ScratchTables::replaceWithCopy(tmp(), "Pos_Data", "Pos_Data1", &err)) << qPrintable(err);
    EXPECT_EQ(fields("Pos_Data1"), fields("Pos_Data"));
    ASSERT_TRUE(q.exec("SELECT group_concat(Pdc_No) FROM (SELECT Pdc_No FROM Pos_Data1 ORDER BY rowid)") && q.next());
    EXPECT_EQ(q.value(0).toString(), QString("P2,P3"));
    q.finish();
}

TEST(ScratchWidths, CutCountsCodePage950BytesAndKeepsWholeCharacters)
{
    const struct {
        const char* text;
        int n;
        const char* kept;
    } cases[] = {
        {"ABCDE", 3, "ABC"},      {"AB", 3, "AB"},         {"", 3, ""},
        {"珍珠奶茶", 4, "珍珠"},  {"珍珠奶茶", 5, "珍珠"}, {"A珍珠", 4, "A珍"},
        {"A珍B", 3, "A珍"},       {"珍", 1, ""},           {"😀ABC", 2, "😀A"},  // not in the code page: one '?'
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScratchWidths::cut(QString::fromUtf8(c.text), c.n), QString::fromUtf8(c.kept))
            << c.text << " in " << c.n;
}

TEST_F(ScratchTablesTest, WritesCutTextFieldsToTheirWidths)
{
    ASSERT_TRUE(DM->NewTable_StartUp()) << qPrintable(DM->lastError());
    // Pdc_Name 40, Co_Name 10, Sal_Qty 5; 21 Chinese characters take 42 bytes.
    const QString name = QString(21, QChar(0x73cd));
    QSqlQuery q(tmp());
    q.prepare("INSERT INTO Pos_Data (Ord_No, Pdc_Name, Co_Name, Sal_Qty, Dis_Amt) VALUES ('01', ?, ?, ?, ?)");
    q.addBindValue(name);
    q.addBindValue("AB珍珠奶茶CD");
    q.addBindValue(123456);  // a number into a text field: stored as its text, cut too
    q.addBindValue(1234567.5);
    ASSERT_TRUE(q.exec()) << qPrintable(q.lastError().text());
    ASSERT_TRUE(q.exec("SELECT Pdc_Name, Co_Name, Sal_Qty, Dis_Amt FROM Pos_Data") && q.next());
    EXPECT_EQ(q.value(0).toString(), QString(20, QChar(0x73cd)));
    EXPECT_EQ(q.value(1).toString(), QString("AB珍珠奶茶"));
    EXPECT_EQ(q.value(2).toString(), QString("12345"));
    EXPECT_EQ(q.value(3).toDouble(), 1234567.5);
    q.finish();

    // An update is cut the same way; a text that fits is stored as it stands.
    run("UPDATE Pos_Data SET Co_Name = '0123456789AB', Taste = '少冰 半糖' WHERE Ord_No = '01'");
    ASSERT_TRUE(q.exec("SELECT Co_Name, Taste FROM Pos_Data") && q.next());
    EXPECT_EQ(q.value(0).toString(), QString("0123456789"));
    EXPECT_EQ(q.value(1).toString(), QString("少冰 半糖"));
    q.finish();

    // Raw printer bytes travel as blobs and are never touched.
    const QByteArray raw = QByteArray(60, '\xb0');
    q.prepare("INSERT INTO Prn_Data (id, TXT_data) VALUES (1, ?)");
    q.addBindValue(raw);
    ASSERT_TRUE(q.exec());
    ASSERT_TRUE(q.exec("SELECT TXT_data FROM Prn_Data") && q.next());
    EXPECT_EQ(q.value(0).toByteArray(), raw);
    q.finish();

    // The copy into the last saved sale and a reopened connection keep the cut.
    QString err;
    ASSERT_TRUE(ScratchTables::replaceWithCopy(tmp(), "Pos_Data", "Pos_Data1", &err)) << qPrintable(err);
    QSqlDatabase::database(TDM::TMP).close();
    run("UPDATE Pos_Data1 SET Co_Name = '珍珠奶茶紅茶綠' WHERE Ord_No = '01'");
    QSqlQuery again(tmp());
    ASSERT_TRUE(again.exec("SELECT Co_Name FROM Pos_Data1") && again.next()) << qPrintable(again.lastError().text());
    EXPECT_EQ(again.value(0).toString(), QString("珍珠奶茶紅"));
}

TEST(ScratchGrid, OpenSaleGridCaptions)
{
    const auto& g = ScratchTables::posDataGrid();
    ASSERT_EQ(g.size(), 29u);
    QStringList shown;
    for (size_t i = 0; i < 6; ++i)
        shown << QString("%1=%2/%3").arg(g[i].field, QString::fromUtf8(g[i].caption)).arg(g[i].width);
    EXPECT_EQ(shown, QString("PRN_YN=印/1 Ord_No=序/2 pdc_show_tmp=商品名稱/17 U_Price=價/5 Sal_Qty=量/3 Amt=合計/5")
                         .split(' '));
    EXPECT_EQ(g[1].align, ScratchTables::GridColumn::Center);
    EXPECT_EQ(g[5].align, ScratchTables::GridColumn::Right);
}
