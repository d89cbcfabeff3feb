#include "tests/sale/ShetFixture.h"

#include "checkout/SaleRows.h"
#include "checkout/SaleSnapshot.h"
#include "core/Globals.h"
#include "core/SaleTables.h"
#include "core/dm_POS.h"
#include "core/ui/GradBtn.h"
#include "core/ui/wwDBGridEx.h"
#include "sale/Chk_MchIP.h"
#include "output/TagQty_PrnS.h"
#include "platform/StationSettings.h"
#include "platform/Text950.h"
#include "sale/OrderInquiry.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

QString tmpText(const QString& sql)
{
    QSqlQuery q(DM->Tmp_Database());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

}  // namespace

TEST(OrderInquiryText, NumberAndLineText)
{
    struct Case {
        const char* typed;
        const char* padded;
    };
    for (const Case& c : {Case{"12", "00012"}, Case{"", "00000"}, Case{" 7 ", "00007"}, Case{"123456", "123456"}})
        EXPECT_EQ(OrderInquiry::padNumber(QString::fromUtf8(c.typed)), QString::fromUtf8(c.padded)) << c.typed;
    // Four Chinese characters are eight bytes: one ideographic space makes them ten.
    EXPECT_EQ(OrderInquiry::showText("珍珠奶茶", " 珍珠 ", "少冰", "外帶"), QStringLiteral("珍珠奶茶　_珍珠_少冰/外帶"));
    EXPECT_EQ(OrderInquiry::showText("AB", "", "", ""), QStringLiteral("AB　　　　__/"));
    // A name over ten bytes stays whole.
    EXPECT_EQ(OrderInquiry::showText("特級珍珠奶茶", "", "", ""), QStringLiteral("特級珍珠奶茶__/"));
}

class ChkMchIP : public ShetFixture {
protected:
    void SetUp() override
    {
        ShetFixture::SetUp();
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        Vou_Mode = 0;
        Chg_Pub_No.clear();
        Line_No = 0;
        for (const char* pg : {"001", "003"})
            exec("UPDATE OR INSERT INTO PERS_USE (LAB_NO, PG_NO, APP_C) VALUES ('001', ?, 'Y') MATCHING (LAB_NO, PG_NO)",
                 {QString::fromLatin1(pg)});
        create();
        w->Edit4->setText("001");
        dlg.shown.clear();
    }
    void TearDown() override
    {
        inq.reset();
        TFChk_MchIP::TagQty_PrnS_Hook = nullptr;
        TFChk_MchIP::Get_Vip_Hook = nullptr;
        Tab_Main = Sign_Tab_Main = "Loc_Main";
        Tab_Mast = Sign_Tab_Mast = "Loc_Mast";
        ShetFixture::TearDown();
    }
    // A saved order with its lines; line 1 is a package (product P1 stored, package K1 as V_PDC_NO).
    void saveOrder(const QString& date, const QString& salNo, int lines, const QString& cst = QString(),
                   const QString& table = "LOC_MAIN", const QString& mast = "LOC_MAST")
    {
        exec(QStringLiteral("INSERT INTO %1 (SAL_DATE, SAL_NO, MCH_NO, SAL_TIME, CST_NO, SAL_AMT, PUB_SAL_NO, DIS_TTT, "
                            "DISCOUNT, GIVE, ICASH_GIVE) VALUES (?, ?, ?, '10:00:00', ?, '100', '0042', '5', '0', "
                            "'0', 0)")
                 .arg(table),
             {date, salNo, salNo.left(4), cst});
        for (int i = 1; i <= lines; ++i)
            exec(QStringLiteral("INSERT INTO %1 (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, V_PDC_NO, BAR_CODE, V_BAR_CODE, "
                                "PDC_NAME, SAL_QTY, ORG_QTY, PAK_QTY, ORG_PRICE, U_PRICE, AMT, TASTE, TEMP_NO, "
                                "DRINK_TYPE, STD_PRICE_BAS) VALUES (?, ?, ?, ?, ?, 'B1', 'VB1', '珍珠奶茶', '2', '1', "
                                "'2', '100', '  50.0', '100', '珍珠', '少冰', '外帶', 45)")
                     .arg(mast),
                 {date, salNo, QStringLiteral("%1").arg(i, 2, 10, QChar('0')), i == 1 ? "P1" : "P2",
                  i == 1 ? "K1" : "P2"});
    }
    TFChk_MchIP* open()
    {
        inq = std::make_unique<TFChk_MchIP>(w);
        FChk_MchIP = inq.get();
        inq->FormCreate();
        inq->FormShow();
        return inq.get();
    }
    QStringList listed() const
    {
        QStringList r;
        for (int i = 0; i < inq->CDS_Main->rowCount(); ++i)
            r << inq->CDS_Main->index(i, 1).data().toString();
        return r;
    }
    void choose(const QString& salNo)
    {
        for (int i = 0; i < inq->CDS_Main->rowCount(); ++i)
            if (inq->CDS_Main->index(i, 1).data().toString() == salNo)
                inq->wwDBGridEx1->setCurrentIndex(inq->CDS_Main->index(i, 0));
        inq->wwDBGridEx1MouseUp();
    }
    int openLines() { return tmpText("SELECT COUNT(*) FROM Pos_Data").toInt(); }
    std::unique_ptr<TFChk_MchIP> inq;
};

// Opening: the screen's date and register, the number field as keypad target, the orders of
// every register of the date with the highest number first; a row committed on the data
// module's connection afterwards is listed on the window's own connection.
TEST_F(ChkMchIP, OpensOnTheDayAndListsCommittedRows)
{
    saveOrder("115/12/15", "000100003", 1);
    saveOrder("115/12/15", "000200007", 1);
    saveOrder("115/12/15", "000100004", 1);
    saveOrder("115/12/14", "000100009", 1);
    open();
    EXPECT_EQ(inq->Ed_Date->text(), "115/12/15");
    EXPECT_EQ(inq->Ed_Mch_No->text(), "0001");
    EXPECT_EQ(inq->keypadTarget(), 3);
    EXPECT_EQ(listed(), QStringList({"000200007", "000100004", "000100003"}));
    EXPECT_EQ(inq->CDS_Main->headerData(1, Qt::Horizontal).toString(), "單號");
    EXPECT_EQ(inq->Label8->text(), "");

    saveOrder("115/12/15", "000100005", 0);
    inq->GradBtn5Click();
    EXPECT_EQ(listed().value(1), "000100005");
}

// Choosing a row fills the key fields, the cups (rounded sum), the lines and the member.
TEST_F(ChkMchIP, ChoosingAnOrderShowsCupsLinesAndMember)
{
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME, SERVICE_NAME, MEMBER_PHONE, SERVICE_ID, MEMBER_ADD) "
         "VALUES ('M0001', 'C77', '林小華', '業務', '0912', 'S1', '台北')");
    saveOrder("115/12/15", "000100003", 3, "C77");
    saveOrder("115/12/15", "000100004", 0);
    open();
    choose("000100003");
    EXPECT_EQ(inq->EdKeyIn->text(), "00003");
    EXPECT_EQ(inq->Label8->text(), QStringLiteral("共 6 杯"));
    EXPECT_EQ(inq->CDS_Mast->rowCount(), 3);
    EXPECT_EQ(inq->CDS_Mast->headerData(0, Qt::Horizontal).toString(), "品名");
    EXPECT_EQ(inq->Label2->text(), "M0001");
    EXPECT_EQ(inq->Label3->text(), QStringLiteral("林小華 業務"));
    EXPECT_EQ(inq->Label4->text(), QStringLiteral("0912 --S1"));
    EXPECT_EQ(inq->Label5->text(), QStringLiteral("台北"));
    // The committed picture of the window, written where the build asks for it.
    const QByteArray out = qgetenv("POS_ORDER_INQUIRY_SCREENSHOT");
    if (!out.isEmpty()) {
        inq->show();
        QApplication::processEvents();
        EXPECT_TRUE(inq->grab().save(QString::fromLocal8Bit(out)));
        inq->hide();
    }
    choose("000100004");
    EXPECT_EQ(inq->Label8->text(), QStringLiteral("共 0 杯"));
    EXPECT_EQ(inq->Label2->text(), "");
    EXPECT_EQ(openLines(), 0);  // choosing changes nothing in the sale screen
}

// A load for change: twelve lines, the next line number 13, the change state, the take type,
// and the package line with product and package code the way round the save stores them.
TEST_F(ChkMchIP, LoadForChange)
{
    saveOrder("115/12/15", "000100012", 12, "C77");
    // The order's member, looked up again by the load.
    exec("INSERT INTO MEMBER (MEMBER_ID, CARD_ID, MEMBER_NAME) VALUES ('C77', 'K77', '張小美')");
    open();
    inq->EdKeyIn->setText("12");
    Vou_Mode = 1;
    Tab_Main = "Loc_Main_V";
    inq->get_Data(TFChk_MchIP::Load::Change);
    EXPECT_EQ(inq->result(), QDialog::Accepted);
    EXPECT_EQ(inq->EdKeyIn->text(), "00012");
    EXPECT_EQ(openLines(), 12);
    EXPECT_EQ(Line_No, 12);
    EXPECT_EQ(Chg_Sal_No, "00012");
    EXPECT_EQ(Chg_Pub_No, "0042");
    EXPECT_EQ(Sal_New, 0);
    EXPECT_EQ(Vou_Mode, 0);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    EXPECT_EQ(w->Edit13->text(), "C77");
    EXPECT_TRUE(w->Edit14->text().startsWith(QStringLiteral("張小美"))) << qPrintable(w->Edit14->text());
    EXPECT_EQ(w->Take_Type->text(), QStringLiteral("外送"));
    EXPECT_EQ(w->Edit7->text(), "09:00");
    EXPECT_EQ(tmpText("SELECT Pdc_No || '|' || V_Pdc_No || '|' || Bar_Code || '|' || V_Bar_Code || '|' || Sal_Qty || "
                      "'|' || V_Sal_Qty || '|' || U_Price || '|' || V_U_Price || '|' || ORG_No || '|' || Sal_date || "
                      "'|' || Sal_No || '|' || PRN_OK FROM Pos_Data WHERE Ord_No = '01'"),
              QStringLiteral("K1|P1|VB1|B1|1|2|100|45|000100012|115/12/15|%1|OK").arg(w->Edit2->text()));
    EXPECT_EQ(tmpText("SELECT Pdc_Show_Tmp FROM Pos_Data WHERE Ord_No = '12'"), QStringLiteral("珍珠奶茶　_珍珠_少冰/外帶"));
}

// A loaded package order saved again: the save's line row keeps the stored product and package
// codes (and bar codes) where they were.
TEST_F(ChkMchIP, APackageOrderSavedAgainKeepsItsCodes)
{
    saveOrder("115/12/15", "000100003", 1);
    OrderInquiry::Loaded loaded;
    QString error;
    ASSERT_TRUE(OrderInquiry::load(DM->Database1(), DM->Tmp_Database(), "115/12/15", "000100003", "115/12/15",
                                   "00003", &loaded, &error))
        << qPrintable(error);
    QList<SaleRecord> lines;
    ASSERT_TRUE(readSaleRecords(DM->Tmp_Database(), "SELECT * FROM Pos_Data", &lines, &error)) << qPrintable(error);
    ASSERT_EQ(lines.size(), 1);
    SaleSnapshot snap;
    snap.Edit1 = "115/12/15";
    snap.Edit2 = "00003";
    snap.Edit6 = "0001";
    const SaleRowResult row = saleLineRow(snap, lines.first());
    ASSERT_TRUE(row.ok()) << qPrintable(row.error);
    EXPECT_EQ(row.row.value("Pdc_No").toString(), "P1");
    EXPECT_EQ(row.row.value("V_Pdc_no").toString(), "K1");
    EXPECT_EQ(row.row.value("Bar_Code").toString(), "B1");
    EXPECT_EQ(row.row.value("V_Bar_Code").toString(), "VB1");
}

// The refusals of a load: the message, nothing loaded, no change state.
TEST_F(ChkMchIP, LoadRefusals)
{
    saveOrder("115/12/15", "000100003", 2);
    saveOrder("115/12/14", "000100003", 2);
    saveOrder("115/12/15", "000200003", 2);
    open();
    struct Case {
        const char* date;
        const char* mch;
        const char* no;
        QString message;
    };
    const QString otherDay = QStringLiteral("非當日本機單號,不可改單... \r\r請按 [Enter] 鍵繼續.");
    const Case cases[] = {
        {"115/12/15", "0001", "", QStringLiteral("資料異常... \r\r請按 [Enter] 鍵繼續.")},
        {"115/12/15", "", "3", QStringLiteral("資料異常... \r\r請按 [Enter] 鍵繼續.")},
        {"115/12/15", "0001", "9", QStringLiteral("查無資料... \r\r請按 [Enter] 鍵繼續.")},
        {"115/12/14", "0001", "3", otherDay},
        {"115/12/15", "0002", "3", otherDay},
    };
    for (const Case& c : cases) {
        dlg.shown.clear();
        inq->Ed_Date->setText(c.date);
        inq->Ed_Mch_No->setText(c.mch);
        inq->EdKeyIn->setText(c.no);
        EXPECT_FALSE(inq->get_Data(TFChk_MchIP::Load::Change)) << c.date << c.mch << c.no;
        EXPECT_EQ(dlg.texts(), QStringList{c.message}) << c.date << c.mch << c.no;
        EXPECT_EQ(openLines(), 0);
        EXPECT_TRUE(Chg_Sal_No.isEmpty());
    }
    // Today's order of the same sequence is untouched.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_DATE = '115/12/15' AND SAL_NO = '000100003'").toInt(), 2);
}

// The change button: right first, then the reason, then an empty number does nothing; the
// reason goes to the sale screen with the save's wording.
TEST_F(ChkMchIP, ChangeButtonAsksRightThenReason)
{
    saveOrder("115/12/15", "000100003", 1);
    open();
    inq->EdKeyIn->setText("3");
    inq->GradBtn1Click();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("改單原因..未輸入")});
    EXPECT_EQ(dlg.shown.value(0).kind, "Sys");
    EXPECT_EQ(openLines(), 0);

    inq->Reason[1]->setChecked(true);
    inq->bsSkinRadioGroup1Click(1);
    EXPECT_EQ(w->Ed_REASON->text(), QStringLiteral("1.點餐錯誤"));
    inq->EdKeyIn->clear();
    dlg.shown.clear();
    inq->GradBtn1Click();
    EXPECT_TRUE(dlg.shown.isEmpty());
    EXPECT_EQ(openLines(), 0);

    exec("DELETE FROM PERS_USE WHERE PG_NO = '001'");
    inq->EdKeyIn->setText("3");
    dlg.inputAnswers = {""};
    inq->GradBtn1Click();
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("無此權限... \r\r請按 [Enter] 鍵繼續."));
    EXPECT_EQ(openLines(), 0);
}

// A changed order, loaded and settled through the windows in a mode other than plain sale, is
// removed from and saved back into the sale pair it was loaded from; the mode's own tables
// keep what they held (a row under the same number there is not touched), and the next sale
// goes to the mode's pair again.
TEST_F(ChkMchIP, AChangedOrderGoesBackToTheSalePairInEveryMode)
{
    struct Case {
        const char* name;
        const char *sign, *signMast;  // the sign-on's pair
        int inst, chg;
        const char *mode, *modeMast;    // the mode's tables
        const char *after, *afterMast;  // the pair after the save
    };
    const Case cases[] = {
        {"training", "Loc_Main_TEST", "Loc_Mast_TEST", 0, 0, "LOC_MAIN_TEST", "LOC_MAST_TEST", "Loc_Main_TEST",
         "Loc_Mast_TEST"},
        {"returns", "Loc_Rtn", "Loc_RtnM", 0, 0, "LOC_RTN", "LOC_RTNM", "Loc_Rtn", "Loc_RtnM"},
        {"points exchange", "Loc_Main", "Loc_Mast", 0, 1, "LOC_MAIN_CHG", "LOC_MAST_CHG", "Loc_Main_Chg",
         "Loc_Mast_Chg"},
        // The save ends the institution sale: back to the sale pair.
        {"institution", "Loc_Main", "Loc_Mast", 1, 0, "LOC_MAIN_S", "LOC_MAST_S", "Loc_Main", "Loc_Mast"},
    };
    TFChk_MchIP::Get_Vip_Hook = [] {};
    w->Timer_Open->stop();
    auto count = [&](const char* table) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE SAL_DATE = '115/12/15' AND SAL_NO = '000100003'")
                          .arg(QLatin1String(table)))
            .toInt();
    };
    for (const Case& c : cases) {
        for (const SaleTables::Pair& p : SaleTables::pairs()) {
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(p.header)));
            exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(p.lines)));
        }
        saveOrder("115/12/15", "000100003", 2, "C77");
        saveOrder("115/12/15", "000100003", 1, "C88", c.mode, c.modeMast);
        Sign_Tab_Main = c.sign;
        Sign_Tab_Mast = c.signMast;
        Inst_Sale = c.inst;
        Chg_Mode = c.chg;
        TFPos_Shet::Pair_Back_To_Sale();
        Vip_OK_YN = "N";

        // As the inquiry key does: the open sale is cleared first.
        w->clearClick();
        open();
        inq->EdKeyIn->setText("3");
        QTest::mouseClick(inq->Reason[0], Qt::LeftButton);
        QTest::mouseClick(inq->GradBtn1, Qt::LeftButton);
        ASSERT_EQ(Chg_Sal_No, "00003") << c.name << qPrintable(dlg.texts().join('|'));
        inq.reset();
        // Points exchange settles on the member's points; the other modes on the cash typed.
        w->ED_VIP_UPOINT_AMT->setText("9999");
        w->ED_VIP_UPOINT_OK->setText("1");
        w->Ed_ID->setText("500");
        QTest::mouseClick(w->sFunNum_4010, Qt::LeftButton);
        EXPECT_EQ(Sal_New, 1) << c.name << qPrintable(dlg.texts().join('|'));
        EXPECT_EQ(count("LOC_MAIN"), 1) << c.name;
        EXPECT_EQ(count("LOC_MAST"), 2) << c.name;
        EXPECT_EQ(scalar("SELECT REASON FROM LOC_MAIN").toString(), QStringLiteral("0.客人改單")) << c.name;
        EXPECT_EQ(count(c.mode), 1) << c.name;
        EXPECT_EQ(count(c.modeMast), 1) << c.name;
        EXPECT_EQ(scalar(QStringLiteral("SELECT CST_NO FROM %1").arg(QLatin1String(c.mode))).toString(), "C88")
            << c.name;
        EXPECT_EQ(Tab_Main, c.after) << c.name;
        EXPECT_EQ(Tab_Mast, c.afterMast) << c.name;
        EXPECT_TRUE(Chg_Sal_No.isEmpty()) << c.name;
    }
    Inst_Sale = 0;
    Chg_Mode = 0;
}

// The keypad types into its target; its confirm in the date field with all keys filled loads.
TEST_F(ChkMchIP, KeypadTypesAndConfirms)
{
    saveOrder("115/12/15", "000100012", 2);
    open();
    inq->sPubNum_00Click(1);
    inq->sPubNum_00Click(2);
    EXPECT_EQ(inq->EdKeyIn->text(), "12");
    inq->sPubNum_00Click(13);
    EXPECT_EQ(inq->EdKeyIn->text(), "");
    inq->sPubNum_00Click(1);
    inq->sPubNum_00Click(2);
    Man_Level = 9;
    // Confirm with the date field as target.
    inq->Ed_Date->setFocus();
    QFocusEvent in(QEvent::FocusIn);
    QCoreApplication::sendEvent(inq->Ed_Date, &in);
    EXPECT_EQ(inq->keypadTarget(), 1);
    inq->sPubNum_00Click(14);
    EXPECT_EQ(Man_Level, 1);
    EXPECT_EQ(openLines(), 2);
    EXPECT_EQ(inq->result(), QDialog::Accepted);
}

// "補印": any order loads without the right, the reprint window runs, the clear timer is armed
// and the window closes; the clear timer's void empties the change state and keeps the order.
TEST_F(ChkMchIP, ReprintLoadsAnyOrderThenTheClearTimerDropsIt)
{
    exec("DELETE FROM PERS_USE");
    saveOrder("115/12/14", "000200005", 2);
    open();
    int reprints = 0;
    QString pubAtReprint;
    TFChk_MchIP::TagQty_PrnS_Hook = [&] {
        ++reprints;
        pubAtReprint = Chg_Pub_No;
    };
    inq->Ed_Date->setText("115/12/14");
    inq->Ed_Mch_No->setText("0002");
    inq->EdKeyIn->setText("5");
    inq->GradBtn3Click();
    EXPECT_EQ(reprints, 1);
    EXPECT_EQ(pubAtReprint, "0042");
    EXPECT_EQ(Chg_Sal_No, "00005");
    EXPECT_TRUE(w->Timer_Clear->isActive());
    EXPECT_EQ(inq->result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.shown.isEmpty());
    w->Timer_ClearTimer();
    EXPECT_EQ(openLines(), 0);
    EXPECT_TRUE(Chg_Sal_No.isEmpty());
    EXPECT_TRUE(Chg_Pub_No.isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '000200005'").toInt(), 2);

    // Nothing to reprint: no window, no message.
    open();
    inq->EdKeyIn->clear();
    inq->GradBtn3Click();
    EXPECT_EQ(reprints, 1);
    EXPECT_NE(inq->result(), QDialog::Accepted);
}

// The whole way of a reprint from the sale screen: Ctrl+F11 opens the inquiry, "補印" loads the
// order and opens "選印標籤" over its lines; leaving it arms the clear timer, which drops the
// reloaded order from the open sale and leaves the saved one as it was.
TEST_F(ChkMchIP, ReprintButtonOpensTheReprintWindowOverTheOrder)
{
    // The inquiry key on: the station made again, so that it loads the key.
    param("K09", "Y");
    delete w;
    create();
    w->Edit4->setText("001");
    dlg.shown.clear();
    saveOrder("115/12/14", "000200005", 2);
    QStringList rows;
    QString pickup;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        modals << QStringLiteral("%1|%2").arg(QString::fromLatin1(d->metaObject()->className()), d->windowTitle());
        d->show();
        if (auto* inquiry = qobject_cast<TFChk_MchIP*>(d)) {
            inquiry->Ed_Date->setText("115/12/14");
            inquiry->Ed_Mch_No->setText("0002");
            inquiry->EdKeyIn->setText("5");
            QTest::mouseClick(inquiry->GradBtn3, Qt::LeftButton);
        } else if (auto* reprint = qobject_cast<TFTagQty_PrnS*>(d)) {
            const QAbstractItemModel* m = reprint->wwDBGridEx1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                rows << m->index(r, 1).data().toString() + ' ' + m->index(r, 4).data().toString().trimmed() + ' ' +
                            m->index(r, 9).data().toString().trimmed();
            pickup = reprint->pickupNo();
            QTest::mouseClick(reprint->fcImageBtn1, Qt::LeftButton);
        }
        d->hide();
        return 0;
    };
    w->Timer_Open->stop();
    w->show();
    w->Ed_ID->setFocus();
    QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
    EXPECT_EQ(modals, QStringList({"TFChk_MchIP|查詢作業...", "TFTagQty_PrnS|選印標籤"}));
    EXPECT_EQ(rows, QStringList({"01 1 K1", "02 1 P2"}));
    EXPECT_EQ(pickup, "0042");
    EXPECT_EQ(Chg_Sal_No, "00005");
    EXPECT_TRUE(dlg.shown.isEmpty()) << qPrintable(dlg.texts().join('|'));
    ASSERT_TRUE(w->Timer_Clear->isActive());
    w->Timer_ClearTimer();
    EXPECT_EQ(openLines(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST WHERE SAL_NO = '000200005'").toInt(), 2);
}

// A product code longer than the line table's short column, sold, loaded for change and for
// reprint from the sale screen's inquiry key: the open sale gets the whole code back, so the
// reprinted bill names the product, and the changed order is saved again as one sale with its
// codes whole. The sale after is stored as the first was.
TEST_F(ChkMchIP, ALongProductCodeComesBackWholeForChangeAndReprint)
{
    const QString code = "P2345678901234567";
    StationSettings::setValue("Printers/BILL", "file:bill.bin");
    param("P05", "BILL");
    param("K09", "Y");
    exec("INSERT INTO LOC_PDC (PDC_NO, BAR_CODE, PROD_ID, PDC_NAME, INV_NAME, GEN_PRICE, STD_PRICE, VIP_PRICE, "
         "N_PRICE, P_PRICE, P_PRICE2, CR_PRICE, TAX_KIND, STOP_CODE, P_PU, P_PU2) VALUES (?, ?, ?, ?, ?, 50, 50, 50, "
         "50, 50, 50, 50, '應稅', '0', '1', '1')",
         {code, code, code, QStringLiteral("長碼奶茶"), QStringLiteral("長碼奶茶")});
    delete w;
    create();
    w->Timer_Open->stop();
    w->Edit4->setText("001");
    w->show();
    const auto sell = [&] {
        w->Ed_ID->setFocus();
        w->Ed_ID->setText(code);
        QTest::keyClick(w->Ed_ID, Qt::Key_Return);
        ASSERT_EQ(openLines(), 1) << qPrintable(dlg.texts().join('|'));
    };
    const auto settle = [&] {
        w->Ed_ID->setText("100");
        QTest::mouseClick(w->sFunNum_4010, Qt::LeftButton);
        ASSERT_EQ(Sal_New, 1) << qPrintable(dlg.texts().join('|'));
    };
    const auto storedCodes = [&](const QString& salNo) {
        QSqlQuery q(db());
        q.prepare("SELECT PDC_NO, V_PDC_NO FROM LOC_MAST WHERE SAL_NO = ? ORDER BY ORD_NO");
        q.addBindValue(salNo);
        QStringList r;
        if (q.exec())
            while (q.next())
                r << q.value(0).toString().trimmed() + '|' + q.value(1).toString().trimmed();
        return r.join(',');
    };
    const QString stored = code + '|' + code.left(15);
    sell();
    const QString seq = w->Edit2->text(), salNo = "0001" + seq;
    settle();
    ASSERT_EQ(storedCodes(salNo).toStdString(), stored.toStdString());

    // The inquiry key, and in the inquiry the order typed and the button pressed.
    std::function<void(TFChk_MchIP*)> inInquiry;
    QStringList reprintRows;
    QByteArray bill;
    TFPos_Shet::Shet_ShowModal = [&](QDialog* d) {
        d->show();
        if (auto* inquiry = qobject_cast<TFChk_MchIP*>(d)) {
            inquiry->EdKeyIn->setText(seq);
            inInquiry(inquiry);
        } else if (auto* reprint = qobject_cast<TFTagQty_PrnS*>(d)) {
            const QAbstractItemModel* m = reprint->wwDBGridEx1->model();
            for (int r = 0; r < m->rowCount(); ++r)
                reprintRows << m->index(r, 9).data().toString().trimmed();
            QTest::mouseClick(reprint->GradBtn85, Qt::LeftButton);
            bill = readFile("bill.bin");
            QTest::mouseClick(reprint->fcImageBtn1, Qt::LeftButton);
        }
        d->hide();
        return 0;
    };
    const auto inquire = [&](std::function<void(TFChk_MchIP*)> press) {
        inInquiry = std::move(press);
        w->Ed_ID->setFocus();
        QTest::keyClick(w->Ed_ID, Qt::Key_F11, Qt::ControlModifier);
    };

    // 1. Reprint: the bill names the product, the clear timer drops the reloaded order.
    inquire([](TFChk_MchIP* inquiry) { QTest::mouseClick(inquiry->GradBtn3, Qt::LeftButton); });
    EXPECT_EQ(reprintRows.join(',').toStdString(), code.toStdString());
    EXPECT_TRUE(bill.contains(Text950::encode(QStringLiteral("長碼奶茶")))) << bill.toStdString();
    EXPECT_FALSE(bill.contains("Not Found")) << bill.toStdString();
    ASSERT_TRUE(w->Timer_Clear->isActive());
    w->Timer_ClearTimer();
    EXPECT_EQ(openLines(), 0);

    // 2. Change, then the save: one sale under its number, the codes whole.
    inquire([](TFChk_MchIP* inquiry) {
        // On the radio mark: a click right of its text misses it.
        QTest::mouseClick(inquiry->Reason[0], Qt::LeftButton, {}, QPoint(6, inquiry->Reason[0]->height() / 2));
        QTest::mouseClick(inquiry->GradBtn1, Qt::LeftButton);
    });
    ASSERT_EQ(Chg_Sal_No.toStdString(), seq.toStdString()) << qPrintable(dlg.texts().join('|'));
    EXPECT_EQ(tmpText("SELECT Pdc_No || '|' || V_Pdc_No FROM Pos_Data").toStdString(),
              (code + '|' + code).toStdString());
    settle();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 1);
    EXPECT_EQ(storedCodes(salNo).toStdString(), stored.toStdString());

    // 3. The sale after.
    sell();
    const QString next = "0001" + w->Edit2->text();
    settle();
    EXPECT_NE(next, salNo);
    EXPECT_EQ(storedCodes(next).toStdString(), stored.toStdString());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN").toInt(), 2);
}

// "作廢/刪單": the order moves to the voided pair stamped with the window's date, the list is
// read again without it; a second void and an unpadded number get their messages; the voided
// list shows it with its lines, and a load of it finds nothing.
TEST_F(ChkMchIP, VoidOfASavedOrder)
{
    saveOrder("115/12/10", "000100003", 2);
    exec("INSERT INTO LOC_MAST_ADD (SAL_DATE, SAL_NO, ORD_NO, TYPE_NO, PDC_NO) VALUES ('115/12/10', '000100003', '01', "
         "'3', 'T9')");
    open();
    inq->bsSkinMonthCalendar1->setSelectedDate(QDate(2026, 12, 10));
    inq->bsSkinMonthCalendar1DblClick();
    EXPECT_EQ(inq->Ed_Date->text(), "115/12/10");
    choose("000100003");
    inq->GradBtn4Click();
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("\r\n< 當筆(銷售資料/發票)是否作廢 ?\?!!")});
    EXPECT_EQ(scalar("SELECT CAN_DATE FROM LOC_MAID WHERE SAL_NO = '000100003'").toString(), "115/12/10");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MASD WHERE SAL_NO = '000100003'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '000100003'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAST_ADD WHERE SAL_NO = '000100003'").toInt(), 1);
    EXPECT_EQ(inq->EdKeyIn->text(), "");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_FALSE(inq->voidedView());

    struct Case {
        const char* no;
        QString message;
    };
    for (const Case& c : {Case{"00003", QStringLiteral("當筆(銷售發票)已作廢... \r\r請按 [Enter] 鍵繼續.")},
                          Case{"3", QStringLiteral("無當筆(銷售發票)資料... \r\r請按 [Enter] 鍵繼續.")}}) {
        dlg.shown.clear();
        inq->EdKeyIn->setText(c.no);
        inq->GradBtn4Click();
        EXPECT_EQ(dlg.texts(), QStringList{c.message}) << c.no;
        EXPECT_EQ(inq->EdKeyIn->text(), "");
    }
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAID").toInt(), 1);

    inq->GradBtn2Click();
    EXPECT_TRUE(inq->voidedView());
    EXPECT_EQ(listed(), QStringList{"000100003"});
    choose("000100003");
    EXPECT_EQ(inq->CDS_Mast->rowCount(), 2);
    EXPECT_EQ(inq->Label8->text(), QStringLiteral("共 4 杯"));
    dlg.shown.clear();
    inq->GradBtn3Click();  // reprint of a voided order
    EXPECT_EQ(dlg.texts(), QStringList{QStringLiteral("查無資料... \r\r請按 [Enter] 鍵繼續.")});
    EXPECT_EQ(openLines(), 0);
}

// The void without right 003 or unconfirmed changes nothing and still lists again.
TEST_F(ChkMchIP, VoidRefusedOrNotConfirmed)
{
    saveOrder("115/12/15", "000100003", 1);
    open();
    choose("000100003");
    dlg.conAnswers = {0};
    inq->GradBtn4Click();
    EXPECT_EQ(inq->EdKeyIn->text(), "");
    exec("DELETE FROM PERS_USE WHERE PG_NO = '003'");
    choose("000100003");
    dlg.inputAnswers = {""};
    inq->GradBtn4Click();
    EXPECT_EQ(dlg.texts().last(), QStringLiteral("無此權限... \r\r請按 [Enter] 鍵繼續."));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAIN WHERE SAL_NO = '000100003'").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM LOC_MAID").toInt(), 0);
    EXPECT_EQ(listed(), QStringList{"000100003"});
}

// Leaving by "結束" drops the change state and goes back to the sale pair; F6 only closes.
TEST_F(ChkMchIP, Leaving)
{
    open();
    Chg_Sal_No = "00003";
    Vou_Mode = 1;
    Tab_Main = "Loc_Main_V";
    inq->GradBtn49Click();
    EXPECT_TRUE(Chg_Sal_No.isEmpty());
    EXPECT_EQ(Vou_Mode, 0);
    EXPECT_EQ(Tab_Main, "Loc_Main");
    open();
    Vou_Mode = 1;
    QKeyEvent f6(QEvent::KeyPress, Qt::Key_F6, Qt::NoModifier);
    QCoreApplication::sendEvent(inq->EdKeyIn, &f6);
    EXPECT_EQ(inq->result(), QDialog::Rejected);
    EXPECT_EQ(Vou_Mode, 1);
    Vou_Mode = 0;
}
