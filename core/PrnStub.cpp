#include "core/PrnStub.h"

#include "core/Globals.h"
#include "core/RawPrint.h"
#include "core/StationValues.h"
#include "platform/Text950.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& numberPattern()
{
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d+)(?:\\.(\\d*))?$"));
    return re;
}

// The whole part of a number text ("1234", "1234.00", " -5 "); 0 when it is not a number.
qint64 wholeNumber(const QString& text)
{
    const auto m = numberPattern().match(text.trimmed());
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const qint64 v = m.captured(2).toLongLong(&ok);
    if (!ok)
        return 0;
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// True when the text is a number other than zero ("0", "0.0", "" and non-numbers are zero).
bool nonZero(const QString& text)
{
    const auto m = numberPattern().match(text.trimmed());
    if (!m.hasMatch())
        return false;
    static const QRegularExpression nonZeroDigit(QStringLiteral("[1-9]"));
    return (m.captured(2) + m.captured(3)).contains(nonZeroDigit);
}

QByteArray enc(const QString& text) { return Text950::encode(text); }
QByteArray cut(const QString& text, int n) { return Text950::padRight(text, n); }
QByteArray right(const QString& text, int n) { return Text950::padLeft(text, n); }
QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

class StubWriter {
public:
    StubWriter(const StubSale& sale, const StubLayout& layout) : s(sale), l(layout) {}

    QByteArray compose()
    {
        Inv_Page = 0;
        Prn_Line_Count = 0;
        out = QByteArray("\x1b\x21\x00", 3);  // ESC ! 0: print mode 0
        Prn_Part1.clear();
        Prn_Part2.clear();
        Prn_Part3.clear();
        Prn_Part4.clear();
        Prn_Part5.clear();
        Prn_Part6.clear();
        pageHead();
        for (const StubLine& line : s.lines) {
            if (line.Prn_Code == QLatin1String("Y"))
                break;
            item(line);
        }
        endBlock();
        return out;
    }

private:
    int mode() const { return (l.nameMode == 1 || l.nameMode == 2) ? l.nameMode : 0; }

    void line(const QByteArray& text) { out += l.prefix + text + l.lf; }

    void pageHead()
    {
        out += l.lf;
        ++Inv_Page;
        out += cut(l.title1, 30) + enc(QStringLiteral(" 頁:") + twoDigits(Inv_Page)) + l.lf;
        out += enc(QStringLiteral("日期:") + s.date + QStringLiteral("  ") + s.time + QStringLiteral(" 機:") + s.mchNo
                   + QStringLiteral("-") + s.salNo)
               + l.lf;
        out += enc(QStringLiteral("會員:")) + cut(s.buyerNo, 10) + enc(QStringLiteral("   #")) + cut(s.memberName, 10)
               + l.lf;
        out += enc(QStringLiteral("IC卡:")) + cut(s.icCardNo, 10) + enc(QStringLiteral("     上次餘額:"))
               + right(QString::number(wholeNumber(s.icBalance)), 7) + l.lf;
        static const char* const headers[] = {
            "品號/品名-----------數量-單價--小計-",
            "品名----------------數量-單價--小計-",
            "品號----------------數量-單價--小計-",
        };
        out += enc(QString::fromUtf8(headers[mode()])) + l.lf;
    }

    void item(const StubLine& r)
    {
        if (Prn_Line_Count >= l.pageLines) {
            line(QByteArray(36, '-'));
            line(enc(QStringLiteral("       接續頁....")));
            out += l.page;
            pageHead();
            Prn_Line_Count = 0;
        }
        Prn_Part2.clear();
        Prn_Part3.clear();
        Prn_Part4.clear();
        Prn_Part5.clear();
        Prn_Part6.clear();
        const QByteArray amounts = right(r.Sal_Qty, 4) + right(r.U_price, 5) + right(r.Amt, 6)
                                   + (r.Tax_Kind.trimmed() == QStringLiteral("應稅") ? "T" : "N");
        QByteArray parts[6];
        switch (mode()) {
        case 0:
            parts[1] = cut(QStringLiteral("  ") + r.Pdc_Name, 36);
            parts[0] = cut(r.V_code + r.bar_code, 20) + amounts;
            Prn_Line_Count += 2;
            break;
        case 1:
            parts[0] = cut(r.Pdc_Name, 20) + amounts;
            Prn_Line_Count += 1;
            break;
        default:
            parts[0] = cut(r.V_code + r.bar_code, 20) + amounts;
            Prn_Line_Count += 1;
            break;
        }
        if (nonZero(r.TTT_Amt_N)) {
            const QString key = r.MMS.trimmed();
            for (const StubPromotion& p : s.promotions) {
                if (p.masterbillid == key) {
                    parts[2] = enc(QStringLiteral(" 任") + p.A_Qty + QStringLiteral(" 優 ")) + right(p.B_Price, 2)
                               + enc(QStringLiteral("  折>") + r.TTT_Amt_N + QStringLiteral("(") + r.Sub_Amt
                                     + QStringLiteral(")"));
                    Prn_Line_Count += 1;
                    break;
                }
            }
        }
        if (nonZero(r.TTT_Amt)) {
            parts[3] = enc(QStringLiteral(" 折讓") + r.TTT_Amt);
            Prn_Line_Count += 1;
        }
        if (nonZero(r.Dis_Amt)) {
            parts[4] = enc(QStringLiteral(" 折扣") + r.Dis_Amt + QStringLiteral("( ") + r.Dis_Per + QStringLiteral(" %)"));
            Prn_Line_Count += 1;
        }
        if (nonZero(r.Rdd_Price)) {
            parts[5] = enc(QStringLiteral(" 印花") + r.Rdd_Price);
            Prn_Line_Count += 1;
        }
        QString* globals[6] = {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6};
        for (int i = 0; i < 6; ++i)
            *globals[i] = Text950::decode(parts[i]);
        Line_Co_Name = r.Co_Name;
        for (const QByteArray& p : parts) {
            if (!p.isEmpty())
                line(p);
        }
    }

    void endBlock()
    {
        while (Prn_Line_Count + 1 <= 12) {
            line({});
            ++Prn_Line_Count;
        }
        line(QByteArray(36, '-'));

        const struct {
            const char* label;
            const QString& amount;
        } tenders[] = {
            {"  現金:", s.tenders.cash},     {"折扣額:", s.tenders.discount}, {"折讓額:", s.tenders.allowance},
            {"現禮券:", s.tenders.cashGift}, {"信用卡:", s.tenders.card},     {"折價券:", s.tenders.coupon},
            {"禮  券:", s.tenders.gift},     {"IC禮券:", s.tenders.storedValue},
        };
        // Every tender used gets a place: the first sits on the line above the total, each
        // further one a line higher; the topmost one shares the line of the item count.
        QList<QByteArray> used;
        for (const auto& t : tenders) {
            const qint64 v = wholeNumber(t.amount);
            if (v > 0)
                used << enc(QString::fromUtf8(t.label)) + right(QString::number(v), 8);
        }
        Prn_End1 = used.size() > 0 ? Text950::decode(used.at(0)) : QString();
        Prn_End2 = used.size() > 1 ? Text950::decode(used.at(1)) : QString();
        Prn_End3 = used.size() > 2 ? Text950::decode(used.at(2)) : QString();
        while (used.size() < 3)
            used << QByteArray();

        const QByteArray blanks(18, ' ');
        line(enc(QStringLiteral("共 ") + twoDigits(s.lineNo) + QStringLiteral(" 項  ")) + used.last());
        for (qsizetype i = used.size() - 2; i >= 0; --i)
            line(blanks + used.at(i));
        line(enc(QStringLiteral("總  計:")) + right(s.saleAmt.trimmed(), 8) + enc(QStringLiteral(" 可用餘額:"))
             + right(QString::number(wholeNumber(s.icBalance) - wholeNumber(s.tenders.storedValue)), 8));
        line({});
        line(enc(QStringLiteral("簽名:___________________________")));
        out += l.page;
    }

    const StubSale& s;
    const StubLayout& l;
    QByteArray out;
};

}  // namespace

StubLayout Stub_Layout()
{
    StubLayout l;
    l.printer = Stub_Printer;
    l.nameMode = Stub_Name_Mode;
    l.pageLines = Stub_Page_Lines;
    l.prefix = Stub_Prefix;
    l.lf = Stub_LF;
    l.page = Stub_Page;
    l.title1 = Inv_Title1;
    return l;
}

QByteArray Stub_Text(const StubSale& sale, const StubLayout& layout) { return StubWriter(sale, layout).compose(); }

bool Prn_Stub(const StubSale& sale, const StubLayout& layout, const std::function<void()>& nextInvoiceNo)
{
    const bool printed = Prn_Raw_Report(layout.printer, QStringLiteral("123"), Stub_Text(sale, layout));
    Inv_End_Mode = 0;
    Inv_Step = 0;
    if (nextInvoiceNo)
        nextInvoiceNo();
    return printed;
}
