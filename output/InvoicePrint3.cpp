/*
 * Turns one sale into the print lines of a form: invoice() writes a head, then the item blocks or
 * a single content line, and the totals area last. Progress on the paper is kept in globals:
 * Prn_Line_Count counts the lines below the head, Inv_Page the forms, and Line_Co_Name holds the
 * Co_Name of the latest line. Page breaks and end() depend on what the items before them left
 * there. Inv_End_Mode has to be set before invoice(), which resets it.
 */
#include "output/InvoicePrint3.h"

#include "core/Globals.h"
#include "output/InvoicePrint.h"
#include "output/InvoiceText.h"
#include "platform/Text950.h"

using namespace InvText;

namespace {

const QString kY = QStringLiteral("Y");

QString* const kParts[6] = {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6};

// The captions fill the same 35 bytes as the first line of item(): 19 for name or code, 4
// quantity, 5 price, 6 amount and 1 tax mark. A width changed there has to change here too.
QByteArray heading(int lineMode)
{
    switch (lineMode) {
    case 1: return enc(QStringLiteral("品名---------------數量-單價--小計-"));
    case 2: return enc(QStringLiteral("品號---------------數量-單價--小計-"));
    default: return enc(QStringLiteral("品號/品名----------數量-單價--小計-"));
    }
}

}  // namespace

// A slot is free while its text is empty, so end() clears all three before the first call; texts
// of an earlier invoice would otherwise keep them.
void Inv_Prin_chg(const QString& text)
{
    if (Prn_End1.isEmpty())
        Prn_End1 = text;
    else if (Prn_End2.isEmpty())
        Prn_End2 = text;
    else
        Prn_End3 = text;
}

void ThreePartComposer::line(const QByteArray& content) { out << PrintQueue::Line{p.init3 + content, p.lf3}; }

QList<PrintQueue::Line> ThreePartComposer::invoice()
{
    Prn_Line_Count = 0;
    // The loop over the sale lines clears only from the second part on. Content modes 2 to 5 need
    // Prn_Part1 empty, or an old item text would print above the content line.
    for (QString* part : kParts)
        part->clear();
    head();
    headDone = true;
    pages.clear();
    bool stopped = false;
    // The content mode of an electronic invoice; a text that is no number is mode 1 (the items).
    bool ok = false;
    int mode = s.inv3Mode.trimmed().toInt(&ok);
    if (!ok)
        mode = 1;
    // Every line of the sale is on its own form: a line printed on a line-by-line roll paper was
    // on a paper that ended voided when the kind turned to this form, so it is on no paper.
    for (const InvLine& l : s.lines) {
        if (stopped) {
            pages << 0;
            continue;
        }
        // Tested before the block, so a block is not split and may pass the limit: at a limit of
        // 12, a two-line item starting at count 11 ends at 13, and the next item opens a new form.
        if (Prn_Line_Count >= p.pageLines3 && s.invSwitch == kY) {
            line(QByteArray(35, '-'));
            line(enc(QStringLiteral("       接續頁....")));
            line(enc(QStringLiteral("CO:") + Line_Co_Name));
            out << PrintQueue::Line{p.page3, {}};
            head();
            Prn_Line_Count = 0;
            Inv_Prn_Busy = 1;
        }
        for (int i = 1; i < 6; ++i)
            kParts[i]->clear();
        if (mode >= 2 && mode <= 5) {
            Prn_Part2 = s.inv3ModeName;
            ++Prn_Line_Count;
            Line_Co_Name = l.Co_Name;
            pages << Inv_Page;
            for (const QString* part : kParts)
                if (!part->isEmpty())
                    line(Text950::encode(*part));
            stopped = true;
            continue;
        }
        item(l);
        pages << Inv_Page;
    }
    if (Inv_End_Mode > 0)
        end();
    Inv_End_Mode = 0;
    Inv_Step = 0;
    return std::exchange(out, {});
}

void ThreePartComposer::item(const InvLine& r)
{
    QByteArray parts[7];
    QByteArray price = right(whole(r.U_price), 5);
    // For a discounted line, 55 at Dis_Per 90 is 49.5, printed as 50 when A24 is "1" and as 49
    // otherwise.
    if (whole(r.Dis_Amt) != 0 && p.A41 != kY)
        price = DIS_Change(whole(r.U_price), 5, r.Dis_Per, p.A24 == QLatin1String("1"));
    const QString code = p.lineMode == 1 ? r.Pdc_Name : r.V_code + r.bar_code;
    parts[0] = cut(code, 19) + right(whole(r.Sal_Qty), 4) + price + right(whole(r.Amt), 6) + taxMark(r.Tax_Kind);
    ++Prn_Line_Count;
    if (p.lineMode != 1 && p.lineMode != 2) {
        parts[1] = cut(QStringLiteral("  ") + r.Pdc_Name, 36);
        ++Prn_Line_Count;
    }
    Prn_Line_Count += Inv_Remarks(r, s.rules, p, parts);
    for (int i = 0; i < 6; ++i)
        *kParts[i] = Text950::decode(parts[i]);
    Line_Co_Name = r.Co_Name;
    // Inv_Prin_Pub3: the parts that hold a text, in order.
    for (int i = 0; i < 6; ++i)
        if (!parts[i].isEmpty())
            line(parts[i]);
}

void ThreePartComposer::head()
{
    ++Inv_Page;
    line({});
    if (p.SGY == kY) {
        if (!p.titles[0].isEmpty())
            line(cut(p.titles[0], 30) + enc(QStringLiteral(" 頁") + twoDigits(Inv_Page)));
        for (int i = 1; i < 5; ++i)
            if (!p.titles[i].isEmpty())
                line(enc(p.titles[i]));
    } else {
        line(QByteArray(30, ' ') + enc(QStringLiteral(" 頁") + twoDigits(Inv_Page)));
        for (int i = 0; i < 4; ++i)
            line({});
    }
    line(enc(p.labels3[0] + s.date + QStringLiteral("  ") + s.time + QStringLiteral(" 機:") + s.mchNo
             + QStringLiteral("-") + s.salNo));
    line(enc(p.labels3[1]) + cut(s.memberCode, 10) + "   #" + cut(s.buyerNo, 10));
    line(enc(p.labels3[2] + s.visaNo.right(4)));
    line(heading(p.lineMode));
}

void ThreePartComposer::end()
{
    const InvTenders& t = s.tenders;
    // Brings a short page to 12 counted lines so that the totals start at a fixed row: 5 lines get
    // 7 blanks, 12 or more get none.
    while (Prn_Line_Count < 12) {
        line({});
        ++Prn_Line_Count;
    }
    Prn_End1.clear();
    Prn_End2.clear();
    Prn_End3.clear();
    line(QByteArray(35, '-'));
    const qint64 gift = whole(t.gift), coupon = whole(t.coupon), sv = whole(t.storedValue);
    qint64 total = whole(s.saleAmt);
    // These three tenders leave the taxed total: a sale of 1050 with a coupon of 50 gives total
    // 1000, net 952 and tax 48.
    if (gift != 0 || coupon != 0 || sv != 0)
        total -= gift + coupon + sv;
    const struct {
        const char* caption;
        const QString& amount;
    } tenders[] = {
        {"  現金:", t.cash},     {"折扣額:", t.discount}, {"折讓額:", t.allowance},
        {"現禮券:", t.cashGift}, {"信用卡:", t.card},     {"折價券:", t.coupon},
        {"禮  券:", t.gift},     {"提貨單:", t.storedValue}, {"消費券:", t.consumer},
    };
    // Table order decides the slots: the first positive tender goes to Prn_End1, beside the tax,
    // the second beside net sales, and a third to the line above.
    for (const auto& tender : tenders)
        if (whole(tender.amount) > 0)
            Inv_Prin_chg(QString::fromUtf8(tender.caption) + Text950::decode(right(whole(tender.amount), 8)));
    const QByteArray change = enc(QStringLiteral("  找零:")) + right(whole(t.change), 8);
    const NetTax nt = netTax(total);
    line(enc(QStringLiteral("共 ") + twoDigits(s.lineNo) + QStringLiteral(" 項  ") + Prn_End3));
    line(enc(p.labels3[3]) + right(nt.net, 8) + "   " + enc(Prn_End2));
    line(enc(p.labels3[4]) + right(nt.tax, 8) + "   " + enc(Prn_End1));
    line(enc(p.labels3[5]) + right(total, 8) + "   " + change);
    if (s.invSwitch == kY && p.invKind == 2)
        line(enc(QStringLiteral("CO:") + Line_Co_Name));
    out << PrintQueue::Line{p.page3, {}};
    headDone = false;
    Inv_Prn_Busy = 0;
}
