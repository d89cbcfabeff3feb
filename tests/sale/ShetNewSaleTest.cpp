#include "tests/sale/EntryFixture.h"
#include "tests/support/InvoicePapers.h"

#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Companions.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPushButton>
#include <QSerialPort>
#include <QSqlQuery>
#include <QTimer>

#include <memory>

using ShetNewSale = ShetFixture;

class ShetNewSaleEntry : public EntryFixture {
protected:
    // Register 0001 with a tea (35) and a milk tea (50); the tea is sold and stored, its line
    // left in the open-sale table as a stored sale leaves it.
    void storeOneTea()
    {
        writeFile("MCH_NO.TXT", "0001\r\n");
        product("P1", "4710001000011", 35, QStringLiteral("紅茶"));
        product("P2", "4710001000028", 50, QStringLiteral("奶茶"));
        create();
        type("4710001000011");
        settle("100");
        ASSERT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    }
};

TEST_F(ShetNewSale, PreviewSaleNumberIsNotTaken)
{
    exec("INSERT INTO LOC_NO (KEYID, DATA) VALUES ('POS1151215', '7')");
    create();
    EXPECT_EQ(w->Edit2->text(), "00008");
    w->clearClick();
    w->clearClick();
    EXPECT_EQ(w->Edit2->text(), "00008");
    EXPECT_EQ(scalar("SELECT DATA FROM LOC_NO WHERE KEYID = 'POS1151215'").toString(), "7");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_NO").toInt(), 1);
}

TEST_F(ShetNewSale, ResetsTheSaleAndTakesSignOnValues)
{
    param("A89", "3");
    param("B03", "00123");
    param("A93", "中山店");
    exec("INSERT INTO LOC_KEY (SAL_DATE, SAL_TIME, KEY_TYPE) VALUES ('', '08:00:00', '00001')");
    exec("INSERT INTO LOC_KEY (SAL_DATE, SAL_TIME, KEY_TYPE) VALUES ('115/12/15', '08:00:00', '00001')");
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/12/15', '000100001', "
         "'1', '1', 'S1')");
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/12/15', '000100002', "
         "'1', '1', 'S1')");
    create();
    QSqlQuery tmp(DM->Tmp_Database());
    ASSERT_TRUE(tmp.exec("INSERT INTO Pos_Data (Ord_No) VALUES (1)"));
    ASSERT_TRUE(tmp.exec("INSERT INTO LIM_Data DEFAULT VALUES"));
    w->Ed_Qty->setText("5");
    w->ED_CASH->setText("100");
    w->Edit11->setText("12345678");
    w->Ed_ID->setText("4710");
    Sign_Man = "002";
    Sign_ManName = "李四";
    Line_No = 3;
    DisTTT_Fixed = 999;  // an allowance typed in the sale before
    w->clearClick();
    EXPECT_EQ(DisTTT_Fixed, 0);
    EXPECT_EQ(w->Edit4->text(), "002");
    EXPECT_EQ(w->Edit5->text(), "李四");
    EXPECT_EQ(w->Edit11->text(), "");
    EXPECT_EQ(w->Ed_Qty->text(), "");
    EXPECT_EQ(w->ED_N_Qty->text(), "1");
    EXPECT_EQ(w->Ed_MEM_DISCOUNT->text(), "Y");
    EXPECT_EQ(w->ED_POINT_YN->text(), "N");
    EXPECT_EQ(w->Ed_iSub_Amt->text(), "0");
    EXPECT_EQ(w->ED_CASH->text(), "0");
    EXPECT_EQ(w->Ed_ID->text(), "");
    EXPECT_EQ(w->CR_FLAG->text(), "N");
    EXPECT_EQ(w->Take_Type->text(), "內用");
    EXPECT_EQ(w->GradBtn36->text(), "不印");
    EXPECT_EQ(Line_No, 0);
    EXPECT_EQ(w->windowTitle(), "門市_收銀作業    店別代號:00123/中山店");
    // Leftovers: audit rows without a date, drink options under the number about to be used.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_KEY").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD").toInt(), 1);
    EXPECT_EQ(scalar("SELECT SAL_NO FROM LOC_MAST_ADD").toString(), "000100002");
    // The open sale and the purchase limits start empty.
    for (const char* table : {"Pos_Data", "LIM_Data", "Pdc_Type"}) {
        ASSERT_TRUE(tmp.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && tmp.next()) << table;
        EXPECT_EQ(tmp.value(0).toInt(), 0) << table;
    }
}

TEST_F(ShetNewSale, HouseCardAndTakeTypeKeptForOtherCodes)
{
    param("A51", "Y");
    param("A19", "H0001");
    param("A89", "4");
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('H0001', 'H0001', 'house')");
    create();
    EXPECT_EQ(w->Edit13->text(), "H0001");
    w->Take_Type->setText("外送");
    Card_Keep = "Y";
    w->clearClick();
    EXPECT_EQ(w->Take_Type->text(), "外送");
    EXPECT_EQ(w->Edit13->text(), "");
}

TEST_F(ShetNewSale, MarqueeFromCurrentMessages)
{
    exec("INSERT INTO MESSAGE_MASTER (MASTERBILLID, INI_DATE, END_DATE, REMARK) VALUES ('M1', '2026/12/01', "
         "'2026/12/31', ' 舊訊息 ')");
    exec("INSERT INTO MESSAGE_MASTER (MASTERBILLID, INI_DATE, END_DATE, REMARK) VALUES ('M2', '2026/12/10', "
         "'2026/12/15', '新訊息')");
    exec("INSERT INTO MESSAGE_MASTER (MASTERBILLID, INI_DATE, END_DATE, REMARK) VALUES ('M3', '2026/11/01', "
         "'2026/12/14', '過期')");
    create();
    EXPECT_EQ(w->NccLED1->message(), ">>   >>新訊息   >>舊訊息");
    EXPECT_TRUE(w->NccLED1->active());
    // Without a business date the clock's day counts.
    Sign_Date.clear();
    clock.set(QDateTime(QDate(2026, 11, 20), QTime(9, 0)));
    w->clearClick();
    EXPECT_EQ(w->NccLED1->message(), ">>   >>過期");
}

// The first item after a stored sale starts the new sale. Its clean-ups fail (the audit rows
// without a date and the drink options cannot be deleted, the messages cannot be read) and the
// error log is refused too, as on a full disk: the refusal is shown once, the stored sale's
// lines go, the item is keyed, and the sale is settled and stored.
TEST_F(ShetNewSaleEntry, FailingCleanUpsWithTheLogRefusedStillEmptyTheSale)
{
    storeOneTea();
    if (HasFatalFailure())
        return;

    exec("INSERT INTO LOC_KEY (SAL_DATE, SAL_TIME, KEY_TYPE) VALUES ('', '08:00:00', '00001')");
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/12/15', '000100002', "
         "'1', '1', 'S1')");
    exec("CREATE EXCEPTION E_KEPT 'kept'");
    exec("CREATE TRIGGER KEEP_KEY FOR LOC_KEY BEFORE DELETE AS BEGIN EXCEPTION E_KEPT; END");
    exec("CREATE TRIGGER KEEP_ADD FOR LOC_MAST_ADD BEFORE DELETE AS BEGIN EXCEPTION E_KEPT; END");
    exec("DROP TABLE MESSAGE_MASTER");
    ASSERT_TRUE(QFile::link("/dev/full", file("ErrMessage.TXT")));
    dlg.shown.clear();
    type("4710001000028");
    EXPECT_EQ(lines(), QStringList{"4710001000028 1x50=50"});
    QStringList refusals;
    for (const auto& s : dlg.shown)
        refusals << s.kind + "|" + s.text;
    ASSERT_EQ(refusals.size(), 1) << refusals.join('\n').toStdString();
    EXPECT_TRUE(refusals.first().startsWith("Sys|")) << refusals.first().toStdString();
    EXPECT_TRUE(refusals.first().contains("No space left on device")) << refusals.first().toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD").toInt(), 1);

    type("4710001000028");
    settle("100");
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '000100002'").toInt(), 100);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '000100002'").toInt(), 2);
}

// The first item after a stored sale meets a scratch disk that refuses to empty the open-sale
// table: the cashier is told, the item is not keyed onto the stored sale's lines and no sale is
// open. Once the disk is back the next item starts the sale on an empty table, and the sale is
// stored with its own line only, once.
TEST_F(ShetNewSaleEntry, AnOpenSaleTableThatCannotBeEmptiedBeginsNoSaleUntilItIs)
{
    storeOneTea();
    if (HasFatalFailure())
        return;

    QSqlQuery tmp(DM->Tmp_Database());
    ASSERT_TRUE(tmp.exec("CREATE TRIGGER disk_full BEFORE DELETE ON Pos_Data "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    dlg.shown.clear();
    type("4710001000028");
    ASSERT_EQ(boxes().size(), 1) << boxes().join('|').toStdString();
    EXPECT_TRUE(boxes().first().startsWith(QStringLiteral("暫存檔清除失敗(Pos_Data): "))) << boxes().first().toStdString();
    EXPECT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    EXPECT_EQ(Sal_New, 1);
    EXPECT_EQ(Sal_Busy, 0);
    // F10 over what is left stores nothing.
    w->Ed_ID->setText("100");
    QTest::keyClick(w->Ed_ID, Qt::Key_F10);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);

    ASSERT_TRUE(tmp.exec("DROP TRIGGER disk_full"));
    dlg.shown.clear();
    type("4710001000028");
    EXPECT_EQ(lines(), QStringList{"4710001000028 1x50=50"}) << boxes().join('|').toStdString();
    settle("100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 2);
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '000100002'").toInt(), 50);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '000100002'").toInt(), 1);
}

// The keys that empty an open sale for another (the order inquiry, the points exchange) meet a scratch disk that refuses to empty the open-sale table: each is told
// and the open sale stays as it was, its lines, its number and its invoice kind; once the disk is
// back it is settled and stored once.
TEST_F(ShetNewSaleEntry, AKeyThatCannotEmptyTheOpenSaleLeavesItAsItWas)
{
    param("K03", "Y");
    param("K09", "Y");
    param("K26", "Y");
    storeOneTea();
    if (HasFatalFailure())
        return;
    type("4710001000028");
    ASSERT_EQ(lines(), QStringList{"4710001000028 1x50=50"});
    const QString number = w->Edit2->text(), kind = w->Edit3->text();
    QSqlQuery tmp(DM->Tmp_Database());
    ASSERT_TRUE(tmp.exec("CREATE TRIGGER disk_full BEFORE DELETE ON Pos_Data "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    for (const int key : {2011, 3001}) {
        dlg.shown.clear();
        runEvent([&] { w->Key_Fun(key); });
        ASSERT_FALSE(boxes().isEmpty()) << key;
        EXPECT_TRUE(boxes().last().startsWith(QStringLiteral("暫存檔清除失敗(Pos_Data): "))) << key << ": "
                                                                                        << boxes().join('|').toStdString();
        EXPECT_EQ(lines(), QStringList{"4710001000028 1x50=50"}) << key;
        EXPECT_EQ(Sal_New, 0) << key;
        EXPECT_EQ(w->Edit2->text(), number) << key;
        EXPECT_EQ(w->Edit3->text(), kind) << key;
    }
    ASSERT_TRUE(tmp.exec("DROP TRIGGER disk_full"));
    settle("100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 2);
    EXPECT_EQ(scalar("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '000100002'").toInt(), 50);

    // A void the disk keeps the lines of: the voided lines are no sale, none is open, and the
    // next sale once the disk is back has its own line only.
    type("4710001000028");
    ASSERT_TRUE(tmp.exec("CREATE TRIGGER disk_full BEFORE DELETE ON Pos_Data "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    dlg.shown.clear();
    runEvent([&] { w->Key_Fun(4004); });
    EXPECT_TRUE(boxes().join('|').contains(QStringLiteral("暫存檔清除失敗(Pos_Data): "))) << boxes().join('|').toStdString();
    EXPECT_EQ(Sal_New, 1);
    EXPECT_EQ(Sal_Busy, 0);
    ASSERT_TRUE(tmp.exec("DROP TRIGGER disk_full"));
    type("4710001000011");
    EXPECT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    settle("100");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 3);
    const QString last = w->Edit6->text() + w->Edit2->text();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '%1'").arg(last)).toInt(), 35);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '%1'").arg(last)).toInt(), 1);

    // The clear timer over an open sale the disk keeps the lines of: no sale is open after it,
    // and the next sale once the disk is back has its own line only.
    type("4710001000028");
    ASSERT_TRUE(tmp.exec("CREATE TRIGGER disk_full BEFORE DELETE ON Pos_Data "
                         "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    dlg.shown.clear();
    runEvent([&] { w->Timer_ClearTimer(); });
    EXPECT_TRUE(boxes().join('|').contains(QStringLiteral("暫存檔清除失敗(Pos_Data): "))) << boxes().join('|').toStdString();
    EXPECT_EQ(Sal_New, 1);
    ASSERT_TRUE(tmp.exec("DROP TRIGGER disk_full"));
    type("4710001000011");
    EXPECT_EQ(lines(), QStringList{"4710001000011 1x35=35"});
    settle("100");
    const QString after = w->Edit6->text() + w->Edit2->text();
    EXPECT_EQ(scalar(QStringLiteral("SELECT SAL_AMT FROM LOC_MAIN WHERE SAL_NO = '%1'").arg(after)).toInt(), 35);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '%1'").arg(after)).toInt(), 1);
}

namespace {

// A fake companion: listens under its window class and collects the key lines it receives.
class FakeCompanion {
public:
    explicit FakeCompanion(const QString& windowClass)
    {
        QDir().mkpath(ProgramFolder::path("run"));
        QLocalServer::removeServer(companionSocketPath(windowClass));
        m_server.listen(companionSocketPath(windowClass));
    }
    QStringList lines(int expected)
    {
        QStringList got;
        const QDeadlineTimer deadline(3000);
        while (got.size() < expected && !deadline.hasExpired()) {
            if (m_server.waitForNewConnection(50)) {
                while (QLocalSocket* s = m_server.nextPendingConnection()) {
                    m_sockets.emplace_back(s);
                }
            }
            for (auto& s : m_sockets) {
                s->waitForReadyRead(20);
                while (s->canReadLine())
                    got << QString::fromUtf8(s->readLine()).trimmed();
            }
        }
        return got;
    }
    bool listening() const { return m_server.isListening(); }

private:
    QLocalServer m_server;
    std::vector<std::unique_ptr<QLocalSocket>> m_sockets;
};

}  // namespace

using ShetSignOff = ShetFixture;

TEST_F(ShetSignOff, RefusedWhileTheSaleHoldsData)
{
    create();
    Inv_Head_Done = 1;
    Sal_Busy = 1;
    dlg.shown.clear();
    w->Timer_Open->stop();
    w->led4Click();
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].kind, "Msg_Box");
    EXPECT_EQ(dlg.shown[0].text,
              "當筆交易已有資料處理,不可結束(中斷)      (先結帳/再作廢)... \r\r請按 [Enter] 鍵繼續.");
    EXPECT_FALSE(QFile::exists(file("Prn_Head.TXT")));
    EXPECT_FALSE(w->Timer_Open->isActive());
    EXPECT_FALSE(w->Timer_chg_app->isActive());
}

TEST_F(ShetSignOff, DeclinedChangesNothing)
{
    create();
    w->Timer_Open->stop();
    dlg.shown.clear();
    dlg.conAnswers = {2};
    w->led4Click();
    ASSERT_EQ(dlg.shown.size(), 1);
    EXPECT_EQ(dlg.shown[0].text, "\r\n是否結束<>收銀作業<> !!");
    EXPECT_EQ(Con_Result, 2);
    EXPECT_FALSE(QFile::exists(file("Prn_Head.TXT")));
    EXPECT_FALSE(w->Timer_Open->isActive());
}

TEST_F(ShetSignOff, Effects)
{
    param("B01", "N");
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '08:00', '001', '1')");
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '07:00', '001', '1')");
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '08:00', '002', '1')");
    FakeCompanion upload("TFUploadOnLine");
    FakeCompanion printServer("TFPrintServer");
    ASSERT_TRUE(upload.listening() && printServer.listening());
    create();
    w->Chk_Login("I", "作業...");
    w->Timer_Open->stop();
    InvoicePapers::openHead(DM->Tmp_Database());
    clock.set(QDateTime(QDate(2026, 12, 15), QTime(16, 5)));
    dlg.shown.clear();
    w->led4Click();

    EXPECT_EQ(readFile("Prn_Head.TXT"), QByteArray("1\r\n"));
    EXPECT_EQ(readFile("Prn_DEL.TXT"), QByteArray("0\r\n"));
    EXPECT_EQ(scalar("SELECT ETIME FROM LOC_LOGIN WHERE STIME = '08:00' AND MAN_CODE = '001'").toString(), "16:05");
    EXPECT_TRUE(scalar("SELECT ETIME FROM LOC_LOGIN WHERE STIME = '07:00'").isNull());
    EXPECT_TRUE(scalar("SELECT ETIME FROM LOC_LOGIN WHERE MAN_CODE = '002'").isNull());
    EXPECT_EQ(upload.lines(2), QStringList({"KEY F1", "KEY F6"}));
    EXPECT_EQ(printServer.lines(1), QStringList({"KEY F6"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_ST").toInt(), 1);
    EXPECT_EQ(scalar("SELECT SID FROM LOC_ST").toString(), "L");
    EXPECT_TRUE(w->Timer_chg_app->isActive());
    EXPECT_TRUE(w->Timer_Open->isActive());
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_EQ(Inv_Com_Open, 0);
    ASSERT_EQ(dlg.shown.size(), 1);  // the confirmation only
}

TEST_F(ShetSignOff, BackupByB01AndNoQuestionAfterHandover)
{
    // (B01, handover, answers) -> questions asked, backup window shown.
    struct Case {
        const char* b01;
        int handed;
        QList<int> answers;
        QStringList asked;
        bool backup;
    };
    const QString quit = "\r\n是否結束<>收銀作業<> !!";
    const QString ask = "\r\n是否備份<>備份作業<> !!";
    const Case cases[] = {
        {"N", 0, {1}, {quit}, false},
        {"Y", 0, {1}, {quit}, true},
        {"A", 0, {1, 1}, {quit, ask}, true},
        {"A", 0, {1, 2}, {quit, ask}, false},
        {"Y", 1, {}, {}, true},
        {"", 0, {1}, {quit}, false},
    };
    create();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.b01) + " handed=" + std::to_string(c.handed));
        param("B01", c.b01);
        w->Ini_Data();
        Shift_Handed = c.handed;
        dlg.shown.clear();
        dlg.conAnswers = c.answers;
        modals.clear();
        w->led4Click();
        EXPECT_EQ(dlg.texts(), c.asked);
        EXPECT_EQ(modals, c.backup ? QStringList({"TFormDataCSD|日資料被份"}) : QStringList());
        EXPECT_TRUE(w->Timer_Open->isActive());
        w->Timer_Open->stop();
    }
}

TEST_F(ShetSignOff, CounterFileFailureLeavesTheCashierSignedOn)
{
    exec("INSERT INTO LOC_LOGIN (SAL_DATE, STIME, MAN_CODE, CLASS_NO) VALUES ('115/12/15', '08:00', '001', '1')");
    create();
    w->Timer_Open->stop();
    w->Chk_Login("I", "作業...");
    QDir().mkpath(file("Prn_DEL.TXT"));  // a folder where the file should be: it cannot be written
    dlg.shown.clear();
    w->led4Click();
    ASSERT_EQ(dlg.shown.size(), 2);
    EXPECT_EQ(dlg.shown[1].kind, "Msg_Box");
    EXPECT_EQ(dlg.shown[1].text, "發票狀態檔(Prn_Head.TXT/Prn_DEL.TXT)無法寫入, 未登出.\r\r請按 [Enter] 鍵繼續.");
    EXPECT_TRUE(scalar("SELECT ETIME FROM LOC_LOGIN").isNull());
    EXPECT_EQ(scalar("SELECT SID FROM LOC_ST").toString(), "I");
    EXPECT_FALSE(w->Timer_Open->isActive());
}
