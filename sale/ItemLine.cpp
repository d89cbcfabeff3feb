/*
 * Builds the fields of a newly entered sale line from a product row and an optional package row,
 * in steps whose order decides the unit price. fill copies the row fields, then applies the price
 * level, the member price, the class discount and the price level again, so the last matching step
 * sets U_Price. needsClassDiscount tells beforehand whether a discount row has to be looked up.
 * For open prices, openPrice works out the amount and setAllPrices can write it over the line.
 */
#include "sale/ItemLine.h"

#include "sale/EntryRules.h"

namespace ItemLine {
namespace {

QString whole(const QString& s) { return QString::number(EntryRules::wholeOr0(s)); }

// The regional price of the level, or nothing for a level outside "1".."4".
const QString* levelPrice(const PosLine& l, const QString& a96)
{
    if (a96 == QLatin1String("1"))
        return &l.GEN_PRICE;
    if (a96 == QLatin1String("2"))
        return &l.STD_Price;
    if (a96 == QLatin1String("3"))
        return &l.N_PRICE;
    if (a96 == QLatin1String("4"))
        return &l.P_PRICE;
    return nullptr;
}

}  // namespace

// fill asks this again, so an empty classDiscount there means that no row was found, provided the
// caller looked whenever this was true.
bool needsClassDiscount(const Context& c, const ProductRow& p)
{
    return c.cpd == QLatin1String("Y") && !c.member.isEmpty() && !c.memberClass.isEmpty() && !p.pdClassId.isEmpty();
}

bool isOpenPrice(const ProductRow& p) { return p.pPu == QLatin1String("0") || p.pPu2 == QLatin1String("0"); }

bool fill(PosLine& l, const ProductRow& p, const PackageRow* k, const Context& c,
          const std::optional<QString>& classDiscount)
{
    // The product's fields; a package line takes its codes, names and prices from the package.
    l.Drink_Type.clear();
    l.Tag_PRN.clear();
    l.Bar_Code = k ? k->salBarcode : p.barCode;
    l.Pdc_No = k ? k->salBarcode : p.pdcNo;
    l.Pdc_Name = k ? k->salName + QStringLiteral("_") + k->salUnitName : p.pdcName;
    l.Inv_Name = k ? k->salName : p.invName;
    l.V_Bar_Code = k ? k->prodId : p.barCode;
    l.V_Pdc_No = k ? k->prodId : p.pdcNo;
    l.V_Sal_Qty = k ? k->packQty : QStringLiteral("1");
    l.BAT_Code = k ? QStringLiteral("B") : QString();
    l.U_Price = k ? k->salPrice : p.stdPrice;  // the column's text
    l.STD_Price = whole(k ? k->salPrice : p.stdPrice);
    l.VIP_Price = whole(k ? k->vipPrice : p.vipPrice);
    l.STD_Price_O = l.STD_Price;
    l.VIP_Price_O = l.VIP_Price;
    l.CR_Price = whole(k ? k->vipPrice : p.crPrice);
    l.GEN_PRICE = whole(k ? k->salePrice : p.genPrice);
    l.P_PRICE = whole(k ? k->pPrice : p.pPrice);
    l.P_PRICE2 = whole(k ? k->pPrice2 : p.pPrice2);
    l.N_PRICE = whole(k ? k->vipPrice : p.nPrice);
    l.MEM_DISCOUNT = p.memDiscount;
    l.POINT_YN = p.pointYn;
    l.HEA_TAX = whole(p.heaTax);
    l.FREE_TAX = whole(p.freeTax);
    // Taken from the product even on a package line, so the single product's price stays beside
    // the package price.
    l.V_U_Price = whole(p.stdPrice);
    l.PD_CLASSID = p.pdClassId;
    l.PD_ITEMID = p.pdcType;
    l.CALORIE = p.calorie;
    l.TAX_KIND_Org = p.taxKind;
    const bool memberSet = !c.member.isEmpty();
    l.TAX_KIND = (p.taxKind == QStringLiteral("應稅") && memberSet && c.vipTaxYN == QLatin1String("N"))
                     ? QStringLiteral("會員免稅")
                     : p.taxKind;
    l.TBAR_Code.clear();
    l.MMS.clear();
    // LineAmounts::compute subtracts TTT_Amt and Rdd_Price, so values left from the line shown
    // before would change the new line's amount.
    for (QString* z : {&l.Dis_Per, &l.Dis_Amt, &l.TTT_Amt, &l.TTT_Amt_N, &l.Rdd_Price, &l.Sub_Amt, &l.HEA_AMT, &l.P_COST})
        *z = QStringLiteral("0");
    l.TEMPPRODID = c.enteredCode;

    // Price level, and a clean slate for the promotions.
    if (const QString* level = levelPrice(l, c.a96)) {
        // With level "1", GEN_PRICE 90 and STD_Price 100, all three become 90, while VIP_Price and
        // CR_Price stay.
        const QString v = *level;
        l.U_Price = l.STD_Price = l.STD_Price_O = v;
    }
    l.Price_ADD = l.U_Price;
    l.STD_Price_ini = l.STD_Price;
    for (QString* e : {&l.PSale_Flag, &l.G_PROD_ID, &l.G_Qty, &l.Send_Ord_No, &l.PRN_SEND, &l.V_Code, &l.SEC_DIS})
        e->clear();
    l.N_Qty = QStringLiteral("1");
    for (QString* z : {&l.N_Qty_Unit, &l.Psale_Price, &l.Psale_Amt, &l.OVER_AMT})
        *z = QStringLiteral("0");

    // Member price. DISYN_VIP still holds the line shown before.
    if (memberSet && (c.cpd == QLatin1String("N") || (c.cpd == QLatin1String("Y") && l.DISYN_VIP == QLatin1String("Y")))) {
        l.U_Price = k ? k->vipPrice : p.vipPrice;
        l.VIP_Price = whole(l.U_Price);
        // This choice lasts only with a level outside "1".."4"; VIP_Price keeps the member price
        // either way.
        if (c.cpm == QLatin1String("0"))
            l.U_Price = l.GEN_PRICE;
        l.Price_ADD = l.U_Price;
    }

    // Class discount.
    l.PD_ITEMID_DIS = QStringLiteral("0");
    bool applies = false;
    if (needsClassDiscount(c, p)) {
        // The member-price step has already run, so this mark counts from the next fill that
        // starts from these fields.
        if (!classDiscount)
            l.DISYN_VIP = QStringLiteral("Y");
        else if (p.memDiscount == QLatin1String("N"))
            l.Dis_Per = QStringLiteral("0");
        else {
            l.Dis_Per = *classDiscount;
            applies = true;
        }
    }

    // The price level once more: with a level of "1".."4" the member price does not stay.
    if (const QString* level = levelPrice(l, c.a96))
        l.U_Price = *level;
    l.Price_ADD = l.U_Price;

    // Class-discount price.
    if (c.cpd == QLatin1String("Y") && memberSet && c.cpm == QLatin1String("0") && applies) {
        // The general price is put back as the base whatever the level, because
        // LineAmounts::compute takes the discount off later: with U_Price 100, Dis_Per "90" and
        // quantity 1, Dis_Amt becomes 10 and Amt 90.
        l.U_Price = l.GEN_PRICE;
        l.Price_ADD = l.U_Price;
    }

    l.Sal_Qty = QStringLiteral("1");
    l.Sal_Code = QStringLiteral("銷");
    // Lines with these two codes keep the Taste and Temp_No already in l.
    if (l.Bar_Code != QLatin1String("ZZZZ") && l.Bar_Code != QLatin1String("XXXX")) {
        l.Taste.clear();
        l.Temp_No.clear();
    }
    return applies;
}

void setAllPrices(PosLine& l, const QString& price)
{
    for (QString* f : {&l.U_Price, &l.Price_ADD, &l.STD_Price, &l.VIP_Price, &l.CR_Price, &l.GEN_PRICE, &l.P_PRICE,
                       &l.P_PRICE2, &l.N_PRICE})
        *f = price;
    l.OVER_AMT = QStringLiteral("0");
}

OpenPrice openPrice(const QString& unitPrice, const QString& prefix, bool prefixPresent,
                    const std::function<QString()>& askAmount)
{
    const QString tail = QStringLiteral("\r\r請按 [Enter] 鍵繼續.");
    qint64 base = 0;
    // A blank or zero unit price counts as 1, so the amount itself becomes the price: 0 with
    // prefix 250 gives 250, and 3 with prefix 40 gives 120.
    if (!unitPrice.trimmed().isEmpty()) {
        const auto b = EntryRules::wholeNumber(unitPrice);
        if (!b)
            return {false, 0, QStringLiteral("<單價>不是整數..(") + unitPrice + QStringLiteral(")") + tail};
        base = *b;
    }
    if (base == 0)
        base = 1;
    qint64 times = 0;
    if (prefixPresent) {
        const auto t = EntryRules::wholeNumber(prefix);
        if (!t)
            return {false, 0, QStringLiteral("<金額前置>不是整數..(") + prefix + QStringLiteral(")") + tail};
        times = *t;
    }
    // The amount is asked for only without a prefix of 1 or more. An empty answer, or no callback,
    // is no error: the result is ok with price 0.
    if (times < 1) {
        const QString asked = askAmount ? askAmount() : QString();
        if (!asked.isEmpty()) {
            const auto a = EntryRules::wholeNumber(asked);
            if (!a)
                return {false, 0, QStringLiteral("<金額>不是整數..(") + asked + QStringLiteral(")") + tail};
            times = *a;
        } else {
            times = 0;
        }
    }
    qint64 price = 0;
    // Signed overflow is undefined in C++, so the builtin multiplies and reports whether the
    // product fits.
    if (__builtin_mul_overflow(base, times, &price))
        return {false, 0, QStringLiteral("<金額>超出範圍..(") + QString::number(base) + QStringLiteral(" x ") +
                              QString::number(times) + QStringLiteral(")") + tail};
    return {true, price, QString()};
}

}  // namespace ItemLine
