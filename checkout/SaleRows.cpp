/*
 * Turns a sale snapshot into the header, line and card rows to be stored, each as a list of column
 * names with a parallel list of values, and builds the matching insert statement. Names and values
 * are paired by position, so a change in one list needs the same change in the other. Header and
 * line rows then have their floating columns checked against the table layouts; a failure comes
 * back as "Main" or "Mast" in the result's error. The card row is built without such a check. The
 * quantity, price, points and invoice number helpers are public, so other code can show the same
 * values.
 */
#include "checkout/SaleRows.h"

#include "core/SaleTables.h"

#include <QLocale>
#include <QSet>

#include <functional>

namespace {

// Upper-case names of the columns a layout holds as DOUBLE PRECISION.
QSet<QString> floatingColumns(const std::vector<SchemaColumn>& layout)
{
    // Just the start of the type text is compared, so what follows "DOUBLE" makes no difference.
    // Upper case lets checkFloats find a column however the row spells it.
    QSet<QString> out;
    for (const SchemaColumn& c : layout)
        if (QString::fromLatin1(c.type).startsWith(QLatin1String("DOUBLE")))
            out.insert(QString::fromLatin1(c.name).toUpper());
    return out;
}

// A checked number for a floating column: empty counts 0, any other text must be a number.
bool checkedNumber(const QVariant& v, QVariant* out)
{
    // Values that are already numeric skip the text route; other types are judged by their text.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        *out = v.toDouble();
        return true;
    }
    const QString t = v.toString().trimmed();
    // A null variant also gives empty text and so counts as 0.
    if (t.isEmpty()) {
        *out = 0.0;
        return true;
    }
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok)
        return false;
    *out = d;
    return true;
}

// Turns the floating columns of a built row into checked numbers. false names the first column
// that holds no number.
bool checkFloats(SaleRow& row, const QSet<QString>& floats, QString* bad)
{
    // The row is changed in place. When a column fails, the floating columns before it are already
    // converted, so a row that failed is part text, part numbers.
    for (int i = 0; i < row.columns.size(); ++i) {
        if (!floats.contains(row.columns.at(i).toUpper()))
            continue;
        QVariant n;
        if (!checkedNumber(row.values.at(i), &n)) {
            *bad = row.columns.at(i);
            return false;
        }
        row.values[i] = n;
    }
    return true;
}

// Reads a whole number, or 0 when the text is not one: " 12 " gives 12, while "", "abc" and "12.5"
// give 0.
qint64 amountOr0(const QString& t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

// Half away from zero.
qint64 divRound(qint64 n, qint64 d)
{
    // The sign is taken off first because integer division cuts toward zero. For 5 / 2 the next
    // steps give (10 + 2) / 4 = 3, and -5 / 2 gives -3. The divisor must not be 0.
    const bool neg = (n < 0) != (d < 0);
    const qint64 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    const qint64 q = (2 * an + ad) / (2 * ad);
    return neg ? -q : q;
}

// A decimal text as an integer numerator over 10^scale; false when it is not a plain number.
bool parseDecimal(const QString& text, qint64* num, int* scale)
{
    // "-12.50" becomes the numerator -1250 with scale 2; the trailing zero is kept in both.
    QString t = text.trimmed();
    bool neg = false;
    if (t.startsWith('-') || t.startsWith('+')) {
        neg = t.startsWith('-');
        t = t.mid(1);
    }
    const int dot = t.indexOf('.');
    const QString whole = dot < 0 ? t : t.left(dot);
    const QString frac = dot < 0 ? QString() : t.mid(dot + 1);
    // The limits allow at most 18 digits, which a qint64 holds. ".5" and "5." are accepted; an
    // empty text or a lone "." is not.
    if ((whole.isEmpty() && frac.isEmpty()) || frac.size() > 6 || whole.size() > 12)
        return false;
    // isDigit also accepts digits of other scripts, so the upper bound keeps the set to 0-9, which
    // the subtraction of '0' below relies on. A second dot, an inner sign or an exponent is
    // refused here as well.
    for (QChar c : whole + frac)
        if (!c.isDigit() || c.unicode() > '9')
            return false;
    qint64 n = 0;
    for (QChar c : whole + frac)
        n = n * 10 + (c.unicode() - '0');
    *num = neg ? -n : n;
    *scale = int(frac.size());
    return true;
}

// The order must match the value list in saleHeaderRow entry for entry; nothing pairs the two by
// name.
const QStringList kHeaderColumns = {
    "Sal_date", "Sal_No", "Pub_Sal_No", "Mch_NO", "Co_No", "Co_Code", "Sal_time", "Cst_No", "Hu_Per", "Class_No",
    "Man_Code", "Use_Type", "Tab_No", "Sal_Amt", "DisCount", "Dis_TTT", "Rel_Sal", "Cash", "Visa", "DisRol",
    "Give", "PdcShet", "Rel_Rcv", "Change", "I_POINT", "U_POINT", "man_Sale", "iCash_Give", "Consumer",
    "Visa_Mode", "Visa_NO", "DIS_NO", "DIS_PER", "DIS_PRICE", "C_AMT", "C_POINT", "CR_FLAG", "IC_CARD", "IC_AMT",
    "N_RECAMT", "THEA_AMT", "POINT_CASH", "POINT_RATE", "INV3_SW", "INV3_MODE", "CHG_PUBLE", "SHET_YN",
    "Org_Date", "Org_No", "REASON", "Trn_Code",
};

// Line columns with the open-sale field each copies unchanged; an empty source is computed.
struct LineColumn {
    const char* column;
    const char* field;
};
// Column and field names cross over in places: column Pdc_No takes field V_Pdc_No and column
// V_Pdc_no takes Pdc_No, and the two bar codes swap likewise. Sal_Qty and U_Price are computed,
// while the entered values go to Org_Qty and Org_Price. A new entry with an empty field also needs
// its own branch in saleLineRow, or it is stored as empty text.
const std::vector<LineColumn> kLineColumns = {
    {"Sal_date", ""}, {"Sal_No", ""}, {"Ord_No", "Ord_No"}, {"Pdc_No", "V_Pdc_No"}, {"Co_Name", ""},
    {"Sal_Qty", ""}, {"U_Price", ""}, {"Per", "Per"}, {"Per_Amt", "Per_Amt"}, {"Amt", "Amt"},
    {"Sal_Code", "Sal_Code"}, {"V_Code", "V_Code"}, {"Bar_Code", "V_Bar_Code"}, {"Taste", "Taste"},
    {"Temp_No", "Temp_No"}, {"Tax_Kind", "Tax_Kind"}, {"Bat_Code", "Bat_Code"}, {"V_Bar_Code", "Bar_Code"},
    {"V_Pdc_no", "Pdc_No"}, {"Pak_Qty", "V_Sal_Qty"}, {"Org_Qty", "Sal_Qty"}, {"Org_Price", "U_Price"},
    {"TBar_Code", "TBar_Code"}, {"BILLID_NO", "MMS"}, {"Dis_Per", "Dis_Per"}, {"Dis_Amt", "Dis_Amt"},
    {"TTT_Amt", "TTT_Amt"}, {"TTT_Amt_N", "TTT_Amt_N"}, {"Rdd_Price", "RDD_Price"}, {"Dis_Share", "Dis_Share"},
    {"TTT_Share", "TTT_Share"}, {"TEMPPRODID", "TEMPPRODID"}, {"HEA_TAX", "HEA_TAX"}, {"HEA_AMT", "HEA_AMT"},
    {"STD_PRICE", "STD_Price_ini"}, {"POINT_YN", "POINT_YN"}, {"STD_PRICE_BAS", ""},
    {"DRINK_TYPE", "DRINK_TYPE"}, {"TAG_PRN", "TAG_PRN"}, {"PDC_NAME", "PDC_NAME"}, {"SUB_AMT", "SUB_AMT"},
    {"STD_Price_O", "STD_Price_O"}, {"VIP_Price_O", "VIP_Price_O"}, {"VIP_Price", "VIP_Price"},
    {"STD_Price_ini", "STD_Price_ini"}, {"GEN_PRICE", "GEN_PRICE"}, {"P_PRICE", "P_PRICE"},
    {"P_PRICE2", "P_PRICE2"}, {"N_PRICE", "N_PRICE"}, {"PRN_QTY", "PRN_QTY"}, {"sTaste_No", "sTaste_No"},
    {"Get_Key", "Get_Key"}, {"Get_Type", "Get_Type"}, {"Price_Add", "Price_Add"}, {"CALORIE", ""},
    {"CALORIE_ADD", ""}, {"PRN_OK", "PRN_OK"}, {"Trn_Code", ""},
};

// The line columns that hold a code cut to its short column.
bool shortCodeColumn(const QString& column)
{
    // The match is case-sensitive, so these names must be spelled as in kLineColumns; V_Pdc_no has
    // a small "n" there.
    return column == QLatin1String("Bar_Code") || column == QLatin1String("V_Bar_Code") ||
           column == QLatin1String("V_Pdc_no");
}

// The order is that of the value list in saleCardRow.
const QStringList kCardColumns = {
    "Sal_date", "Sal_No", "CARD_BANK", "MCH_NO", "INV_NO", "MAN_CODE", "CLASS_NO", "Trans_Type", "Host_ID",
    "Receipt_No", "Card_No", "Card_Expire_Date", "Trans_Amount", "Trans_Date", "Trans_Time", "Approval_No",
    "Rebate_Point", "ECR_Response_Code", "ECR_Terminal_ID", "Real_Amount", "Rebate_Amount", "Order_No",
    "Reserve1", "Reserve2", "TRN_CODE",
};

}  // namespace

// Finds a column without regard to case and returns the first match. An unknown column, or one
// with no value at its position, gives an invalid QVariant.
QVariant SaleRow::value(const QString& column) const
{
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(column, Qt::CaseInsensitive) == 0)
            return values.value(i);
    return {};
}

const QStringList& saleHeaderColumns() { return kHeaderColumns; }

const QStringList& saleLineColumns()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList cols = [] {
        QStringList c;
        for (const LineColumn& l : kLineColumns)
            c << QString::fromLatin1(l.column);
        return c;
    }();
    return cols;
}

const QStringList& saleCardColumns() { return kCardColumns; }

// Pairs of column and source field for the columns saleLineRow fills straight from the line.
// Computed columns and the shortened codes are left out, since their stored value can differ from
// the field. Floating columns are included, although the row check later turns their text into
// numbers.
const QList<QPair<QString, QString>>& saleLineCopies()
{
    static const QList<QPair<QString, QString>> copies = [] {
        QList<QPair<QString, QString>> c;
        for (const LineColumn& l : kLineColumns) {
            const QString col = QString::fromLatin1(l.column);
            if (*l.field && !shortCodeColumn(col))
                c.append({col, QString::fromLatin1(l.field)});
        }
        return c;
    }();
    return copies;
}

// Table T with columns A and B gives "INSERT INTO T (A, B) VALUES (?, ?)". The names go into the
// SQL as they are, so they must come from the program's own lists; the values are bound in the
// same order.
QString saleInsertSql(const QString& table, const QStringList& columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns.join(", "), marks.join(", "));
}

qint64 saleIntOr0(const QString& text) { return amountOr0(text); }

// Each layout is scanned once, on the first call. badColumn is written only on failure, but then
// it is written without a null test.
bool saleCheckFloats(SaleRow& row, bool header, QString* badColumn)
{
    static const QSet<QString> headerFloats = floatingColumns(SaleTables::headerLayout());
    static const QSet<QString> lineFloats = floatingColumns(SaleTables::lineLayout());
    return checkFloats(row, header ? headerFloats : lineFloats, badColumn);
}

QString saleShortest(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

// Multiplies PO6 by ED_POINT_CASH: "0.5" and "30" give 15. An empty factor counts as 0; a factor
// that is no number gives false and leaves *out as it was.
bool saleUsedPoints(const SaleSnapshot& s, double* out)
{
    QVariant rate, cash;
    if (!checkedNumber(s.PO6, &rate) || !checkedNumber(s.ED_POINT_CASH, &cash))
        return false;
    *out = rate.toDouble() * cash.toDouble();
    return true;
}

// Three packs of six give "18". A text that is not a whole number counts as 0 and makes the
// product 0.
QString salePackQty(const QString& salQty, const QString& packSize)
{
    return QString::number(amountOr0(salQty) * amountOr0(packSize));
}

// Price of one piece, rounded to one decimal and padded on the left to five characters: "100" with
// a pack of 6 gives 1000 / 6 = 167 tenths, so " 16.7". On false *out is not written.
bool salePackPrice(const QString& uPrice, const QString& packSize, QString* out)
{
    bool ok = false;
    qint64 pack = packSize.trimmed().toLongLong(&ok);
    // An empty or unreadable pack size counts as 1, so the price is kept undivided; an explicit 0
    // is refused below.
    if (!ok)
        pack = 1;
    if (pack == 0)
        return false;
    qint64 num = 0;
    int scale = 0;
    if (uPrice.trimmed().isEmpty()) {
        num = 0;
    } else if (!parseDecimal(uPrice, &num, &scale)) {
        return false;
    }
    // The price's decimals move into the divisor, so the rounding is done in whole numbers and no
    // binary fraction can tip a half. "12.50" with a pack of 2 becomes 1250 over 200; ten times
    // that is 62.5, rounded to 63 tenths, "6.3".
    qint64 den = pack;
    for (int i = 0; i < scale; ++i)
        den *= 10;
    const qint64 tenths = divRound(num * 10, den);
    const qint64 a = tenths < 0 ? -tenths : tenths;
    // The sign is added by hand because the whole part of -0.3 is 0 and would lose it.
    const QString t = (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 10) + '.' +
                      QString::number(a % 10);
    *out = t.rightJustified(5, ' ');
    return true;
}

// Decides whether a line's invoice number is stored. With an amount above 0 the kind in Ed_Inv3_SW
// must be in the list; with 0 or less PO4 must be "Y". An amount of 120 with kind "2" keeps the
// number, an amount of 0 with PO4 "N" gives an empty text.
QString saleLineCoName(const SaleSnapshot& s, const SaleRecord& line)
{
    const qint64 due = amountOr0(s.La_Rel_Sal);
    static const QStringList kinds = {"2", "3", "7", "8"};
    bool write = (due > 0 && kinds.contains(s.Ed_Inv3_SW)) || (due <= 0 && s.PO4 == QLatin1String("Y"));
    // These two cases overrule the test above: Edit3 "N", or PO4 "N" together with a negative
    // Ed_AccTOT.
    if ((s.PO4 == QLatin1String("N") && amountOr0(s.Ed_AccTOT) < 0) || s.Edit3 == QLatin1String("N"))
        write = false;
    return write ? line.text("Co_Name") : QString();
}

// The last line speaks for the whole sale, so the result is empty when that line has no number to
// store, even if earlier lines have one.
QString saleInvoiceNo(const SaleSnapshot& s)
{
    return s.lines.isEmpty() ? QString() : saleLineCoName(s, s.lines.constLast());
}

// Lists the numbers the line rows would store, each once and in line order: lines with A, A, B
// give A, B.
QStringList saleInvoiceNumbers(const SaleSnapshot& s)
{
    QStringList numbers;
    for (const SaleRecord& l : s.lines) {
        const QString n = saleLineCoName(s, l).trimmed();
        if (!n.isEmpty() && !numbers.contains(n))
            numbers << n;
    }
    return numbers;
}

SaleRowResult saleHeaderRow(const SaleSnapshot& s)
{
    SaleRowResult r;
    double usedPoints = 0;
    // Checked before the row is built, because a factor that is no number leaves nothing to store
    // in U_POINT.
    if (!saleUsedPoints(s, &usedPoints)) {
        r.error = QStringLiteral("Main");
        return r;
    }
    // The values follow kHeaderColumns by position. The card number text is cut to 20 characters,
    // a Chg_Mode other than 1 is stored as "0", and the closing empty text is Trn_Code.
    const QVariantList v = {
        s.Edit1, s.salNo(), s.Ed_Pub_Sal_No, s.Edit6, s.Edit11, s.Edit3, s.Edit7, s.Edit13, s.Edit15, s.Edit8,
        s.Edit4, s.Take_Type, s.Edit16, s.La_Sal_Amt, s.La_DisCount, s.La_DisTTT, s.La_Rel_Sal, s.La_Cash,
        s.La_Visa, s.La_DisRol, s.La_Give, s.La_PdcShet, s.La_Rel_Rcv, s.La_Change, s.Point_Amt, usedPoints,
        s.MAN_SALE, s.La_Cash_Give, s.La_Consumer, s.La_Visa_Mode, s.La_Visa_No.left(20), s.ED_DIS_NO,
        s.ED_DIS_PER, s.Ed_MMS_DIS, QString::number(s.iC_AMT), QString::number(s.iC_POINT), s.CR_FLAG,
        s.IC_Card_No, QString::number(amountOr0(s.IC_Balance)), s.La_N_RECAMT, s.ED_THEA_AMT, s.ED_POINT_CASH,
        s.PO2, s.Ed_Inv3_SW, QString::number(s.Point_Mult), QString::number(s.Chg_Mode == 1 ? 1 : 0), s.SHET_YN,
        s.Ed_Org_Date, s.Ed_Org_No, s.Ed_REASON, QString(),
    };
    r.row.columns = kHeaderColumns;
    r.row.values = v;
    static const QSet<QString> floats = floatingColumns(SaleTables::headerLayout());
    QString bad;
    // The row stays filled when this fails, so callers have to look at the error first. The name
    // of the bad column is not passed on.
    if (!checkFloats(r.row, floats, &bad))
        r.error = QStringLiteral("Main");
    return r;
}

SaleRowResult saleLineRow(const SaleSnapshot& s, const SaleRecord& line)
{
    SaleRowResult r;
    QString price;
    // Fails for a pack size of 0 or a unit price that is no plain decimal; the result then has an
    // error and no columns.
    if (!salePackPrice(line.text("U_Price"), line.text("V_Sal_Qty"), &price)) {
        r.error = QStringLiteral("Mast");
        return r;
    }
    r.row.columns = saleLineColumns();
    // Each pass must append exactly one value: a branch that adds none or two would shift the
    // later values to the wrong columns.
    for (const LineColumn& c : kLineColumns) {
        const QString col = QString::fromLatin1(c.column);
        if (*c.field) {
            const QString value = line.text(QString::fromLatin1(c.field));
            r.row.values << QVariant(shortCodeColumn(col) ? SaleTables::lineShortCode(value) : value);
        } else if (col == QLatin1String("Sal_date")) {
            r.row.values << QVariant(s.Edit1);
        } else if (col == QLatin1String("Sal_No")) {
            r.row.values << QVariant(s.salNo());
        } else if (col == QLatin1String("Co_Name")) {
            r.row.values << QVariant(saleLineCoName(s, line));
        } else if (col == QLatin1String("Sal_Qty")) {
            r.row.values << QVariant(salePackQty(line.text("Sal_Qty"), line.text("V_Sal_Qty")));
        } else if (col == QLatin1String("U_Price")) {
            r.row.values << QVariant(price);
        } else if (col == QLatin1String("STD_PRICE_BAS")) {
            // Stored as a whole number, so an empty or fractional V_U_Price becomes "0".
            r.row.values << QVariant(QString::number(amountOr0(line.text("V_U_Price"))));
        } else if (col == QLatin1String("CALORIE") || col == QLatin1String("CALORIE_ADD")) {
            r.row.values << QVariant(QString::number(amountOr0(line.text(col))));
        } else {
            r.row.values << QVariant(QString());  // Trn_Code
        }
    }
    static const QSet<QString> floats = floatingColumns(SaleTables::lineLayout());
    QString bad;
    // The blanks that pad the pack price do no harm here, since the check trims a text before
    // reading it.
    if (!checkFloats(r.row, floats, &bad))
        r.error = QStringLiteral("Mast");
    return r;
}

SaleRow saleCardRow(const SaleSnapshot& s)
{
    const SaleCardResult& c = s.card;
    // Mode "2" takes the bank from CA0 and "3" from CB0; another mode stores no bank.
    const QString bank = s.La_Visa_Mode == QLatin1String("2")   ? s.CA0
                         : s.La_Visa_Mode == QLatin1String("3") ? s.CB0
                                                                : QString();
    SaleRow r;
    r.columns = kCardColumns;
    // Values stay as the snapshot holds them, with no conversion to numbers. The last four,
    // Order_No to TRN_CODE, are stored empty.
    r.values = {s.Edit1,        s.salNo(),         bank,          s.Edit6,      saleInvoiceNo(s),
                s.Edit4,        s.Edit8,           c.Trans_Type,  c.Host_ID,    c.Receipt_No,
                c.Card_No,      c.Card_Expire_Date, c.Trans_Amount, c.Trans_Date, c.Trans_Time,
                c.Approval_No,  c.Rebate_Point,    c.ECR_Response_Code, c.ECR_Terminal_ID, c.Real_Amount,
                c.Rebate_Amount, QString(),        QString(),     QString(),    QString()};
    return r;
}
