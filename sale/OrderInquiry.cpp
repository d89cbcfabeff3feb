/*
 * Builds the statements and texts of an order inquiry and copies a saved order back into the open
 * sale. The lists and the cup count work on either LOC_MAIN and LOC_MAST or the voided pair
 * LOC_MAID and LOC_MASD, while load reads the first pair only. load takes the header and lines
 * from the station connection, turns each line into a row with openSaleRow, and writes on the
 * scratch connection once the reading is over. A failed statement gives false; an order or member
 * that is not found gives true with an empty result.
 */
#include "sale/OrderInquiry.h"

#include "checkout/SaleRows.h"
#include "checkout/StoredSale.h"
#include "core/SaleTables.h"
#include "core/ScratchTables.h"
#include "core/SqlExec.h"
#include "platform/Text950.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <cmath>

namespace OrderInquiry {

namespace {

// Open-sale fields that take the saved line's column of the same name.
const char* const kSameName[] = {
    "Sub_Amt",  "Per",        "Per_Amt",     "Amt",         "Sal_Code",  "V_Code",        "TAX_KIND",  "BAT_Code",
    "Price_ADD", "CALORIE",   "CALORIE_ADD", "TBAR_Code",   "Dis_Per",   "Dis_Amt",       "TTT_Amt",   "TTT_Amt_N",
    "Rdd_Price", "Dis_Share", "TTT_Share",   "TEMPPRODID",  "HEA_TAX",   "HEA_AMT",       "POINT_YN",  "STD_Price_O",
    "VIP_Price_O", "VIP_Price", "STD_Price_ini", "GEN_PRICE", "P_PRICE", "P_PRICE2",      "N_PRICE",   "STD_Price",
    "Taste",    "Temp_No",    "Drink_Type",  "Tag_PRN",     "sTaste_No", "Get_Key",       "Get_Type",
};
// Open-sale fields that take the header's column of the same name.
const char* const kFromHeader[] = {"Cst_No", "Dis_TTT", "DisCount", "Give", "iCash_Give"};

// The column name is raised to upper case before the lookup, so the mixed-case names in the tables
// above work only on a row whose keys are upper case. A column the row lacks gives an empty text,
// not an error.
QString text(const QVariantMap& row, const char* column)
{
    return row.value(QString::fromLatin1(column).toUpper()).toString();
}

}  // namespace

// " 42 " becomes "00042" and "123456" stays as it is. A blank entry becomes "00000", so a caller
// that wants to treat blank differently must test for it first.
QString padNumber(const QString& typed) { return typed.trimmed().rightJustified(5, QLatin1Char('0')); }

QString showText(const QString& name, const QString& taste, const QString& tempNo, const QString& drinkType)
{
    QString part = name;
    // Six ideographic spaces are twelve bytes in code page 950, so even an empty name has enough
    // to fill the ten. A six-byte name grows to eighteen bytes and is cut to itself plus two of
    // the spaces.
    if (Text950::byteWidth(name.trimmed()) <= 10)
        part = Text950::decode(Text950::cutBytes(Text950::encode(name + QString(6, QChar(0x3000))), 10));
    return part + '_' + taste.trimmed() + '_' + tempNo.trimmed() + '/' + drinkType.trimmed();
}

// The condition fixes SAL_DATE, so SAL_NO alone decides the order. The table name goes in as text
// because a placeholder cannot stand for one; it is one of two literals, never input.
QString ordersSql(bool voided)
{
    return QStringLiteral("SELECT SAL_DATE, SAL_NO, CO_NO, CO_CODE, SAL_TIME, CST_NO, CLASS_NO, MAN_CODE, SAL_AMT, "
                          "DIS_TTT, DISCOUNT, REL_SAL, CASH, VISA FROM %1 WHERE SAL_DATE = ? "
                          "ORDER BY SAL_DATE, SAL_NO DESC")
        .arg(voided ? QStringLiteral("LOC_MAID") : QStringLiteral("LOC_MAIN"));
}

QString linesSql(bool voided)
{
    return QStringLiteral("SELECT PDC_NAME, SAL_NO, ORD_NO, SAL_QTY, U_PRICE, AMT, TASTE, TEMP_NO, PER, PER_AMT, "
                          "SAL_CODE, V_CODE, DIS_PER, DIS_AMT, TTT_AMT, TTT_AMT_N, DIS_SHARE, TTT_SHARE, CALORIE, "
                          "CALORIE_ADD FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ? ORDER BY ORD_NO")
        .arg(voided ? QStringLiteral("LOC_MASD") : QStringLiteral("LOC_MAST"));
}

// *cups is written only on success. The total is rounded, not each line, with halves going away
// from zero: "1.5" and "1" sum to 2.5 and give 3.
bool cupCount(QSqlDatabase db, bool voided, const QString& date, const QString& salNo, qint64* cups, QString* error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT SAL_QTY FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?")
                            .arg(voided ? QStringLiteral("LOC_MASD") : QStringLiteral("LOC_MAST"));
    if (!execBound(q, sql, {date, salNo}, error))
        return false;
    // The quantities are texts: summed as numbers (a text that is no number counts 0).
    double sum = 0;
    while (q.next()) {
        bool ok = false;
        const double v = q.value(0).toString().trimmed().toDouble(&ok);
        if (ok)
            sum += v;
    }
    *cups = qint64(std::llround(sum));
    return true;
}

bool member(QSqlDatabase db, const QString& cstNo, Member* out, QString* error)
{
    *out = {};
    if (cstNo.trimmed().isEmpty())
        return true;
    // A code may be one member's card and another's number; FIRST 1 with the order by MEMBER_ID
    // then settles which of them is taken.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q,
                   QStringLiteral("SELECT FIRST 1 MEMBER_ID, MEMBER_NAME, SERVICE_NAME, MEMBER_PHONE, SERVICE_ID, "
                                  "MEMBER_ADD FROM MEMBER WHERE CARD_ID = ? OR MEMBER_ID = ? ORDER BY MEMBER_ID"),
                   {cstNo, cstNo}, error))
        return false;
    if (!q.next())
        return true;
    out->found = true;
    out->id = q.value(0).toString();
    out->nameLine = q.value(1).toString() + ' ' + q.value(2).toString();
    out->phoneLine = q.value(3).toString() + QStringLiteral(" --") + q.value(4).toString();
    out->address = q.value(5).toString();
    return true;
}

// The inserts have no branches, so every call yields the same set of keys; load relies on this
// when it takes its column list from the first row. An empty header is allowed and leaves its
// fields as empty texts.
QVariantMap openSaleRow(const QVariantMap& line, const QVariantMap& header, const QString& screenDate,
                        const QString& screenSeq)
{
    QVariantMap r;
    r.insert("Sal_date", screenDate);
    r.insert("Sal_No", screenSeq);
    r.insert("Ord_No", text(line, "ORD_NO"));
    // The line's own code is stored cut to its short column; where the cut is the start of the
    // stored product code, the code was the product's own and comes back whole from PDC_NO.
    const QString shortCode = text(line, "V_PDC_NO"), pdcNo = text(line, "PDC_NO");
    // Blanks are ignored for the comparison only; the code goes in as stored. When the cut
    // matches, Pdc_No and V_Pdc_No end up the same.
    r.insert("Pdc_No", shortCode.trimmed() == SaleTables::lineShortCode(pdcNo.trimmed()) ? pdcNo : shortCode);
    r.insert("V_Pdc_No", text(line, "PDC_NO"));
    r.insert("Pdc_Name", text(line, "PDC_NAME"));
    r.insert("INV_Name", text(line, "PDC_NAME"));
    // The quantities and the price come from ORG_QTY, PAK_QTY, PRN_QTY and ORG_PRICE, not from the
    // SAL_QTY and U_PRICE that the line grid shows.
    r.insert("Sal_Qty", text(line, "ORG_QTY"));
    r.insert("V_Sal_Qty", text(line, "PAK_QTY"));
    r.insert("Prn_Qty", text(line, "PRN_QTY"));
    r.insert("U_Price", text(line, "ORG_PRICE"));
    r.insert("Bar_Code", text(line, "V_BAR_CODE"));
    r.insert("V_Bar_Code", text(line, "BAR_CODE"));
    r.insert("MMS", text(line, "BILLID_NO"));
    r.insert("V_U_Price", QString::number(saleIntOr0(text(line, "STD_PRICE_BAS"))));
    for (const char* f : kSameName)
        r.insert(QString::fromLatin1(f), text(line, f));
    r.insert("Pdc_Show_Tmp", showText(text(line, "PDC_NAME"), text(line, "TASTE"), text(line, "TEMP_NO"),
                                      text(line, "DRINK_TYPE")));
    for (const char* f : kFromHeader)
        r.insert(QString::fromLatin1(f), text(header, f));
    // Sal_date and Sal_No above carry the screen's date and sequence; these two keep the saved
    // order's own, so the row still tells where it came from.
    r.insert("ORG_date", text(header, "SAL_DATE"));
    r.insert("ORG_No", text(header, "SAL_NO"));
    r.insert("PRN_OK", QStringLiteral("OK"));
    return r;
}

bool load(QSqlDatabase station, QSqlDatabase tmp, const QString& date, const QString& salNo,
          const QString& screenDate, const QString& screenSeq, Loaded* out, QString* error)
{
    *out = {};
    QSqlQuery q(station);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("SELECT FIRST 1 * FROM LOC_MAIN WHERE SAL_DATE = ? AND SAL_NO = ?"),
                   {date, salNo}, error))
        return false;
    // The header is taken into a map before q runs its next statement, which ends this result.
    // Without a header row the lines still load, with empty header fields.
    const QVariantMap header = q.next() ? StoredSales::rowByName(q) : QVariantMap();
    if (!execBound(q, QStringLiteral("SELECT * FROM LOC_MAST WHERE SAL_DATE = ? AND SAL_NO = ? ORDER BY ORD_NO"),
                   {date, salNo}, error))
        return false;
    QList<QVariantMap> rows;
    while (q.next()) {
        const QVariantMap line = StoredSales::rowByName(q);
        rows << openSaleRow(line, header, screenDate, screenSeq);
        // Overwritten on each row, so the order by ORD_NO leaves the last line's number here. A
        // text that is no whole number gives 0.
        out->lastOrdNo = text(line, "ORD_NO").trimmed().toInt();
    }
    q.finish();
    // An order without lines ends here as a success, and pubSalNo and cstNo stay empty even when
    // the header was found.
    if (rows.isEmpty())
        return true;

    // Only fields of the open sale are written; their names are fixed above.
    const ScratchTables::Layout* layout = ScratchTables::find(QStringLiteral("Pos_Data"));
    // Keeps the layout's fields that the rows also have, compared without regard to case but
    // written in the layout's spelling, since the names are quoted in the statement and quoted
    // names keep their case.
    QStringList fields;
    for (const ScratchTables::Field& f : layout->fields)
        for (auto it = rows.first().cbegin(); it != rows.first().cend(); ++it)
            if (it.key().compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
                fields << QString::fromLatin1(f.name);
    const QString sql = QStringLiteral("INSERT INTO Pos_Data (\"%1\") VALUES (%2)")
                            .arg(fields.join(QStringLiteral("\", \"")), QStringList(fields.size(), "?").join(", "));
    const bool ok = inTransaction(tmp, error, [&] {
        QSqlQuery w(tmp);
        for (const QVariantMap& r : rows) {
            // The values must follow the order of fields, because the placeholders are matched by
            // position and the map runs in key order instead.
            QVariantList binds;
            for (const QString& f : fields)
                for (auto it = r.cbegin(); it != r.cend(); ++it)
                    if (it.key().compare(f, Qt::CaseInsensitive) == 0)
                        binds << it.value();
            if (!execBound(w, sql, binds, error))
                return false;
        }
        return true;
    });
    if (!ok)
        return false;
    // Reached only after the transaction succeeded. lastOrdNo was set while reading, so *out
    // counts only when the result is true.
    out->lines = int(rows.size());
    out->pubSalNo = text(header, "PUB_SAL_NO");
    out->cstNo = text(header, "CST_NO");
    return true;
}

}  // namespace OrderInquiry
