#include "sale/Promotions.h"

#include "core/Money.h"

#include <QStringList>
#include <QVariant>

PromotionRow PromotionRow::fromRecord(const QSqlRecord& r)
{
    PromotionRow p;
    auto get = [&r](const char* name) { return Money::storedText(r.value(QLatin1String(name))); };
    p.MASTERBILLID = get("MASTERBILLID");
    p.TEMPPRODID = get("TEMPPRODID");
    p.INI_DATE = get("INI_DATE");
    p.INI_TIME = get("INI_TIME");
    p.END_DATE = get("END_DATE");
    p.END_TIME = get("END_TIME");
    p.PSALE_FLAG = get("PSALE_FLAG");
    p.PSALE_PRICE = get("PSALE_PRICE");
    p.VIP_PRICE = get("VIP_PRICE");
    p.OVER_AMT = get("OVER_AMT");
    p.SEC_DIS = get("SEC_DIS");
    p.REASON = get("REASON");
    p.POINT_YN = get("POINT_YN");
    p.PLIMIT_QTY = get("PLIMIT_QTY");
    p.G_PROD_ID = get("G_PROD_ID");
    return p;
}

bool MemberPriceRule::appliesTo(const PosLine& line) const
{
    return member && (cpd == "N" || (cpd == "Y" && line.DISYN_VIP == "Y"));
}

namespace Promotions {

QString wholeText(const QString& value) { return Money::text(Money::whole(value)); }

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
    if (rule.appliesTo(line)) {
        line.U_Price = line.VIP_Price;
        if (rule.cpm == "0")
            line.U_Price = line.GEN_PRICE;
    }
}

}  // namespace Promotions
