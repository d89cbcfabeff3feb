/*
 * Fills six text grids with one date's sales and voucher totals. The statements are ordered by
 * their key columns, and groups() folds neighbouring rows with equal keys into one row of
 * whole-number sums, which the fill code then writes as cells. The main grid is done first,
 * because the special-price amounts found in a second read are placed through the row numbers
 * remembered from the first. Code names come through two caches, the one for shifts being shared
 * by all steps. The first database error ends the fill.
 */
#include "reports/InqTotCells.h"

#include "core/Money.h"
#include "core/SqlExec.h"
#include "reports/ReportText.h"
#include "reports/ReportViews.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include <functional>

#include <optional>

// The rows are made before the header is written, because setCell ignores a cell outside the grid.
// Header texts beyond the column count are dropped.
InqTotGrid::InqTotGrid(int columns, const QStringList& header) : m_columns(columns)
{
    setRowCount(InqTotCells::InitialRows);
    for (int c = 0; c < header.size() && c < columns; ++c)
        setCell(0, c, header.at(c));
}

void InqTotGrid::setRowCount(int rows)
{
    while (m_rows.size() > rows)
        m_rows.removeLast();
    // A new row gets all its columns as empty texts at once, which lets cell() and setCell() check
    // against m_columns alone.
    while (m_rows.size() < rows)
        m_rows.append(QStringList(QList<QString>(m_columns)));
}

QString InqTotGrid::cell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < m_columns ? m_rows.at(row).at(column) : QString();
}

// A position outside the grid is ignored without a sign, so a row count set too small loses text
// quietly; the fill code sizes each grid before writing to it.
void InqTotGrid::setCell(int row, int column, const QString& text)
{
    if (row >= 0 && row < rowCount() && column >= 0 && column < m_columns)
        m_rows[row][column] = text;
}

// The column counts must cover the highest column that fill() writes: 11 in sg2, 3 in the voucher
// grids and 2 in sg7.
InqTotCells::InqTotCells()
    : sg2(12, {QStringLiteral("收銀"), QStringLiteral("姓     名"), QStringLiteral("班"), QStringLiteral("名  稱"),
               QStringLiteral("小  計"), QStringLiteral("折 扣"), QStringLiteral("折 讓"), QStringLiteral("健康捐"),
               QStringLiteral("IC禮券"), QStringLiteral("折讓特"), QStringLiteral("信用卡"), QStringLiteral("消費券")}),
      sg3(4, {QStringLiteral("收銀"), QStringLiteral("班別"), QStringLiteral("優惠/數量"), QStringLiteral("金額_明細")}),
      sg4(4, {QStringLiteral("收銀"), QStringLiteral("班別"), QStringLiteral("禮券數量"), QStringLiteral("金額_明細")}),
      sg5(4, {QStringLiteral("收銀"), QStringLiteral("班別"), QStringLiteral("優惠/數量"), QStringLiteral("金額_總計")}),
      sg6(4, {QStringLiteral("收銀"), QStringLiteral("班別"), QStringLiteral("禮券數量"), QStringLiteral("金額_總計")}),
      sg7(3, {QStringLiteral("收銀"), QStringLiteral("班別"), QStringLiteral("金額_總計")})
{
}

namespace InqTot {

// For example, right(1234, 8) is four blanks and "1234", which lines up only in a fixed-width
// font.
QString right(qint64 value, int n) { return QString::number(value).rightJustified(n, QLatin1Char(' ')); }

qint64 wholeAmount(const QVariant& stored) { return ReportText::asInteger(stored); }

namespace {

// A group key as the database compares it: trailing blanks do not count.
QString keyText(const QVariant& v)
{
    // Only blanks at the end go: "A1  " and "A1" become one key, while a leading blank still makes
    // a different one.
    QString t = v.toString();
    while (t.endsWith(QLatin1Char(' ')))
        t.chop(1);
    return t;
}

// Rows of one statement folded into groups of equal key columns (the statement orders by them).
struct Group {
    // Keeps the untrimmed text for display and name lookup; the comparison uses a trimmed copy
    // that is not stored here.
    QStringList key;         // as stored, from the group's first row
    QList<qint64> sums;      // one per summed column
};

// Runs sql (bound binds); its first keyColumns columns are the key, the rest are summed as
// whole amounts. keep decides, from a row, whether it belongs to a group at all.
bool groups(QSqlDatabase db, const QString& sql, const QVariantList& binds, int keyColumns, QList<Group>* out,
            QString* error, const std::function<bool(const QSqlQuery&)>& keep = {})
{
    // Only the group added last is compared, so equal keys that are not adjacent would give two
    // groups: each statement must order by its key columns. Nothing in out changes when the
    // statement fails.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!execBound(q, sql, binds, error))
        return false;
    out->clear();
    QStringList lastKey;
    const int columns = q.record().count();
    while (q.next()) {
        // A refused row is skipped before its key is looked at, so it neither opens a group nor
        // splits one.
        if (keep && !keep(q))
            continue;
        QStringList key, compare;
        for (int c = 0; c < keyColumns; ++c) {
            key << Money::storedText(q.value(c));
            compare << keyText(q.value(c));
        }
        if (out->isEmpty() || compare != lastKey) {
            out->append({key, QList<qint64>(columns - keyColumns, 0)});
            lastKey = compare;
        }
        // Each row is rounded before it is added, so two amounts of 10.5 give 11 + 11 = 22 and not
        // 21.
        for (int c = keyColumns; c < columns; ++c)
            out->last().sums[c - keyColumns] += wholeAmount(q.value(c));
    }
    return true;
}

// The names of codes, each looked up once per fill; nullopt when the table has no such code.
class Names {
public:
    Names(QSqlDatabase db, const QString& sql) : m_db(db), m_sql(sql) {}
    bool name(const QString& code, std::optional<QString>* out, QString* error)
    {
        // A code without a name is cached as nullopt too, so it is not queried again for each row
        // that uses it.
        if (const auto it = m_cache.constFind(code); it != m_cache.constEnd()) {
            *out = *it;
            return true;
        }
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!execBound(q, m_sql, {code}, error))
            return false;
        *out = q.next() ? std::optional<QString>(q.value(0).toString()) : std::nullopt;
        m_cache.insert(code, *out);
        return true;
    }

private:
    QSqlDatabase m_db;
    QString m_sql;
    QHash<QString, std::optional<QString>> m_cache;
};

// The shift column of the voucher grids: the code, "__" and the shift's name, or the code alone.
bool shiftText(Names& shifts, const QString& classNo, QString* out, QString* error)
{
    // Code "1" with the name "早班" gives "1__早班". An unknown code is no error; false means the
    // lookup itself failed.
    std::optional<QString> name;
    if (!shifts.name(classNo, &name, error))
        return false;
    *out = name ? classNo + QStringLiteral("__") + *name : classNo;
    return true;
}

// A voucher grid by face value (priced) or per cashier, from LOC_DISROL or LOC_GIVE.
bool fillVouchers(QSqlDatabase db, const QString& table, bool priced, const QString& salDate, Names& shifts,
                  InqTotGrid* grid, QString* error)
{
    // The key list serves both SELECT and ORDER BY, and its length must agree with the 3 or 2
    // passed to groups(). SAL_AMT and QTY follow it, so they are sums 0 and 1.
    const QString keys = priced ? QStringLiteral("CLASS_NO, MAN_CODE, PRICE") : QStringLiteral("CLASS_NO, MAN_CODE");
    QList<Group> gs;
    if (!groups(db,
                QStringLiteral("SELECT %1, SAL_AMT, QTY FROM %2 WHERE SAL_DATE = ? ORDER BY %1").arg(keys, table),
                {salDate}, priced ? 3 : 2, &gs, error))
        return false;
    // With no vouchers the grid keeps its initial blank rows and gets no total line.
    if (gs.isEmpty())
        return true;
    // Three rows beyond the groups: header, rule and total. Two groups give 5 rows, with the
    // groups on 1 and 2, the rule on 3 and the total on 4.
    grid->setRowCount(gs.size() + 3);
    qint64 qtyTotal = 0, amtTotal = 0;
    int row = 1;
    for (const Group& g : gs) {
        QString shift;
        if (!shiftText(shifts, g.key.at(0), &shift, error))
            return false;
        const qint64 amt = g.sums.at(0), qty = g.sums.at(1);
        grid->setCell(row, 0, g.key.at(1));
        grid->setCell(row, 1, shift);
        grid->setCell(row, 2, right(qty, 7));
        // The priced grid shows the face value here, yet the total below adds the amounts sold, so
        // its last figure is not the sum of the column above it.
        grid->setCell(row, 3, priced ? g.key.at(2) : QString::number(amt));
        qtyTotal += qty;
        amtTotal += amt;
        ++row;
    }
    grid->setCell(row, 2, QStringLiteral("-----------"));
    grid->setCell(row, 3, QStringLiteral("-----------"));
    ++row;
    grid->setCell(row, 0, QStringLiteral("總計>:"));
    grid->setCell(row, 2, right(qtyTotal, 7));
    grid->setCell(row, 3, right(amtTotal, 7));
    return true;
}

}  // namespace

bool fill(QSqlDatabase db, const QString& salDate, InqTotCells* cells, QString* error)
{
    Names people(db, QStringLiteral("SELECT CNAME FROM LOC_PERS WHERE LAB_NO = ? ORDER BY LAB_NO"));
    Names shifts(db, QStringLiteral("SELECT WRK_NAME FROM LOC_WRK WHERE WRK_NO = ? ORDER BY WRK_NO"));
    InqTotGrid& sg2 = cells->sg2;

    // 1. One row per shift and cashier. Sums: sales, discount, allowance, card, health tax,
    //    consumption vouchers, stored-value card.
    QList<Group> gs;
    if (!groups(db,
                QStringLiteral("SELECT CLASS_NO, MAN_CODE, SAL_AMT, DISCOUNT, DIS_TTT, VISA, THEA_AMT, CONSUMER, PDCSHET "
                               "FROM LOC_MAIN WHERE SAL_DATE = ? ORDER BY CLASS_NO, MAN_CODE"),
                {salDate}, 2, &gs, error))
        return false;
    // These index Group::sums and must keep the order of the columns after the two keys in the
    // statement above.
    enum { Sal, Dis, Ttt, Visa, Thea, Consumer, PdcShet };
    qint64 subTotal = 0, disTotal = 0, tttTotal = 0, theaTotal = 0, pdcShetTotal = 0, visaTotal = 0,
           consumerTotal = 0, specialTotal = 0;
    // Five rows beyond the groups: the header and four day rows. Three groups give 8 rows, with
    // groups on 1 to 3 and day rows on 4 to 7. A day without sales keeps the initial rows, and its
    // day rows start at row 1.
    if (!gs.isEmpty())
        sg2.setRowCount(gs.size() + 5);
    // Holds the sg2 row of each shift and cashier under trimmed keys, so that the rows read in
    // step 2 match whatever trailing blanks they carry.
    QHash<QStringList, int> rowOf;
    int row = 1;
    for (const Group& g : gs) {
        const QString& classNo = g.key.at(0);
        const QString& manCode = g.key.at(1);
        std::optional<QString> manName, className;
        if (!people.name(manCode, &manName, error) || !shifts.name(classNo, &className, error))
            return false;
        // The subtotal includes the health tax, which is also shown by itself in column 7.
        const qint64 sub = g.sums[Sal] + g.sums[Thea];
        sg2.setCell(row, 0, manCode);
        sg2.setCell(row, 1, manName.value_or(QString()));
        sg2.setCell(row, 2, classNo);
        sg2.setCell(row, 3, className.value_or(QString()));
        sg2.setCell(row, 4, right(sub, 8));
        // Column 9 is left out here; step 2 writes it, and it stays blank for a row with no
        // department "01" line.
        const std::pair<int, qint64> six[] = {{5, g.sums[Dis]},      {6, g.sums[Ttt]},  {7, g.sums[Thea]},
                                              {8, g.sums[PdcShet]}, {10, g.sums[Visa]}, {11, g.sums[Consumer]}};
        for (const auto& [column, v] : six)
            sg2.setCell(row, column, right(v, 6));
        subTotal += sub;
        disTotal += g.sums[Dis];
        tttTotal += g.sums[Ttt];
        theaTotal += g.sums[Thea];
        pdcShetTotal += g.sums[PdcShet];
        visaTotal += g.sums[Visa];
        consumerTotal += g.sums[Consumer];
        rowOf.insert({keyText(classNo), keyText(manCode)}, row);
        ++row;
    }

    // 2. The special-price allowance of department "01" on its shift and cashier's row.
    QList<ViewPos2Row> lines;
    if (!ReportViews::viewPos2(db, salDate, &lines, error))
        return false;
    // The amounts are added up per key before any cell is written, since several lines can fall on
    // one row and setCell replaces the text. specialOrder keeps the keys in the order first met,
    // which a QHash does not.
    QHash<QStringList, qint64> special;
    QList<QStringList> specialOrder;
    for (const ViewPos2Row& l : lines) {
        if (keyText(l.PD_DEPID) != QLatin1String("01"))
            continue;
        const QStringList key{keyText(l.CLASS_NO), keyText(l.MAN_CODE)};
        if (!special.contains(key))
            specialOrder << key;
        special[key] += l.iSPC_AMT;
    }
    for (const QStringList& key : specialOrder) {
        const qint64 v = special.value(key);
        if (const auto it = rowOf.constFind(key); it != rowOf.constEnd())
            sg2.setCell(*it, 9, right(v, 6));
        // Added even when the key has no row in sg2, so the day total can differ from the sum of
        // the column.
        specialTotal += v;
    }

    // 3. The day rows right under the last shift and cashier.
    // A quantity counts only as a whole number (0 when it is not one), unlike the amounts.
    qint64 cups = 0;
    {
        // A line counts only if its sale has a header on the same date. EXISTS rather than a join
        // keeps a line from being counted twice when two headers match.
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!execBound(q,
                       QStringLiteral("SELECT B.SAL_QTY FROM LOC_MAST B WHERE B.SAL_DATE = ? AND EXISTS (SELECT 1 FROM "
                                      "LOC_MAIN A WHERE A.SAL_DATE = B.SAL_DATE AND A.SAL_NO = B.SAL_NO)"),
                       {salDate}, error))
            return false;
        while (q.next()) {
            // A quantity of 1.5 has a denominator other than 1 and adds nothing, where an amount
            // would have been rounded to 2.
            const ReportText::Number n = ReportText::value(q.value(0));
            if (n.v.den == 1)
                cups += n.v.num;
        }
    }
    // The first row under the groups; the four day rows are r to r + 3, which the row count set in
    // step 1 allows for.
    const int r = gs.size() + 1;
    sg2.setCell(r, 3, QStringLiteral("----------------"));
    sg2.setCell(r, 4, QStringLiteral("-------------"));
    for (int c = 5; c <= 11; ++c)
        sg2.setCell(r, c, QStringLiteral("-------"));
    sg2.setCell(r + 1, 3, QStringLiteral(" 日小計--->:"));
    sg2.setCell(r + 1, 4, right(subTotal, 8));
    // Ordered by column, 5 to 11, and not by the enum above: the special-price total sits between
    // the stored-value card and the credit card.
    const qint64 dayTotals[] = {disTotal, tttTotal, theaTotal, pdcShetTotal, specialTotal, visaTotal, consumerTotal};
    for (int i = 0; i < 7; ++i)
        sg2.setCell(r + 1, 5 + i, right(dayTotals[i], 6));
    sg2.setCell(r + 2, 3, QStringLiteral(" 日合計--->:"));
    // Only discount and allowance come off. Sales of 1000 with 20 health tax, 50 discount and 30
    // allowance show 1020 above and 940 here; the special-price total is not deducted.
    sg2.setCell(r + 2, 4, right(subTotal - disTotal - tttTotal, 8));
    sg2.setCell(r + 3, 3, QStringLiteral(" 總杯數--->:"));
    sg2.setCell(r + 3, 4, right(cups, 8));

    // 4-6. Coupons and gift vouchers, by face value and per cashier.
    if (!fillVouchers(db, QStringLiteral("LOC_DISROL"), true, salDate, shifts, &cells->sg3, error)
        || !fillVouchers(db, QStringLiteral("LOC_DISROL"), false, salDate, shifts, &cells->sg5, error)
        || !fillVouchers(db, QStringLiteral("LOC_GIVE"), true, salDate, shifts, &cells->sg4, error)
        || !fillVouchers(db, QStringLiteral("LOC_GIVE"), false, salDate, shifts, &cells->sg6, error))
        return false;

    // 7. Consumption vouchers per shift and cashier (only sales that took some).
    QList<Group> vouchers;
    // The filter tests the stored value before rounding, so 0.4 still opens a group while adding
    // 0. Negative values are left out here but counted in column 11 of sg2, so the two totals can
    // differ.
    if (!groups(db,
                QStringLiteral("SELECT CLASS_NO, MAN_CODE, CONSUMER FROM LOC_MAIN WHERE SAL_DATE = ? "
                               "ORDER BY CLASS_NO, MAN_CODE"),
                {salDate}, 2, &vouchers, error,
                [](const QSqlQuery& q) { return ReportText::value(q.value(2)) > 0; }))
        return false;
    // Sized like the voucher grids, with header, rule and total around the groups; without any
    // such sale the grid stays as it was made.
    if (!vouchers.isEmpty()) {
        InqTotGrid& sg7 = cells->sg7;
        sg7.setRowCount(vouchers.size() + 3);
        qint64 total = 0;
        int vr = 1;
        for (const Group& g : vouchers) {
            QString shift;
            if (!shiftText(shifts, g.key.at(0), &shift, error))
                return false;
            sg7.setCell(vr, 0, g.key.at(1));
            sg7.setCell(vr, 1, shift);
            // Written without padding, unlike the total below, which is right-aligned to 7
            // characters.
            sg7.setCell(vr, 2, QString::number(g.sums.at(0)));
            total += g.sums.at(0);
            ++vr;
        }
        sg7.setCell(vr, 2, QStringLiteral("-----------"));
        sg7.setCell(vr + 1, 0, QStringLiteral("總計>:"));
        sg7.setCell(vr + 1, 2, right(total, 7));
    }
    return true;
}

}  // namespace InqTot
