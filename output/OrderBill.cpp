/*
 * Builds the bytes of one receipt as ESC/POS commands mixed with encoded text, from top to cut, in
 * a single pass. The item loop both prints the lines and adds up quantity and amount, and the
 * totals below it use those sums, with the saved header supplying the deductions. Sizes stay in
 * force until changed, so enlarged text has to be followed by a reset to normal.
 */
#include "output/OrderBill.h"

#include "output/InvoiceText.h"

namespace OrderBill {

namespace {

using InvText::enc;
using InvText::right;
using InvText::whole;

const QByteArray LF("\n");
// GS ! n sets the character size: the high half of n widens, the low half heightens, each counted
// from 0. So 0x20 is triple width at normal height, 0x44 five times both ways, and 0x00 normal.
QByteArray gs(char n) { return QByteArray("\x1d\x21", 2) + n; }
QByteArray num(const QString& text) { return QByteArray::number(whole(text)); }

}  // namespace

// Register "3" with sequence "42" and 3 digits gives "C042": the sequence is padded to 00042 and
// its last three digits are kept. A register that is no number or below 1 counts as "A"; one above
// 19 gets no letter.
QByteArray pickupLetterDigits(const QString& mchNo, const QString& seq, int digits)
{
    static const QByteArray letters("ABCDEFGHIJKLMNOPQRS");
    bool ok = false;
    const int reg = mchNo.trimmed().toInt(&ok);
    QByteArray out;
    if (!ok || reg <= 0)
        out = "A";
    else if (reg <= letters.size())
        out = letters.mid(reg - 1, 1);
    const QString s = seq.trimmed().rightJustified(5, QLatin1Char('0'));
    return out + enc(s.right(digits));
}

QByteArray compose(const Input& in)
{
    // The length is given because the command ends in a zero byte, which would otherwise end the
    // string.
    QByteArray b("\x1b\x21\x00", 3);
    b += gs(0x10) + gs(0x00);
    QByteArray datePrefix;
    if (!in.pickupNo.isEmpty()) {
        b += enc(QStringLiteral("取餐號碼:")) + gs(0x20) + enc(in.pickupNo) + LF;
        datePrefix = ">>" + enc(in.salSeq.mid(3, 2)) + "   ";
    } else {
        b += enc(QStringLiteral("                結帳單")) + LF + LF;
        bool ok = false;
        const int digits = in.a31.trimmed().toInt(&ok);
        // Anything but 2 to 5, text that is no number included, falls to the large plain number
        // below.
        if (ok && digits >= 2 && digits <= 5) {
            b += enc(QStringLiteral("取餐號碼:")) + gs(0x20) + pickupLetterDigits(in.mchNo, in.chgSalNo, digits) + LF;
        } else {
            b += enc(QStringLiteral("取餐號碼:")) + gs(0x44) + num(in.chgSalNo) + gs(0x00) +
                 enc(QStringLiteral("     (") + in.takeType + QStringLiteral(") /補")) + LF;
        }
    }
    b += gs(0x00) + LF;
    if (!in.reason.trimmed().isEmpty())
        b += enc(QStringLiteral("改單原因:") + in.reason + QStringLiteral("  ") + in.orgDate + QStringLiteral("  ") +
                 in.orgNo) +
             LF;
    b += datePrefix + enc(QStringLiteral("日期:") + in.date + QStringLiteral("  ") + in.time + QStringLiteral("   店別:") +
                          in.storeName) +
         LF;
    b += enc(QStringLiteral("機號:") + in.mchNo + QStringLiteral("  收銀:") + in.cashierName +
             QStringLiteral("     帳單號碼:") + in.mchNo + in.chgSalNo) +
         LF;
    const QByteArray dashes(41, '-');
    b += dashes + LF + enc(QStringLiteral("品項名稱             數量    單價    金額")) + LF + dashes + LF;
    qint64 qtySum = 0, amtSum = 0;
    bool anyItem = false;
    for (const Line& l : in.lines) {
        b += gs(0x00);
        const qint64 qty = whole(l.salQty);
        // Lines without a positive quantity are neither printed nor added to the sums.
        if (qty <= 0)
            continue;
        anyItem = true;
        const qint64 amt = whole(l.amt);
        const QString name = l.pdcNo.trimmed().startsWith(QLatin1String("XX")) ? QStringLiteral("  >>") + l.name : l.name;
        // The column widths 20, 5, 2, 1, 5, 2 and 6 add up to the 41 of the dashes. Two spaces
        // replace the gift mark on other lines to keep the prices aligned.
        b += InvText::cut(name, 20) + right(qty, 5) +
             (l.salCode.trimmed() == QStringLiteral("贈") ? enc(QStringLiteral("贈")) : QByteArray("  ")) + " " +
             right(whole(l.uPrice), 5) + "  " + right(amt, 6) + LF;
        if (!l.tempNo.trimmed().isEmpty() || !l.taste.trimmed().isEmpty())
            b += "    " + enc(l.tempNo.trimmed() + l.taste.trimmed()) + LF;
        qtySum += qty;
        amtSum += amt;
    }
    // Drops the head built so far, since an empty result tells the caller to send nothing.
    if (!anyItem)
        return {};
    b += gs(0x00) + dashes + LF;
    b += enc(QStringLiteral("數  量 : ")) + QByteArray::number(qtySum) + LF;
    b += enc(QStringLiteral("小  計 : ")) + QByteArray::number(amtSum) + LF;
    const Header& h = in.header;
    if (h.found) {
        const qint64 disTTT = whole(h.disTTT), give = whole(h.give), disCount = whole(h.disCount);
        if (disTTT >= 1)
            b += enc(QStringLiteral("折  讓 : ")) + QByteArray::number(disTTT) + LF;
        if (give > 0)
            b += enc(QStringLiteral("禮  券 : ")) + QByteArray::number(give) + LF;
        // Items of 300 with a 20 reduction and a 50 voucher leave 230. disCount is taken off too
        // but has no line of its own, and the total is printed just when it differs from the
        // subtotal.
        const qint64 net = amtSum - disTTT - give - disCount;
        if (net != amtSum)
            b += enc(QStringLiteral("總金額 : ")) + QByteArray::number(net) + LF;
    }
    b += enc(QStringLiteral("收: ") + h.relRcv.trimmed() + QStringLiteral(" 元   找: ") + h.change.trimmed() +
             QStringLiteral(" 元")) +
         LF;
    if (h.found && !h.cstNo.trimmed().isEmpty() && in.member.found) {
        const Member& m = in.member;
        b += enc(QStringLiteral("會  員 : ") + h.cstNo.trimmed() + QStringLiteral(" >> :") + m.name) + LF;
        b += enc(QStringLiteral("電  話 : ") + m.phone + QLatin1Char(' ') + m.mobile + QLatin1Char(' ') +
                 (m.serviceId.trimmed().isEmpty() ? QString() : QStringLiteral("分機:") + m.serviceId)) +
             LF;
        b += enc(QStringLiteral("住  址 : ") + m.address) + LF;
        b += enc(QStringLiteral("備  註 : ") + m.note) + LF;
    }
    b += LF + LF + gs(0x00) + LF + LF + LF + LF + QByteArray("\x1d\x56\x01", 3) + LF;
    return b;
}

}  // namespace OrderBill
