/*
 * Holds the decisions of voiding a sale as functions of their arguments alone, with no window or
 * database access. The typed number goes through keypadPress and salNo to become a sale number.
 * For a card sale, needsCard and refundAmount come before the card is written, and cardAnswer and
 * cardMessage judge the reply.
 */
#include "reports/SaleVoidRules.h"

#include "core/Money.h"

namespace SaleVoidRules {

const QStringList& headerColumns()
{
    static const QStringList c = {
        "Sal_date", "Sal_No",  "Mch_NO",     "Co_No",     "Co_Code",  "Sal_time",  "Cst_No",   "Hu_Per",   "Class_No",
        "Man_Code", "Use_Type", "Tab_No",    "Sal_Amt",   "DisCount", "Dis_TTT",   "Rel_Sal",  "Cash",     "Visa",
        "DisRol",   "Give",    "PdcShet",    "Rel_Rcv",   "Change",   "I_POINT",   "U_POINT",  "man_Sale", "iCash_Give",
        "Visa_Mode", "Visa_NO", "DIS_NO",    "DIS_PER",   "DIS_PRICE", "C_AMT",    "C_POINT",  "CR_FLAG",  "IC_CARD",
        "IC_AMT",   "N_RECAMT", "THEA_AMT",  "POINT_CASH", "POINT_RATE", "INV3_SW", "INV3_MODE",
    };
    return c;
}

const QStringList& lineColumns()
{
    static const QStringList c = {
        "Sal_date",  "Sal_No",    "Ord_No",   "Pdc_No",   "Co_Name",   "Sal_Qty",    "U_Price", "Per",
        "Per_Amt",   "Amt",       "Sal_Code", "V_Code",   "Bar_Code",  "Tax_Kind",   "Bat_Code", "V_Bar_Code",
        "V_Pdc_no",  "Pak_Qty",   "Org_Qty",  "Org_Price", "TBar_Code", "BILLID_NO", "Dis_Per", "Dis_Amt",
        "TTT_Amt",   "TTT_Amt_N", "Rdd_Price", "Dis_Share", "TTT_Share", "TEMPPRODID", "HEA_TAX", "HEA_AMT",
        "STD_PRICE",
    };
    return c;
}

// "42" becomes "00042", and a text longer than five characters is kept whole. Blank input would
// give "00000", which is why salNo tests for it first.
QString fiveDigits(const QString& typed) { return typed.trimmed().rightJustified(5, '0'); }

QString salNo(const QString& mchNo, const QString& typed)
{
    return typed.trimmed().isEmpty() ? QString() : mchNo + fiveDigits(typed);
}

QString keypadPress(const QString& display, int button)
{
    if (button >= 0 && button <= 9)
        return display + QString::number(button);
    switch (button) {
    case 10:
        return display + QStringLiteral("00");
    // On an empty display the length is -1, for which left returns the whole, still empty, text.
    case 12:
        return display.left(display.size() - 1);
    case 13:
        return QString();
    default:
        return display;
    }
}

bool needsCard(const QString& icCard, const QString& pdcShet)
{
    // The amount is cut to a whole number first, so "0.5" counts as 0 and asks for no card.
    return !icCard.trimmed().isEmpty() && Money::whole(pdcShet) > 0;
}

QString refundAmount(const QString& pdcShet) { return QString::number(-Money::whole(pdcShet)); }

CardAnswer cardAnswer(const QString& icCard, const QString& rtnNo, const QString& result)
{
    // The card is compared before the result, so an "OK" written to another card still counts as
    // OtherCard.
    if (rtnNo.toUpper() != icCard)
        return CardAnswer::OtherCard;
    return result.toUpper() == QLatin1String("OK") ? CardAnswer::Ok : CardAnswer::Failed;
}

QString cardMessage(CardAnswer a)
{
    switch (a) {
    case CardAnswer::OtherCard:
        return QStringLiteral("ERR2_<IC晶片 Card 異常DEL>...... \r\r請按 [Enter] 鍵繼續.");
    case CardAnswer::Failed:
        return QStringLiteral("ERR3_<IC晶片Card 異常DEL>...... \r\r請按 [Enter] 鍵繼續.");
    default:
        return QString();
    }
}

}  // namespace SaleVoidRules
