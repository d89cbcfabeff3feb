#include "tests/sale/EntryFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "office/UStr_Publ.h"
#include "platform/StationSettings.h"

#include <QFile>
#include <QLabel>
#include <QSqlQuery>
#include <QLineEdit>
#include <QSerialPort>
#include <QTabWidget>
#include <QTimer>

using ShetCreate = ShetFixture;
using ShetRestart = EntryFixture;

TEST_F(ShetCreate, CreationEffects)
{
    param("A99", "B");
    writeFile("Prn_Head.TXT", "1\r\n1\r\n");
    writeFile("Prn_DEL.TXT", "abc\r\n");
    Tab_Main = "Loc_Rtn";
    create();

    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(Tab_Mast, "Loc_Mast");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_ST").toInt(), 1);
    EXPECT_EQ(scalar("SELECT SID FROM LOC_ST").toString(), "L");
    EXPECT_EQ(scalar("SELECT SMEM FROM LOC_ST").toString(), "離線...");
    EXPECT_EQ(Inv_Head_Done, 1);
    EXPECT_EQ(Inv_Del_Done, 0);
    ASSERT_NE(FPOS_Rcv, nullptr);
    ASSERT_NE(FStr_Publ, nullptr);
    EXPECT_FALSE(FPOS_Rcv->isVisible());
    EXPECT_EQ(Sal_New, 1);
    EXPECT_EQ(Sal_Busy, 0);
    EXPECT_EQ(Inv_Out_Msg, 1);
    EXPECT_EQ(Type_Page_Size, 14);
    EXPECT_EQ(Class_Page_Size, 22);
    EXPECT_EQ(Pdc_Page_Size, 5);
    EXPECT_EQ(Order_Page_Size, 7);
    EXPECT_TRUE(w->Timer_Open->isActive());
    EXPECT_EQ(w->Timer_Open->interval(), 100);
    EXPECT_TRUE(w->Timer_Fou->isActive());
    EXPECT_FALSE(w->Timer_Prin3->isActive());
    EXPECT_EQ(w->bsSkinPageControl3->currentWidget(), w->bsSkinTabSheet11);
    EXPECT_EQ(w->bsSkinPageControl2->currentWidget(), w->bsSkinTabSheet5);
    EXPECT_EQ(w->windowTitle().left(7), "門市_收銀作業");
    // The first new sale carries the sign-on values.
    EXPECT_EQ(w->Edit1->text(), "115/12/15");
    EXPECT_EQ(w->Edit4->text(), "001");
    EXPECT_EQ(w->Edit6->text(), "0001");
    EXPECT_EQ(w->Edit9->text(), "早班");
    // No message while the screen is created (no port, no used-up roll).
    for (const auto& s : dlg.shown)
        EXPECT_NE(s.kind, "Msg_Box") << qPrintable(s.text);
}

TEST_F(ShetCreate, CounterCodeStoredWhenMissingKeptWhenSet)
{
    create();
    const QString code = scalar("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = 'A99'").toString();
    EXPECT_EQ(code.size(), 1);
    EXPECT_TRUE(QStringLiteral("ABCDEFG").contains(code)) << qPrintable(code);
    EXPECT_EQ(scalar("SELECT SNAME FROM LOC_PUBL WHERE ID_NO = 'A99'").toString(), "櫃台代號 A.外櫃 B,C,D,E,F,G內櫃 ");
    EXPECT_EQ(scalar("SELECT MEMO FROM LOC_PUBL WHERE ID_NO = 'A99'").toString(), "");
    EXPECT_EQ(Counter_Code, code);
    delete w;
    w = nullptr;

    param("A99", "D");
    create();
    EXPECT_EQ(Counter_Code, "D");
    EXPECT_EQ(scalar("SELECT SDATA FROM LOC_PUBL WHERE ID_NO = 'A99'").toString(), "D");
}

TEST_F(ShetCreate, AdministratorRights)
{
    // No setting: nothing granted.
    create();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE").toInt(), 0);
    delete w;
    w = nullptr;

    StationSettings::setValue("Station/Admin_Lab_No", "900");
    exec("INSERT INTO PERS_USE (LAB_NO, PG_NO, PG_NAME, APP_C) VALUES ('901', '001', 'x', 'N')");
    create();
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT PG_NO, PG_NAME, APP_C, DEL_C, INQ_C, PRN_C, MOD_C, VIEW_C FROM PERS_USE "
                       "WHERE LAB_NO = '900' ORDER BY PG_NO"));
    QStringList rows;
    while (q.next()) {
        QString r = q.value(0).toString() + " " + q.value(1).toString();
        for (int i = 2; i < 8; ++i)
            r += q.value(i).toString();
        rows << r;
    }
    EXPECT_EQ(rows, QStringList({"001 改單YYYYYY", "002 收銀YYYYYY", "003 作廢YYYYYY", "004 報表YYYYYY",
                                 "005 收支YYYYYY", "006 人事YYYYYY"}));
    delete w;
    w = nullptr;

    // Any row of the administrator means nothing is written.
    StationSettings::setValue("Station/Admin_Lab_No", "901");
    create();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PERS_USE WHERE LAB_NO = '901'").toInt(), 1);
}

TEST_F(ShetCreate, LabelPrinterPort)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    // B15: a pty on COM2 opens (it has no modem lines: still open), a bad device warns,
    // 0 and 5 leave the port closed without a word.
    struct Case {
        const char* b15;
        QString device;
        bool open;
        QString warning;
    };
    const Case cases[] = {
        {"2", pty.a(), true, {}},
        {"2", home() + "/no-such-tty", false, "Can't open specified port (COM2)."},
        {"0", pty.a(), false, {}},
        {"5", pty.a(), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b15);
        StationSettings::setValue("Ports/COM2", c.device);
        param("B15", c.b15);
        dlg.shown.clear();
        create();
        EXPECT_EQ(w->TSC_225Com->isOpen(), c.open);
        EXPECT_EQ(Tag_Port, c.b15);
        EXPECT_EQ(Tag_Delay, "20");
        QStringList sys;
        for (const auto& s : dlg.shown)
            if (s.kind == "Sys")
                sys << s.text;
        EXPECT_EQ(sys, c.warning.isEmpty() ? QStringList() : QStringList({c.warning}));
        delete w;
        w = nullptr;
    }
    // The opened label port carries bytes to the device.
    StationSettings::setValue("Ports/COM2", pty.a());
    param("B15", "2");
    create();
    ASSERT_TRUE(w->TSC_225Com->isOpen());
    w->TSC_225Com->write("SIZE 40 mm,25 mm\r\n");
    ASSERT_TRUE(w->TSC_225Com->waitForBytesWritten(1000));
    EXPECT_EQ(pty.readB(18), QByteArray("SIZE 40 mm,25 mm\r\n"));
}

// A sale settled just before the program ended keeps its lines in the open-sale table until the
// next entry. The next start creates the sale screen before anyone signs on: the lines of that
// stored sale are not logged as discarded, and the next sale takes the next number.
TEST_F(ShetRestart, AStoredSalesLinesAreNotLoggedAsDiscarded)
{
    writeFile("MCH_NO.TXT", "0001\r\n");
    param("B15", "0");  // no label printer: the start has no labels to send
    product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
    create();
    type("4710001000011");
    settle("100");
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '000100001'").toInt(), 1);
    ASSERT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 1);

    // The program ends and starts again, nobody signed on yet.
    delete w;
    w = nullptr;
    FPos_Shet = nullptr;
    Sign_Mch.clear();
    create();
    EXPECT_EQ(tmp("SELECT COUNT(*) FROM Pos_Data").toInt(), 0);
    const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
    EXPECT_FALSE(log.contains(QStringLiteral("未結帳明細捨棄"))) << qPrintable(log);

    // Signed on, the next sale is stored under the next number.
    Sign_Mch = QStringLiteral("0001");
    w->clearClick();
    type("4710001000011");
    type("4710001000011");
    settle("100");
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '000100002'").toInt(), 70);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '000100002'").toInt(), 2);
    EXPECT_TRUE(boxes().isEmpty()) << boxes().join('|').toStdString();
}

// Print lines a run left queued and never sent: the next start keeps those for a printer the
// station has, to go out after the sign-on, and drops those of a printer it has not (no port),
// which could never print, into the error log.
TEST_F(ShetRestart, QueuedPrintLinesStayOnlyForAPrinterTheStationHas)
{
    const struct {
        const char *a08, *a45;
        int first, three;
    } cases[] = {{"7", "7", 1, 1}, {"0", "7", 0, 1}, {"7", "0", 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("A08 ") + c.a08 + ", A45 " + c.a45);
        param("A08", c.a08);
        param("A45", c.a45);
        QFile::remove(file("ErrMessage.TXT"));
        create();
        ASSERT_TRUE(DM->Tmp_Database().exec("INSERT INTO Prn_Data (id, TXT_data) VALUES (1, 'FIRST LINE')").isActive());
        ASSERT_TRUE(DM->Tmp_Database().exec("INSERT INTO Prn_Data3 (id, TXT_data) VALUES (1, 'THREE LINE')").isActive());
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        create();
        EXPECT_EQ(tmp("SELECT COUNT(*) FROM Prn_Data").toInt(), c.first);
        EXPECT_EQ(tmp("SELECT COUNT(*) FROM Prn_Data3").toInt(), c.three);
        const QString log = QString::fromUtf8(readFile("ErrMessage.TXT"));
        EXPECT_EQ(log.contains("TXT_data=FIRST LINE"), c.first == 0) << qPrintable(log);
        EXPECT_EQ(log.contains("TXT_data=THREE LINE"), c.three == 0) << qPrintable(log);
        delete w;
        w = nullptr;
        FPos_Shet = nullptr;
        ASSERT_TRUE(DM->Tmp_Database().exec("DELETE FROM Prn_Data").isActive());
        ASSERT_TRUE(DM->Tmp_Database().exec("DELETE FROM Prn_Data3").isActive());
    }
}
