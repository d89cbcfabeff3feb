/*
 * Composes a saved sale into the bytes of a paged form. The constructor walks the lines once to
 * fix each line's page and the page total, which the heads print; invoice() then appends heads,
 * items, page fillers and the totals to one buffer and hands it over. The sale and the parameters
 * are const, so the walk stays true for the composition. The line count, page number, invoice
 * number and tender texts are globals shared with other forms, so a trial run must save and
 * restore them.
 */
#include "output/InvoiceLQ.h"

#include "core/Globals.h"
#include "output/InvoicePrint3.h"
#include "output/InvoiceText.h"
#include "platform/Text950.h"

using namespace InvText;

namespace {

const QString kY = QStringLiteral("Y");

QByteArray heading(int lineMode)
{
    switch (lineMode) {
    case 1: return enc(QStringLiteral("品名--------------數量--單價--小計---註--"));
    case 2: return enc(QStringLiteral("品號--------------數量--單價--小計---註--"));
    // Any other mode is the two-line layout, as in the constructor and in invoice().
    default: return enc(QStringLiteral("品號/品名---------數量--單價--小計---註--"));
    }
}

QString num(qint64 v) { return QString::number(v); }

}  // namespace

DotMatrixComposer::DotMatrixComposer(InvSale sale, InvParams params) : s(std::move(sale)), p(std::move(params))
{
    // The walk of the job: two lines per item in layout 0, else one; a page is full at the
    // page length. Every line of the sale is on the job: a line printed on a line-by-line roll
    // paper was on a paper that ended voided when the kind turned to this form.
    const int perItem = p.lineMode == 1 || p.lineMode == 2 ? 1 : 2;
    // These breaks must fall exactly where invoice() makes its own, since callers take one invoice
    // number per page from them. With pageLines 12 and two lines per item, six items bring count
    // to 12 and the seventh opens page 2. With the invoice switch off everything stays on page 1;
    // an empty sale has a total of 1 but no line pages.
    int count = 0, page = 1;
    for (qsizetype i = 0; i < s.lines.size(); ++i) {
        if (count >= p.pageLines && s.invSwitch == kY) {
            ++page;
            count = 0;
        }
        count += perItem;
        pages << page;
    }
    total = page;
}

void DotMatrixComposer::line(const QByteArray& content, bool init)
{
    // Without init only the content and p.lf go out.
    if (init)
        out += p.init;
    out += content + p.lf;
}

QByteArray DotMatrixComposer::invoice()
{
    Prn_Line_Count = 0;
    LQ_Page_Total = total;
    for (QString* part : {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7})
        part->clear();
    // Each head prints the number of its own page: the Co_Name of the page's first line.
    if (!s.lines.isEmpty() && pages.value(0) > 0)
        Line_Co_Name = s.lines.first().Co_Name;
    head();
    headDone = true;
    for (int i = 0; i < s.lines.size(); ++i) {
        const InvLine& r = s.lines.at(i);
        if (pages.at(i) == 0)
            break;
        // Tested before an item, so a page is closed only when another item follows. Line_Co_Name
        // must change after the filler and before head(), which prints it.
        if (Prn_Line_Count >= p.pageLines && s.invSwitch == kY) {
            line(QByteArray(41, '-'));
            line(enc(QStringLiteral("  (接續頁......)")));
            filler();
            Line_Co_Name = r.Co_Name;
            head();
            Prn_Line_Count = 0;
            Inv_Prn_Busy = 1;
        }
        // Built once for the three layouts, which differ only in what stands before it.
        const QByteArray tail = right(whole(r.Sal_Qty), 4) + right(whole(r.U_price), 6) + right(whole(r.Amt), 6)
                                + taxMark(r.Tax_Kind)
                                + (r.POINT_YN == QLatin1String("N") ? enc(QStringLiteral("◎")) : QByteArray())
                                + (r.Sal_Code.trimmed() == QStringLiteral("退") ? enc(QStringLiteral("退")) : QByteArray())
                                + remarks(r);
        switch (p.lineMode) {
        case 1:
            line(cut(r.Pdc_Name, 19) + tail);
            ++Prn_Line_Count;
            break;
        case 2:
            line(cut(r.V_code + r.bar_code, 19) + tail);
            ++Prn_Line_Count;
            break;
        default:
            line(cut(r.V_code + r.bar_code, 18) + tail);
            line(cut(QStringLiteral("  ") + r.Pdc_Name, 36));
            Prn_Line_Count += 2;
            break;
        }
    }
    // The caller chooses the end block through Inv_End_Mode; at 0 the job stops after the items
    // and headOpen() stays true.
    if (Inv_End_Mode > 0)
        end();
    // Leaves the buffer empty, so a further call does not repeat this job.
    return std::exchange(out, {});
}

QByteArray DotMatrixComposer::remarks(const InvLine& r) const
{
    // Amounts whose whole value is 0 leave no remark. A Dis_Amt of 10 with a Dis_Per of 5 gives "
    // 扣10( 5 %)".
    QString t;
    if (whole(r.TTT_Amt_N) != 0)
        t += QStringLiteral(" 折>") + num(whole(r.TTT_Amt_N));
    if (whole(r.TTT_Amt) != 0)
        t += QStringLiteral(" 讓") + num(whole(r.TTT_Amt));
    if (whole(r.Dis_Amt) != 0)
        t += QStringLiteral(" 扣") + num(whole(r.Dis_Amt)) + QStringLiteral("( ") + num(whole(r.Dis_Per))
             + QStringLiteral(" %)");
    if (whole(r.Rdd_Price) != 0)
        t += QStringLiteral(" 印") + num(whole(r.Rdd_Price));
    return enc(t);
}

void DotMatrixComposer::head()
{
    // Counts on from the value Inv_Page has on entry; invoice() does not reset it.
    ++Inv_Page;
    out += p.init + p.lf + p.lf;
    const QByteArray pageNo = enc(QStringLiteral("    頁") + twoDigits(Inv_Page) + QStringLiteral("/") + twoDigits(total));
    if (p.SGY != kY) {
        line(QByteArray(30, ' ') + pageNo);
    } else {
        if (!p.titles[0].isEmpty())
            line(cut(p.titles[0], 30) + pageNo);
        for (int i = 1; i < 5; ++i)
            if (!p.titles[i].isEmpty())
                line(enc(p.titles[i]));
    }
    line(enc(p.labels[0] + s.date + QStringLiteral("  ") + s.time + QStringLiteral(" 機:") + s.mchNo
             + QStringLiteral("-") + s.salNo + QStringLiteral("(") + s.cashier + QStringLiteral(")")));
    // Without a positive accTot the number and check code are blanks of 10 and 2, so that the
    // captions after them keep their place.
    QString number = QString(10, ' '), code = QString(2, ' ');
    if (whole(s.accTot) > 0) {
        number = Line_Co_Name;
        code = checkCode(Line_Co_Name);
    }
    line(enc(QStringLiteral("發票號碼:") + number + QStringLiteral(" 檢碼") + code + QStringLiteral(" 統編:"))
         + cut(s.buyerNo, 10));
    line(enc(p.labels[1]) + QByteArray(14, ' ') + enc(QStringLiteral("地址:")));
    QString member = s.memberCode;
    if (whole(s.memberDisc) != 0)
        member += QStringLiteral("(") + s.memberDisc + QStringLiteral("折)");
    line(cut(member, 14), false);
    line(heading(p.lineMode));
}

void DotMatrixComposer::filler()
{
    // Keeps pages equally long: 12 item lines, the two lines invoice() wrote before this call and
    // the six below make 20, the same as the 12 and 8 of end(). The stars thus fall on the rows
    // where end() prints net, tax, amount and capitals.
    while (Prn_Line_Count < 12) {
        line({});
        ++Prn_Line_Count;
    }
    const QByteArray stars8 = QByteArray(32, ' ') + "********";
    line({}, false);
    line(stars8, false);
    line({}, false);
    line(stars8, false);
    line(stars8, false);
    line(QByteArray(11, ' ') + QByteArray(21, '*'), false);
    out += p.page;
}

void DotMatrixComposer::end()
{
    const InvTenders& t = s.tenders;
    while (Prn_Line_Count < 12) {
        line({});
        ++Prn_Line_Count;
    }
    Prn_End1.clear();
    Prn_End2.clear();
    Prn_End3.clear();
    // Cash, card and consumer vouchers are not taken off. A sale of 500 with a discount of 50 and
    // a coupon of 100 leaves 350, and net, tax and capitals all come from that figure.
    const qint64 amount = whole(s.saleAmt) - whole(t.discount) - whole(t.allowance) - whole(t.gift) - whole(t.coupon)
                          - whole(t.pointCash) - whole(t.cashGift) - whole(t.storedValue);
    const struct {
        const char* caption;
        const QString& amount;
    } tenders[] = {
        {"  現金:", t.cash},     {"點現金:", t.pointCash}, {"折扣額:", t.discount}, {"折讓額:", t.allowance},
        {"現禮券:", t.cashGift}, {"信用卡:", t.card},      {"折價券:", t.coupon},   {"禮  券:", t.gift},
        {"提貨單:", t.storedValue}, {"消費券:", t.consumer},
    };
    // Only tenders above 0 are passed on, in table order. right() gives encoded bytes, so they are
    // decoded to join the caption as text.
    for (const auto& tender : tenders)
        if (whole(tender.amount) > 0)
            Inv_Prin_chg(QString::fromUtf8(tender.caption) + Text950::decode(right(whole(tender.amount), 8)));
    const QByteArray change = enc(QStringLiteral("  找零:")) + right(whole(t.change), 8);
    const NetTax nt = netTax(amount);
    QString card;
    // Four characters from the seventh before the end: of 16, the 10th to 13th, leaving the last
    // three out. The qMax starts a shorter number at its first character.
    if (!s.visaNo.isEmpty())
        card = p.labels[2] + s.visaNo.mid(qMax(0, int(s.visaNo.size()) - 7), 4);
    QString points;
    if (whole(s.accTot) > 0 && !s.memberCode.isEmpty()) {
        // The balance before this sale, less the points paid with: 120 points, 10 of point cash
        // and a rate of 2 give 100.
        const double before =
            s.vipPoint.toDouble() - s.pointCash.toDouble() * p.pointCashRate.toDouble();
        points = QStringLiteral("(上次累積:") + QString::number(before) + QStringLiteral("(本次:") + s.pointAmt
                 + QStringLiteral(")");
    }
    // Eight lines follow, the fourth to eighth in step with the star rows of filler(); a line
    // added here must be matched there.
    line(enc(QStringLiteral("(共 ") + twoDigits(s.saleLineCount) + QStringLiteral(" 項 ) ") + card + points));
    line(enc(Prn_End3 + QStringLiteral("   ") + Prn_End2), false);
    line(enc(QStringLiteral("   ") + Prn_End1 + QStringLiteral("   ")) + change, false);
    line(QByteArray(32, ' ') + right(nt.net, 8), false);
    line({}, false);
    line(QByteArray(32, ' ') + right(nt.tax, 8), false);
    line("        V                       " + right(amount, 8), false);
    line(QByteArray(11, ' ') + enc(capitalNumerals(amount)), false);
    out += p.page;
    headDone = false;
    Inv_Prn_Busy = 0;
}
