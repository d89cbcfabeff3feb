/*
 * Composes the printer commands for cup labels and decides which sale lines get labels and how
 * many. Nothing is sent from here: the functions return bytes for a sender to write. commands()
 * lays out one label from a filled Label, with each text passing through textCommand, which
 * escapes it and encodes it. After a save saleCount and labelled apply; for a reprint,
 * reprintCount and reprinted apply, with different exclusions.
 */
#include "output/CupLabel.h"

#include "output/InvoiceText.h"
#include "platform/Text950.h"

namespace CupLabel {

QList<QByteArray> setup()
{
    return {"SIZE 40 mm,25 mm", "GAP 3 mm,0",    "SPEED 10",     "DENSITY 14",     "DIRECTION 1",
            "OFFSET 0.00",      "REFERENCE 0,0", "SET PEEL OFF", "SET CUTTER OFF", "BACKFEED 180"};
}

QByteArray feed() { return "FEED 180"; }
QByteArray statusQuery() { return QByteArray("\x1b!?\r", 4); }
// The length is given because the sequence holds a zero byte, at which a plain C string would end.
QByteArray drawerKick() { return QByteArray("\x1b\x70\x00\x28\x0a", 5); }
bool ready(int status) { return status == 0 || status == 32; }

QString safeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // The sender ends a command with CR, so a control character inside the text could break
        // the command apart.
        if (c.category() == QChar::Other_Control)
            continue;
        if (c == QLatin1Char('"'))
            out += QStringLiteral("\\[\"]");
        else
            out += c;
    }
    return out;
}

Split splitOptions(const QString& taste)
{
    // Split on encoded bytes, as the label's width is counted in them. If byte 24 would halve a
    // double-byte character, first has 23 bytes and rest starts with that character, so nothing is
    // lost.
    const QByteArray all = Text950::encode(taste);
    const QByteArray first = Text950::cutBytes(all, 24);
    return {Text950::decode(first), Text950::decode(all.mid(first.size()))};
}

QByteArray textCommand(int y, const QString& text, int height)
{
    return "TEXT  7," + QByteArray::number(y) + ",\"TST24.BF2\",0,1," + QByteArray::number(height) + ",\"" +
           Text950::encode(safeText(text)) + "\"";
}

QList<QByteArray> commands(const Label& l)
{
    QList<QByteArray> out{"CLS"};
    out << textCommand(17, l.storeName + QStringLiteral("-") + l.takeType +
                               (l.changedSale ? QStringLiteral("/改") : QString()) + l.storeTel);
    // "113/05/20" prints as "05/20". The total stands before the running number: the first of
    // three labels shows "3/1".
    out << textCommand(42, l.date.mid(4, 5) + QLatin1Char(' ') + l.time + QLatin1Char(' ') +
                               QString::number(l.count) + QLatin1Char('/') + QString::number(l.number) +
                               QStringLiteral("牌號:") + l.pickup);
    // Height 2 doubles this line vertically, so the next one starts 46 dots lower instead of about
    // 25.
    out << textCommand(67, l.invName.trimmed() + QStringLiteral("$") + Text950::decode(InvText::cut(l.uPrice.left(3), 3)),
                       2);
    out << textCommand(113, l.tempNo + QLatin1Char(' ') + l.calorie);
    const Split s = splitOptions(l.taste);
    out << textCommand(139, s.first);
    if (!s.rest.isEmpty())
        out << textCommand(166, s.rest);
    out << "PRINT 1,1";
    return out;
}

QString calorieText(const QString& pdcNo, const QString& invName, const QString& calorieAdd,
                    const std::function<int(const QString& option)>& optionCalories)
{
    if (invName.contains(QStringLiteral("中")))
        return {};
    const QString base = calorieAdd.trimmed();
    // An empty optionCalories is allowed; the base text is then used unchanged.
    if (!pdcNo.startsWith(QLatin1String("04")) && !pdcNo.startsWith(QLatin1String("07")) && optionCalories) {
        qint64 sum = 0;
        // All five options are asked, so the callback must return 0 for those that do not apply.
        // With a base of 350 and a sum of 50 the label shows "300 Cal".
        for (const char* option : {"小碎冰", "去冰", "常溫", "溫飲", "熱飲"})
            sum += optionCalories(QString::fromUtf8(option));
        if (sum > 0)
            return QString::number(InvText::whole(base) - sum) + QStringLiteral(" Cal");
    }
    return base + QStringLiteral(" Cal");
}

int prnQty(const SaleLine& l) { return int(InvText::whole(l.prnQty)); }

// With quantities 2, 1 and 3, the last marked "OK", the count is 3.
int saleCount(const QList<SaleLine>& lines)
{
    int n = 0;
    for (const SaleLine& l : lines) {
        const QString code = l.pdcNo.trimmed();
        if (code.startsWith(QLatin1String("XX")) || code.startsWith(QLatin1String("08")) ||
            l.prnOk.trimmed() == QLatin1String("OK"))
            continue;
        n += prnQty(l);
    }
    return n;
}

// count is the label total of the sale; at 0 no line is labelled.
bool labelled(const SaleLine& l, int count)
{
    return prnQty(l) > 0 && !l.pdcNo.trimmed().startsWith(QLatin1String("08")) &&
           l.prnOk.trimmed() != QLatin1String("OK") && count > 0 && l.tagPrn.trimmed() != QLatin1String("N");
}

// PRN_OK is not looked at, so lines already printed count again. Unticked lines count too, so the
// total can exceed the labels that reprinted() lets through.
int reprintCount(const QList<SaleLine>& lines)
{
    int n = 0;
    for (const SaleLine& l : lines)
        if (!l.pdcNo.trimmed().startsWith(QLatin1String("XX")))
            n += prnQty(l);
    return n;
}

bool reprinted(const SaleLine& l)
{
    return prnQty(l) > 0 && !l.pdcNo.trimmed().startsWith(QLatin1String("88")) && l.prnYn.trimmed() == QLatin1String("Y");
}

}  // namespace CupLabel
