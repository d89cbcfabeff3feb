// Kitchen tickets queued after a save and drained to the file of port 7: golden bytes per
// station, nothing for a sale whose lines were all printed, and the invoice print state kept.
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/PrintQueue.h"
#include "platform/Text950.h"
#include "tests/sale/ShetFixture.h"

#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// Checks the tickets that Prn_Prin builds by comparing whole byte strings. SetUp gives two
// products their station values, line() fills Pos_Data, copy() clones it to Pos_Data1, and
// fields() sets the header texts the ticket shows. A test then calls Prn_Prin for a station and
// either drains the queue through drained() or looks at the queue rows directly. Lines and copy
// must be in place before Prn_Prin runs, and the window must exist before fields().
class ShetTicket : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        // The last three columns decide the stations: P1 has 1, empty and 2, so it prints at 1 and
        // 2, and the empty value does not count as station 0.
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME, SAFE_NO, LAST_PCH, LAST_SAL) VALUES ('P1', 'a', ?, '1', '', '2')",
             {QStringLiteral("紅茶")});
        // P2 has 0, 0 and 1: the repeated 0 still gives one row at station 0.
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME, SAFE_NO, LAST_PCH, LAST_SAL) VALUES ('P2', 'b', ?, '0', '0', '1')",
             {QStringLiteral("綠茶")});
    }
    void TearDown() override
    {
        // These globals outlive the window, so they are cleared to keep one test's print state out
        // of the next.
        Inv_Kind = 0;
        Inv_Port = 0;
        Inv_Head_Done = 0;
        Inv_Prn_Busy = 0;
        Inv_Page = 0;
        ShetFixture::TearDown();
    }
    void line(const QString& ordNo, const QString& code, const QString& qty, const QString& prnOk, const QString& size,
              const QString& taste)
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare("INSERT INTO Pos_Data (Ord_No, Pdc_No, Sal_Qty, PRN_OK, Temp_No, Taste, Sal_Code) VALUES (?, ?, ?, ?, ?, ?, '')");
        // Values bind by position: size lands in Temp_No and taste in Taste.
        for (const QString& v : {ordNo, code, qty, prnOk, size, taste})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec());
    }
    void copy()
    {
        QString error;
        ASSERT_TRUE(ScratchTables::replaceWithCopy(DM->Tmp_Database(), "Pos_Data", "Pos_Data1", &error));
    }
    void fields()
    {
        w->Edit1->setText("115/12/15");
        w->Edit2->setText("00123");
        w->Edit7->setText("10:20");
        w->Edit12->setText("0");
        w->Edit16->setText("A5");
        w->Edit6->setText("0001");
        w->Edit4->setText("001");
    }
    QByteArray drained()
    {
        // Removed first, so the bytes read back belong to this drain and not to the previous
        // station's.
        QFile::remove(file("LPT1_DOC.TXT"));
        Inv_Port = 7;
        // Calling the timer's handler directly drains the queue without waiting for the event
        // loop.
        w->Timer_PrinTimer();
        return readFile("LPT1_DOC.TXT");
    }
};

QByteArray b5(const QString& s) { return Text950::encode(s); }

}  // namespace

TEST_F(ShetTicket, EachStationsTicketReachesThePrinterFileByteForByte)
{
    create();
    w->Timer_Open->stop();
    fields();
    line("01", "P1", "2", "", QStringLiteral("大杯"), QStringLiteral("半糖"));
    line("02", "P2", "1", "", "", "");
    line("03", "ZZ01", "1", "", "", "");
    line("04", "P9", "1", "", "", "");  // not in the product table: on no ticket
    copy();
    Inv_Page = 1;
    // The explicit length keeps the trailing zero byte, which a plain C string would drop.
    const QByteArray init("\x1b!\x00", 3);
    struct Case {
        QString set;
        int kind;
        // Literals are split after \x1b where a hex digit follows, since "\x1bd" would read as one
        // longer escape.
        QByteArray cmdLF, start, end;
    } cases[] = {
        {"1", 1, "\n", QByteArray("\x1b@\x1bz\x01", 5), "\x1b" "d\x03\r\n\x1b" "d\x03\r\n\x1dV\x01\r\n"},
        {"2", 0, "\r\n", QByteArray("\x1b" "A\r\n", 4), "\x0c\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        Inv_Cmd_Set = c.set;
        Inv_Kind = c.kind;
        Prn_Init = init;
        Prn_LF = c.cmdLF;
        Prn_Feed = "\x1b" "d\x03";
        Prn_Cut = "\x1dV\x01";
        Prn_Page = "\x0c";
        // The two flags get different values, so a ticket that cleared or set both would fail the
        // checks below.
        Inv_Head_Done = 0;
        Inv_Prn_Busy = 1;
        const QByteArray head = c.start + init + "\n" + init + "115/12/15 00123  10:20\r\n" + init + b5(QStringLiteral("(0)   桌號:A5\r\n")) +
                                init + b5(QStringLiteral("機:0001 收銀:001   頁:01\r\n")) + init + "\r\n";
        const QByteArray rule = init + QByteArray(24, '-') + "\r\n";
        for (int station : {0, 1, 2}) {
            SCOPED_TRACE(station);
            w->Prn_Prin(station);
            QByteArray items;
            // Station 1 gets both drinks, station 0 only P2 and station 2 only P1.
            if (station >= 1)
                items += init + b5(QStringLiteral("2  紅茶  (大杯) (半糖)")) + c.cmdLF;
            if (station <= 1)
                items += init + b5(QStringLiteral("1  綠茶")) + c.cmdLF;
            EXPECT_EQ(drained(), head + items + rule + c.end);
            // The ticket leaves the invoice print state as it was.
            EXPECT_EQ(Inv_Head_Done, 0);
            EXPECT_EQ(Inv_Prn_Busy, 1);
        }
    }
}

TEST_F(ShetTicket, ASaleWhoseLinesWereAllPrintedQueuesNothing)
{
    create();
    w->Timer_Open->stop();
    fields();
    line("01", "P1", "2", "OK", "", "");
    line("02", "P2", "1", "OK", "", "");
    copy();
    for (int station : {0, 1, 2})
        w->Prn_Prin(station);
    EXPECT_TRUE(PrintQueue::rows(DM->Tmp_Database(), PrintQueue::First).isEmpty());
}
