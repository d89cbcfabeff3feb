#pragma once
// The settle of the open sale up to the sale number, as plain steps over one snapshot of the
// fields it reads and writes (the checkout's tender labels, the sale screen's fields, the
// globals of the open sale and the station values). The checkout window takes the snapshot,
// runs the steps and puts the snapshot back, also after a stop: what an earlier step changed
// keeps its new value. Windows, devices and the database are reached through SettleServices.
#include <QString>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>

struct SettleFields {
    // Checkout window: tenders and totals, its own entry field.
    QString La_Cash, La_Visa, La_Visa_Mode, La_Visa_No, La_DisRol, La_Give, La_PdcShet, La_Consumer, La_Cash_Give,
        La_POINT_CASH, La_N_RECAMT, La_Sal_Amt, La_DisCount, La_DisTTT, La_Rel_Sal, La_Rel_Rcv, La_Change, Rcv_Ed_ID;
    // Sale screen.
    QString Edit2, Edit3, Ed_Inv3_SW, ED_Inv3_sw_Name, ED_Inv3_Mode, Edit10, Edit13, CR_FLAG, Ed_AccTOT,
        Ed_DisCount, Ed_DisTTT, Ed_Change, Ed_Chg, Ed_Sal_Amt, ED_Visa, ED_PDCSHET, ED_Price, Ed_Sal_Code, ED_CASH,
        Ed_Give, Ed_Disrol, Ed_Cash_Give, ED_N_RECAMT, ED_POINT_CASH, ED_Consumer, Ed_Rel_Rcv, ED_THEA_AMT;
    QString Shet_Visa_No;  // the sale screen's own card-number label La_Visa_No
    QString Status6;       // status bar panel 6 (card state)
    bool hasScreen = true; // false: the checkout runs without a sale screen (no mirrors)
    // Globals of the open sale.
    int Line_No = 0, Sal_New = 1, Inst_Sale = 0, Chg_Mode = 0, Inv_Short = 0;
    QString Chg_Sal_No, IC_Card_No, IC_Balance, IC_Bal_New, IC_Avail;
    qint64 IC_Use_Amt = 0;
    QString Vip_ICPass_YN, Vip_ICPass;  // the member's card password demand and password
    // Station values.
    QString A10, PO3, PO4, IC2, IC3, CA0, CA1, CB0, CB1;
    qint64 REL = 200000, RIS = 10000, RTT = 10000;

    // Received, due and change with the mirrors on the sale screen (the checkout's Sub_Tot).
    void subTot();
    // Invoice off ("N", kind "0" "不開") and simple two-part (kind "7" "簡二聯發票").
    void invoiceOff();
    void simpleTwoPart();
};

// Payments made for the open sale that must not be made twice: a settle that stops after them,
// or a save that fails, leaves them held, and the next settle reuses them; a settle that does
// not carry each of them exactly is refused. Dropped when the sale is saved, voided or cleared.
// Kept on disk while held (SettleServices::keepHeld), so a stop of the station does not lose them.
struct HeldPayments {
    struct Approval {
        bool held = false;
        QString mode, amount;       // card mode and ED_Visa at the approval
        std::array<QString, 14> results;  // eTrans_Type .. eRebate_Amount at the approval
    } approval;
    struct TopUp {
        bool held = false;
        QString cardNo;
        qint64 amount = 0;
    } topUp;
    struct Deduction {
        bool held = false;
        QString cardNo, amount, balanceAfter;
    } deduction;
    bool any() const { return approval.held || topUp.held || deduction.held; }
    // Each payment with its amount, as the station names it ("信用卡已刷卡 100 元", "晶片卡已存值
    // 500 元", "晶片卡已扣款 100 元"), and the held ones in that order.
    QString approvalTaken() const;
    QString topUpTaken() const;
    QString deductionTaken() const;
    QStringList taken() const;
    // Each held payment as taken() names it, with what identifies it where it was made (the
    // card's last four, the terminal's receipt and approval numbers, the balance left), for the
    // log of a payment that goes with no sale and must be reversed by hand.
    QStringList takenInFull() const;
    // "<taken, ...>," in front of a question or a refusal; empty when nothing is named.
    static QString inFront(const QStringList& taken);
};

// The card window's request and answer and the card terminal's answer are the globals of
// core/Globals.h (IC_Req_*, IC_Result, IC_Rtn_*, eECR_Response_Code ...), which the steps use
// directly.

// What the settle needs of windows, devices, files and the database.
class SettleServices {
public:
    virtual ~SettleServices() = default;
    virtual void message(const QString& text) = 0;  // Msg_Box
    virtual void log(const QString& text) = 0;      // Log_Err; a log that cannot be written is told
    virtual void beep() = 0;
    // Keeps the payments held for the open sale where a stop of the station cannot lose them;
    // called as soon as one is held, before anything else is asked.
    virtual void keepHeld(const HeldPayments& held) = 0;
    virtual void display(int mode, const SettleFields& f) = 0;  // customer display
    // Shows the card-terminal window for the amount in f.ED_Visa (EDC_Com_No / EDC_Bank_No set);
    // the answer is in the card-terminal result globals. false: no terminal window is built.
    virtual bool terminal(const SettleFields& f) = 0;
    // Spreads the allowance over the sale lines of the open sale (TTT_Share). false + *error.
    virtual bool apportion(qint64 allowance, qint64 total, QString* error) = 0;
    virtual bool topUpRunning() = 0;
    // Deletes END.TXT and UseCard.ini, starts the top-up companion with its three arguments
    // and waits for it; then reads UseCard.ini: false when it is missing, else *con / *cardNo.
    virtual bool topUp(const QString& cardNo, const QString& amount, QString* con, QString* cardNoOut) = 0;
    virtual QString askPassword() = 0;  // the card password dialog (masked)
    // Shows the stored-value card window with the request globals; it answers in the IC_ globals.
    virtual void cardWindow(const SettleFields& f) = 0;
    virtual void getVip(SettleFields& f) = 0;  // reloads the member into Edit13 and its fields
    // Puts the open sale onto the line-by-line paper when the invoice it is settled with (f's
    // switch and kind) prints line by line and its lines are not on a head of their own yet:
    // the head and its number, then each line but the newest. f.Edit10 takes the number.
    virtual void lineInvoiceCatchUp(SettleFields& f) = 0;
    // The next day sequence (mode 1); false + message shown when none can be taken.
    virtual bool takeSaleNo(QString* seq) = 0;
};

namespace Settle {
// A whole amount of a field: the text as an integer, 0 for anything that is not one.
qint64 num(const QString& text);
// A field compared as a number of any kind (a decimal text counts), 0 when not a number.
double real(const QString& text);
// The operator text of a settle message: the text, two carriage returns and the Enter line.
QString withEnter(const QString& text);

// The digit filter of the tender codes: keeps "0"-"9" (and "-" when minusAllowed); an empty
// result is "0"; cut to cut characters when cut > 0; "-" alone becomes "0" when dashZero.
QString digitFilter(const QString& answer, bool minusAllowed, int cut, bool dashZero);
// The card number of a typed or swiped answer: characters 3 to 21 of answer + twenty zeros.
QString cardNumberOf(const QString& answer);
// The card adjustment after the cash was set: for a terminal card path (mode "2" with port1,
// mode "3" with port2, each greater than "0" as text) a card amount above the cash becomes card
// minus cash, otherwise the cash becomes 0. Returns whether the terminal path applied.
bool cardAdjust(const QString& visaMode, const QString& port1, const QString& port2, QString* visa, QString* cash);
// A terminal port setting counts when it is greater than "0" as text.
bool isPort(const QString& setting);
// The gift-voucher limit: A75 x Int(due / A74); A74 of 0 or less means no limit.
std::optional<qint64> voucherLimit(const QString& a74, const QString& a75, qint64 due);
// Shares of an allowance over sale-line amounts: allowance x amt / total, halves to the even
// integer; the last line takes what is left so the shares add up to the allowance.
QList<qint64> apportionShares(qint64 allowance, qint64 total, const QList<qint64>& amounts);
// Last four characters of a card number, for the log.
QString lastFour(const QString& cardNo);

struct Outcome {
    bool saved = false;         // the steps ran through the sale number
    bool cardApproved = false;  // the card terminal approved a payment (or a held approval reused)
    // The vouchers covered what is due (a due an allowance took to zero or below): the invoice
    // was switched off for this settle's due. Its switch, kind and kind's name as they were.
    bool offForDue = false;
    QString switchBefore, kindBefore, kindNameBefore;
};
// Steps 1 to 28 in order. A stop shows its message and returns saved false.
Outcome run(SettleFields& f, HeldPayments& held, SettleServices& svc);
}  // namespace Settle
