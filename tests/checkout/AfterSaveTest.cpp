// What happens once a sale is stored: the drawer, the print choice, the invoice and ticket
// dispatch, the held order, the stub, the institution hand-off, the upload nudge, the speech
// and the resets for the next sale, seen through the print and device seams.
#include "checkout/AfterSaveRules.h"
#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/ScratchTables.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "core/ui/Show_Wait.h"
#include "office/CompanionNames.h"
#include "platform/Companions.h"
#include "platform/StationSettings.h"
#include "sale/UPos_Shet.h"
#include "tests/checkout/CheckoutFixture.h"
#include "tests/checkout/SaleSample.h"
#include "platform/Text950.h"
#include "tests/support/FakeLabelPrinter.h"
#include "tests/support/PrintedQueue.h"
#include "tests/support/PtyPair.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEventLoop>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Companions recorded instead of run; a start may answer (the institution companion writing
// its Varrow.ini).
class FakeCompanions : public ICompanions {
public:
    QStringList started, keys;
    QSet<QString> running;
    std::function<void(const QString&)> onStart;
    bool exists(const QString&) override { return true; }
    bool start(const QString& f, const QStringList&) override
    {
        started << f;
        if (onStart)
            onStart(f);
        return true;
    }
    bool isRunning(const QString& cls) override { return running.contains(cls); }
    bool postKey(const QString& cls, const QString& key) override
    {
        keys << cls + " " + key;
        return true;
    }
};

const QByteArray kDrawer("\x1bp\x00\x19\xfa", 5);

class AfterSaveTest : public CheckoutFixture {
protected:
    void SetUp() override
    {
        CheckoutFixture::SetUp();
        setCompanions(&comp);
        savedDrawer = Prn_Drawer;
        Prn_Drawer = kDrawer;
        TFShow_Wait::tickMs = 5;
        // Every seam writes what it was asked into one ordered list, after the lines queued
        // for the first printer before it.
        TFPos_Shet::Shet_ShowModal = [this](QDialog* d) {
            step("modal " + QString::fromLatin1(d->metaObject()->className()));
            if (onModal)
                onModal();
            return 0;
        };
        TFPos_Shet::Inv_Prin_Hook = [this] { step("Inv_Prin"); };
        TFPos_Shet::Inv_Prin3_Hook = [this] { step(QStringLiteral("Inv_Prin3 writing=%1").arg(Prn3_Writing)); };
        TFPos_Shet::Inv_PrinLQ_Hook = [this] { step("Inv_PrinLQ"); };
        TFPos_Shet::Prn_Prin_Hook = [this](int n) { step(QStringLiteral("Prn_Prin %1").arg(n)); };
        TFPos_Shet::GetInq_Order_Hook = [this] { step("GetInq_Order"); };
    }
    void TearDown() override
    {
        TFPos_Shet::Inv_Prin_Hook = nullptr;
        TFPos_Shet::Inv_Prin3_Hook = nullptr;
        TFPos_Shet::Inv_PrinLQ_Hook = nullptr;
        TFPos_Shet::Prn_Prin_Hook = nullptr;
        TFPos_Shet::GetInq_Order_Hook = nullptr;
        TFShow_Wait::tickMs = 1000;
        Prn_Drawer = savedDrawer;
        Vou_Mode = 0;
        Inst_Sale = 0;
        DisTTT_Fixed = 0;
        Voice_Text.clear();
        Voice_Text2.clear();
        Hold_Date.clear();
        Hold_Order.clear();
        IC_Card_No.clear();
        CheckoutFixture::TearDown();
    }

    // Saves the sale as the settle hands it over; the steps after the save run in it.
    void save(const SaleSnapshot& s)
    {
        fill(s);
        ASSERT_TRUE(FPOS_Rcv->Save_Sale(false)) << qPrintable(dlg.texts().join(" | "));
        takeQueued();
    }
    // The first printer's queued lines as steps ("queue <hex>"), taken off the queue.
    void takeQueued()
    {
        for (const QByteArray& l : PrintedQueue::takeLines(DM->Tmp_Database()))
            steps << "queue " + QString::fromLatin1(l.toHex());
    }
    void step(const QString& s)
    {
        takeQueued();
        steps << s;
    }
    int tmpRows(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q(DM->Tmp_Database());
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        return q.exec() && q.next() ? q.value(0).toInt() : -1;
    }
    int barPrinRows() { return tmpRows("SELECT COUNT(*) FROM Bar_Prin"); }
    QStringList printed() const
    {
        QStringList out;
        for (const QString& s : steps)
            if (s.startsWith("Inv_") || s.startsWith("Prn_Prin"))
                out << s;
        return out;
    }

    FakeCompanions comp;
    QStringList steps;
    std::function<void()> onModal;
    QByteArray savedDrawer;
};

// "queue <hex>" of the drawer kick.
QString drawerQueued() { return "queue " + QString::fromLatin1(kDrawer.toHex()); }

TEST_F(AfterSaveTest, DrawerThroughTheInvoicePrinterComesFirstAndTheLabelTimerRunsBeforeThePrintChoice)
{
    param("CRS", "0");
    param("A10", "0");
    bool cashTimer = false;
    onModal = [&] { cashTimer = w->Timer_Cash->isActive(); };
    save(sampleSale(2));
    EXPECT_EQ(steps, QStringList({drawerQueued(), "modal TFInputPRN", "Inv_Prin"}));
    EXPECT_TRUE(cashTimer);
    EXPECT_TRUE(comp.started.isEmpty());
    EXPECT_EQ(Sal_New, 1);
    EXPECT_EQ(w->Ed_Mess->text(), QStringLiteral("結帳(存檔)完畢........"));
    EXPECT_EQ(FPOS_Rcv->La_Mess->text(), QStringLiteral("結帳(存檔)完畢."));
    // The print copy holds the sale just stored.
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Pos_Data1"), 2);
}

TEST_F(AfterSaveTest, DrawerOnComThreeGetsTheKickBytes)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    StationSettings::setValue("Ports/COM3", pty.a());
    param("CRS", "3");
    save(sampleSale(1));
    EXPECT_EQ(pty.readB(kDrawer.size()), kDrawer);
    EXPECT_FALSE(steps.contains(drawerQueued()));
    EXPECT_EQ(steps.first(), "modal TFInputPRN");
}

TEST_F(AfterSaveTest, DrawerOnNineStartsTheDrawerPulseCompanion)
{
    param("CRS", "9");
    save(sampleSale(1));
    EXPECT_EQ(comp.started, QStringList({"PosCashBox"}));
    EXPECT_FALSE(steps.contains(drawerQueued()));
}

TEST_F(AfterSaveTest, AVoucherKicksTheDrawerAndPrintsNothing)
{
    param("CRS", "0");
    param("Us0", "2");
    param("A14", "Y");
    Vou_Mode = 1;
    save(sampleSale(1));
    EXPECT_EQ(steps, QStringList({drawerQueued()}));
    EXPECT_EQ(barPrinRows(), 0);
}

TEST_F(AfterSaveTest, TheRecalledHeldOrderIsGoneBeforeThePrintChoice)
{
    QSqlQuery q(DM->Tmp_Database());
    for (const char* order : {"000012", "000013"}) {
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('115/12/15', '%1')").arg(order)));
        ASSERT_TRUE(q.exec(
            QStringLiteral("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('115/12/15', '%1', '01')").arg(order)));
    }
    Hold_Date = "115/12/15";
    Hold_Order = "000012";
    int heldAtChoice = -1;
    onModal = [&] { heldAtChoice = tmpRows("SELECT COUNT(*) FROM Ord_Main WHERE sOrder = '000012'")
                                   + tmpRows("SELECT COUNT(*) FROM Ord_Mast WHERE sOrder = '000012'"); };
    save(sampleSale(1));
    EXPECT_EQ(heldAtChoice, 0);
    EXPECT_LT(steps.indexOf("GetInq_Order"), steps.indexOf("modal TFInputPRN"));
    // The other held order stays; the hold keys are emptied for the next sale.
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Ord_Main WHERE sOrder = '000013'"), 1);
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Ord_Mast WHERE sOrder = '000013'"), 1);
    EXPECT_TRUE(Hold_Date.isEmpty());
    EXPECT_TRUE(Hold_Order.isEmpty());
}

// The held order's header and lines go together: when the lines cannot be deleted the header
// stays too, so no held order is left without its lines.
TEST_F(AfterSaveTest, AFailedHeldOrderDeletionKeepsTheWholeOrder)
{
    QSqlQuery q(DM->Tmp_Database());
    ASSERT_TRUE(q.exec("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES ('115/12/15', '000012')"));
    ASSERT_TRUE(q.exec("INSERT INTO Ord_Mast (Sal_date, sOrder, Ord_No) VALUES ('115/12/15', '000012', '01')"));
    ASSERT_TRUE(q.exec("CREATE TEMP TRIGGER keep_lines BEFORE DELETE ON Ord_Mast BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    Hold_Date = "115/12/15";
    Hold_Order = "000012";
    save(sampleSale(1));
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Ord_Main WHERE sOrder = '000012'"), 1);
    EXPECT_EQ(tmpRows("SELECT COUNT(*) FROM Ord_Mast WHERE sOrder = '000012'"), 1);
    EXPECT_TRUE(dlg.texts().join('\n').contains(QStringLiteral("掛單刪除失敗"))) << qPrintable(dlg.texts().join('\n'));
    ASSERT_TRUE(q.exec("DROP TRIGGER keep_lines"));
}

TEST_F(AfterSaveTest, InvoiceDispatchTable)
{
    using AfterSaveRules::InvoicePrint;
    const struct {
        const char* edit3;
        int inst;
        qint64 due;
        const char* po4;
        const char* kind;
        int a10;
        InvoicePrint want;
    } cases[] = {
        {"Y", 0, 450, "N", "7", 0, InvoicePrint::Inv_Prin},   {"Y", 0, 450, "N", "7", 1, InvoicePrint::Inv_Prin},
        {"Y", 0, 450, "N", "7", 2, InvoicePrint::Inv_Prin3},  {"Y", 0, 450, "N", "7", 3, InvoicePrint::Inv_PrinLQ},
        {"Y", 0, 450, "N", "7", 4, InvoicePrint::None},       {"Y", 0, 450, "N", "8", 0, InvoicePrint::Inv_Prin3},
        {"Y", 0, 450, "N", "8", 3, InvoicePrint::Inv_Prin3},  {"Y", 0, 450, "N", "2", 0, InvoicePrint::None},
        {"N", 0, 450, "N", "7", 0, InvoicePrint::None},       {"Y", 1, 450, "N", "7", 0, InvoicePrint::None},
        {"Y", 0, 0, "N", "7", 0, InvoicePrint::None},         {"Y", 0, 0, "Y", "7", 0, InvoicePrint::Inv_Prin},
        {"Y", 0, -20, "Y", "8", 0, InvoicePrint::Inv_Prin3},  {"Y", 0, -20, "N", "8", 0, InvoicePrint::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AfterSaveRules::invoicePrint(c.edit3, c.inst, c.due, c.po4, c.kind, c.a10), c.want)
            << c.edit3 << " inst " << c.inst << " due " << c.due << " PO4 " << c.po4 << " kind " << c.kind << " A10 "
            << c.a10;
}

// A sale is put on a line-by-line paper while it is keyed exactly when its settle, with something
// due, prints the two-part invoice or receipt of print mode 1; the amount due plays no part.
TEST_F(AfterSaveTest, LineByLineIsTheSettlesTwoPartPrintWhateverIsDue)
{
    using AfterSaveRules::InvoicePrint;
    int lineByLine = 0;
    for (const char* edit3 : {"Y", "N", "U"})
        for (int inst : {0, 1})
            for (const char* kind : {"0", "2", "3", "7", "8"})
                for (int a10 : {0, 1, 2, 3, 4})
                    for (int prn : {0, 1}) {
                        const bool want = prn == 1 && AfterSaveRules::invoicePrint(edit3, inst, 450, "N", kind, a10) ==
                                                          InvoicePrint::Inv_Prin;
                        EXPECT_EQ(AfterSaveRules::printsLineByLine(prn, edit3, inst, kind, a10), want)
                            << edit3 << " inst " << inst << " kind " << kind << " A10 " << a10 << " PRN " << prn;
                        lineByLine += want;
                    }
    EXPECT_EQ(lineByLine, 2);  // switch "Y", kind 7, A10 0 or 1: printers 2 and 3 print no sale line by line
}

TEST_F(AfterSaveTest, ThreePartInvoiceIsWrittenFlaggedAndItsDrainStarted)
{
    param("A10", "2");
    Prn_Line_Count = 7;
    save(sampleSale(1));
    EXPECT_EQ(printed(), QStringList({"Inv_Prin3 writing=1"}));
    EXPECT_EQ(Prn3_Writing, 0);
    EXPECT_TRUE(w->Timer_Prin3->isActive());
    EXPECT_EQ(Prn_Line_Count, 0);
    EXPECT_EQ(Inv_End_Mode, 1);
}

TEST_F(AfterSaveTest, KitchenTicketsAndThePrintServerJob)
{
    const struct {
        const char* us0;
        const char* us1;
        const char* us2;
        const char* a14;
        const char* edit3;
        QStringList tickets;
        int barPrin;
    } cases[] = {
        {"2", "1", "0", "N", "Y", {"Prn_Prin 0"}, 1},
        {"0", "2", "2", "N", "Y", {"Prn_Prin 1", "Prn_Prin 2"}, 0},
        {"0", "0", "3", "N", "Y", {}, 1},
        {"0", "0", "0", "Y", "Y", {}, 1},
        {"0", "0", "0", "N", "Y", {}, 0},
        {"2", "0", "1", "N", "N", {"Prn_Prin 0"}, 1},  // no invoice, the tickets still go
    };
    for (const auto& c : cases) {
        param("Us0", c.us0);
        param("Us1", c.us1);
        param("Us2", c.us2);
        param("A14", c.a14);
        DM->Tmp_Database().exec("DELETE FROM Bar_Prin");
        steps.clear();
        SaleSnapshot s = sampleSale(1);
        s.Edit3 = c.edit3;
        save(s);
        QStringList tickets;
        for (const QString& p : printed())
            if (p.startsWith("Prn_Prin"))
                tickets << p;
        const QString label = QStringLiteral("%1%2%3 A14 %4 invoice %5").arg(c.us0, c.us1, c.us2, c.a14, c.edit3);
        EXPECT_EQ(tickets, c.tickets) << qPrintable(label);
        EXPECT_EQ(printed().contains("Inv_Prin"), QString(c.edit3) == "Y") << qPrintable(label);
        EXPECT_EQ(barPrinRows(), c.barPrin) << qPrintable(label);
    }
    // The job row of a queued sale.
    QSqlQuery q(DM->Tmp_Database());
    ASSERT_TRUE(q.exec("SELECT Sal_date, Sal_No, Pub_Sal_No, Mch_NO, PRN_Code FROM Bar_Prin"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "115/12/15");
    EXPECT_EQ(q.value(1).toString(), "000100007");
    EXPECT_EQ(q.value(2).toString(), "0042");
    EXPECT_EQ(q.value(3).toString(), "0001");
    EXPECT_EQ(q.value(4).toString(), "");
    // A changed sale keeps the number: no second job row.
    SaleSnapshot changed = sampleSale(1);
    changed.Chg_Sal_No = "00007";
    save(changed);
    EXPECT_EQ(barPrinRows(), 1);
}

TEST_F(AfterSaveTest, InstitutionCompanionAnswers)
{
    const struct {
        const char* varrow;  // nullptr: the companion writes no answer
        bool alreadyOpen;
        const char* message;
    } cases[] = {
        {nullptr, false, "ERR21_(機關銷售)異常.."},
        {"[Result]\r\nCON=OK\r\nnote=FAILED\r\n", false, "ERR22_(機關銷售)異常.."},
        {"[Result]\r\nCON=NO\r\nnote=SUCCESS..\r\n", false, "ERR22_(機關銷售)異常.."},
        {"[Result]\r\nCON=ok\r\nnote=success..\r\n", false, "(機關銷售->直接 > 後台)OK.."},
        {nullptr, true, nullptr},
    };
    param("HOS", "Y");
    param("A53", "Y");
    for (const auto& c : cases) {
        const QString label = QString::fromUtf8(c.message ? c.message : "already open");
        writeFile("Varrow.ini", "[Result]\r\nCON=OK\r\nnote=SUCCESS..\r\n");  // a stale answer goes first
        writeFile("END.TXT", "");
        comp.started.clear();
        comp.keys.clear();
        comp.running = {QString::fromLatin1(Companion::OnLineUpload.windowClass)};
        if (c.alreadyOpen)
            comp.running << QString::fromLatin1(Companion::InstitutionSale.windowClass);
        comp.onStart = [&](const QString& f) {
            // The label timer the save started runs on the real clock; on a loaded machine it
            // would fire inside the companion wait, and its drawer kick to the absent printer
            // would add a box this case does not look at. Its own test covers it.
            w->Timer_Cash->stop();
            if (f == QLatin1String(Companion::InstitutionSale.file) && c.varrow)
                writeFile("Varrow.ini", c.varrow);
        };
        dlg.shown.clear();
        Voice_Text = "earlier";
        SaleSnapshot s = sampleSale(1);
        s.Tab_Main = "Loc_Maid";
        s.Tab_Mast = "Loc_Masd";
        fill(s);
        w->ED_CASH->setText("500");
        Inst_Sale = 1;
        // Every other case is a changed order.
        const bool changed = (&c - cases) % 2 == 1;
        Chg_Sal_No = changed ? "00007" : "";
        DisTTT_Fixed = 999;
        ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
        // The sale is in the institution pair (a changed order goes back to the sale pair it
        // was loaded from), and the pair returns to the sale tables.
        EXPECT_EQ(Inst_Sale, 0);
        EXPECT_EQ(Tab_Main, "Loc_Main") << qPrintable(label);
        EXPECT_EQ(Tab_Mast, "Loc_Mast") << qPrintable(label);
        EXPECT_EQ(countRows(db(), "Loc_Maid", "115/12/15", "000100007"), changed ? 0 : 1) << qPrintable(label);
        EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), changed ? 1 : 0) << qPrintable(label);
        EXPECT_EQ(comp.started.contains(QString::fromLatin1(Companion::InstitutionSale.file)), !c.alreadyOpen)
            << qPrintable(label);
        const QStringList shown = dlg.texts();
        if (c.message) {
            EXPECT_EQ(shown, QStringList({QString::fromUtf8(c.message) + QStringLiteral("\r\r請按 [Enter] 鍵繼續.")}))
                << qPrintable(label);
            EXPECT_FALSE(QFile::exists(file("END.TXT"))) << qPrintable(label);
        } else {
            EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(" | "));
        }
        const bool failed = c.message && QString::fromUtf8(c.message).startsWith("ERR");
        if (failed) {
            EXPECT_TRUE(errLog().contains(QString::fromUtf8(c.message) + " 000100007")) << qPrintable(label);
        }
        // A failed hand-off gets no nudge and no speech; every case readies the next sale.
        EXPECT_EQ(comp.keys.isEmpty(), failed) << qPrintable(label);
        EXPECT_EQ(Voice_Text == "earlier", failed) << qPrintable(label);
        EXPECT_EQ(DisTTT_Fixed, 0) << qPrintable(label);
        EXPECT_TRUE(Chg_Sal_No.isEmpty()) << qPrintable(label);
        EXPECT_EQ(w->Ed_Inv3_SW->currentText(), "7") << qPrintable(label);
        for (const char* t : {"Loc_Maid", "Loc_Masd", "Loc_Main", "Loc_Mast"})
            db().exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    }
}

TEST_F(AfterSaveTest, TheUploadCompanionGetsKeyF1)
{
    setCompanions(nullptr);  // the station's own companion layer, talking to a fake companion
    QDir(home()).mkpath("run");
    const QString cls = QString::fromLatin1(Companion::OnLineUpload.windowClass);
    QLocalServer server;
    QLocalServer::removeServer(companionSocketPath(cls));
    ASSERT_TRUE(server.listen(companionSocketPath(cls)));
    QByteArray got;
    QList<QLocalSocket*> clients;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        while (QLocalSocket* c = server.nextPendingConnection()) {
            clients << c;
            QObject::connect(c, &QLocalSocket::readyRead, [&got, c] { got += c->readAll(); });
        }
    });
    param("CRS", "0");
    param("HOS", "Y");
    save(sampleSale(1));
    const QDeadlineTimer deadline(3000);
    while (!got.contains('\n') && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(got, "KEY F1\n");

    // HOS "N": no nudge.
    got.clear();
    param("HOS", "N");
    save(sampleSale(1));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    EXPECT_TRUE(got.isEmpty());
}

TEST_F(AfterSaveTest, ClearingTheScreenAtOnceFollowsA95)
{
    for (const char* a95 : {"Y", "N"}) {
        param("A95", a95);
        save(sampleSale(2));
        // Cleared, the screen shows the next sale's number; otherwise the stored one stays.
        EXPECT_EQ(w->Edit2->text() == "00007", QString(a95) == "N") << a95 << " " << qPrintable(w->Edit2->text());
        EXPECT_EQ(Chg_Pub_No.isEmpty(), QString(a95) == "Y") << a95;
    }
}

TEST_F(AfterSaveTest, SpeechTexts)
{
    param("A53", "Y");
    const struct {
        const char* cash;
        const char* change;
        const char* text1;
        const char* text2;
    } cases[] = {
        {"500", "50", "收現金500元", "找您50元"},
        {"450", "0", "收現金450元", "earlier 2"},
        {"0", "0", "earlier 1", "earlier 2"},
    };
    for (const auto& c : cases) {
        Voice_Text = "earlier 1";
        Voice_Text2 = "earlier 2";
        fill(sampleSale(1));
        w->ED_CASH->setText(c.cash);
        w->Ed_Chg->setText(c.change);
        ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
        EXPECT_EQ(Voice_Text, QString::fromUtf8(c.text1)) << c.cash;
        EXPECT_EQ(Voice_Text2, QString::fromUtf8(c.text2)) << c.change;
        EXPECT_TRUE(w->Timer_Voice->isActive());
        w->Timer_Voice->stop();
    }
    param("A53", "N");
    Voice_Text = "earlier 1";
    save(sampleSale(1));
    EXPECT_EQ(Voice_Text, "earlier 1");
    EXPECT_FALSE(w->Timer_Voice->isActive());
}

TEST_F(AfterSaveTest, AFailingStubPrinterIsToldAndTheLaterStepsRun)
{
    param("IC5", "Y");
    param("ICP", "Stub");
    param("A53", "Y");
    StationSettings::setValue("Printers/Stub", "file:no-such-folder/stub.prn");
    SaleSnapshot s = sampleSale(1);
    s.IC_Card_No = "8800123456";
    s.IC_Balance = "300";
    fill(s);
    DisTTT_Fixed = 999;
    w->ED_CASH->setText("500");
    ASSERT_TRUE(FPOS_Rcv->Save_Sale(false));
    EXPECT_EQ(dlg.texts(), QStringList({QStringLiteral("所選擇的 \"Stub\" 印表機無法使用.")}));
    EXPECT_TRUE(errLog().contains(QStringLiteral("所選擇的 \"Stub\" 印表機無法使用.")));
    // The sale stays stored; the resets and the speech after the stub still ran.
    EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", "000100007"), 1);
    EXPECT_TRUE(IC_Card_No.isEmpty());
    EXPECT_TRUE(IC_Balance.isEmpty());
    EXPECT_EQ(Voice_Text, QStringLiteral("收現金500元"));
    EXPECT_EQ(DisTTT_Fixed, 0);

    // Without a card in the sale no stub prints.
    dlg.shown.clear();
    save(sampleSale(1));
    EXPECT_TRUE(dlg.texts().isEmpty());
}

// The print copy's write is refused (as a full disk refuses it) at the second of three sales:
// that sale stays stored and its drawer opens, but nothing is printed from the copy, which still
// holds the sale before; the cashier is told once what to print by hand later. The third sale
// prints its own paper again.
TEST_F(AfterSaveTest, APrintCopyThatCannotBeMadePrintsNothingOfTheSaleAndTellsHowToPrintItLater)
{
    PtyPair pty(home());
    ASSERT_TRUE(pty.ok());
    FakeLabelPrinter labels;
    labels.attach(pty);
    labels.answer = 0x00;
    StationSettings::setValue("Ports/COM2", pty.a());
    StationSettings::setValue("Printers/KICK", "file:kick.bin");
    StationSettings::setValue("Printers/Stub", "file:stub.prn");
    param("P05", "KICK");
    param("CRS", "0");
    param("Us0", "2");
    param("IC5", "Y");
    param("ICP", "Stub");
    const QString savedPort = Tag_Port, savedDelay = Tag_Delay;
    Tag_Port = "2";
    Tag_Delay = "10";
    ASSERT_TRUE(w->openPortWarn(w->TSC_225Com, 2));
    const QStringList names{QStringLiteral("品一"), QStringLiteral("品二"), QStringLiteral("品三")};
    for (int k = 0; k < 3; ++k)
        exec("INSERT INTO LOC_PDC (PDC_NO, PDC_NAME, INV_NAME) VALUES (?, 'x', ?)",
             {QStringLiteral("S%1").arg(k + 1), names.at(k)});
    QSqlQuery t(DM->Tmp_Database());
    const struct {
        const char* seq;
        bool refused;
    } sales[] = {{"00007", false}, {"00008", true}, {"00009", false}};
    for (int k = 0; k < 3; ++k) {
        const auto& c = sales[k];
        SCOPED_TRACE(c.seq);
        if (c.refused) {
            ASSERT_TRUE(t.exec("CREATE TRIGGER disk_full BEFORE INSERT ON Pos_Data1 "
                               "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
        }
        steps.clear();
        dlg.shown.clear();
        labels.received.clear();
        QFile::remove(file("kick.bin"));
        QFile::remove(file("stub.prn"));
        // One line of product Sk, paid partly by a stored-value card; the line carries the
        // sale's date and sequence as the sale screen writes them.
        SaleSnapshot s = sampleSale(1);
        s.Edit2 = QString::fromLatin1(c.seq);
        s.IC_Card_No = "8800123456";
        s.IC_Balance = "300";
        s.lines[0].set("Pdc_No", QStringLiteral("S%1").arg(k + 1));
        s.lines[0].set("Sal_date", s.Edit1);
        s.lines[0].set("Sal_No", s.Edit2);
        s.lines[0].set("Prn_Qty", "1");
        save(s);
        const QString salNo = QStringLiteral("0001") + QString::fromLatin1(c.seq);
        EXPECT_EQ(countRows(db(), "Loc_Main", "115/12/15", salNo), 1);
        // The label timer: its kick, then the labels of the sale handed over.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w->Timer_Cash->isActive() && QFile::exists(file("kick.bin")); },
                                    10000));
        // A label job's bytes are all on their way once the timer's run has ended; a job ends
        // with its last label's feed (the sale before's late bytes would show in the next sale).
        if (!c.refused) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return labels.received.endsWith("PRINT 1,1\rFEED 180\r"); }, 3000));
        }
        const QString labelText = Text950::decode(labels.received);
        QStringList labelled;
        for (const QString& n : names)
            if (labelText.contains(n))
                labelled << n;
        if (c.refused) {
            EXPECT_EQ(steps, QStringList({drawerQueued(), "modal TFInputPRN"}));
            EXPECT_TRUE(labelled.isEmpty()) << qPrintable(labelText);
            EXPECT_FALSE(QFile::exists(file("stub.prn")));
            const QString told = QStringLiteral(
                "本筆已存檔: 單號 000100008, 發票號碼 AB12345678.\r"
                "列印資料無法複製, 本筆的發票、出單、標簽及儲值卡存根均未列印.\r"
                "故障排除後: 發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; 出單請手寫."
                "\r\r原因: ");
            const QStringList shown = dlg.texts();
            ASSERT_EQ(shown.size(), 1) << qPrintable(shown.join(" | "));
            EXPECT_TRUE(shown[0].startsWith(told)) << qPrintable(shown[0]);
            EXPECT_TRUE(shown[0].contains("database or disk is full")) << qPrintable(shown[0]);
            EXPECT_TRUE(shown[0].endsWith(QStringLiteral("\r\r請按 [Enter] 鍵繼續.")));
            EXPECT_TRUE(errLog().contains(QStringLiteral("000100008 print copy: database or disk is full")))
                << qPrintable(errLog());
            EXPECT_TRUE(errLog().contains(QStringLiteral("本筆已存檔: 單號 000100008, 發票號碼 AB12345678.")));
            ASSERT_TRUE(t.exec("DROP TRIGGER disk_full"));
        } else {
            EXPECT_EQ(printed(), QStringList({"Inv_Prin", "Prn_Prin 0"}));
            EXPECT_EQ(labelled, QStringList({names.at(k)})) << qPrintable(labelText);
            EXPECT_TRUE(Text950::decode(readFile("stub.prn")).contains(QStringLiteral("珍珠奶茶01")));
            EXPECT_TRUE(dlg.texts().isEmpty()) << qPrintable(dlg.texts().join(" | "));
        }
    }
    Tag_Port = savedPort;
    Tag_Delay = savedDelay;
}

TEST_F(AfterSaveTest, ThePrintCopyMustHoldTheLinesOfTheSaleJustStored)
{
    QSqlQuery q(DM->Tmp_Database());
    const auto lines = [&](const QString& table, const QStringList& rows) {
        ASSERT_TRUE(q.exec("DELETE FROM " + table));
        for (const QString& r : rows) {
            const QStringList f = r.split(' ');
            q.prepare(QStringLiteral("INSERT INTO %1 (Ord_No, Sal_date, Sal_No) VALUES (?, ?, ?)").arg(table));
            for (const QString& v : f)
                q.addBindValue(v);
            ASSERT_TRUE(q.exec());
        }
    };
    const QStringList sale{"01 115/12/15 00008", "02 115/12/15 00008"};
    const struct {
        const char* what;
        QStringList copy;
        bool holds;
    } cases[] = {
        {"the same lines", sale, true},
        {"the sale before", {"01 115/12/15 00007", "02 115/12/15 00007"}, false},
        {"another day's sale", {"01 115/12/14 00008", "02 115/12/14 00008"}, false},
        {"a line short", {"01 115/12/15 00008"}, false},
        {"a line more", sale + QStringList{"03 115/12/15 00008"}, false},
        {"empty", {}, false},
    };
    QString error;
    ASSERT_TRUE(ScratchTables::replaceWithCopy(DM->Tmp_Database(), "Pos_Data", "Pos_Data1", &error)) << qPrintable(error);
    lines("Pos_Data", sale);
    for (const auto& c : cases) {
        lines("Pos_Data1", c.copy);
        error.clear();
        EXPECT_EQ(AfterSaveRules::printCopyHoldsSale(DM->Tmp_Database(), &error), c.holds) << c.what;
        EXPECT_EQ(error.isEmpty(), c.holds) << c.what;
    }
}

}  // namespace
