/*
 * Collects what the compositions read into plain structs: Inv_Params() copies the loaded station
 * values, and the two readers load a sale's lines and rules from a scratch table. Both check the
 * table name, run the query and build one struct per row. Lines go through Inv_Line_Of(), which
 * knows only a callback from name to text and so can serve sources other than a table. Field
 * values are passed on as text, unchecked.
 */
#include "output/InvoiceSale.h"

#include "core/Globals.h"
#include "core/SqlExec.h"
#include "core/StationValues.h"
#include "sale/UPos_Shet.h"

#include <QSqlRecord>
#include <QVariant>

// A snapshot: later changes to the globals do not reach it. The defaults of InvParams are all
// overwritten, even by an empty value, so an empty Prn_LF leaves lf empty instead of "\n".
InvParams Inv_Params()
{
    InvParams p;
    p.cmdSet = Publ_Text(QStringLiteral("A12"));
    p.init = Prn_Init;
    p.lf = Prn_LF;
    p.page = Prn_Page;
    p.feed = Prn_Feed;
    p.cut = Prn_Cut;
    p.pageLines = Prn_Page_Lines;
    p.init3 = Prn3_Init;
    p.lf3 = Prn3_LF;
    p.page3 = Prn3_Page;
    p.pageLines3 = Prn3_Page_Lines;
    const QString* titles[5] = {&Inv_Title1, &Inv_Title2, &Inv_Title3, &Inv_Title4, &Inv_Title5};
    for (int i = 0; i < 5; ++i)
        p.titles[i] = *titles[i];
    for (int i = 0; i < 6; ++i) {
        p.labels[i] = Inv_Fld_Lab[i];
        p.labels3[i] = Prn3_Fld_Lab[i];
    }
    auto t = [](const char* code) { return Publ_Text(QString::fromLatin1(code)); };
    p.SGY = t("SGY");
    p.A43 = t("A43");
    p.A44 = t("A44");
    p.A56 = t("A56");
    p.N91 = t("N91");
    p.A58 = t("A58");
    p.A59 = t("A59");
    p.A28 = Promo_Prn;
    p.MMS = t("MMS");
    p.A40 = t("A40");
    p.A41 = t("A41");
    p.A24 = t("A24");
    p.PO1 = Point_On;
    p.A35 = t("A35");
    p.A38 = t("A38");
    p.A81 = t("A81");
    p.CA0 = EDC1_Bank;
    p.CB0 = EDC2_Bank;
    p.pointCashRate = Point_Cash_Rate;
    p.icLabel = IC_Card_Label;
    p.lineMode = Inv_Line_Mode;
    p.invKind = Inv_Kind;
    p.prnMode = Prn_Mode;
    p.icBalPrn = IC_Bal_Prn;
    return p;
}

namespace {

// The field of a record by its name in any letter case; empty when the table has no such field.
QString field(const QSqlQuery& q, const QSqlRecord& rec, const char* name)
{
    const int i = rec.indexOf(QString::fromLatin1(name));
    return i < 0 ? QString() : q.value(i).toString();
}

// The name becomes part of the SQL text, since a table name cannot be a bound value, so only these
// exact spellings pass. For another name the readers return an empty list and leave error
// untouched.
bool allowed(const QString& table)
{
    return table == QLatin1String("Pos_Data1") || table == QLatin1String("Pos_Data")
           || table == QLatin1String("MMS_Data1") || table == QLatin1String("MMS_Data");
}

}  // namespace

// Some names differ in letter case from the struct's members (TAX_KIND, STD_Price_ini), so the
// callback has to ignore case, as field() does.
InvLine Inv_Line_Of(const std::function<QString(const char*)>& f)
{
    InvLine l;
    l.Ord_No = f("Ord_No");
    l.Prn_Code = f("PRN_Code");
    l.Inv_Name = f("INV_Name");
    l.Pdc_Name = f("Pdc_Name");
    l.bar_code = f("Bar_Code");
    l.V_code = f("V_Code");
    l.PRN_SEND = f("PRN_SEND");
    l.Sal_Qty = f("Sal_Qty");
    l.U_price = f("U_Price");
    l.Amt = f("Amt");
    l.Sub_Amt = f("Sub_Amt");
    l.Dis_Amt = f("Dis_Amt");
    l.Dis_Per = f("Dis_Per");
    l.Tax_Kind = f("TAX_KIND");
    l.Sal_Code = f("Sal_Code");
    l.STD_price_Ini = f("STD_Price_ini");
    l.TTT_Amt_N = f("TTT_Amt_N");
    l.MMS = f("MMS");
    l.TTT_Amt = f("TTT_Amt");
    l.Rdd_Price = f("Rdd_Price");
    l.FREE_TAX = f("FREE_TAX");
    l.V_Sal_Qty = f("V_Sal_Qty");
    l.Co_Name = f("Co_Name");
    l.POINT_YN = f("POINT_YN");
    return l;
}

QList<InvLine> Inv_Read_Lines(QSqlDatabase tmp, const QString& table, QString* error)
{
    QList<InvLine> out;
    if (!allowed(table))
        return out;
    QSqlQuery q(tmp);
    // Line order: the line number as a number ("100" after "99"), then the order written.
    if (!execBound(q, QStringLiteral("SELECT * FROM %1 ORDER BY CAST(Ord_No AS INTEGER), rowid").arg(table), {}, error))
        return out;
    const QSqlRecord rec = q.record();
    // The callback reads the row q stands on and is used only during this call, so capturing by
    // reference is enough.
    while (q.next())
        out << Inv_Line_Of([&](const char* name) { return field(q, rec, name); });
    return out;
}

QList<InvRule> Inv_Read_Rules(QSqlDatabase tmp, const QString& table, QString* error)
{
    QList<InvRule> out;
    if (!allowed(table))
        return out;
    QSqlQuery q(tmp);
    if (!execBound(q, QStringLiteral("SELECT masterbillid, A_Qty, B_Price FROM %1 ORDER BY rowid").arg(table), {},
                   error))
        return out;
    // Values are taken by position: the SELECT's column order has to match the member order of
    // InvRule.
    while (q.next())
        out << InvRule{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()};
    return out;
}
