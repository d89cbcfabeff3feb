/*
 * Settles a sale as one fixed sequence over its text fields: invoice defaults, checks, balancing
 * of the tenders, device payments, then the sale number. The La_ labels are the source of the
 * amounts, and subTot derives received, due and change from them, so it must follow a change of
 * tenders. Payments taken by a device go into HeldPayments, which outlives a settle that stops
 * later; the next one reuses them or is refused. Only a run through to the end sets
 * Outcome::saved.
 */
#include "checkout/SettleSteps.h"

#include "core/Globals.h"
#include "core/StationPasswords.h"

#include <QList>

namespace {

const QString kEnter = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");

// The card terminal's answer globals, in the order HeldPayments keeps them.
std::array<QString*, 14> terminalResults()
{
    // Pointers, so that run can clear the globals, read them and put held values back with the
    // same loop. The positions 2, 3 and 8 named below depend on this order.
    return {&eTrans_Type,   &eHost_ID,     &eReceipt_No,        &eCard_No,         &eCard_Expire_Date,
            &eTrans_Amount, &eTrans_Date,  &eTrans_Time,        &eApproval_No,     &eRebate_Point,
            &eECR_Response_Code, &eECR_Terminal_ID, &eReal_Amount, &eRebate_Amount};
}

// Where the terminal's receipt, card and approval numbers are in HeldPayments::Approval::results.
constexpr size_t kReceiptNo = 2, kCardNo = 3, kApprovalNo = 8;

// n / d to the nearest integer, halves to the even one (d > 0).
qint64 divHalfEven(qint64 n, qint64 d)
{
    // 5 / 2 gives q 2, r 1: a tie with q even, so 2. 7 / 2 gives q 3, r 1: a tie with q odd, so 4.
    // For -5 / 2, C++ truncates to q -2, r -1; the correction makes it -3 and 1, and the tie then
    // goes up to -2.
    qint64 q = n / d;
    qint64 r = n % d;
    if (r < 0) {  // floor division, so that the remainder is in [0, d)
        q -= 1;
        r += d;
    }
    const qint64 twice = 2 * r;
    if (twice > d || (twice == d && (q % 2 != 0)))
        q += 1;
    return q;
}

// The refusal for a payment held from an earlier settle of this sale that this settle does not
// carry exactly (another amount, another card, or no longer paid that way at all): the customer
// has already paid it, so a settle without it would take the money twice. Empty when every held
// payment is carried. The terminal path and the top-up and deduction steps' own conditions are
// those of the steps that would otherwise charge again.
QString heldNotCarried(const SettleFields& f, const HeldPayments& held, bool terminalPath)
{
    using Settle::num;
    using Settle::real;
    // The mode is compared as well as the amount, so an approval taken in mode 2 does not cover
    // the same amount in mode 3. Amounts are compared as numbers, so blanks or leading zeros make
    // no difference.
    if (held.approval.held &&
        !(terminalPath && real(f.ED_Visa) > 0 && held.approval.mode == f.La_Visa_Mode &&
          num(held.approval.amount) == num(f.ED_Visa)))
        return QStringLiteral("ERR51_<%1, 信用卡金額不可變更>...... ").arg(held.approvalTaken());
    if (held.topUp.held && !(f.IC_Use_Amt > 0 && held.topUp.cardNo == f.IC_Card_No &&
                             held.topUp.amount == f.IC_Use_Amt))
        return QStringLiteral("ERR15_<%1, 存值金額不可變更>...... ").arg(held.topUpTaken());
    // The first two conditions repeat those of step 25: if that step would be skipped, the
    // deduction already made would be missing from this settle.
    if (held.deduction.held &&
        !((!f.IC_Card_No.isEmpty() || num(f.IC_Balance) >= 1) && num(f.ED_PDCSHET) != 0 &&
          held.deduction.cardNo == f.IC_Card_No && num(held.deduction.amount) == num(f.ED_PDCSHET)))
        return QStringLiteral("ERR12_<%1, 扣款金額不可變更>...... ").arg(held.deductionTaken());
    return {};
}

}  // namespace

QString HeldPayments::approvalTaken() const
{
    return QStringLiteral("信用卡已刷卡 %1 元").arg(Settle::num(approval.amount));
}

QString HeldPayments::topUpTaken() const { return QStringLiteral("晶片卡已存值 %1 元").arg(topUp.amount); }

QString HeldPayments::deductionTaken() const
{
    return QStringLiteral("晶片卡已扣款 %1 元").arg(Settle::num(deduction.amount));
}

QStringList HeldPayments::taken() const
{
    QStringList out;
    if (approval.held)
        out << approvalTaken();
    if (topUp.held)
        out << topUpTaken();
    if (deduction.held)
        out << deductionTaken();
    return out;
}

QStringList HeldPayments::takenInFull() const
{
    using Settle::lastFour;
    QStringList out;
    // Of a card number only the last four characters go into the text; the receipt and approval
    // numbers are given whole so the payment can be looked up.
    if (approval.held)
        out << QStringLiteral("%1 卡號末四碼 %2 調閱編號 %3 授權碼 %4")
                   .arg(approvalTaken(), lastFour(approval.results[kCardNo]), approval.results[kReceiptNo],
                        approval.results[kApprovalNo]);
    if (topUp.held)
        out << QStringLiteral("%1 卡號末四碼 %2").arg(topUpTaken(), lastFour(topUp.cardNo));
    if (deduction.held)
        out << QStringLiteral("%1 卡號末四碼 %2 扣款後餘額 %3")
                   .arg(deductionTaken(), lastFour(deduction.cardNo), deduction.balanceAfter);
    return out;
}

// Joins the texts into one prefix for a message: "a" and "b" become "<a, b>,". An empty list gives
// an empty text, so it can be put in front unconditionally.
QString HeldPayments::inFront(const QStringList& taken)
{
    return taken.isEmpty() ? QString() : QStringLiteral("<%1>,").arg(taken.join(QStringLiteral(", ")));
}

// Sums the tenders and works out due and change from the labels. Sale 500 with discount 50, cash
// 300 and card 200 gives received 500, due 450, change 50. The change is negative while too little
// is tendered, which step 16 relies on.
void SettleFields::subTot()
{
    using Settle::num;
    const qint64 received = num(La_Cash) + num(La_Visa) + num(La_DisRol) + num(La_Give) + num(La_PdcShet) +
                            num(La_Consumer) + num(La_Cash_Give) + num(La_POINT_CASH) + num(La_N_RECAMT);
    La_Rel_Rcv = QString::number(received);
    // The copy runs from label to edit field only: with a screen, a tender changed in its edit
    // field but not in its label is lost here.
    if (hasScreen) {
        Ed_Rel_Rcv = La_Rel_Rcv;
        Ed_Give = La_Give;
        Ed_Disrol = La_DisRol;
        Ed_Cash_Give = La_Cash_Give;
        ED_PDCSHET = La_PdcShet;
        ED_Visa = La_Visa;
        ED_CASH = La_Cash;
        ED_N_RECAMT = La_N_RECAMT;
        ED_POINT_CASH = La_POINT_CASH;
        ED_Consumer = La_Consumer;
    }
    // ED_THEA_AMT has no label and is not copied above; it raises the amount due only when there
    // is a screen.
    const qint64 due = num(La_Sal_Amt) + (hasScreen ? num(ED_THEA_AMT) : 0) - num(La_DisCount) - num(La_DisTTT);
    La_Rel_Sal = QString::number(due);
    La_Change = QString::number(received - due);
    if (hasScreen) {
        Ed_Change = La_Change;
        Ed_Chg = La_Change;
    }
}

// Switch, kind and kind name change together; a caller that needs the old ones must save all three
// first, as step 26 does.
void SettleFields::invoiceOff()
{
    Edit3 = QStringLiteral("N");
    Ed_Inv3_SW = QStringLiteral("0");
    ED_Inv3_sw_Name = QStringLiteral("不開");
}

void SettleFields::simpleTwoPart()
{
    Ed_Inv3_SW = QStringLiteral("7");
    ED_Inv3_sw_Name = QStringLiteral("簡二聯發票");
}

namespace Settle {

// Reads whole numbers only: "12.5", an empty text and an overflowing one all give 0, while real
// reads "12.5" as 12.5. Ceilings are therefore tested with real, where a fraction cannot pass as
// 0.
qint64 num(const QString& text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

double real(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    return ok ? v : 0;
}

QString withEnter(const QString& text) { return text + kEnter; }

// Filters first, then cuts, then looks for a lone dash. "a-12b3" with minus allowed and cut 3
// gives "-12"; "-5" with cut 1 leaves "-", which dashZero turns into "0". A cut of 0 or less means
// no cut. A dash is kept wherever it stands, not only in front.
QString digitFilter(const QString& answer, bool minusAllowed, int cut, bool dashZero)
{
    QString kept;
    for (const QChar c : answer)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (minusAllowed && c == QLatin1Char('-')))
            kept += c;
    if (kept.isEmpty())
        kept = QStringLiteral("0");
    if (cut > 0)
        kept = kept.left(cut);
    if (dashZero && kept == QLatin1String("-"))
        kept = QStringLiteral("0");
    return kept;
}

// Drops the first two characters and fills up with zeros to 19: "AB1234" gives "1234" and 15
// zeros. The padding is long enough for any answer of at least one character; an empty one gives
// 18 zeros.
QString cardNumberOf(const QString& answer) { return (answer + QString(20, QLatin1Char('0'))).mid(2, 19); }

// Compared as text, not as a number: an empty setting, "0" and "-1" are no port, "1" is one.
bool isPort(const QString& setting) { return QString::compare(setting, QStringLiteral("0")) > 0; }

// Returns whether the card goes through a terminal; if not, both amounts stay as they are.
// Otherwise one of them is cut: card 500 with cash 200 leaves card 300, while card 200 with cash
// 500 leaves the card alone and sets cash to 0.
bool cardAdjust(const QString& visaMode, const QString& port1, const QString& port2, QString* visa, QString* cash)
{
    const bool terminal = (visaMode == QLatin1String("2") && isPort(port1)) ||
                          (visaMode == QLatin1String("3") && isPort(port2));
    if (!terminal)
        return false;
    const qint64 v = num(*visa), c = num(*cash);
    if (v > c)
        *visa = QString::number(v - c);
    else
        *cash = QStringLiteral("0");
    return true;
}

std::optional<qint64> voucherLimit(const QString& a74, const QString& a75, qint64 due)
{
    const qint64 per = num(a74);
    // A step of 0 or less would divide by nothing: no limit applies.
    if (per <= 0)
        return std::nullopt;
    // The integer division counts full steps only: with a step of 100, 20 per step and 350 due,
    // 350 / 100 is 3 and the limit is 60. A due below one step gives a limit of 0, which is not
    // the same as no limit.
    return num(a75) * (due / per);
}

// Splits the allowance in proportion to the amounts, and the last line takes what is left, so the
// shares always add up. 100 over three lines of 100 (total 300) gives 33, 33 and 34. With a total
// of 0 the whole allowance falls on the last line.
QList<qint64> apportionShares(qint64 allowance, qint64 total, const QList<qint64>& amounts)
{
    QList<qint64> shares;
    qint64 left = allowance;
    for (int k = 0; k < amounts.size(); ++k) {
        qint64 share = 0;
        if (total != 0) {
            const qint64 n = allowance * amounts[k];
            // divHalfEven needs a positive divisor, so for a negative total both signs are turned,
            // which leaves the quotient the same.
            share = total > 0 ? divHalfEven(n, total) : divHalfEven(-n, -total);
        }
        shares << (k == amounts.size() - 1 ? left : share);
        left -= share;
    }
    return shares;
}

QString lastFour(const QString& cardNo) { return cardNo.trimmed().right(4); }

// Steps run in order and the first refusal ends the settle. Fields changed by earlier steps are
// not put back, and payments already held stay held. The caller has to look at saved, since an
// early return can also come without any message, as in step 2.
Outcome run(SettleFields& f, HeldPayments& held, SettleServices& svc)
{
    Outcome o;
    // Returns the outcome as it is so far, so a step can end with "return stop(...)" and a
    // cardApproved already set still reaches the caller.
    auto stop = [&](const QString& text) {
        svc.message(withEnter(text));
        return o;
    };
    auto stopBeep = [&](const QString& text, bool log) {
        svc.beep();
        svc.beep();
        svc.message(withEnter(text));
        if (log)
            svc.log(text);
        return o;
    };
    // A payment taken is held for the sale and kept on disk at once, then logged.
    const auto hold = [&](const QString& logLine) {
        svc.keepHeld(held);
        svc.log(logLine);
    };

    // 1. Invoice defaults.
    if (f.Edit3 == QLatin1String("Y") && f.Ed_Inv3_SW == QLatin1String("0"))
        f.simpleTwoPart();
    if (f.La_DisCount.isEmpty())
        f.La_DisCount = QStringLiteral("0");
    if (f.Edit3 != QLatin1String("Y") && f.Edit3 != QLatin1String("U"))
        f.invoiceOff();

    // 2.
    if (f.Line_No == 0 || f.Sal_New == 1)
        return o;

    // 3. No invoice number to print on; a number that could not be read is refused even in
    //    receipt mode, before any payment is taken.
    if (f.Edit3 == QLatin1String("Y") &&
        ((f.Edit10.isEmpty() && f.A10 != QLatin1String("1")) || f.Edit10.trimmed() == QLatin1String("error")))
        return stop(QStringLiteral("<發票異常>.. 不可結帳"));

    // 4-7.
    if (f.PO3 == QLatin1String("N") && real(f.Ed_AccTOT) < 0)
        return stop(QStringLiteral("<金額小於零>.. 不可結帳"));
    if (f.Inst_Sale == 1 && f.Edit13.isEmpty())
        return stop(QStringLiteral("<機關月結>客戶代號-資料異常.. "));
    if (f.Inst_Sale == 1)
        f.invoiceOff();
    // Not final: step 13 can switch the invoice on again when IC2 is "Y" and part of the sale is
    // paid by card or cash.
    if (f.IC3 != QLatin1String("Y") && (!f.IC_Card_No.isEmpty() || num(f.IC_Balance) > 0))
        f.invoiceOff();
    if (f.CR_FLAG == QLatin1String("Y") && f.Edit13.isEmpty())
        return stop(QStringLiteral("ERR2_<貸放>資料異常.. "));
    if (f.CR_FLAG.isEmpty())
        f.CR_FLAG = QStringLiteral("N");

    // 8-9. The cash ceiling holds for a typed amount too, and only a whole amount is taken.
    const QString cashRefused = QStringLiteral("ERR55_現金金額不可異常... ");
    // Tested with real because num would read 9999999.5 as 0 and let it through.
    if (real(f.La_Cash) >= 9999999)
        return stop(cashRefused);
    if (num(f.La_Cash) == 0 && !f.Rcv_Ed_ID.isEmpty()) {
        const QString typed = f.Rcv_Ed_ID.trimmed();
        bool whole = !typed.isEmpty();
        // isDigit also accepts digits of other scripts, so the code is limited to ASCII. A text of
        // blanks only is refused too, as it is empty once trimmed.
        for (const QChar c : typed)
            whole = whole && c.isDigit() && c.unicode() < 128;
        if (!whole || real(typed) >= 9999999)
            return stop(cashRefused);
        f.La_Cash = typed;
        f.ED_CASH = typed;
        // Emptied once taken over, so a later settle does not use the same typed amount again.
        f.Rcv_Ed_ID.clear();
    }

    // 10. Ceilings.
    if (real(f.La_DisCount) >= f.RIS || real(f.La_DisTTT) >= f.RTT || real(f.Ed_DisCount) >= f.RIS ||
        real(f.Ed_DisTTT) >= f.RTT)
        return stop(QStringLiteral("ERR2_<折扣額>/<折讓額>資料異常.. "));
    // Reaching a limit already refuses: a change of 9999 passes, 10000 does not.
    if (real(f.La_Change) >= 10000 || real(f.Ed_Change) >= 10000 || real(f.Ed_AccTOT) >= f.REL)
        return stop(QStringLiteral("ERR3_(金額)資料異常.."));

    // 11. Vouchers never give change.
    {
        // La_Give is reduced first, La_DisRol only when that is not enough. Give 500 for 450 due
        // has an excess of 50 and becomes 450. Give 100 and disRol 400 for 350 due have an excess
        // of 150, more than give, so give becomes 0 and disRol 350. With any cash tendered nothing
        // is cut.
        const qint64 give = num(f.La_Give), disRol = num(f.La_DisRol), due = num(f.La_Rel_Sal);
        if (give + disRol >= due && num(f.La_Cash) == 0) {
            const qint64 excess = give + disRol - due;
            if (excess > give) {
                f.La_DisRol = QString::number(qMax<qint64>(0, disRol + give - excess));
                f.La_Give = QStringLiteral("0");
            } else {
                f.La_Give = QString::number(give - excess);
            }
            f.La_Rel_Rcv = f.La_Rel_Sal;
            if (f.hasScreen) {
                f.Ed_Give = f.La_Give;
                f.Ed_Disrol = f.La_DisRol;
            }
        }
    }

    // 12.
    if (f.IC_Use_Amt != 0 && f.IC_Card_No.isEmpty())
        return stop(QStringLiteral("ERR6_(晶片卡)資料未讀取.."));

    // 13. Stored-value card amount.
    if (num(f.IC_Balance) != 0 || !f.IC_Card_No.isEmpty()) {
        // The card pays what the other tenders and the cash leave open, up to its balance. Without
        // a top-up, 500 due, cash 100 and balance 300: the open 400 is cut to 300, 100 stays
        // unpaid and the settle stops. With cash 200 the card pays 300 and the sale is covered.
        const qint64 cash = num(f.La_Cash), due = num(f.La_Rel_Sal);
        const qint64 others = num(f.La_Visa) + num(f.La_DisRol) + num(f.La_Give) + num(f.La_Consumer) +
                              num(f.La_Cash_Give) + num(f.La_POINT_CASH) + num(f.La_N_RECAMT);
        const qint64 paid = others + cash;
        const qint64 rest = due - others;
        qint64 card = cash < rest ? rest - f.IC_Use_Amt - cash : -f.IC_Use_Amt;
        const qint64 balance = num(f.IC_Balance);
        if (balance + f.IC_Use_Amt < card)
            card = balance + f.IC_Use_Amt;
        f.La_PdcShet = QString::number(card);
        f.ED_PDCSHET = f.La_PdcShet;
        // The amount named is the whole cash needed, not the cash still missing: in the case above
        // 500 - 300 = 200, although 100 has been tendered.
        if (due - paid > card)
            return stop(QStringLiteral("IC卡金額不足-收現金{%1}再結帳.!!!. ").arg(due - card - others));
        if (f.IC2 == QLatin1String("Y") && num(f.La_Visa) + cash > 0) {
            f.Edit3 = QStringLiteral("Y");
            f.simpleTwoPart();
            f.ED_Inv3_Mode = QStringLiteral("1");
        }
        // La_PdcShet has just changed; without a new sum, the steps below would compare against a
        // received amount that lacks the card's share.
        f.subTot();
    }

    // 14. Received equals the non-cash tenders.
    {
        const qint64 nc = num(f.La_Visa) + num(f.La_DisRol) + num(f.La_Give) + num(f.La_PdcShet) +
                          num(f.La_Consumer) + num(f.La_Cash_Give) + num(f.La_POINT_CASH) + num(f.La_N_RECAMT);
        if (num(f.La_Rel_Rcv) == nc && nc > 0) {
            // With vouchers, the rest becomes cash: 500 due and La_Give 300 gives cash 200.
            // Without them a shortfall stays open: card 300 of 500 due leaves a change of -200,
            // and step 16 refuses it.
            if (num(f.La_Give) != 0) {
                f.La_Cash = QString::number(num(f.La_Rel_Sal) - nc);
                f.ED_CASH = f.La_Cash;
            }
            f.La_Rel_Rcv = f.La_Rel_Sal;
        }
    }

    // 15. Exact cash when nothing was tendered.
    if (num(f.La_Rel_Sal) != 0 && num(f.La_Cash) == 0 && num(f.La_Rel_Rcv) == 0 &&
        num(f.La_Rel_Rcv) <= num(f.La_Rel_Sal)) {
        // Settling without any tender counts as exact cash: 250 due becomes cash 250 and change 0.
        // As received is 0 here, the last condition keeps a negative due out.
        f.La_Cash = f.La_Rel_Sal;
        f.La_Rel_Rcv = f.La_Rel_Sal;
        f.ED_CASH = f.La_Cash;
    }

    // 16-17.
    f.subTot();
    // Checked right after subTot, so it judges the tenders as steps 11 to 15 left them.
    if (num(f.La_Change) < 0)
        return stop(QStringLiteral("ERR4_結帳金額不可為小於零... "));
    if (real(f.ED_Price) == 0 && f.Ed_Sal_Code != QStringLiteral("贈"))
        return stopBeep(QStringLiteral("ERR5_<單價>不可為零...... "), false);

    // 18-19.
    svc.display(2, f);
    if (f.Chg_Mode == 1)
        f.invoiceOff();

    // 20-22. Card terminal; an approval held from an earlier settle of this sale is reused. A
    // payment held for this sale that the settle no longer carries stops it before any device
    // is asked again.
    const bool terminalA = f.La_Visa_Mode == QLatin1String("2") && isPort(f.CA1);
    const bool terminalB = f.La_Visa_Mode == QLatin1String("3") && isPort(f.CB1);
    if (const QString refused = heldNotCarried(f, held, terminalA || terminalB); !refused.isEmpty())
        return stop(refused);
    if ((terminalA || terminalB) && real(f.ED_Visa) > 0) {
        const auto results = terminalResults();
        if (held.approval.held) {
            // Puts the held answer back into the globals, since the card number below is read from
            // there and not from held.
            for (size_t i = 0; i < results.size(); ++i)
                *results[i] = held.approval.results[i];
        } else {
            EDC_Com_No = static_cast<int>(num(terminalA ? f.CA1 : f.CB1));
            EDC_Bank_No = static_cast<int>(num(terminalA ? f.CA0 : f.CB0));
            // A window that answers nothing must not pass on an earlier sale's approval.
            for (QString* r : results)
                r->clear();
            const bool shown = svc.terminal(f);
            const QString failed = QStringLiteral("ERR50_<信用卡 異常/結帳失敗>...... ");
            // Only a window that was shown and answered "0000" counts. The globals were cleared
            // before, so no answer leaves an empty code and fails.
            if (!shown || eECR_Response_Code != QLatin1String("0000"))
                return stopBeep(failed, true);
            // Must be complete before hold keeps it on disk. Mode and amount are what
            // heldNotCarried compares at the next settle.
            held.approval.held = true;
            held.approval.mode = f.La_Visa_Mode;
            held.approval.amount = f.ED_Visa;
            for (size_t i = 0; i < results.size(); ++i)
                held.approval.results[i] = *results[i];
            hold(QStringLiteral("信用卡授權 金額 %1 卡號末四碼 %2").arg(num(f.ED_Visa)).arg(lastFour(eCard_No)));
        }
        // Set for a reused approval as well: the settle that finally goes through may not be the
        // one that charged the card.
        o.cardApproved = true;
        f.La_Visa_No = eCard_No;
        f.Shet_Visa_No = eCard_No;
    }

    // 23. Allowance over the sale lines.
    if (real(f.Ed_DisTTT) > 0) {
        QString error;
        // From here on a stop can come after the card was charged. The approval is held by then,
        // so the next settle reuses it.
        if (!svc.apportion(num(f.Ed_DisTTT), num(f.Ed_Sal_Amt), &error))
            return stop(QStringLiteral("折讓分攤失敗: ") + error);
    }

    // 24. Stored-value top-up, once per sale.
    if (f.IC_Use_Amt > 0 && !f.IC_Card_No.isEmpty() && !svc.topUpRunning()) {
        // Already topped up in an earlier settle: the device is not asked again.
        if (held.topUp.held) {
            f.Inst_Sale = 0;
        } else {
            f.Inst_Sale = 0;
            QString con, cardNo;
            if (!svc.topUp(f.IC_Card_No, QString::number(f.IC_Use_Amt), &con, &cardNo))
                return stop(QStringLiteral("ERR13_(晶片卡)不正常讀取.."));
            // Only "NO" together with "OUT" is the device's refusal. The card's share is then set
            // to 0 and summed again, so the fields no longer show a payment by this card.
            if (con.compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0 &&
                cardNo.compare(QLatin1String("OUT"), Qt::CaseInsensitive) == 0) {
                f.ED_PDCSHET = QStringLiteral("0");
                f.La_PdcShet = QStringLiteral("0");
                f.subTot();
                f.Status6.clear();
                return stopBeep(QStringLiteral("ERR14_<IC晶片 Card 異常>...... "), false);
            }
            held.topUp = {true, f.IC_Card_No, f.IC_Use_Amt};
            hold(QStringLiteral("晶片卡存值 金額 %1 卡號末四碼 %2").arg(f.IC_Use_Amt).arg(lastFour(f.IC_Card_No)));
        }
    }

    // 25. Stored-value card deduction, once per sale.
    if ((!f.IC_Card_No.isEmpty() || num(f.IC_Balance) >= 1) && num(f.ED_PDCSHET) != 0) {
        if (held.deduction.held) {
            // The balance comes from the held record, as the card window that would report it is
            // not opened again.
            f.IC_Bal_New = held.deduction.balanceAfter;
        } else {
            if (f.Vip_ICPass_YN == QLatin1String("Y")) {
                bool passed = false;
                // At most three questions, ending at the first match.
                for (int attempt = 0; attempt < 3 && !passed; ++attempt)
                    passed = StationPasswords::equalConstantTime(svc.askPassword(), f.Vip_ICPass);
                if (!passed)
                    return stop(QStringLiteral("<密碼輸入錯誤>"));
            }
            IC_Result.clear();
            // A window that answers nothing then fails on the card number instead of passing.
            IC_Rtn_No.clear();
            IC_Rtn_Amt.clear();
            IC_Rtn_Data.clear();
            IC_Rtn_Text.clear();
            IC_Write_TopUp = 0;
            // The card window gets its request through these globals and answers in the IC_Rtn
            // ones, so both sets must be ready before it opens.
            IC_Req_Mode = QStringLiteral("w");
            IC_Req_No = f.IC_Card_No;
            IC_Req_Amt = f.ED_PDCSHET;
            svc.cardWindow(f);
            f.IC_Bal_New = IC_Rtn_Amt;
            // Tested before the result, so a "NO" is acted on only for the expected card. Only the
            // answer is put in upper case: IC_Card_No must already be so, or the numbers never
            // match.
            if (IC_Rtn_No.toUpper() != f.IC_Card_No)
                return stopBeep(QStringLiteral("ERR10_<IC晶片 (卡號不同) 異常>...... "), true);
            if (IC_Result.toUpper() == QLatin1String("NO")) {
                // Called for its message alone; the settle goes on to forget the card and look the
                // member up again before it returns.
                stopBeep(QStringLiteral("ERR8_<IC晶片 (讀取失敗)(收現)>...... "), true);
                f.ED_PDCSHET = QStringLiteral("0");
                f.La_PdcShet = QStringLiteral("0");
                f.subTot();
                f.IC_Card_No.clear();
                f.IC_Balance.clear();
                f.IC_Bal_New.clear();
                f.Status6.clear();
                svc.getVip(f);
                // Looks at the member as getVip left it, so it must stay after that call.
                if (f.Edit13.isEmpty())
                    stopBeep(QStringLiteral("ERR9_<IC晶片會員資料未設>...... "), true);
                svc.message(withEnter(QStringLiteral("ERR11_<★重新讀取IC晶片資料..再結帳★>...... ")));
                svc.log(QStringLiteral("ERR11_<★重新讀取IC晶片資料..再結帳★>"));
                return o;
            }
            // Kept only now, when number and result have both passed; a failed deduction is never
            // held and can be tried again.
            held.deduction = {true, f.IC_Card_No, f.ED_PDCSHET, f.IC_Bal_New};
            hold(QStringLiteral("晶片卡扣款 金額 %1 卡號末四碼 %2").arg(num(f.ED_PDCSHET)).arg(lastFour(f.IC_Card_No)));
        }
        f.IC_Avail = QString::number(num(f.IC_Bal_New));
        svc.display(6, f);
    }

    // 26-27.
    if (num(f.La_Give) + num(f.La_DisRol) >= num(f.La_Rel_Sal) && num(f.La_Rel_Sal) != 0 &&
        f.PO4 == QLatin1String("N")) {
        // Vouchers that cover the whole due switch the invoice off: La_Give 200 and La_DisRol 100
        // for 300 due. The three values are saved first because invoiceOff overwrites them.
        o.offForDue = true;
        o.switchBefore = f.Edit3;
        o.kindBefore = f.Ed_Inv3_SW;
        o.kindNameBefore = f.ED_Inv3_sw_Name;
        f.invoiceOff();
    }
    f.Inv_Short = 0;

    // The invoice the sale is settled with is known now: a line-by-line one whose lines are not
    // on the paper yet gets them there before the save, so no end goes out without a head and a
    // number of its own. A number that could not be taken stops the settle as at step 3.
    svc.lineInvoiceCatchUp(f);
    // The payments are taken by now, but they are held, so settling again does not charge them
    // twice.
    if (f.Edit3 == QLatin1String("Y") && f.Edit10.trimmed() == QLatin1String("error"))
        return stop(QStringLiteral("<發票異常>.. 不可結帳"));

    // 28. The sale number: a sale reopened for change keeps its own.
    if (f.Chg_Sal_No.isEmpty()) {
        QString seq;
        // Taken after the last check that can refuse, so a stopped settle uses up no number. A
        // failure here returns without a message of its own, with saved still false.
        if (!svc.takeSaleNo(&seq))
            return o;
        f.Edit2 = seq;
    } else {
        f.Edit2 = f.Chg_Sal_No;
    }
    // Reached only when no step has stopped the settle.
    o.saved = true;
    return o;
}

}  // namespace Settle
