// Held orders: hold (function code 1001), recall (1002), the seven held-order buttons and
// their paging.
#include "sale/UPos_Shet.h"

#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "output/InvoiceOnLine.h"
#include "platform/Clock.h"
#include "platform/SilentRefusal.h"
#include "sale/HeldOrders.h"
#include "sale/OpenSaleTable.h"
#include "sale/ShetLinks.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Ends an open line-by-line invoice of the sale being held or recalled, also when the sale's
// invoice switch changed after its items were printed. As after a void, the ended paper's page
// count goes with it: the next invoice starts on an empty page.
void endLineInvoice(TFPos_Shet* w)
{
    if (Inv_OnLine_Items_On_Paper())
        w->Inv_End_Interrupted(true);
}

}  // namespace

bool TFPos_Shet::Refused_Until_Save_Checked()
{
    // The sale may be stored already: held, recalled over or voided, it could be settled twice
    // or vanish unseen.
    if (!FPOS_Rcv || !FPOS_Rcv->Unchecked_Save)
        return false;
    Msg_Box(TFPOS_Rcv::Unchecked_Message());
    return true;
}

void TFPos_Shet::holdSale()
{
    if (Refused_While_Sale_Held(QStringLiteral("掛單")))
        return;
    // 1-3.
    const bool lines = hasLines();
    if (lines && Tab_Main.compare(QLatin1String("Loc_Main_V"), Qt::CaseInsensitive) == 0) {
        Msg_Box(QStringLiteral("有收支資料處理,不可(掛單) \r\r請按 [Enter] 鍵繼續."));
        return;
    }
    if (!Chg_Sal_No.isEmpty()) {
        Msg_Box(QStringLiteral("<改單資料>不可再<掛單> \r\r請按 [Enter] 鍵繼續."));
        return;
    }
    if (Sal_New == 1 || !lines)
        return;
    // 4.
    App_Key_Type(QStringLiteral("00036"), QStringLiteral("暫存訂單"));

    // 6. A recalled order is held again under its own date and number.
    QSqlDatabase tmp = DM->Tmp_Database();
    QString date = Hold_Date, order = Hold_Order, error;
    if (date.isEmpty() || order.isEmpty()) {
        if (!HeldOrders::nextOrderNo(tmp, &order, &error)) {
            Msg_Box(QStringLiteral("掛單失敗: ") + error);
            return;
        }
        QSqlQuery q(tmp);
        date = q.exec(QStringLiteral("SELECT Sal_date FROM Pos_Data ORDER BY LENGTH(Ord_No), Ord_No LIMIT 1")) && q.next()
                   ? q.value(0).toString()
                   : Edit1->text();
    }
    // What an earlier stored sale is still owed goes first (told when it cannot: the hold goes on).
    finishEarlierSale();
    // 7-8. Committed before the open sale is cleared: a failure keeps the sale.
    const HeldOrders::SaleLevel level{Edit11->text(), Edit3->text(), Edit13->text(), CR_FLAG->text(),
                                      Ed_CLASS_ID->text()};
    if (!HeldOrders::hold(tmp, date, order, level, &error)) {
        Msg_Box(QStringLiteral("掛單失敗: ") + error);
        return;
    }
    // 5. The line-by-line invoice ends once the order is safely held.
    endLineInvoice(this);

    // 9.
    dropCardState();
    Sal_Busy = 0;
    Sal_New = 1;
    Inv_Kind_Reset();  // the held sale's kind is not the next sale's
    clearClick();
    Ed_Mess->setText(QStringLiteral("掛單..完畢."));
    GetInq_Order();
}

bool TFPos_Shet::recallOrder()
{
    if (Refused_While_Sale_Held(QStringLiteral("訂單取回")))
        return false;
    // 1-2.
    App_Key_Type(QStringLiteral("00037"), QStringLiteral("訂單取回"));
    if (Hold_Date.isEmpty() || Hold_Order.isEmpty())
        return true;
    // 3. What an earlier stored sale is still owed goes first: the open paper may be its own.
    finishEarlierSale();
    endLineInvoice(this);
    // 4.
    QSqlDatabase tmp = DM->Tmp_Database();
    const QString date = Hold_Date, order = Hold_Order;
    int count = 0;
    QString error;
    if (!HeldOrders::lineCount(tmp, date, order, &count, &error)) {
        Msg_Box(QStringLiteral("訂單取回失敗: ") + error);
        return false;
    }
    if (count == 0)
        return true;  // nothing to load: the order stays the one named
    // The order's lines never go in over lines the scratch keeps: told, the open sale stays.
    if (!emptyOpenSaleTables())
        return false;
    // 5. The recalled sale starts from the kind a new sale has (its member sets it from there),
    // not from the kind of the sale it replaces, and with no card read for that sale (a card
    // read on an empty screen stays: it was read for the customer whose order comes back).
    if (Sal_New != 1)
        dropCardState();
    Inv_Kind_Reset();
    if (!clearClick())
        return false;
    FPOS_Rcv->Pa_Mess->hide();
    FPOS_Rcv->Clear_Amt();
    Edit7->setText(posClock().now().toString(QStringLiteral("HH:mm")));
    // 6. Today's date and the current sequence on every line.
    HeldOrders::SaleLevel level;
    int lines = 0, last = 0;
    if (!HeldOrders::recall(tmp, date, order, Edit1->text(), Edit2->text(), Prn_Mode == 1, &level, &lines, &last,
                            &error)) {
        Msg_Box(QStringLiteral("訂單取回失敗: ") + error);
        return false;
    }
    // Only an order whose lines came back is the open sale's: the settle of a sale that is not
    // it must leave it held.
    Hold_Date = date;
    Hold_Order = order;
    Edit11->setText(level.Co_No);
    Edit3->setText(level.Co_Code);
    Edit13->setText(level.Cst_No);
    CR_FLAG->setText(level.CR_FLAG);
    Ed_CLASS_ID->setText(level.CLASS_ID);
    Line_No = last;
    refreshPosGrid();
    Pos_Locate(OpenSaleTable::ordNoText(last));
    Show_Pub();
    // 7.
    Show_TOT();
    Ed_Mess->setText(QStringLiteral("暫存.(顯示).OK."));
    if (!Edit13->text().isEmpty())
        ShetLinks::getVip(this);
    Sal_New = 0;
    Sal_Busy = 1;
    // A recalled sale invoiced line by line goes onto the paper as item entry puts it: the head
    // and its number (which every recalled line takes, unless a head is open already), then each
    // line but the last; the last waits for the next entry or the settle.
    Inv_Prin_Loaded();
    return true;
}

bool TFPos_Shet::refusedForHeldPayment(const QString& what)
{
    const QStringList taken = FPOS_Rcv ? FPOS_Rcv->Held.taken() : QStringList();
    if (taken.isEmpty())
        return false;
    // The void is there only where K26 switches it on.
    const QString first = Publ_Text(QStringLiteral("K26")) == QLatin1String("Y") ? QStringLiteral("請先完成結帳或作廢")
                                                                                 : QStringLiteral("請先完成結帳");
    Msg_Box(HeldPayments::inFront(taken) + QStringLiteral("%1,不可(%2) \r\r請按 [Enter] 鍵繼續.").arg(first, what));
    return true;
}

void TFPos_Shet::Clear_Btn_Order()
{
    for (int i = 1; i <= 7; ++i)
        OrderInq[i]->setText(QString());
}

void TFPos_Shet::GetInq_Order()
{
    QList<HeldOrders::Order> orders;
    QString error;
    if (!HeldOrders::list(DM->Tmp_Database(), &orders, &error))
        Msg_Box(QStringLiteral("掛單資料讀取失敗: ") + error);
    std::vector<Touch::Entry> entries;
    for (const HeldOrders::Order& o : orders) {
        Touch::Entry e;
        e.code = o.order;
        e.caption = o.order;
        e.typeNo = o.date;
        entries.push_back(e);
    }
    Order_List.load(std::move(entries));
    showOrderPage(Order_List.firstPage());
    if (GetInq_Order_Hook)
        GetInq_Order_Hook();
}

void TFPos_Shet::showOrderPage(const Touch::PageView& v)
{
    Clear_Btn_Order();
    for (int b = 1; b <= 7; ++b)
        if (const Touch::Entry* e = Order_List.at(v.positions[size_t(b)]))
            OrderInq[b]->setText(e->code);
    OrderInq_UP->setEnabled(v.prevActive);
    OrderInq_Down->setEnabled(v.nextActive);
}

void TFPos_Shet::OrderInq_DownClick() { showOrderPage(Order_List.nextPage()); }

void TFPos_Shet::OrderInq_UPClick() { showOrderPage(Order_List.prevPage()); }

void TFPos_Shet::OrderInq_01Click(int tag)
{
    // 1-2.
    if (tag < 1 || tag > 7 || OrderInq[tag]->text().isEmpty())
        return;
    const Touch::Entry* e = Order_List.at(Order_List.position(tag));
    if (!e)
        return;
    const QString order = e->code, date = e->typeNo;
    if (Refused_While_Sale_Held(QStringLiteral("訂單取回")))
        return;
    End_Voucher_Mode();
    // 3. A second click on the recalled order offers to delete it.
    if (date == Hold_Date && order == Hold_Order) {
        if (Con_Form(QStringLiteral("\r\n是否刪訂單!") + order) == 1) {
            QString error;
            if (!HeldOrders::remove(DM->Tmp_Database(), date, order, &error)) {
                Msg_Box(QStringLiteral("掛單刪除失敗: ") + error);
                return;
            }
            GetInq_Order();
            Hold_Date.clear();
            Hold_Order.clear();
            voidOpenSale(OpenSaleVoid::Form::SilentRecorded);
            return;
        }
    }
    // 4. A recall refused before it touched the open sale leaves that sale's own order as it was.
    const QString wasDate = Hold_Date, wasOrder = Hold_Order;
    Hold_Date = date;
    Hold_Order = order;
    if (!recallOrder() && Hold_Date == date && Hold_Order == order) {
        Hold_Date = wasDate;
        Hold_Order = wasOrder;
    }
    // 5.
    Touch_First_Type();
}

void TFPos_Shet::sFunNum_1001Click()
{
    // The code is the four characters after "sFunNum_"; the dispatcher and the hold check it.
    Key_Fun(sFunNum_1001->objectName().mid(8, 4).toInt());
}

void TFPos_Shet::bindHeldEvents()
{
    connect(sFunNum_1001, &QAbstractButton::clicked, this, [this] { runEvent([this] { sFunNum_1001Click(); }); });
    for (int i = 1; i <= 7; ++i)
        connect(OrderInq[i], &QAbstractButton::clicked, this, [this, i] { runEvent([this, i] { OrderInq_01Click(i); }); });
    connect(OrderInq_UP, &QAbstractButton::clicked, this, [this] { runEvent([this] { OrderInq_UPClick(); }); });
    connect(OrderInq_Down, &QAbstractButton::clicked, this, [this] { runEvent([this] { OrderInq_DownClick(); }); });
}
