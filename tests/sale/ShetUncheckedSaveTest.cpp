// A sale whose commit answer was lost may be stored as it stands: until the next settle has
// looked it up, no road adds to it or changes its lines, prices or member; found stored, its
// paper is made from the stored rows, and the next sale takes the next invoice number.
#include "tests/sale/ServerShetFixture.h"

#include "checkout/UPos_RCV.h"
#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/StationSettings.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlQuery>

#include <functional>

namespace {

using ShetUncheckedSave = ServerShetFixture;

}  // namespace

TEST_F(ShetUncheckedSave, NothingJoinsOrChangesTheSaleUntilItIsLookedUpAndItsPaperIsTheStoredSale)
{
    PtyPair scanner(home());
    ASSERT_TRUE(scanner.ok());
    StationSettings::setValue("Ports/COM3", scanner.a());
    param("SC2", "3");
    stationData();
    openScreen();

    // A medium and a small tea typed, a large one from its class button with sugar: 90 by card.
    type("M");
    type("S");
    press("Btn_Pdc1");
    press("Btn_Tast01");
    ASSERT_EQ(saleLines(), (QStringList{"M|1|30|", "S|1|25|", "L|1|35|01"}));
    payByCard();
    dlg.shown.clear();
    settle("lost");
    ASSERT_TRUE(relay->answerLost());
    ASSERT_EQ(dlg.texts(), QStringList{TFPOS_Rcv::Unchecked_Message()});
    const QString salNo = w->Edit6->text() + w->Edit2->text();
    const QString ofSale = QStringLiteral(" WHERE SAL_NO = '%1'").arg(salNo);
    ASSERT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN" + ofSale), 1) << "the server carried the commit out";
    EXPECT_TRUE(QFile::exists(file("Save_Check.TXT")));
    ASSERT_EQ(terminals, 1);

    ASSERT_TRUE(DM->Database1_Ready());  // the link the lost answer broke, connected again
    const QStringList open = saleLines(), options = optionRows("03"), labels = col("Tag_PRN");
    ASSERT_FALSE(options.isEmpty());
    const QString take = w->Take_Type->text();
    const struct Road {
        const char* name;
        std::function<void()> press;
    } roads[] = {
        {"typed code", [&] { type("N1"); }},
        {"scanner",
         [&] {
             ASSERT_TRUE(scanner.writeB("N1\r"));
             for (const QDeadlineTimer t(5000); dlg.shown.isEmpty() && !t.hasExpired();)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
         }},
        {"keypad",
         [&] {
             press("sPubNum_01");
             press("sPubNum_14");
         }},
        {"class button", [&] { press("Btn_Pdc1"); }},
        {"product button", [&] { press("Btn_PdcA1"); }},
        {"size change", [&] { press("Btn_Chg2"); }},
        {"sugar", [&] { press("Btn_Tast02"); }},
        {"topping", [&] { press("Btn_Tast19"); }},
        {"option list", [&] { press("fcImageBtn40"); }},
        {"allowance pad", [&] { press("sFunNum_2009"); }},
        {"allowance reset", [&] { press("GradBtn15"); }},
        {"take type", [&] { press("GradBtn76"); }},
        {"picked up", [&] { press("GradBtn77"); }},
        {"delivery member", [&] { press("GradBtn9"); }},
        {"cup labels", [&] { press("GradBtn36"); }},
        {"gift (Shift+F9)", [&] { key(Qt::Key_F9, Qt::ShiftModifier); }},
        {"sale or return (Shift+F11)", [&] { key(Qt::Key_F11, Qt::ShiftModifier); }},
        {"stamp price (Ctrl+F8)", [&] { key(Qt::Key_F8, Qt::ControlModifier); }},
        {"allowance (Ctrl+F9)", [&] { key(Qt::Key_F9, Qt::ControlModifier); }},
        {"half price (Ctrl+F10)", [&] { key(Qt::Key_F10, Qt::ControlModifier); }},
        {"card read (Alt+F2)", [&] { key(Qt::Key_F2, Qt::AltModifier); }},
        {"card cancel (Alt+F4)", [&] { key(Qt::Key_F4, Qt::AltModifier); }},
        {"institution sale (Alt+F7)", [&] { key(Qt::Key_F7, Qt::AltModifier); }},
        {"card member (Alt+F10)", [&] { key(Qt::Key_F10, Qt::AltModifier); }},
        {"member (F2)", [&] { key(Qt::Key_F2); }},
        {"delete line (F3)", [&] { key(Qt::Key_F3); }},
        {"amount (F12)", [&] { key(Qt::Key_F12); }},
        {"quantity (Insert)", [&] { key(Qt::Key_Insert); }},
        {"plus one (Right)", [&] { key(Qt::Key_Right); }},
        {"minus one (Left)", [&] { key(Qt::Key_Left); }},
        {"card prices (End)", [&] { key(Qt::Key_End); }},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        dlg.shown.clear();
        modals.clear();
        r.press();
        EXPECT_EQ(dlg.texts(), QStringList{TFPOS_Rcv::Unchecked_Message()});
        EXPECT_TRUE(modals.isEmpty()) << qPrintable(modals.join(' '));
        EXPECT_EQ(saleLines(), open);
        EXPECT_EQ(optionRows("03"), options);
        EXPECT_EQ(col("Tag_PRN"), labels);
        EXPECT_EQ(w->Take_Type->text(), take);
        EXPECT_TRUE(w->Edit13->text().isEmpty());
        EXPECT_EQ(Inst_Sale, 0);
        EXPECT_EQ(w->Ed_DisTTT->text(), QStringLiteral("0"));
    }

    // Whatever the open sale came to hold meanwhile (a line written into its table here), the
    // settle finds the sale stored and prints it as stored, asking the terminal nothing.
    ASSERT_TRUE(QSqlQuery(DM->Tmp_Database())
                    .exec(QStringLiteral("INSERT INTO Pos_Data (Ord_No, Sal_date, Sal_No, Bar_Code, Pdc_No, V_Pdc_No, "
                                         "Pdc_Name, INV_Name, Sal_Qty, V_Sal_Qty, U_Price, Amt, Sal_Code) VALUES "
                                         "('04', '115/12/15', '%1', 'N1', 'N1', 'N1', '奶茶', '奶茶', '1', '1', "
                                         "'40', '40', '銷')")
                              .arg(w->Edit2->text())));
    w->Show_TOT();
    paper();
    dlg.shown.clear();
    settle();
    EXPECT_TRUE(dlg.texts().contains(
        QStringLiteral("連線中斷前的結帳已存檔 (銷售序號 %1), 不再重複存檔.\r\r請按 [Enter] 鍵繼續.").arg(salNo)))
        << qPrintable(dlg.texts().join(" | "));
    const QString stored = paper();
    EXPECT_TRUE(stored.contains(QStringLiteral("CO:AB00000100\n"))) << qPrintable(stored);
    EXPECT_TRUE(stored.contains(QStringLiteral("紅茶(大杯)"))) << qPrintable(stored);
    EXPECT_FALSE(stored.contains(QStringLiteral("奶茶"))) << qPrintable(stored);
    EXPECT_TRUE(stored.contains(QStringLiteral("銷貨合計:      90\n"))) << qPrintable(stored);
    EXPECT_EQ(saleLines(), open);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), 1);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAST" + ofSale), 3);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM CREDIT_CARD"), 1);
    EXPECT_EQ(terminals, 1);
    EXPECT_FALSE(QFile::exists(file("Save_Check.TXT")));

    // The next sale: entered and paid as any other, under the next invoice number.
    type("S");
    w->Ed_ID->setText("100");
    settle();
    const QString next = paper();
    EXPECT_TRUE(next.contains(QStringLiteral("CO:AB00000101\n"))) << qPrintable(next);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAIN"), 2);
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAST WHERE CO_NAME = 'AB00000101'"), 1);
    EXPECT_EQ(terminals, 1);
}

// Over the server link the look-up file is written before the commit goes out: a write the disk
// refuses (a folder stands where the file goes) is told, and the sale is stored and printed.
TEST_F(ShetUncheckedSave, ALookUpFileTheDiskRefusesIsToldAndTheSaleIsStored)
{
    stationData();
    openScreen();
    ASSERT_TRUE(QDir().mkpath(file("Save_Check.TXT/kept")));
    type("S");
    payByCard();
    dlg.shown.clear();
    paper();
    settle();
    const QStringList told = dlg.texts().filter(QStringLiteral("存檔待查檔無法寫入 "));
    ASSERT_EQ(told.size(), 1) << qPrintable(dlg.texts().join(" | "));
    EXPECT_TRUE(told.first().endsWith(QStringLiteral("; 結帳前請勿關閉收銀程式"))) << qPrintable(told.first());
    EXPECT_EQ(Sal_New, 1);
    EXPECT_EQ(terminals, 1);
    EXPECT_TRUE(paper().contains(QStringLiteral("CO:AB00000100\n")));
    EXPECT_EQ(onServer("SELECT COUNT(*) FROM LOC_MAST WHERE CO_NAME = 'AB00000100'"), 1);
}
