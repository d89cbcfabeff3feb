/*
 * Records a voided open sale as one LOC_MAID header and a LOC_MASD row per line, and removes its
 * LOC_MAST_ADD rows in the same transaction. record does the whole job: it builds and checks the
 * rows with headerRow and lineRow, then writes them. It does not ask recorded, which only answers
 * whether a void is to be recorded, so that decision stays with the caller. dropOptions performs
 * the LOC_MAST_ADD deletion alone.
 */
#include "sale/OpenSaleVoid.h"

#include "core/SaleTables.h"
#include "core/SqlExec.h"

#include <QSqlError>
#include <QSqlQuery>

namespace OpenSaleVoid {

namespace {

// Keeps a column name beside its value, so the long row lists below cannot slip out of step.
struct Col {
    const char* column;
    QString value;
};

// Splits the pairs into two parallel lists. The insert takes its column list from one and its
// bound values from the other, so both must keep the same order and length.
SaleRow rowOf(const std::vector<Col>& cols)
{
    SaleRow r;
    for (const Col& c : cols) {
        r.columns << QString::fromLatin1(c.column);
        r.values << c.value;
    }
    return r;
}

// A pack size of the voided line: empty, zero or no number counts one.
QString packOrOne(const QString& pack)
{
    // "12" and " 12 " both give "12"; "2.5" is no whole number and gives "1".
    bool ok = false;
    const qint64 n = pack.trimmed().toLongLong(&ok);
    return ok && n != 0 ? pack.trimmed() : QStringLiteral("1");
}

// The date is bound first, then the sale number; dropOptions and record both rely on that order.
const char* const kOptionDelete = "DELETE FROM LOC_MAST_ADD WHERE SAL_DATE = ? AND SAL_NO = ?";

}  // namespace

bool recorded(Form form, const QString& edit3, int prnMode)
{
    return form != Form::SilentClearOnly && edit3 == QLatin1String("Y") && prnMode == 1;
}

// The sale date also serves as Can_date, and both point columns are written as zero. When the
// check fails the row is still filled, so a caller must look at ok() before using it.
SaleRowResult headerRow(const Sale& s)
{
    SaleRowResult out;
    out.row = rowOf({
        {"Sal_date", s.Edit1},         {"Sal_No", s.salNo()},          {"Mch_NO", s.Edit6},
        {"Co_No", s.Edit11},           {"Co_Code", s.Edit3},           {"Sal_time", s.Edit7},
        {"Cst_No", s.Edit13},          {"Hu_Per", s.Edit15},           {"Class_No", s.Edit8},
        {"Man_Code", s.Edit4},         {"Use_Type", s.Take_Type},      {"Tab_No", s.Edit16},
        {"Sal_Amt", s.La_Sal_Amt},     {"DisCount", s.La_DisCount},    {"Dis_TTT", s.La_DisTTT},
        {"Rel_Sal", s.La_Rel_Sal},     {"Cash", s.La_Cash},            {"Visa", s.La_Visa},
        {"DisRol", s.La_DisRol},       {"Give", s.La_Give},            {"PdcShet", s.La_PdcShet},
        {"Rel_Rcv", s.La_Rel_Rcv},     {"Change", s.La_Change},        {"I_POINT", QStringLiteral("0")},
        {"U_POINT", QStringLiteral("0")}, {"man_Sale", s.MAN_SALE},    {"iCash_Give", s.La_Cash_Give},
        {"Visa_Mode", s.La_Visa_Mode}, {"Visa_NO", s.La_Visa_No},      {"DIS_NO", s.ED_DIS_NO},
        {"DIS_PER", s.ED_DIS_PER},     {"DIS_PRICE", s.Ed_MMS_DIS},    {"N_RECAMT", s.La_N_RECAMT},
        {"Can_date", s.Edit1},         {"Trn_Code", QString()},
    });
    QString bad;
    if (!saleCheckFloats(out.row, true, &bad))
        out.error = QStringLiteral("Loc_MaiD %1").arg(bad);
    return out;
}

SaleRowResult lineRow(const Sale& s, const SaleRecord& l)
{
    SaleRowResult out;
    QString price;
    // The price is worked out first because it can fail, in which case no row is built. packOrOne
    // keeps an empty or zero pack size out of this calculation.
    if (!salePackPrice(l.text("U_Price"), packOrOne(l.text("V_Sal_Qty")), &price)) {
        out.error = QStringLiteral("Loc_MasD U_Price (%1)").arg(l.text("Ord_No"));
        return out;
    }
    // The product numbers cross over: Pdc_No is filled from V_Pdc_No, and V_Pdc_no from the line's
    // Pdc_No. Org_Qty and Org_Price keep the line's own figures beside the pack-based Sal_Qty and
    // U_Price. Co_Name is carried over only when Edit3 is "Y".
    out.row = rowOf({
        {"Sal_date", l.text("Sal_date")},
        {"Sal_No", s.salNo()},
        {"Ord_No", l.text("Ord_No")},
        {"Pdc_No", l.text("V_Pdc_No")},
        {"Co_Name", s.Edit3 == QLatin1String("Y") ? l.text("Co_Name") : QString()},
        {"Sal_Qty", salePackQty(l.text("Sal_Qty"), l.text("V_Sal_Qty"))},
        {"U_Price", price},
        {"Per", l.text("Per")},
        {"Per_Amt", l.text("Per_Amt")},
        {"Amt", l.text("Amt")},
        {"Sal_Code", l.text("Sal_Code")},
        {"V_Code", l.text("V_Code")},
        {"Can_date", s.Edit1},
        {"Bar_Code", SaleTables::lineShortCode(l.text("Bar_Code"))},
        {"Tax_Kind", l.text("Tax_Kind")},
        {"Bat_Code", l.text("BAT_CODE")},
        {"V_Bar_Code", SaleTables::lineShortCode(l.text("Bar_Code"))},
        {"V_Pdc_no", SaleTables::lineShortCode(l.text("Pdc_No"))},
        {"Pak_Qty", l.text("V_Sal_Qty")},
        {"Org_Qty", l.text("Sal_Qty")},
        {"Org_Price", l.text("U_Price")},
        {"TBar_Code", l.text("TBar_Code")},
        {"BILLID_NO", l.text("MMS")},
        {"Dis_Per", l.text("Dis_Per")},
        {"Dis_Amt", l.text("Dis_Amt")},
        {"TTT_Amt", l.text("TTT_Amt")},
        {"TTT_Amt_N", l.text("TTT_Amt_N")},
        {"Rdd_Price", l.text("Rdd_Price")},
        {"Dis_Share", l.text("Dis_Share")},
        {"TTT_Share", l.text("TTT_Share")},
        {"Trn_Code", QString()},
    });
    QString bad;
    if (!saleCheckFloats(out.row, false, &bad))
        out.error = QStringLiteral("Loc_MasD %1 (%2)").arg(bad, l.text("Ord_No"));
    return out;
}

// Starts no transaction itself, so the deletion belongs to whatever the connection already has
// open.
bool dropOptions(QSqlDatabase db, const QString& date, const QString& salNo, QString* error)
{
    QSqlQuery q(db);
    return execBound(q, QString::fromLatin1(kOptionDelete), {date, salNo}, error);
}

// Returns true only after the commit. error is written without a null test, so it must point to a
// string.
bool record(QSqlDatabase db, const Sale& s, QString* error)
{
    // Every row is built before the transaction starts, so a value that cannot be stored
    // writes nothing.
    QList<SaleRow> lines;
    const SaleRowResult head = headerRow(s);
    if (!head.ok()) {
        *error = head.error;
        return false;
    }
    for (const SaleRecord& l : s.lines) {
        const SaleRowResult r = lineRow(s, l);
        if (!r.ok()) {
            *error = r.error;
            return false;
        }
        lines << r.row;
    }
    // If no transaction could be started there is nothing to roll back, so this path returns
    // directly.
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    // ok stops the chain at the first failing statement, so the later ones neither run nor replace
    // its message.
    bool ok = execBound(q, saleInsertSql(QStringLiteral("LOC_MAID"), head.row.columns), head.row.values, error);
    for (int i = 0; ok && i < lines.size(); ++i)
        ok = execBound(q, saleInsertSql(QStringLiteral("LOC_MASD"), lines.at(i).columns), lines.at(i).values, error);
    // Deleting inside the transaction means the options go only if the void is recorded. They are
    // found under optionSalNo(), whereas the inserted rows carry salNo().
    ok = ok && execBound(q, QString::fromLatin1(kOptionDelete), {s.Edit1, s.optionSalNo()}, error);
    // Releases the statement before the transaction is committed or rolled back.
    q.finish();
    if (ok && db.commit())
        return true;
    // ok is still true here only when the commit itself failed; otherwise error already holds the
    // failing statement's message. The text is fetched before the rollback, which could change the
    // connection's last error.
    if (ok)
        *error = db.lastError().text();
    db.rollback();
    return false;
}

}  // namespace OpenSaleVoid
