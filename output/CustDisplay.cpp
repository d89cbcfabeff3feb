/*
 * Lays out the sale's values as fixed-width rows for the pole displays and as two texts for the
 * second screen. bytesFor picks the layout by display type, and the mode picks what is shown: 1
 * the current item, 2 the payment and change, higher ones mostly member or card details on the
 * four-line type. Widths are counted in code page 950 bytes, where a Chinese character takes two.
 * The functions keep no state and open no port, so the caller has to send the result.
 */
#include "output/CustDisplay.h"

#include "output/InvoiceText.h"
#include "platform/Text950.h"

namespace CustDisplay {

namespace {

using InvText::cut;
using InvText::enc;
using InvText::right;

// The width is a minimum: 7 at width 4 gives "0007", but 12345 keeps all five digits and makes its
// row longer.
QString digits(qint64 n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }

// Nine spaces, five characters of arrow and a six-column amount fill a 20-column row.
QByteArray changeLine(const Fields& f) { return QByteArray(9, ' ') + "-->  " + right(f.change.trimmed(), 6); }

// The letter after ESC q names the row, A to D, and LF CR ends it.
QByteArray wdLine(char letter, const QByteArray& text)
{
    return QByteArray("\x1bq", 2) + letter + text + QByteArray("\n\r", 2);
}

}  // namespace

// Both rows are planned for 20 columns. The first is 2 digits, a space, 4 digits, "  TOT:" and 7
// for the total; the item row is 5 + 2 + 6 + 1 + 6. Any mode other than 1 shows the change.
QByteArray typeGE(int mode, const Fields& f)
{
    QByteArray b("\x1b\x49\x0d\x16\x0d", 5);
    b += QByteArray("\x1b\x48\x5f", 3) + enc(digits(f.lineNo, 2) + QLatin1Char(' ') + digits(f.saleQtyTotal, 4)) +
         "  TOT:" + right(f.tot.trimmed(), 7);
    b += QByteArray("\x1b\x48\x14\x0d", 4);
    b += QByteArray("\x1b\x48\x5f", 3);
    if (mode == 1)
        b += right(f.qty.trimmed(), 5) + " *" + right(f.price.trimmed(), 6) + "=" + right(f.amt.trimmed(), 6);
    else
        b += changeLine(f);
    return b;
}

QByteArray typeFJ(int mode, const Fields& f)
{
    const QByteArray first = enc(digits(f.lineNo, 2) + QLatin1Char(' ') + digits(f.saleQtyTotal, 4)) + "  TOT:" +
                             right(f.tot.trimmed(), 5);
    QByteArray second;
    if (mode == 1)
        second = right(f.qty.trimmed(), 4) + " *" + right(f.price.trimmed(), 5) + "=" + right(f.amt.trimmed(), 6);
    else
        second = changeLine(f);
    // 18 bytes, the two-byte line end and 20 bytes make up the 40-byte write, so changing one
    // width changes the size of the whole write.
    return cut(first, 18) + QByteArray("\n\r", 2) + cut(second, 20);
}

QByteArray typeWD(int mode, const Fields& f)
{
    const QByteArray lineA = enc(f.salNo + QStringLiteral("    ") + digits(f.lineCount, 4) + QStringLiteral("     總計: ")) +
                             right(f.accTot.trimmed(), 5);
    const QByteArray dashes(29, '-');
    // Row A with the total and a blank row B are the starting values; mode 2 alone replaces them,
    // while every mode sets C and D.
    QByteArray a = lineA, b(29, ' '), c, d;
    switch (mode) {
    case 1:
        // The widths add up to the row's 29 columns: 6 for number and arrow, 5 quantity, 4 for the
        // sign, 6 price, 1 for "=" and 7 amount.
        c = enc(digits(f.lineNo, 2) + QStringLiteral("==> ")) + right(f.qty.trimmed(), 5) + "  * " +
            right(f.price.trimmed(), 6) + "=" + right(f.amt.trimmed(), 7);
        d = cut(f.pdcName, 29);
        break;
    case 2:
        a = cut(lineA, 29);
        // 18 spaces and a 5-byte caption leave 6 columns for the amount. The change row below also
        // has 23 bytes before its amount, so both figures line up under each other.
        b = cut(enc(QStringLiteral("                  實收:")) + right(f.relRcv.trimmed(), 6), 29);
        c = cut(QStringLiteral("                  -----------"), 29);
        d = cut(enc(QStringLiteral("  謝謝光臨!!...   找錢:")) + right(f.change.trimmed(), 6), 29);
        break;
    case 3:
        c = dashes;
        d = cut(QStringLiteral("     統一編號: ") + f.buyerNo, 29);
        break;
    case 4:
        c = dashes;
        d = cut(QStringLiteral("  購物卡號: ") + f.cardNo + QLatin1Char(' ') + f.cardNo.left(12), 29);
        break;
    case 5:
        c = dashes;
        d = cut(QStringLiteral("可兌數: ") + f.upointAmt + QStringLiteral("  今日數:") + f.npoint, 29);
        break;
    case 6:
        c = dashes;
        d = cut(QStringLiteral("IC晶片卡可用餘額: ") + f.icAvail, 29);
        break;
    default:
        // A mode without lines of its own keeps what the display showed below the total.
        c = dashes;
        d = QByteArray(29, ' ');
        break;
    }
    return wdLine('A', a) + wdLine('B', b) + wdLine('C', c) + wdLine('D', d);
}

// nullopt tells the caller that there is nothing to write for this type, which differs from an
// empty byte array.
std::optional<QByteArray> bytesFor(int type, int mode, const Fields& f)
{
    switch (type) {
    case 1: return typeGE(mode, f);
    case 2: return typeFJ(mode, f);
    case 3:
    case 5: return typeWD(mode, f);
    default: return std::nullopt;
    }
}

std::optional<ScreenText> secondScreen(int mode, const Fields& f)
{
    // Fields are cut and aligned as code page 950 bytes and then decoded, so the texts keep the
    // column widths of the byte displays.
    const auto d = [](const QByteArray& b) { return Text950::decode(b); };
    if (mode == 1) {
        ScreenText t;
        t.label1 = digits(f.lineNo, 2) + QStringLiteral("=>") + d(cut(f.pdcName, 29));
        t.label2 = QStringLiteral(" ") + d(right(f.qty.trimmed(), 4)) + QStringLiteral("  *") +
                   d(right(f.price.trimmed(), 5)) + QStringLiteral("=") + d(right(f.amt.trimmed(), 5)) +
                   QStringLiteral("  單號:") + f.salNo + QStringLiteral("  共") + digits(f.lineCount, 3) +
                   QStringLiteral("筆  總計:") + d(right(f.accTot.trimmed(), 5));
        return t;
    }
    if (mode == 2) {
        ScreenText t;
        // Not cut to 29 bytes: that would drop the change, the one figure this line is for.
        t.label1 = QString(9, QLatin1Char(' ')) + QStringLiteral("謝謝光臨!!...      找錢:") +
                   d(right(f.change.trimmed(), 5));
        t.label2 = QStringLiteral(" 單號:") + f.salNo + QStringLiteral("  共") + digits(f.lineCount, 4) +
                   QStringLiteral("筆   總計: ") + d(right(f.accTot.trimmed(), 4)) + QStringLiteral("    實收:") +
                   d(right(f.relRcv.trimmed(), 5));
        return t;
    }
    // Without a value the caller can leave the second screen's present text standing.
    return std::nullopt;
}

}  // namespace CustDisplay
