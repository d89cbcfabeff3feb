/*
 * Turns promotion table rows into changes on sale lines. One column table drives both the select
 * list and the two row readers, so they agree on names and order. A row read either way goes to
 * apply, which overwrites the line's prices and terms and lets the member rule replace the unit
 * price last.
 */
#include "sale/Promotions.h"

#include "core/Money.h"

#include <QStringList>
#include <QVariant>

namespace {

struct RowColumn {
    const char* name;
    QString PromotionRow::*member;
};

// Name and member come from one token, so a column cannot be read into the wrong field.
#define PROMOTION_COLUMN(c) {#c, &PromotionRow::c}
const RowColumn kColumns[] = {
    PROMOTION_COLUMN(MASTERBILLID), PROMOTION_COLUMN(TEMPPRODID), PROMOTION_COLUMN(INI_DATE),
    PROMOTION_COLUMN(INI_TIME),     PROMOTION_COLUMN(END_DATE),   PROMOTION_COLUMN(END_TIME),
    PROMOTION_COLUMN(PSALE_FLAG),   PROMOTION_COLUMN(PSALE_PRICE), PROMOTION_COLUMN(VIP_PRICE),
    PROMOTION_COLUMN(OVER_AMT),     PROMOTION_COLUMN(SEC_DIS),    PROMOTION_COLUMN(REASON),
    PROMOTION_COLUMN(POINT_YN),     PROMOTION_COLUMN(PLIMIT_QTY), PROMOTION_COLUMN(G_PROD_ID),
};
#undef PROMOTION_COLUMN

}  // namespace

PromotionRow PromotionRow::fromRecord(const QSqlRecord& r)
{
    PromotionRow p;
    for (const RowColumn& c : kColumns)
        p.*(c.member) = Money::storedText(r.value(QLatin1String(c.name)));
    return p;
}

const QString& PromotionRow::selectList()
{
    static const QString s = [] {
        QStringList names;
        for (const RowColumn& c : kColumns)
            names << QLatin1String(c.name);
        return names.join(QStringLiteral(", "));
    }();
    return s;
}

// Values are matched by position alone, so the query must use selectList unchanged; a list that is
// too short leaves the last columns without a stored value.
PromotionRow PromotionRow::fromValues(const QVariantList& values)
{
    PromotionRow p;
    int i = 0;
    for (const RowColumn& c : kColumns)
        p.*(c.member) = Money::storedText(values.value(i++));
    return p;
}

// A cpd other than "N" or "Y" gives no member price, even with a member set.
bool MemberPriceRule::appliesTo(const PosLine& line) const
{
    return member && (cpd == "N" || (cpd == "Y" && line.DISYN_VIP == "Y"));
}

namespace Promotions {

QString wholeText(const QString& value) { return Money::text(Money::whole(value)); }

// Applying twice overwrites the prices but appends the seven notes again. The last note is the
// saving: an original price of 50 and a promotion price of 35 show 15.
void apply(PosLine& line, const PromotionRow& row, const QString& mark, const MemberPriceRule& rule)
{
    line.PSale_Flag = row.PSALE_FLAG.left(1);
    const QStringList notes = {
        QStringLiteral("起:") + row.INI_DATE + '_' + row.INI_TIME,
        QStringLiteral("迄:") + row.END_DATE + '_' + row.END_TIME,
        QStringLiteral("式:") + row.PSALE_FLAG,
        QStringLiteral("      >") + row.G_PROD_ID,
        QStringLiteral("   --->") + row.REASON,
        QStringLiteral("原  價:") + line.STD_Price_ini,
        QStringLiteral("優  惠: ") + Money::text(Money::whole(line.STD_Price_ini) - Money::whole(row.PSALE_PRICE)),
    };
    for (const QString& n : notes)
        line.sMemo += (line.sMemo.isEmpty() ? QString() : QStringLiteral("\n")) + n;
    line.PRN_SEND = row.REASON;
    line.MMS = row.MASTERBILLID;
    line.V_Code = mark;
    line.SEC_DIS = row.SEC_DIS;
    line.POINT_YN = row.POINT_YN;
    line.LIMIT_QTY = wholeText(row.PLIMIT_QTY);
    line.U_Price = wholeText(row.PSALE_PRICE);
    line.STD_Price = line.U_Price;
    line.VIP_Price = wholeText(row.VIP_PRICE);
    line.OVER_AMT = wholeText(row.OVER_AMT);
    // Has to follow the price copies, since it reads the VIP_Price just set. STD_Price keeps the
    // promotion price.
    if (rule.appliesTo(line)) {
        line.U_Price = line.VIP_Price;
        if (rule.cpm == "0")
            line.U_Price = line.GEN_PRICE;
    }
}

}  // namespace Promotions
