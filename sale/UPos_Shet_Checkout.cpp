// The checkout page's own buttons (settle, cash amounts, allowance, clear, coupon count) and
// the ordering page's go-to-checkout, income and expense and drawer buttons.
#include "sale/UPos_Shet.h"

#include "checkout/SettleSteps.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/RawPrint.h"
#include "core/StationParams.h"
#include "platform/SilentRefusal.h"

#include "core/dm_POS.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>

void TFPos_Shet::bindCheckoutPage()
{
    auto on = [this](QPushButton* b, void (TFPos_Shet::*m)()) {
        connect(b, &QPushButton::clicked, this, [this, m] { runEvent([this, m] { (this->*m)(); }); });
    };
    on(sFunNum_4010, &TFPos_Shet::sFunNum_4010Click);
    on(GradBtn68, &TFPos_Shet::GradBtn68Click);
    on(GradBtn17, &TFPos_Shet::GradBtn17Click);
    on(GradBtn70, &TFPos_Shet::GradBtn70Click);
    on(sFunNum_2009, &TFPos_Shet::sFunNum_2009Click);
    on(GradBtn22, &TFPos_Shet::GradBtn22Click);
    on(GradBtn4, &TFPos_Shet::GradBtn4Click);
    on(GradBtn7, &TFPos_Shet::GradBtn7Click);
    for (QPushButton* b : {cyAdvButton1, cyAdvButton2, cyAdvButton4})
        on(b, &TFPos_Shet::cyAdvButton1Click);
    on(GradBtn15, &TFPos_Shet::GradBtn15Click);
    on(GradBtn41, &TFPos_Shet::GradBtn41Click);
    on(GradBtn36, &TFPos_Shet::GradBtn36Click);
    for (QPushButton* b : {GradBtn76, GradBtn77})
        connect(b, &QPushButton::clicked, this, [this, b] { runEvent([this, b] { GradBtn76Click(b); }); });
    on(sFunNum_1012_TMP, &TFPos_Shet::sFunNum_1012_TMPClick);
}

bool TFPos_Shet::closeAllowanceEntry()
{
    if (DisTTT_Keypad != 1)
        return true;
    ED_CASH->setText(QStringLiteral("0"));
    return applyAllowanceEntry();
}

void TFPos_Shet::sFunNum_4010Click()
{
    // A refused allowance stops the settle: the cashier corrects it first.
    if (!closeAllowanceEntry())
        return;
    Key_Fun(4010);
    Clear_Btn_Pdc();
    Clear_Btn_Taste();
}

namespace {
void cashButton(TFPos_Shet* s, const char* amount)
{
    if (!s->closeAllowanceEntry())
        return;
    s->Ed_ID->setText(QString::fromLatin1(amount));
    s->Key_Fun(4010);
}
}  // namespace

void TFPos_Shet::GradBtn68Click() { cashButton(this, "1000"); }
void TFPos_Shet::GradBtn17Click() { cashButton(this, "500"); }
void TFPos_Shet::GradBtn70Click() { cashButton(this, "100"); }

void TFPos_Shet::sFunNum_2009Click()
{
    if (!hasLines() || Refused_Until_Save_Checked())
        return;
    Ed_DisTTT->setText(QStringLiteral("0"));
    DisTTT_Keypad = 1;
    Ed_DisTTT_B->clear();
    Ed_DisTTT_B->setFixedSize(70, 23);
    Ed_DisTTT_B->show();
    GradBtn13->show();
}

void TFPos_Shet::GradBtn22Click()
{
    Ed_ID->clear();
    if (DisTTT_Keypad == 1)
        Ed_DisTTT_B->clear();
}

namespace {
// The coupon count moves by step; its amount (count x 45) becomes the gift-voucher tender.
void couponStep(TFPos_Shet* s, int step)
{
    const qint64 count = qMax<qint64>(0, Settle::num(s->LbAll_1->text()) + step);
    s->LbAll_1->setText(QString::number(count));
    s->LbAll_2->setText(QString::number(count * 45));
    FPOS_Rcv->La_Give->setText(s->LbAll_2->text());
    s->Ed_Give->setText(s->LbAll_2->text());
    FPOS_Rcv->La_Sal_Amt->setText(s->Ed_Tot->text());
    FPOS_Rcv->La_DisCount->setText(s->Ed_DisCount->text());
    FPOS_Rcv->La_DisTTT->setText(s->Ed_DisTTT->text());
    FPOS_Rcv->Sub_Tot();
    if (Settle::num(s->Ed_Chg->text()) < 0) {
        s->Memo2->appendPlainText(QStringLiteral("應收:") + s->Ed_Chg->text());
        s->Ed_Chg->clear();
    }
}
}  // namespace

void TFPos_Shet::GradBtn15Click()
{
    if (!hasLines() || Refused_Until_Save_Checked())
        return;
    if (DisTTT_Keypad == 1) {
        // The typed amount is dropped.
        Ed_DisTTT_B->hide();
        GradBtn13->hide();
        DisTTT_Keypad = 0;
    }
    DisTTT_Fixed = 0;
    Ed_DisTTT->setText(DisTTT_Amt);
    rePrice();
    Ed_ID->clear();
    Ed_ID->setFocus();
}

void TFPos_Shet::GradBtn4Click() { couponStep(this, 1); }
void TFPos_Shet::GradBtn7Click() { couponStep(this, -1); }

void TFPos_Shet::cyAdvButton1Click()
{
    if (!hasLines()) {
        Msg_Box(QStringLiteral("無點餐資料處理....\r\r請按 [確認] 鍵繼續."));
        return;
    }
    if (QWidget* page = findChild<QWidget*>(QStringLiteral("bsSkinTabSheet6")))
        bsSkinPageControl2->setCurrentWidget(page);
}

void TFPos_Shet::GradBtn41Click()
{
    const bool voucherLoaded = Vou_Mode == 1 && Tab_Main == QLatin1String("Loc_Main_V");
    if (hasLines() && !voucherLoaded) {
        Msg_Box(QStringLiteral("當筆交易已有資料處理,不可(收支) \r\r請按 [Enter] 鍵繼續."));
        return;
    }
    bsSkinPageControl2->setCurrentWidget(bsSkinTabSheet5);
    Vou_Mode = 1;
    Tab_Main = QStringLiteral("Loc_Main_V");
    Tab_Mast = QStringLiteral("Loc_Mast_V");
    // The class panel lists the income and expense items.
    Sel_Type_No = QStringLiteral("ZZ02");
    GetInq_Pdc_Class_ZZ(Sel_Type_No);
    Clear_Btn_Pdc();
    Clear_Btn_Taste();
}

void TFPos_Shet::sFunNum_1012_TMPClick()
{
    // Read at the click, so a changed drawer printer takes effect at once.
    QString printer = Read_Publ(QStringLiteral("P05"));
    if (printer.isEmpty())
        printer = QStringLiteral("Pd3250II");
    Prn_Raw(printer, QStringLiteral("123"), QByteArray("\x1b\x70\x00\x28\x0a", 5));
}

void TFPos_Shet::GradBtn76Click(QPushButton* pressed)
{
    // Each take type sets or clears the member of the sale.
    if (Refused_Until_Save_Checked())
        return;
    if (hasLines() && Tab_Main == QLatin1String("Loc_Main_V")) {
        Msg_Box(QStringLiteral("有收支資料處理,\r\r請按 [Enter] 鍵繼續."));
        return;
    }
    Take_Type->setText(pressed->text());
    if (pressed == GradBtn77) {
        // Picked up: no member for this sale, and no member lookup. The invoice switch and the
        // kind a member set go with him; a kind the cashier chose stays. A sale that comes to
        // print line by line goes onto the paper now.
        const bool hadMember = !Edit13->text().trimmed().isEmpty();
        for (QLineEdit* e : {Edit13, Edit14, Edit15, Ed_Phone, ED_Service_ID, Ed_Address, ED_MENE, ED_CELL})
            e->clear();
        if (hadMember) {
            dropMemberKind();
            Edit3->setText(m_invFlag);
            Inv_Prin_Loaded();
        }
        return;
    }
    for (int i = 0; i < bsSkinPageControl3->count(); ++i)
        if (bsSkinPageControl3->tabText(i) == QStringLiteral("會員資料"))
            bsSkinPageControl3->setCurrentIndex(i);
    Key_Fun(4002);
}

void TFPos_Shet::GradBtn36Click()
{
    // The label mark is kept in every line of the sale.
    if (Refused_Until_Save_Checked())
        return;
    const bool labelsOff = GradBtn36->text() == QStringLiteral("不印");
    Ed_Tag_PRN->setText(labelsOff ? QStringLiteral("N") : QStringLiteral("Y"));
    GradBtn36->setText(labelsOff ? QStringLiteral("印") : QStringLiteral("不印"));
    QSqlQuery q(DM->Tmp_Database());
    if (!q.prepare(QStringLiteral("UPDATE Pos_Data SET Tag_PRN = ?"))
        || (q.addBindValue(Ed_Tag_PRN->text()), !q.exec())) {
        Msg_Box(QStringLiteral("銷售明細存檔失敗: ") + q.lastError().text() + QStringLiteral("\r\r請按 [Enter] 鍵繼續."));
        return;
    }
    Show_Pub();
}
