/*
 * Keeps a small model of one sale's invoice state: each call is one key or event and changes the
 * switch `sw` and the `kind`, and printer() then says where the invoice goes for a due. The calls
 * share `memberKind`, which holds a kind only while it is the one a member set, so that the next
 * member, or none, takes back that kind and leaves one the cashier chose.
 */
#include "tests/walk/KindRules.h"

namespace KindRules {

namespace {

// The kind a member's switch sets from "7": none, hand-written, the roll.
QString kindOfSwitch(const QString& sw)
{
    if (sw.startsWith(QLatin1Char('N')))
        return QStringLiteral("0");
    if (sw.startsWith(QLatin1Char('U')))
        return QStringLiteral("2");
    return QStringLiteral("7");
}

}  // namespace

QString memberTaxCode(const QString& code, bool* found)
{
    *found = true;
    if (code == QLatin1String("Y1"))
        return QStringLiteral("Y");
    if (code == QLatin1String("U1"))
        return QStringLiteral("U");
    if (code == QLatin1String("N1"))
        return QStringLiteral("N");
    *found = false;
    return {};
}

void State::memberFound(const QString& code, const QString& taxCode, bool saleOpen)
{
    member = code;
    keepMember = !saleOpen;
    sw = taxCode.isEmpty() ? stationSwitch : taxCode;
    // Goes before the test for "7" below: after N1 set "0", a Y1 keyed next brings the kind back
    // to "7". Without it the "0" would outlive its member.
    if (!memberKind.isEmpty() && kind == memberKind)
        kind = QStringLiteral("7");
    memberKind.clear();
    if (kind == QLatin1String("7")) {
        kind = kindOfSwitch(sw);
        if (kind != QLatin1String("7"))
            memberKind = kind;
    }
}

void State::memberEmptied()
{
    member.clear();
    keepMember = false;
    sw = stationSwitch;
    if (!memberKind.isEmpty() && kind == memberKind)
        kind = QStringLiteral("7");
    memberKind.clear();
}

void State::stepKind()
{
    // From here the kind is the cashier's own, so memberEmptied() no longer puts it back to "7".
    memberKind.clear();
    const int k = kind.toInt();
    switch (k) {
    case 0: kind = QStringLiteral("2"), sw = QStringLiteral("U"); break;
    case 2: kind = QStringLiteral("3"), sw = QStringLiteral("U"); break;
    case 3: kind = QStringLiteral("7"), sw = QStringLiteral("Y"); break;
    case 7: kind = QStringLiteral("8"), sw = QStringLiteral("Y"); break;
    case 8: kind = QStringLiteral("0"), sw = QStringLiteral("N"); break;
    default: break;
    }
}

void State::listKind(const QString& k)
{
    memberKind.clear();
    kind = k;
    // Unlike stepKind(), the list gives "Y" for "2" and "3" too.
    sw = k == QLatin1String("0") ? QStringLiteral("N") : QStringLiteral("Y");
}

void State::saleEnded()
{
    kind = QStringLiteral("7");
    memberKind.clear();
}

void State::newSale()
{
    // The code is copied first because memberEmptied() clears it. The new sale is open, so the
    // member is kept for this one sale and not for the one after.
    if (keepMember) {
        // Looked up again for the new sale, from the kind it has now.
        const QString code = member;
        bool found = false;
        const QString tax = memberTaxCode(code, &found);
        keepMember = false;
        memberEmptied();
        if (found)
            memberFound(code, tax, true);
        return;
    }
    memberEmptied();
}

void State::recalled(const QString& heldSwitch, const QString& heldMember, const QString& memberTax)
{
    saleEnded();
    memberEmptied();
    // Set after memberEmptied(), which would overwrite it with the station's. It stands only when
    // no member was held: a member found sets his own switch, and a code not found puts the
    // station's back.
    sw = heldSwitch;
    member = heldMember;
    if (!heldMember.isEmpty()) {
        bool found = false;
        memberTaxCode(heldMember, &found);
        if (found)
            memberFound(heldMember, memberTax, true);
        else
            memberEmptied();
    }
}

void State::signOn()
{
    memberEmptied();
}

QString State::settledKind() const
{
    if (sw == QLatin1String("Y") && kind == QLatin1String("0"))
        return QStringLiteral("7");
    return kind;
}

void State::settleTried()
{
    kind = settledKind();
    if (sw != QLatin1String("Y") && sw != QLatin1String("U")) {
        sw = QStringLiteral("N");
        kind = QStringLiteral("0");
    }
}

void State::dueSettled(long long due)
{
    if (due < 0) {
        sw = QStringLiteral("N");
        kind = QStringLiteral("0");
    }
}

Printer State::printer(long long due) const
{
    // A due of zero prints nothing either. Under "Y" a due of 100 goes to the roll for kinds "7"
    // and "0", to the second printer for "8", and nowhere for "2" or "3".
    if (sw != QLatin1String("Y") || due <= 0)
        return Printer::None;
    const QString k = settledKind();
    if (k == QLatin1String("7"))
        return Printer::Roll;
    if (k == QLatin1String("8"))
        return Printer::Second;
    return Printer::None;
}

}  // namespace KindRules
