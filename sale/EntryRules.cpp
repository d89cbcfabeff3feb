/*
 * Cuts and pads typed or scanned codes by converting them to code page 950 bytes, applying prefix
 * and length rules in a fixed order, and decoding the result. The small helpers edit the byte
 * array in place and are shared by item entry and two of the scanner routes, so changing one
 * alters several routes. A rule tests the length the previous one left, which is why their order
 * matters. Nothing is kept between calls.
 */
#include "sale/EntryRules.h"

#include "platform/Text950.h"

#include <QByteArray>

namespace EntryRules {
namespace {

bool upperAtoY(const QByteArray& b) { return !b.isEmpty() && b[0] >= 'A' && b[0] <= 'Y'; }

// "FF" on a 15 or 10 byte code: true when it applied.
bool dropFF(QByteArray& b)
{
    // The sizes include the prefix, so 13 or 8 bytes remain: "FF12345678" becomes "12345678".
    if ((b.size() == 15 || b.size() == 10) && b.startsWith("FF")) {
        b.remove(0, 2);
        return true;
    }
    return false;
}

// A capital "A" to "Y" in front of a 9 or 14 byte code.
void dropLetter(QByteArray& b)
{
    if (upperAtoY(b) && (b.size() == 9 || b.size() == 14))
        b.remove(0, 1);
}

void upaRule(QByteArray& b, int upa)
{
    // Takes off one character only: "0012" becomes "012".
    if (upa == 1 && (b.startsWith("00") || b.startsWith('#')) && b != "0000")
        b.remove(0, 1);
}

bool memberShape(const QByteArray& b)
{
    return (b.size() == 9 && b.startsWith("WL")) || (b.size() == 8 && b.startsWith('@'));
}

}  // namespace

int byteLength(const QString& text) { return int(Text950::encode(text).size()); }

bool isMemberCard(const QString& code) { return memberShape(Text950::encode(code)); }

QString memberCode(const QString& card)
{
    // The shape is not tested here, so ask isMemberCard first; other text without "@" would simply
    // lose its first two bytes.
    const QByteArray b = Text950::encode(card);
    return Text950::decode(b.startsWith('@') ? b.mid(1, 7) : b.mid(2, 7));
}

Cleaned cleanUp(const QString& code, const CleanParams& p)
{
    QByteArray b = Text950::encode(code);
    // 1.
    if (p.a42 && b.size() == 8 && b.startsWith('0'))
        b = b.mid(1, 6);
    // 2.
    if (b.startsWith('#'))
        b.remove(0, 1);
    // 3. A member card goes straight to the last rule.
    if (!memberShape(b)) {
        // 4. skips rule 5; 5.
        if (!dropFF(b))
            dropLetter(b);
        // 6.
        if (p.ln2 && b.size() == 12 && b.startsWith('0'))
            b.prepend('0');
        // 7.
        if (p.ln7 && b.size() == 7 && !b.startsWith('0'))
            b.prepend('0');
    }
    // 8.
    upaRule(b, p.upa);
    // The card flag is judged on the final text: with upa 1, "##@1234567" loses one "#" to rule 2
    // and the other to rule 8, and ends as a card.
    return {Text950::decode(b), memberShape(b)};
}

AmountPrefix splitAmountPrefix(const QString& text)
{
    const qsizetype at = text.indexOf(QLatin1Char('!'));
    if (at <= 0)
        return {false, QString(), text};
    // Only the first "!" splits: "1!2!3" gives the prefix "1" and the code "2!3".
    return {true, text.left(at), text.mid(at + 1)};
}

std::optional<qint64> wholeNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    qsizetype i = (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+')) ? 1 : 0;
    // A sign alone has no digits and is no number.
    if (i == t.size())
        return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k)
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);  // false beyond qint64
    if (!ok)
        return std::nullopt;
    return v;
}

qint64 wholeOr0(const QString& text) { return wholeNumber(text).value_or(0); }

PriceBarcode splitPriceBarcode(const QString& code, int a49)
{
    const QByteArray b = Text950::encode(code);
    // With "2912345600508" the price text is "0050"; the lookup is "123456" for a49 6 and
    // "29123456" otherwise.
    return {Text950::decode(a49 == 6 ? b.mid(2, 6) : b.left(8)), Text950::decode(b.mid(8, 4))};
}

QString a50Code(const QString& code)
{
    const QByteArray b = Text950::encode(code);
    if (b.size() != 8)
        return code;
    return Text950::decode(QByteArray("00000") + b.left(7));
}

QString scanProductTest(const QString& code, int upa)
{
    QByteArray b = Text950::encode(code);
    if (!dropFF(b))
        dropLetter(b);
    if (b.size() == 12 && b.startsWith('0'))
        b.prepend('0');
    // Can undo the padding above: with upa 1, "012345678901" grows to "0012345678901" and is cut
    // back to "012345678901".
    upaRule(b, upa);
    return Text950::decode(b);
}

QString scanMember(const QString& code, const QString& issuer1, const QString& issuer2)
{
    QByteArray b = Text950::encode(code);
    if (b.startsWith('#'))
        b.remove(0, 1);
    const QByteArray mid = b.mid(2, 8);
    const auto issuer = [&](const QString& s) { return !s.isEmpty() && Text950::encode(s) == mid; };
    if (issuer(issuer1) || issuer(issuer2))
        b = b.mid(2, 16);
    return Text950::decode(b);
}

QString scanInput(const QString& code)
{
    QByteArray b = Text950::encode(code);
    if (dropFF(b))
        return Text950::decode(b);
    // Has to come before dropLetter, which would take the "W" off a 9-byte "WL" card.
    if (memberShape(b))
        return Text950::decode(b.startsWith('@') ? b.mid(1, 7) : b.mid(2, 7));
    dropLetter(b);
    return Text950::decode(b);
}

}  // namespace EntryRules
