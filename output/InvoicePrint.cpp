/*
 * Composes an invoice as a list of print lines collected in out, which take() hands over. A full
 * run goes through invoice(): the head when the print mode asks for it, a page break test and a
 * block for each item to be printed, then the closing part if Inv_End_Mode is above 0. The
 * RollState st carries the page, line count, CO number and tax sums between these steps. An item's
 * text travels through the globals Prn_Part1 to Prn_Part7, which itemBlock fills and pub prints.
 * head() and end() can also be called alone, as for a voided paper, with Inv_End_Mode set before
 * end().
 */
#include "output/InvoicePrint.h"

#include "core/Globals.h"
#include "output/InvoiceText.h"
#include "platform/Text950.h"

using namespace InvText;

namespace {

const QString kY = QStringLiteral("Y");

// pub prints every part that is not empty, so text left from the item before would appear again
// under the next one.
void clearParts()
{
    for (QString* part : {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7})
        part->clear();
}

}  // namespace

// Fills slots 2 to 5 only; itemBlock owns 0, 1 and 6. The return value is what itemBlock adds to
// the page's line count, and it can exceed the slots filled, because two remarks share slot 2.
int Inv_Remarks(const InvLine& r, const QList<InvRule>& rules, const InvParams& p, QByteArray parts[7])
{
    int n = 0;
    if (r.V_code == QLatin1String("#") && p.A28 == kY) {
        // With a standard price of 100 and a unit price of 80 the remark shows 100 and a saving of
        // 20.
        const qint64 std = whole(r.STD_price_Ini);
        parts[2] = enc(QStringLiteral("   >原價:") + QString::number(std) + QStringLiteral("   優惠: ")
                       + QString::number(std - whole(r.U_price)));
        ++n;
    }
    if (whole(r.TTT_Amt_N) != 0 && p.MMS == kY) {
        const QString key = r.MMS.trimmed();
        // The first rule with the item's key wins. Without a match nothing is printed or counted.
        for (const InvRule& rule : rules) {
            if (rule.masterbillid.trimmed() == key) {
                // Takes the place of the promotion remark on the paper; both count as lines.
                parts[2] = enc(QStringLiteral(" 任") + QString::number(whole(rule.A_Qty)) + QStringLiteral(" 優 "))
                           + right(whole(rule.B_Price), 2)
                           + enc(QStringLiteral("  折>") + QString::number(whole(r.TTT_Amt_N)) + QStringLiteral("(")
                                 + QString::number(whole(r.Sub_Amt)) + QStringLiteral(")"));
                ++n;
                break;
            }
        }
    }
    if (whole(r.TTT_Amt) != 0 && p.A40 == kY) {
        parts[3] = enc(QStringLiteral(" 折讓") + QString::number(whole(r.TTT_Amt)));
        ++n;
    }
    if (whole(r.Dis_Amt) != 0 && p.A41 == kY) {
        parts[4] = enc(QStringLiteral(" 折扣") + QString::number(whole(r.Dis_Amt)) + QStringLiteral("( ")
                       + QString::number(whole(r.Dis_Per)) + QStringLiteral(" %)"));
        ++n;
    }
    if (whole(r.Rdd_Price) != 0) {
        parts[5] = enc(QStringLiteral(" 印花") + QString::number(whole(r.Rdd_Price)));
        ++n;
    }
    return n;
}

// An empty content still sends the prefix and line end, which is how blank lines are made.
void InvoiceComposer::line(const QByteArray& content) { out << PrintQueue::Line{p.init + content, p.lf}; }

// A printer command on a line of its own: no line prefix, the line end behind it.
void InvoiceComposer::command(const QByteArray& bytes) { out << PrintQueue::Line{bytes, p.lf}; }

QByteArray InvoiceComposer::amount8(qint64 v) const { return right(v, 8); }

// pages gets one entry per sale line, in the same order, with 0 for a line skipped because its
// Prn_Code is Y. Inv_End_Mode is back at 0 afterwards, so the caller sets it anew for each invoice
// that is to be closed.
QList<PrintQueue::Line> InvoiceComposer::invoice()
{
    clearParts();
    if (p.prnMode == 0)
        head();
    st.headOpen = true;
    pages.clear();
    for (const InvLine& l : s.lines) {
        if (l.Prn_Code == kY) {
            pages << 0;
            continue;
        }
        // Tested before the item, so a full page is closed only when another item follows; after
        // the last item the closing part stays on the same page. The page is noted after the
        // block, when any break has already raised it.
        pageBreak(p.prnMode == 1 ? &s.nextInvNo : nullptr);
        itemBlock(l);
        pages << st.page;
    }
    if (Inv_End_Mode > 0)
        end();
    Inv_End_Mode = 0;
    return take();
}

// Raises the page number first, so whatever prints it afterwards shows the page now open.
void InvoiceComposer::head()
{
    ++st.page;
    if (p.cmdSet != QLatin1String("1"))
        command(QByteArray("\x1b\x41", 2));
    if (p.SGY == kY) {
        for (const QString& t : p.titles)
            if (!t.isEmpty())
                line(enc(t));
    }
    if (!p.A43.isEmpty())
        line(enc(p.A43));
    // One line either way, so the head keeps its height with or without the joint number.
    if (p.N91 == kY)
        line(enc(QStringLiteral("  **聯合單號:") + s.pubSalNo + QStringLiteral("**")));
    else
        line({});
    // A56 places the buyer's number: "1" here in the head, "2" in the closing part written by
    // end().
    if (!s.buyerNo.isEmpty() && p.A56 == QLatin1String("1"))
        line(enc(QStringLiteral("統一編號:")) + cut(s.buyerNo, 10));
}

// Printed at the foot of a page, by pageBreak and by end(). It shows st.page, so it must run
// before head() raises the number for the next page.
void InvoiceComposer::headEnd()
{
    line(enc(s.date + QStringLiteral(" ") + s.salNo + QStringLiteral("  ") + s.time));
    line(enc(QStringLiteral("機:") + s.mchNo + QStringLiteral(" 收銀:")) + cut(s.cashier, 5)
         + enc(QStringLiteral(" 頁:") + twoDigits(st.page)));
    if (!p.A44.isEmpty())
        line(enc(p.A44));
}

// Breaks only on roll invoices whose count has reached pageLines. An item is never split: with a
// limit of 20, a three-line item starting at 19 brings the count to 22, and the break comes before
// the next item. The tax and health sums are not reset, so the closing part covers all pages.
bool InvoiceComposer::pageBreak(const QString* newPageNo)
{
    if (!(st.lineCount >= p.pageLines && s.invSwitch == kY && p.invKind == 0))
        return false;
    // The old page is closed under its own number; st.coName may change only after this line.
    line(enc(QStringLiteral("CO:") + st.coName));
    headEnd();
    line(enc(QStringLiteral("       接續頁....")));
    command(p.page);
    if (newPageNo)
        st.coName = *newPageNo;
    head();
    st.lineCount = 0;
    Inv_Prn_Busy = 1;
    // The number taken ahead for this page is in use now; the next full page takes its own.
    st.nextTaken = false;
    return true;
}

void InvoiceComposer::itemBlock(const InvLine& r)
{
    clearParts();
    QByteArray parts[7];
    // Setting a part and counting its line go together, so the page break test sees the real
    // height of the block.
    auto add = [this, &parts](int i, const QByteArray& b) {
        parts[i] = b;
        ++st.lineCount;
    };
    const qint64 qty = whole(r.Sal_Qty);
    // A58 changes only the printed amount. The taxed and untaxed sums below use Amt in both cases.
    const qint64 amount = p.A58 == kY ? whole(r.Sub_Amt) : whole(r.Amt);
    const QByteArray mark = taxMark(r.Tax_Kind);
    const bool gift = r.Sal_Code.trimmed() == QStringLiteral("贈");
    QByteArray price = right(whole(r.U_price), 6);
    // A discount shows in one place: in the price when the remark is switched off, otherwise as
    // the remark in slot 4.
    if (whole(r.Dis_Amt) != 0 && p.A41 != kY)
        price = DIS_Change(whole(r.U_price), 6, r.Dis_Per, p.A24 == QLatin1String("1"));
    // The widths add up to 4 + 3 + 3 + 6 + 7 = 23, which leaves the tax mark to end the line.
    const QByteArray qtyPart = cut(r.PRN_SEND, 4) + right(qty, 3) + " X " + price + right(amount, 7);
    const QByteArray amount7 = right(amount, 7);
    switch (p.lineMode) {
    case 1:
        if (qty > 1) {
            add(0, cut(r.Inv_Name, 24));
            add(1, qtyPart + mark);
        } else {
            add(0, cut(r.Inv_Name, 16) + amount7 + mark);
        }
        break;
    // A gift shows 贈 where the amount would stand. Both forms fill the amount's 7 columns:
    // bracket, 3 digits, bracket and a two-byte character, or 5 blanks and that character.
    case 2: {
        const QString code = r.V_code + r.bar_code;
        if (gift && qty > 1)
            add(0, cut(code, 16) + "(" + right(qty, 3) + enc(QStringLiteral(")贈")));
        else if (gift)
            add(0, cut(code, 16) + enc(QStringLiteral("     贈")));
        else if (qty > 1) {
            add(0, cut(code, 24));
            add(1, qtyPart);
        } else {
            add(0, cut(code, 16) + amount7);
        }
        break;
    }
    default:
        add(0, cut(r.bar_code, 13) + " " + cut(r.Inv_Name, 10));
        if (qty > 1)
            add(1, qtyPart + mark);
        else
            add(1, cut(r.PRN_SEND, 4) + QByteArray(12, ' ') + amount7 + mark);
        break;
    }

    // Any tax kind other than 應稅 counts as untaxed.
    if (r.Tax_Kind.trimmed() == QStringLiteral("應稅"))
        st.taxed += whole(r.Amt);
    else
        st.free += whole(r.Amt);

    st.lineCount += Inv_Remarks(r, s.rules, p, parts);
    if (whole(r.FREE_TAX) != 0) {
        // For 2 sold, a charge of 20 and a V_Sal_Qty of 10 this is 400. The sum in st.health is
        // printed by end().
        const qint64 hea = qty * whole(r.FREE_TAX) * whole(r.V_Sal_Qty);
        st.health += hea;
        add(6, enc(QStringLiteral("(內含健康捐") + QString::number(hea) + QStringLiteral(")")));
    }
    QString* globals[7] = {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7};
    for (int i = 0; i < 7; ++i)
        *globals[i] = Text950::decode(parts[i]);
    // Set after the page break test, so a page closed before the next item carries the number of
    // the last item on it.
    st.coName = r.Co_Name;
    pub();
}

// The label takes 16 columns either way, 6 + 10 with the name, so the amount stays in line. The
// amount joins the same tax sums as the items, and its line counts toward the page, but no break
// is tested here.
void InvoiceComposer::difference(const InvLine& r, qint64 amount, bool named)
{
    const QString label = QStringLiteral("  差額");
    line((named ? cut(label, 6) + cut(r.Inv_Name, 10) : cut(label, 16)) + right(amount, 7) + taxMark(r.Tax_Kind));
    ++st.lineCount;
    if (r.Tax_Kind.trimmed() == QStringLiteral("應稅"))
        st.taxed += amount;
    else
        st.free += amount;
}

void InvoiceComposer::pub()
{
    const QString* globals[7] = {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7};
    for (const QString* g : globals)
        if (!g->isEmpty())
            line(Text950::encode(*g));
}

// Four blanks stand in when there is no name, the width of two Chinese characters, so the card
// line keeps its columns.
QString InvoiceComposer::acquirerLabel() const
{
    const int mode = int(whole(s.tenders.cardMode));
    QString code;
    if (mode == 2)
        code = p.CA0;
    else if (mode == 3)
        code = p.CB0;
    else
        return QStringLiteral("    ");
    switch (whole(code)) {
    case 1: return QStringLiteral("台新");
    case 2: return QStringLiteral("聯合");
    case 3: return QStringLiteral("中國");
    default: return QStringLiteral("    ");
    }
}

// Inv_End_Mode 2 writes a short voided ending, other values the full totals. The mode is read but
// not reset here; that is left to the caller.
void InvoiceComposer::end()
{
    const InvTenders& t = s.tenders;
    const QString pageNote = st.page > 1 ? QStringLiteral(" 共:") + twoDigits(st.page) + QStringLiteral(" 頁") : QString();
    const bool roll = s.invSwitch == kY && p.invKind == 0;
    if (Inv_End_Mode == 2) {
        if (roll) {
            // A voided paper shows s.nextInvNo, not st.coName, so the caller must put the number
            // to be voided there, as voidedPaperOf does.
            line(enc(QStringLiteral("CO:") + s.nextInvNo + pageNote));
            line("\x12" + enc(QStringLiteral("*(中段交易)作廢發票*")) + "\x14");
        } else {
            line("\x12" + enc(QStringLiteral("*(中段交易)作廢*")) + "\x14");
        }
    } else {
        const QByteArray dashes(24, '-');
        const QByteArray b5(5, ' '), b7(7, ' ');
        const qint64 sale = whole(s.saleAmt);
        const qint64 gift = whole(t.gift), coupon = whole(t.coupon), sv = whole(t.storedValue);
        line(dashes);
        line(b5 + enc(QStringLiteral("銷貨合計:")) + amount8(sale));
        qint64 running = sale;
        if (gift != 0 || coupon != 0 || sv != 0) {
            if (coupon > 0)
                line(b7 + enc(p.A35 + QStringLiteral(":")) + amount8(coupon));
            if (gift > 0)
                line(b7 + enc(p.A38 + QStringLiteral(":")) + amount8(gift));
            if (sv > 0)
                line(b7 + enc(p.icLabel) + amount8(sv));
            line(dashes);
            // The stored value is listed above but does not lower the subtotal: a sale of 500 with
            // gift 100, coupon 50 and stored value 200 gives 350.
            running = sale - gift - coupon - sv + (sv != 0 ? sv : 0);
            line(b5 + enc(QStringLiteral("  小  計:")) + amount8(running));
        }
        const qint64 disc = whole(t.discount), allow = whole(t.allowance);
        if (disc > 0)
            line(b7 + enc(QStringLiteral("折扣額:")) + amount8(disc));
        if (allow > 0)
            line(b7 + enc(QStringLiteral("折讓額:")) + amount8(allow));
        // Works from the subtotal, or from the sale itself when no block above changed it: 350
        // with discount 30 and allowance 20 gives 300.
        if (disc > 0 || allow > 0)
            line(b5 + enc(QStringLiteral("折後金額:")) + amount8(running - disc - allow));
        if (whole(s.theaAmt) > 0) {
            line(QByteArray(6, ' ') + enc(QStringLiteral("健康捐:")) + amount8(whole(s.theaAmt)));
            line(QByteArray(6, ' ') + enc(QStringLiteral("應收額:")) + amount8(whole(s.accTot)));
            line({});
        }
        if (st.health > 0)
            line(enc(QStringLiteral("     含健康捐:")) + amount8(st.health));
        if (whole(t.cash) > 0)
            line(b7 + enc(QStringLiteral("現  金:")) + amount8(whole(t.cash)));
        if (whole(t.cashGift) > 0)
            line(b5 + enc(QStringLiteral("現金禮券:")) + amount8(whole(t.cashGift)));
        if (whole(t.card) > 0)
            line(QByteArray(3, ' ') + enc(acquirerLabel() + QStringLiteral("信用卡:")) + amount8(whole(t.card)));
        if (whole(t.onAccount) > 0)
            line(b7 + enc(QStringLiteral("賒帳額:")) + amount8(whole(t.onAccount)));
        if (whole(t.consumer) > 0)
            line(b7 + enc(p.A81 + QStringLiteral(":")) + amount8(whole(t.consumer)));
        // Printed even at 0, unlike the tenders above.
        line(b7 + enc(QStringLiteral("找  零:")) + amount8(whole(t.change)));
        if (p.A59 == kY)
            line(enc(QStringLiteral("應稅:")) + right(st.taxed, 6) + enc(QStringLiteral("  未稅:"))
                 + right(st.free, 5));
        if (roll)
            line(enc(QStringLiteral("CO:") + st.coName + pageNote));
        // Only the last four characters of the card number reach the paper.
        if (!s.visaNo.isEmpty())
            line(enc(acquirerLabel() + QStringLiteral("信用卡:") + s.visaNo.right(4)));
        headEnd();
        if (!s.buyerNo.isEmpty() && p.A56 == QLatin1String("2"))
            line(enc(QStringLiteral("統一編號:")) + cut(s.buyerNo, 10));
        if (!s.memberCode.isEmpty())
            line(enc(QStringLiteral("  購物卡:") + s.memberCode));
        if (p.PO1 == kY && p.icBalPrn == 1)
            line(enc(QStringLiteral("IC餘額:") + QString::number(whole(s.icBalNew))));
    }
    // Runs for voided papers too. A kind other than 0 or 1 gets no closing command.
    if (p.invKind == 0) {
        command(p.page);
    } else if (p.invKind == 1) {
        command(p.feed);
        command(p.feed);
        command(p.cut);
    }
    // finishAtStart looks at headOpen to find a paper still to be voided, so it is cleared only
    // once the whole ending is composed. The page number and sums stay in st.
    st.headOpen = false;
    Inv_Prn_Busy = 0;
}
