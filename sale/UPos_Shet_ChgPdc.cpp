// Changing the current line to another entry of the product panel: another size of the drink
// (its codes, names, tax kind and prices, keeping number, quantity and options, with the
// eco-cup topping swapped), or the entry's promotion or mix-and-match applied to the line.
#include "sale/UPos_Shet.h"

#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "core/dm_POS.h"
#include "platform/Clock.h"
#include "sale/TasteRows.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cmath>

namespace {

// Rounds a database value to a whole number and returns it as text, halves going away from zero:
// "12.5" gives "13" and "-12.5" gives "-13". Null, blank, unreadable or non-finite input gives
// "0", so the price fields filled through it hold a number.
QString wholeText(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return QString::number(ok && std::isfinite(d) ? qint64(std::llround(d)) : 0);
}

// Matched as part of a name, both in the line's topping rows and in PROD_FEED, so a longer topping
// name that contains it counts too.
const QString kEcoCup = QStringLiteral("環保杯");

}  // namespace

// Returns false before any field is written when no product matches, which lets Chg_PDC_NO_Pub
// refuse the change with the line intact. On success the fields hold the new product, but nothing
// is stored yet: Chg_PDC_NO_Pub goes on to the toppings, the amounts and Tmp_App.
bool TFPos_Shet::restageProduct(const QString& code)
{
    QSqlQuery p = execBoundOrThrow(DM->Database1(),
                                   QStringLiteral("SELECT FIRST 1 * FROM LOC_PDC WHERE BAR_CODE = ? OR PROD_ID = ? "
                                                  "OR PROD_ID2 = ?"),
                                   {code, code, code});
    if (!p.next())
        return false;
    auto v = [&p](const char* col) { return p.value(QString::fromLatin1(col)); };
    auto text = [&](const char* col) { return v(col).toString(); };
    Ed_ID->setText(code);
    // Field and column names cross here: Ed_Pdc_No takes BAR_CODE and Ed_Bar_Code takes PDC_NO.
    // Btn_Chg1Click later looks up the tastes with Ed_Pdc_No, so it passes the BAR_CODE value.
    Ed_Pdc_No->setText(text("BAR_CODE"));
    ED_V_Pdc_NO->setText(text("BAR_CODE"));
    Ed_Bar_Code->setText(text("PDC_NO"));
    ED_V_Bar_Code->setText(text("PDC_NO"));
    Ed_Pdc_Name->setText(text("PDC_NAME"));
    Ed_Inv_Name->setText(text("INV_NAME"));
    ED_V_Sal_Qty->setText(QStringLiteral("1"));
    for (QLineEdit* e : {ED_BAT_CODE, Ed_TBar_Code, Ed_MMS, Ed_V_Code, ED_PRN_OK})
        e->clear();
    ED_FREE_TAX->setText(wholeText(v("FREE_TAX")));
    Ed_V_Price->setText(Touch::numberText(v("STD_PRICE")));
    // This must run before the Pdc_Type lookup below, which may put a quantity into Ed_iTTT_Amt.
    // With no such type, or a failed query, the 0 stays.
    for (QLineEdit* e : {Ed_iDis_Per, Ed_iDis_Amt, Ed_iTTT_Amt, Ed_iTTT_Amt_N, Ed_iRDD_Price, Ed_iSub_Amt,
                         Ed_HEA_Amt, Ed_iDis_Share, Ed_iTTT_Share, Ed_iP_COST})
        e->setText(QStringLiteral("0"));
    Ed_PD_CLASSID->setText(text("PD_CLASSID"));
    Ed_PD_ITEMID->setText(text("PDC_TYPE"));
    {
        // The type's quantity of the sale's product-type work table, when the type is there.
        QSqlQuery t(DM->Tmp_Database());
        t.prepare(QStringLiteral("SELECT G_QTY FROM Pdc_Type WHERE Type_No = ?"));
        t.addBindValue(text("PDC_TYPE"));
        if (t.exec() && t.next())
            Ed_iTTT_Amt->setText(Touch::numberText(t.value(0)));
    }
    Ed_CALORIE->setText(wholeText(v("CALORIE")));
    const QString taxKind = text("TAX_KIND");
    ED_TAX_KIND->setText(taxKind);
    // The product's own tax kind is kept here, while ED_TAX_KIND may turn into the member
    // exemption on the next lines.
    ED_TAX_KIND_Org->setText(taxKind);
    if (taxKind == QStringLiteral("應稅") && !Edit13->text().isEmpty() && Vip_Tax_YN == QLatin1String("N"))
        ED_TAX_KIND->setText(QStringLiteral("會員免稅"));
    Ed_Std_Price->setText(wholeText(v("STD_PRICE")));
    Ed_Std_Price_O->setText(Ed_Std_Price->text());
    Ed_Vip_Price->setText(wholeText(v("VIP_PRICE")));
    Ed_Vip_Price_O->setText(Ed_Vip_Price->text());
    Ed_CR_PRICE->setText(wholeText(v("CR_PRICE")));
    Ed_Gen_Price->setText(wholeText(v("GEN_PRICE")));
    ED_P_PRICE->setText(wholeText(v("P_PRICE")));
    ED_P_PRICE2->setText(wholeText(v("P_PRICE2")));
    ED_N_PRICE->setText(wholeText(v("N_PRICE")));
    // The price fields must be filled before this choice, because it reads their text. With
    // Price_Area "3", N_PRICE 55 and STD_PRICE 50, the line price and both standard price fields
    // become 55. An area outside 1 to 4 leaves them at 50.
    QLineEdit* column = Price_Area == "1"   ? Ed_Gen_Price
                        : Price_Area == "2" ? Ed_Std_Price
                        : Price_Area == "3" ? ED_N_PRICE
                        : Price_Area == "4" ? ED_P_PRICE
                                            : nullptr;
    if (column) {
        ED_Price->setText(column->text());
        Ed_Std_Price->setText(column->text());
        Ed_Std_Price_O->setText(column->text());
    } else {
        ED_Price->setText(wholeText(v("STD_PRICE")));
    }
    Ed_Price_Add->setText(ED_Price->text());
    return true;
}

// Applies entry number position of Pdc_List to the current line. The entry's kind picks the path:
// empty restages the product, "2" reads a mix-and-match from PTSALE, and other kinds go through
// PROMOTION. All paths then meet at the topping swap, the price and the store. saleSeq serves only
// to find the line's topping rows.
void TFPos_Shet::Chg_PDC_NO_Pub(const QString& saleSeq, int position)
{
    const Touch::Entry* entry = Pdc_List.at(position);
    // Nothing to change: no entry, no open line, or a saved sale still on screen. A cup already
    // on the line-by-line paper takes the change too: the paper prints it as that cup's
    // difference line, under the new size's name.
    if (!entry || !hasLines() || Sal_New == 1)
        return;
    const Touch::Entry e = *entry;
    // Promotion dates are tested against the sale's own date, but promotion hours against the
    // clock at the moment of the change.
    const QString date = Touch::gregorian(Edit1->text());
    const QString time = posClock().now().toString(QStringLiteral("hh:mm"));

    if (e.kind.isEmpty()) {
        if (!restageProduct(e.code)) {
            // Without the product the line stays as it is.
            Ed_ID->clear();
            Msg_Box(QStringLiteral("<無此商品代號....>..(") + e.code + QStringLiteral(")"));
            return;
        }
    } else if (e.kind == QLatin1String("2")) {
        // Both end dates count as valid days. Only the first row is used, so the latest start date
        // wins and, on a tie, the higher MASTERBILLID.
        QSqlQuery m = execBoundOrThrow(DM->Database1(),
                                       QStringLiteral("SELECT PTSALE_CLASS, MASTERBILLID, SEC_DIS, POINT_YN FROM PTSALE "
                                                      "WHERE TEMPPRODID = ? AND INI_DATE <= ? AND END_DATE >= ? "
                                                      "ORDER BY INI_DATE || MASTERBILLID DESC"),
                                       {e.code, date, date});
        if (m.next()) {
            const QString cls = m.value(0).toString();
            // An empty class becomes one space and a longer one is cut to its first character, so
            // "9A" is treated as "9".
            const QString flag = cls.isEmpty() ? QStringLiteral(" ") : cls.left(1);
            ED_PSale_Flag->setText(flag);
            // Class "9" mix-and-match applies only while the promotion switch reads "優惠".
            if (!(flag == QLatin1String("9") && Ed_Psale_sw->text() != QStringLiteral("優惠"))) {
                Ed_MMS->setText(m.value(1).toString());
                ED_Sec_DIS->setText(m.value(2).toString());
                Ed_V_Code->setText(QStringLiteral("*"));
                ED_POINT_YN->setText(m.value(3).toString());
            }
        }
    } else {
        // The bound values follow the order of the question marks: code, date twice, time twice.
        PROMOTION_FUN(QStringLiteral("SELECT * FROM PROMOTION WHERE TEMPPRODID = ? AND INI_DATE <= ? AND END_DATE >= ? "
                                     "AND INI_TIME <= ? AND END_TIME >= ? AND PSALE_FLAG STARTING WITH 'B' "
                                     "ORDER BY INI_DATE || MASTERBILLID DESC"),
                      {e.code, date, date, time, time}, QStringLiteral("#"));
    }
    Ed_Price_Add->setText(ED_Price->text());

    // The eco-cup topping follows the size: the new product's own eco-cup replaces the old row.
    const TasteRows::LineKey key{Edit1->text(), TasteRows::salNo(Edit6->text(), QString(), saleSeq), ED_OR->text()};
    for (const TasteRows::Row& row : TasteRows::rows(DM->Database1(), key)) {
        if (!row.pdcName.contains(kEcoCup))
            continue;
        QSqlQuery f = execBoundOrThrow(DM->Database1(),
                                       QStringLiteral("SELECT FIRST 1 FEED_ID, FEED_NAME, FEED_PRICE, CALORIE FROM "
                                                      "PROD_FEED WHERE PROD_ID = ? AND FEED_NAME CONTAINING ? "
                                                      "ORDER BY FEED_ID"),
                                       {e.code, kEcoCup});
        // When the new product has no eco-cup of its own, the old topping row stays and is still
        // charged.
        if (!f.next())
            continue;
        // The old row goes first: if both sizes share one topping code, removing after the write
        // would take the new row as well.
        TasteRows::removeCode(DM->Database1(), key, row.pdcNo);
        TasteRows::write(DM->Database1(), key,
                         {QStringLiteral("3"), f.value(0).toString().trimmed(), f.value(1).toString().trimmed(), e.code,
                          wholeText(f.value(2)).toLongLong(), wholeText(f.value(3)).toLongLong()});
    }
    // Summed only after the swap, so the new cup's price counts. A new size at 50 with toppings of
    // 10 makes ED_Price 60, while Ed_Price_Add keeps the 50.
    const TasteRows::Sums sums = TasteRows::sums(DM->Database1(), key);
    ED_Price->setText(QString::number(Ed_Price_Add->text().trimmed().toLongLong() + sums.price));
    Tmp_Upd = 1;
    AMT_PUB();
    // Set again so that Tmp_App starts with 1 whatever AMT_PUB left in it.
    Tmp_Upd = 1;
    Tmp_App();
    Ed_ID->clear();
}

void TFPos_Shet::Btn_Chg1Click(int tag)
{
    if (!hasLines() || Sal_New == 1 || Refused_Until_Save_Checked())
        return;
    // Chg_Sal_No, when filled, takes precedence over the number in Edit2; tag is the entry's
    // position in Pdc_List.
    Chg_PDC_NO_Pub(Chg_Sal_No.isEmpty() ? Edit2->text() : Chg_Sal_No, tag);
    // Runs after the change so that the tastes are those of the new product. After a refused
    // change Ed_Pdc_No still names the old one.
    GetInq_Taste(Ed_Pdc_No->text());
}
