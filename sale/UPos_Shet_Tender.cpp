// Tender and settle function codes: card (2002, 2007, 3009), vouchers and coupons (2003-2006),
// on account (3005), points as cash (3008), quick cash (1003-1007), the checkout window (1008)
// and the settle (4010). The dispatcher has checked each code's refusals before it calls here.
#include "sale/UPos_Shet.h"

#include "checkout/SettleSteps.h"
#include "checkout/UPos_RCV.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/StationValues.h"
#include "platform/SilentRefusal.h"
#include "sale/PosAudit.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using Settle::num;

const QString kAmountPrompt = QStringLiteral("請輸入金額:>");
const QString kCardAmountTitle = QStringLiteral("輸入(信用卡_金額)_作業");

// The amount of a tender: what the cashier typed into Ed_ID before the key (Ed_ID is then
// emptied), else the answer of the input dialog.
QString amountEntry(TFPos_Shet* s, const QString& title, const QString& prompt, const QString& preset)
{
    if (!s->Ed_ID->text().isEmpty()) {
        const QString typed = s->Ed_ID->text().trimmed();
        s->Ed_ID->clear();
        return typed;
    }
    return Input_Data(QString(), title, prompt, preset, 8);
}

// The sale's amounts into the checkout, then its totals and the mirrors on the sale screen.
void tenderSync(TFPos_Shet* s)
{
    FPOS_Rcv->La_Sal_Amt->setText(s->Ed_Tot->text());
    FPOS_Rcv->La_DisCount->setText(s->Ed_DisCount->text());
    FPOS_Rcv->La_DisTTT->setText(s->Ed_DisTTT->text());
    FPOS_Rcv->Sub_Tot();
}

// The card adjustment on the checkout's card and cash amounts.
void cardAdjust(TFPos_Shet* s)
{
    QString visa = FPOS_Rcv->La_Visa->text(), cash = FPOS_Rcv->La_Cash->text();
    Settle::cardAdjust(FPOS_Rcv->La_Visa_Mode->text(), EDC1_Port, EDC2_Port, &visa, &cash);
    FPOS_Rcv->La_Visa->setText(visa);
    s->ED_Visa->setText(visa);
    FPOS_Rcv->La_Cash->setText(cash);
}

void cardTender(TFPos_Shet* s, int code)
{
    const qint64 base = qAbs(num(s->Ed_AccTOT->text())) - num(s->ED_POINT_CASH->text());
    const QString preset = QString::number(base);
    const bool terminalA = code == 2007 && Settle::isPort(EDC1_Port);
    const bool terminalB = code == 3009 && Settle::isPort(EDC2_Port);
    QString answer;
    if (terminalA || terminalB) {
        // The terminal reads the card itself when the sale is saved.
        FPOS_Rcv->La_Visa_Mode->setText(terminalA ? QStringLiteral("2") : QStringLiteral("3"));
        answer = amountEntry(s, kCardAmountTitle, kAmountPrompt, preset);
    } else {
        FPOS_Rcv->La_Visa_Mode->setText(QStringLiteral("1"));
        const QString swipe =
            Input_Data(QString(), QStringLiteral("輸入(信用卡號)_作業"), QStringLiteral("請輸入卡號:>"), preset, 200);
        if (swipe.isEmpty()) {
            FPOS_Rcv->La_Visa_No->clear();
            s->La_Visa_No->clear();
            answer = QStringLiteral("0");
        } else {
            const QString cardNo = Settle::cardNumberOf(swipe);
            FPOS_Rcv->La_Visa_No->setText(cardNo);
            s->La_Visa_No->setText(cardNo);
            const QString cas = Publ_Text(QStringLiteral("CAS"));
            if (cas == QLatin1String("2"))
                answer = preset;
            else if (cas == QLatin1String("1") || cas == QLatin1String("3"))
                answer = amountEntry(s, kCardAmountTitle, kAmountPrompt, preset);
            else
                answer = QStringLiteral("0");
        }
    }
    const QString amount = Settle::digitFilter(answer, true, 6, true);
    FPOS_Rcv->La_Visa->setText(amount);
    s->ED_Visa->setText(amount);
    tenderSync(s);
}

void voucherTender(TFPos_Shet* s, int code)
{
    struct Kind {
        int code;
        const char* title;
        QLabel* TFPOS_Rcv::*field;
        QLineEdit* TFPos_Shet::*mirror;
        bool limited;
    };
    static const Kind kinds[] = {
        {2003, "輸入(禮券)_作業", &TFPOS_Rcv::La_Give, &TFPos_Shet::Ed_Give, true},
        {2004, "輸入(折價券)_作業", &TFPOS_Rcv::La_DisRol, nullptr, false},
        {2005, "輸入(積點券)_作業", &TFPOS_Rcv::La_Consumer, &TFPos_Shet::ED_Consumer, false},
        {2006, "輸入(現金_禮券)_作業", &TFPOS_Rcv::La_Cash_Give, &TFPos_Shet::Ed_Cash_Give, true},
    };
    const Kind* k = nullptr;
    for (const Kind& c : kinds)
        if (c.code == code)
            k = &c;
    if (!k)
        return;
    QString title = QString::fromUtf8(k->title);
    std::optional<qint64> limit;
    if (k->limited && Publ_Text(QStringLiteral("A73")) == QLatin1String("Y"))
        limit = Settle::voucherLimit(Publ_Text(QStringLiteral("A74")), Publ_Text(QStringLiteral("A75")),
                                     num(s->Ed_AccTOT->text()));
    if (limit && *limit > 0)
        title += QStringLiteral(">>%1").arg(*limit);
    QString amount = Settle::digitFilter(amountEntry(s, title, kAmountPrompt, QString()), false, 6, false);
    // Asked again (by the dialog: Ed_ID is empty by now) while the amount is above the limit.
    while (limit && num(amount) > qMax<qint64>(0, *limit))
        amount = Settle::digitFilter(amountEntry(s, title, kAmountPrompt, QString()), false, 6, false);
    (FPOS_Rcv->*(k->field))->setText(amount);
    if (k->mirror)
        (s->*(k->mirror))->setText(amount);
    tenderSync(s);
}

void onAccount(TFPos_Shet* s)
{
    if (s->Edit13->text().isEmpty()) {
        Msg_Box(Settle::withEnter(QStringLiteral("<前台賒帳>客戶代號-資料異常.. ")));
        return;
    }
    s->App_Key_Type(QString::fromLatin1(Audit::OnAccount.type), QString::fromUtf8(Audit::OnAccount.name));
    const QString answer =
        amountEntry(s, QStringLiteral("(前台賒帳)_作業"), QStringLiteral("請輸入賒帳額:>"), s->Ed_AccTOT->text());
    const QString amount = Settle::digitFilter(answer, true, 0, false);
    FPOS_Rcv->La_N_RECAMT->setText(amount);
    s->ED_N_RECAMT->setText(amount);
    tenderSync(s);
}

void pointsCash(TFPos_Shet* s)
{
    s->App_Key_Type(QString::fromLatin1(Audit::PointsCash.type), QString::fromUtf8(Audit::PointsCash.name));
    if (Vip_Card_Prefix != QLatin1String("WL") && Publ_Text(QStringLiteral("A52")) == QLatin1String("Y")) {
        Msg_Box(Settle::withEnter(QStringLiteral("請用(讀)晶卡片..")));
        refuseSilently();
    }
    if (Sal_New == 1)
        refuseSilently();
    const QString answer =
        amountEntry(s, QStringLiteral("輸入(點數現金_金額)_作業"), kAmountPrompt, Vip_Point_Cash);
    QString amount = Settle::digitFilter(answer, true, 6, true);
    if (num(amount) > num(Vip_Point_Cash))
        amount = QString::number(num(Vip_Point_Cash));
    FPOS_Rcv->La_POINT_CASH->setText(amount);
    s->ED_POINT_CASH->setText(amount);
    tenderSync(s);
}

void quickCash(TFPos_Shet* s, int code)
{
    static const int amounts[] = {2000, 1000, 500, 200, 100};
    FPOS_Rcv->La_Cash->setText(QString::number(amounts[code - 1003]));
    cardAdjust(s);
    tenderSync(s);
    FPOS_Rcv->Save_Pub();
}

// After the member pair's save: a stored sale leaves the pair of the modes as the save left them
// (an institution sale it ended goes back to the sale pair); a settle that stopped or a save
// that failed leaves the pair the settle found, however the save ends.
struct PairRestore {
    QString main = Tab_Main, mast = Tab_Mast;
    ~PairRestore()
    {
        // The save closes the sale (Sal_New 1) right after its commit.
        if (Sal_New == 1) {
            TFPos_Shet::Pair_Back_To_Sale();
            return;
        }
        Tab_Main = main;
        Tab_Mast = mast;
    }
};

void settle(TFPos_Shet* s)
{
    if (Chg_Mode == 1) {
        if (num(s->ED_VIP_UPOINT_AMT->text()) < num(s->ED_VIP_UPOINT_OK->text()) || s->Edit13->text().isEmpty()) {
            Msg_Box(Settle::withEnter(QStringLiteral("(兌換金額)資料異常..")));
            return;
        }
    } else if (!s->Ed_ID->text().isEmpty()) {
        const QString typed = s->Ed_ID->text().trimmed();
        bool digits = !typed.isEmpty();
        for (const QChar c : typed)
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!digits) {
            s->Ed_ID->clear();
            refuseSilently();
        }
        FPOS_Rcv->La_Cash->setText(typed);
        cardAdjust(s);
        s->Ed_ID->clear();
    }
    tenderSync(s);
    if (Vip_OK_YN == QLatin1String("Y")) {
        const PairRestore restore;
        Tab_Main = QStringLiteral("Loc_Main_OK");
        Tab_Mast = QStringLiteral("Loc_Mast_OK");
        FPOS_Rcv->Save_Pub();
    } else {
        FPOS_Rcv->Save_Pub();
    }
}

}  // namespace

void TFPos_Shet::Key_Fun_Tender(int code)
{
    if (!FPOS_Rcv)
        FPOS_Rcv = new TFPOS_Rcv();
    switch (code) {
    case 2002:
    case 2007:
    case 3009: cardTender(this, code); break;
    case 2003:
    case 2004:
    case 2005:
    case 2006: voucherTender(this, code); break;
    case 3005: onAccount(this); break;
    case 3008: pointsCash(this); break;
    case 1003:
    case 1004:
    case 1005:
    case 1006:
    case 1007: quickCash(this, code); break;
    case 1008: showModal(FPOS_Rcv); break;
    case 4010: settle(this); break;
    default: break;
    }
}
