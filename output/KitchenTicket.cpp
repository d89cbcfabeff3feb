/*
 * Composes the ticket of one station from a sale's lines: compose() drops lines that need no
 * ticket, looks up each remaining product and keeps those assigned to the station. The head is
 * queued with the first line kept, and a rule and the paper's end follow the last. Lines are only
 * read, so marking them as printed is left to the caller; until prnOk says OK, another call
 * includes them again.
 */
#include "output/KitchenTicket.h"

#include "output/InvoiceText.h"
#include "platform/Text950.h"

namespace KitchenTicket {

namespace {

const QByteArray CrLf("\r\n");

bool skipped(const Line& l)
{
    const QString code = l.pdcNo.trimmed();
    return code == QLatin1String("ZZ01") || code == QLatin1String("ZZ02") || code == QLatin1String("ZZZZ") ||
           l.prnOk.trimmed() == QLatin1String("OK");
}

QList<PrintQueue::Line> head(const Head& h, const Printer& p)
{
    QList<PrintQueue::Line> out;
    // The two command sets also differ in line ends: these commands go out bare, the other one
    // with CrLf.
    if (p.cmdSet.trimmed() == QLatin1String("1")) {
        out << PrintQueue::Line{QByteArray("\x1b\x40", 2), {}} << PrintQueue::Line{QByteArray("\x1b\x7a\x01", 3), {}};
    } else {
        out << PrintQueue::Line{QByteArray("\x1b\x41", 2), CrLf};
    }
    out << PrintQueue::Line{p.init, QByteArray("\n")};
    auto text = [&](const QByteArray& content) { out << PrintQueue::Line{p.init + content, CrLf}; };
    text(InvText::enc(h.date + QLatin1Char(' ') + h.salNo + QStringLiteral("  ") + h.time));
    text(InvText::enc(QStringLiteral("(") + h.coupons + QStringLiteral(")   桌號:") + h.table));
    text(InvText::enc(QStringLiteral("機:") + h.mchNo + QStringLiteral(" 收銀:")) + InvText::cut(h.cashier, 5) +
         InvText::enc(QStringLiteral(" 頁:") + InvText::twoDigits(h.page)));
    text(QByteArray());
    return out;
}

QByteArray ticketLine(const Line& l, const QString& name)
{
    // cut() limits the name to 24 bytes but also pads a short one; trimmed() removes those blanks
    // so that the bracketed texts follow directly.
    QByteArray b = InvText::enc(l.salQty.trimmed()) + "  " + InvText::cut(name, 24).trimmed();
    if (!l.tempNo.trimmed().isEmpty())
        b += InvText::enc(QStringLiteral("  (") + l.tempNo.trimmed() + QStringLiteral(")"));
    if (!l.taste.trimmed().isEmpty())
        b += InvText::enc(QStringLiteral(" (") + l.taste.trimmed() + QStringLiteral(")"));
    if (l.salCode.trimmed() == QStringLiteral("贈"))
        b += InvText::enc(QStringLiteral(" (贈)"));
    return b;
}

}  // namespace

// Stations other than 0 and 1 all share the digit 2.
QString stationDigit(int station)
{
    return station == 0 ? QStringLiteral("0") : station == 1 ? QStringLiteral("1") : QStringLiteral("2");
}

QList<PrintQueue::Line> compose(int station, const Head& h, const QList<Line>& lines, const ProductLookup& lookup,
                                const Printer& p)
{
    const QString digit = stationDigit(station);
    QList<PrintQueue::Line> out;
    bool any = false;
    for (const Line& l : lines) {
        if (skipped(l))
            continue;
        // An empty lookup function counts as no product found, so the whole ticket stays empty.
        const std::optional<Product> product = lookup ? lookup(l.pdcNo.trimmed()) : std::nullopt;
        // A product missing from the product table belongs to no station.
        if (!product)
            continue;
        // One match among the three fields is enough, so a product can appear on the tickets of up
        // to three stations.
        if (product->safeNo.trimmed() != digit && product->lastPch.trimmed() != digit &&
            product->lastSal.trimmed() != digit)
            continue;
        if (!any)
            out << head(h, p);
        any = true;
        out << PrintQueue::Line{p.init + ticketLine(l, product->invName), p.lf};
    }
    // Without a line for this station nothing is queued, not even a feed or cut, so no blank
    // ticket comes out.
    if (!any)
        return {};
    out << PrintQueue::Line{p.init + QByteArray(24, '-'), CrLf};
    if (p.invKind == 1)
        out << PrintQueue::Line{p.feed, CrLf} << PrintQueue::Line{p.feed, CrLf} << PrintQueue::Line{p.cut, CrLf};
    else
        out << PrintQueue::Line{p.page, CrLf};
    return out;
}

}  // namespace KitchenTicket
