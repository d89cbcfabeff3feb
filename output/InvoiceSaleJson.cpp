/*
 * Writes a sale to JSON and reads it back through tables that pair a key with a pointer to a text
 * member. Two templates walk these tables, so both directions use the same keys; the integers, the
 * tenders and the two lists are added by hand in Inv_Sale_Json() and Inv_Sale_From_Json(). The
 * round trip is exact except for the card number, which is masked on the way out and cannot be
 * restored.
 */
#include "output/InvoiceSaleJson.h"

#include <QJsonArray>

namespace {

// Every text field of each part, by name: one table for both directions.
template <typename T>
struct TextField {
    // The JSON key, which POS_F makes from the member's name. Renaming a member renames its key,
    // and records written earlier then read back empty for it.
    const char* name;
    QString T::*field;
};

#define POS_F(T, f) TextField<T>{#f, &T::f}
// Text members only. A new one that is not listed here is dropped from the record without any
// error.
const TextField<InvSale> kSale[] = {
    POS_F(InvSale, date),     POS_F(InvSale, salNo),    POS_F(InvSale, invSwitch),   POS_F(InvSale, cashier),
    POS_F(InvSale, mchNo),    POS_F(InvSale, time),     POS_F(InvSale, nextInvNo),   POS_F(InvSale, buyerNo),
    POS_F(InvSale, memberCode), POS_F(InvSale, memberDisc), POS_F(InvSale, saleAmt), POS_F(InvSale, accTot),
    POS_F(InvSale, theaAmt),  POS_F(InvSale, visaNo),   POS_F(InvSale, pubSalNo),    POS_F(InvSale, pointCash),
    POS_F(InvSale, inv3Mode), POS_F(InvSale, inv3ModeName), POS_F(InvSale, vipPoint), POS_F(InvSale, pointAmt),
    POS_F(InvSale, icBalNew)};
const TextField<InvTenders> kTenders[] = {
    POS_F(InvTenders, cash),      POS_F(InvTenders, discount), POS_F(InvTenders, allowance),
    POS_F(InvTenders, cashGift),  POS_F(InvTenders, card),     POS_F(InvTenders, cardMode),
    POS_F(InvTenders, coupon),    POS_F(InvTenders, gift),     POS_F(InvTenders, storedValue),
    POS_F(InvTenders, onAccount), POS_F(InvTenders, consumer), POS_F(InvTenders, pointCash),
    POS_F(InvTenders, change)};
const TextField<InvLine> kLine[] = {
    POS_F(InvLine, Ord_No),   POS_F(InvLine, Prn_Code),  POS_F(InvLine, Inv_Name),      POS_F(InvLine, Pdc_Name),
    POS_F(InvLine, bar_code), POS_F(InvLine, V_code),    POS_F(InvLine, PRN_SEND),      POS_F(InvLine, Sal_Qty),
    POS_F(InvLine, U_price),  POS_F(InvLine, Amt),       POS_F(InvLine, Sub_Amt),       POS_F(InvLine, Dis_Amt),
    POS_F(InvLine, Dis_Per),  POS_F(InvLine, Tax_Kind),  POS_F(InvLine, Sal_Code),      POS_F(InvLine, STD_price_Ini),
    POS_F(InvLine, TTT_Amt_N), POS_F(InvLine, MMS),      POS_F(InvLine, TTT_Amt),       POS_F(InvLine, Rdd_Price),
    POS_F(InvLine, FREE_TAX), POS_F(InvLine, V_Sal_Qty), POS_F(InvLine, Co_Name),       POS_F(InvLine, POINT_YN)};
const TextField<InvRule> kRule[] = {POS_F(InvRule, masterbillid), POS_F(InvRule, A_Qty), POS_F(InvRule, B_Price)};
#undef POS_F

template <typename T, size_t N>
QJsonObject toJson(const T& v, const TextField<T> (&fields)[N])
{
    QJsonObject o;
    for (const TextField<T>& f : fields)
        o.insert(QLatin1String(f.name), v.*f.field);
    return o;
}

// A missing key, or a value that is not a JSON string, gives an empty text: a bare 5 reads as
// empty, "5" as 5.
template <typename T, size_t N>
T fromJson(const QJsonObject& o, const TextField<T> (&fields)[N])
{
    T v;
    for (const TextField<T>& f : fields)
        v.*f.field = o.value(QLatin1String(f.name)).toString();
    return v;
}

}  // namespace

// Sixteen characters become twelve stars and the last four; four or fewer stay as they are.
// Masking a masked number changes nothing, so a sale read back can be stored again.
QString Inv_Card_As_Printed(const QString& visaNo)
{
    // The roll and the three-part form print the last four characters; the rest is masked with
    // the length kept, so the composition prints the same from either.
    const qsizetype masked = qMax<qsizetype>(0, visaNo.size() - 4);
    return QString(masked, QLatin1Char('*')) + visaNo.mid(masked);
}

QJsonObject Inv_Sale_Json(const InvSale& s)
{
    QJsonObject o = toJson(s, kSale);
    // Has to follow toJson(), which put the full number under this key; the second insert replaces
    // it.
    o.insert("visaNo", Inv_Card_As_Printed(s.visaNo));
    o.insert("tenders", toJson(s.tenders, kTenders));
    o.insert("lineNo", s.lineNo);
    o.insert("saleLineCount", s.saleLineCount);
    QJsonArray lines, rules;
    for (const InvLine& l : s.lines)
        lines << toJson(l, kLine);
    for (const InvRule& r : s.rules)
        rules << toJson(r, kRule);
    o.insert("lines", lines);
    o.insert("rules", rules);
    return o;
}

InvSale Inv_Sale_From_Json(const QJsonObject& o)
{
    InvSale s = fromJson(o, kSale);
    // From here on a missing or wrongly typed entry gives empty tenders, 0 or an empty list, and
    // nothing is reported.
    s.tenders = fromJson(o.value("tenders").toObject(), kTenders);
    s.lineNo = o.value("lineNo").toInt();
    s.saleLineCount = o.value("saleLineCount").toInt();
    for (const QJsonValue& v : o.value("lines").toArray())
        s.lines << fromJson(v.toObject(), kLine);
    for (const QJsonValue& v : o.value("rules").toArray())
        s.rules << fromJson(v.toObject(), kRule);
    return s;
}
