/*
 * Rebuilds a stored sale in the form the open sale uses. The data runs one way: read fills a
 * StoredSale from the header and line tables, openLines lays the stored values over the records of
 * the attempted save, and replaceOpenSale writes such records into Pos_Data. The steps share no
 * state and pass everything through their arguments. Rows are kept under upper-case column names,
 * so lookups in them must use upper case too.
 */
#include "checkout/StoredSale.h"

#include "checkout/SaleRows.h"
#include "core/SaleTables.h"
#include "core/ScratchTables.h"
#include "core/SqlExec.h"

#include <QSqlQuery>
#include <QSqlRecord>

// Raises the name to upper case because rowByName files the columns that way; the caller may spell
// it in any case.
QString StoredSale::text(const char* column) const
{
    return header.value(QString::fromLatin1(column).toUpper()).toString().trimmed();
}

QStringList StoredSale::invoiceNumbers() const
{
    QStringList out;
    for (const QVariantMap& l : lines) {
        // Lines without a number are skipped, and a repeated number keeps its first place: AB1,
        // AB1, blank, AB2 gives AB1, AB2.
        const QString n = l.value(QStringLiteral("CO_NAME")).toString().trimmed();
        if (!n.isEmpty() && !out.contains(n))
            out << n;
    }
    return out;
}

namespace StoredSales {

namespace {

// A stored value as the open sale writes it: a whole floating value without its decimals.
QString asText(const QVariant& v)
{
    if (v.typeId() == QMetaType::Double)
        return saleShortest(v.toDouble());
    return v.toString().trimmed();
}

// Two texts that both parse as numbers are compared by value, so "10" equals "10.00". If either
// does not parse, the trimmed texts must match, so an empty text differs from "0".
bool sameValue(const QString& a, const QString& b)
{
    bool okA = false, okB = false;
    const double x = a.trimmed().toDouble(&okA), y = b.trimmed().toDouble(&okB);
    if (okA && okB)
        return x == y;
    return a.trimmed() == b.trimmed();
}

}  // namespace

QVariantMap rowByName(const QSqlQuery& q)
{
    QVariantMap m;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        m.insert(r.fieldName(i).toUpper(), q.value(i));
    return m;
}

bool read(QSqlDatabase db, const SaleSnapshot& sale, StoredSale* out, QString* error)
{
    *out = {};
    // Table names cannot be bound as SQL parameters and go into the statement as text, so both
    // must pass as sale tables first.
    if (!SaleTables::isSaleTable(sale.Tab_Main) || !SaleTables::isSaleTable(sale.Tab_Mast)) {
        if (error)
            *error = QStringLiteral("not a sale table: %1 / %2").arg(sale.Tab_Main, sale.Tab_Mast);
        return false;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const QVariantList key = {sale.Edit1, sale.salNo()};
    if (!execBound(q, QStringLiteral("SELECT * FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ?").arg(sale.Tab_Main), key,
                   error))
        return false;
    // A missing header is a failure, while a header without lines still reads as a sale with an
    // empty line list.
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("%1 %2 not in %3").arg(sale.Edit1, sale.salNo(), sale.Tab_Main);
        return false;
    }
    out->header = rowByName(q);
    // Line order: the line number as a number ("100" after "99").
    if (!execBound(q,
                   QStringLiteral("SELECT * FROM %1 WHERE SAL_DATE = ? AND SAL_NO = ? "
                                  "ORDER BY CHAR_LENGTH(TRIM(ORD_NO)), ORD_NO")
                       .arg(sale.Tab_Mast),
                   key, error))
        return false;
    while (q.next())
        out->lines << rowByName(q);
    return true;
}

QList<SaleRecord> openLines(const StoredSale& stored, const QList<SaleRecord>& attempt)
{
    QList<SaleRecord> out;
    for (const QVariantMap& l : stored.lines) {
        const QString ordNo = l.value(QStringLiteral("ORD_NO")).toString().trimmed();
        SaleRecord r;
        // The search runs to the end, so if a line number occurs twice in the attempt, the later
        // record is used.
        for (const SaleRecord& a : attempt)
            if (a.text(QStringLiteral("Ord_No")).trimmed() == ordNo)
                r = a;
        // A record still without Ord_No means no attempted line matched.
        if (!r.has(QStringLiteral("Ord_No"))) {
            // Not a line of the attempt: what the tables keep, the code and names as stored.
            r.set(QStringLiteral("Ord_No"), ordNo);
            // The names cross here: Bar_Code is filled from column V_BAR_CODE, and V_Bar_Code from
            // column BAR_CODE.
            r.set(QStringLiteral("Bar_Code"), asText(l.value(QStringLiteral("V_BAR_CODE"))));
            r.set(QStringLiteral("Pdc_No"), asText(l.value(QStringLiteral("V_PDC_NO"))));
            r.set(QStringLiteral("V_Bar_Code"), asText(l.value(QStringLiteral("BAR_CODE"))));
            r.set(QStringLiteral("INV_Name"), asText(l.value(QStringLiteral("PDC_NAME"))));
        }
        for (const auto& [column, field] : saleLineCopies()) {
            const QString v = asText(l.value(column.toUpper()));
            // An equal value keeps the attempt's own spelling: "10.00" stays when 10 is stored,
            // but a stored 9 replaces it. A field the record lacks is filled in either case.
            if (!r.has(field) || !sameValue(v, r.text(field)))
                r.set(field, v);
        }
        // The invoice number is taken as stored without comparing, even when it is empty.
        r.set(QStringLiteral("Co_Name"), asText(l.value(QStringLiteral("CO_NAME"))));
        out << r;
    }
    return out;
}

bool replaceOpenSale(QSqlDatabase tmp, const QList<SaleRecord>& lines, QString* error)
{
    const ScratchTables::Layout* layout = ScratchTables::find(QStringLiteral("Pos_Data"));
    return inTransaction(tmp, error, [&] {
        QSqlQuery q(tmp);
        // The delete belongs to the same transaction as the inserts, so a failed insert does not
        // cost the old rows. An empty list of lines leaves the table empty.
        if (!execBound(q, QStringLiteral("DELETE FROM Pos_Data"), {}, error))
            return false;
        for (const SaleRecord& l : lines) {
            // Only the open sale's own fields, by their names in its layout.
            QStringList names, marks;
            QVariantList binds;
            for (const ScratchTables::Field& f : layout->fields) {
                const QString name = QString::fromLatin1(f.name);
                // A field the record does not have is left out of the INSERT, so its column gets
                // the table's default.
                if (!l.has(name))
                    continue;
                // Names, marks and binds must grow together, because each value is bound by
                // position: two fields present give two quoted names, "?, ?" and two values in the
                // same order.
                names << QLatin1Char('"') + name + QLatin1Char('"');
                marks << QStringLiteral("?");
                binds << l.value(name);
            }
            const QString sql = QStringLiteral("INSERT INTO Pos_Data (%1) VALUES (%2)")
                                    .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
            if (!execBound(q, sql, binds, error))
                return false;
        }
        return true;
    });
}

}  // namespace StoredSales
