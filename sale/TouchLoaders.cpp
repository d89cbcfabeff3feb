/*
 * Fills the touch panels and the option table from the database, one query or more per call and no
 * state kept between calls. The usual path goes from types to the classes of a type and then to
 * the products of a class, while incomeItems serves the income and expense keys. Values are bound,
 * but column names and sort orders cannot be, so those are joined into the SQL from fixed texts
 * chosen by a setting. The entries returned are plain copies that outlive their queries.
 */
#include "sale/TouchLoaders.h"

#include "core/SqlExec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cmath>
#include <stdexcept>

namespace TouchLoad {

namespace {

QSqlQuery run(QSqlDatabase db, const QString& sql, const QVariantList& binds)
{
    return execBoundOrThrow(db, sql, binds);
}

// Runs an already prepared statement again with new values, bound by position in the order of the
// question marks. The caller must finish the previous result first, as products does.
void runPrepared(QSqlQuery& q, const QVariantList& binds)
{
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, binds[i]);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

QSqlQuery prepare(QSqlDatabase db, const QString& sql)
{
    QSqlQuery q(db);
    // Has to be set before the statement is executed. Rows can then only be read forwards, which
    // is enough here because each result is read once with next.
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw std::runtime_error((q.lastError().text() + '\n' + sql).toStdString());
    return q;
}

// The product order of A88; the texts come from this fixed table only.
QString productOrder(const QString& a88)
{
    if (a88 == "1")
        return QStringLiteral(" ORDER BY PDC_NO");
    if (a88 == "2")
        return QStringLiteral(" ORDER BY STD_PRICE");
    if (a88 == "3")
        return QStringLiteral(" ORDER BY SORT_ORD, STD_PRICE");
    // Any other setting adds no ORDER BY, so the database decides the order.
    return {};
}

// An unknown setting selects a typed NULL instead of a column, so the price stays at index 2 of
// the result. numberText turns it into an empty text and the button shows just "$".
QString priceSelect(const QString& a96)
{
    const QString col = QString::fromLatin1(Touch::priceColumn(a96));
    return col.isEmpty() ? QStringLiteral("CAST(NULL AS DOUBLE PRECISION)") : col;
}

// Goes through the text so that a number stored in a padded character column is read too. NULL and
// text that is no number give 0; 12.5 gives 13, where integerOf would give 12.
qint64 wholeOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? qint64(std::llround(d)) : 0;
}

// The whole part of a number column, 0 when it holds no number.
qint64 integerOf(const QVariant& v)
{
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(d) ? qint64(std::trunc(d)) : 0;
}

// The NULL test is needed because NULL <> '1' is unknown in SQL, which would drop the products
// that have no stop code.
const QString kNotStopped = QStringLiteral("(STOP_CODE IS NULL OR STOP_CODE <> '1')");

}  // namespace

std::vector<Touch::Entry> types(QSqlDatabase db, const QString& a98)
{
    QString sql = QStringLiteral("SELECT TYPE_NO, TYPE_NAME FROM LOC_TYPE WHERE M_SHOW = ?");
    if (a98 == "1")
        sql += QStringLiteral(" ORDER BY TYPE_NO");
    else if (a98 == "2")
        sql += QStringLiteral(" ORDER BY SORT_ORD, TYPE_NO");
    QSqlQuery q = run(db, sql, {QStringLiteral("Y")});
    std::vector<Touch::Entry> out;
    while (q.next()) {
        const QString code = q.value(0).toString();
        if (code.startsWith(QLatin1String("ZZ")) || code.startsWith(QLatin1String("YY")))
            continue;
        Touch::Entry e;
        e.code = code;
        e.caption = q.value(1).toString();
        out.push_back(e);
    }
    return out;
}

std::vector<Touch::Entry> classes(QSqlDatabase db, const QString& typeNo)
{
    // DISTINCT reduces the products to one row per class. SORT_ORD is not read below, but it must
    // be in the select list because a DISTINCT query may only sort by selected columns. The LEFT
    // JOIN keeps classes that have no PROD_CLASS row.
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT DISTINCT P.PDC_TYPE, P.PD_CLASSID, C.SORT_ORD, C.DM_YN, C.PD_CLASSNAME "
                                     "FROM LOC_PDC P LEFT JOIN PROD_CLASS C ON C.PD_CLASSID = P.PD_CLASSID "
                                     "WHERE P.PDC_TYPE = ? AND (P.STOP_CODE IS NULL OR P.STOP_CODE <> '1') "
                                     "ORDER BY C.SORT_ORD, P.PD_CLASSID"),
                      {typeNo});
    std::vector<Touch::Entry> out;
    while (q.next()) {
        Touch::Entry e;
        e.typeNo = q.value(0).toString();
        e.code = q.value(1).toString();
        e.emphasised = q.value(3).toString() == "Y";
        e.caption = q.value(4).toString();
        out.push_back(e);
    }
    return out;
}

std::vector<Touch::Entry> incomeItems(QSqlDatabase db, const QString& key, const QString& a88, const QString& a96,
                                      QString* typeNo)
{
    // The key itself is the class id, while its first two letters decide the product type: "ZZ02"
    // reads class "ZZ02" of type "ZZ01".
    const QString type = key.startsWith(QLatin1String("ZZ"))   ? QStringLiteral("ZZ01")
                         : key.startsWith(QLatin1String("YY")) ? QStringLiteral("YY01")
                                                               : QString();
    // The output is optional; a caller that does not need the type passes nullptr.
    if (typeNo)
        *typeNo = type;
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT PDC_NO, PDC_NAME, ") + priceSelect(a96)
                          + QStringLiteral(" FROM LOC_PDC WHERE PDC_TYPE = ? AND PD_CLASSID = ? AND ") + kNotStopped
                          + productOrder(a88),
                      {type, key});
    std::vector<Touch::Entry> out;
    while (q.next()) {
        Touch::Entry e;
        e.code = q.value(0).toString();
        e.caption = Touch::caption30(q.value(1).toString());
        e.price = QStringLiteral("$") + Touch::numberText(q.value(2));
        e.typeNo = type;
        out.push_back(e);
    }
    return out;
}

ProductPanel products(QSqlDatabase db, const QString& classId, const QString& typeNo, const QString& a88,
                      const QString& a96, const QString& date, const QString& time)
{
    ProductPanel panel;
    // The income and expense items are the voucher entry's class buttons, never product entries:
    // a line keyed while the panel named them keeps their keys, and its redisplay must not bring
    // them back on the product panel (a press there keys them on the sale pair).
    if (typeNo.startsWith(QLatin1String("ZZ")) || typeNo.startsWith(QLatin1String("YY")))
        return panel;
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT PDC_NO, PDC_NAME, ") + priceSelect(a96)
                          + QStringLiteral(" FROM LOC_PDC WHERE PDC_TYPE = ? AND PD_CLASSID = ? AND ") + kNotStopped
                          + productOrder(a88),
                      {typeNo, classId});
    // The current promotion ("B..." flags; date and time compared as one text, both ends in)
    // and mix-and-match row of each product, prepared once for the whole panel.
    QSqlQuery promo = prepare(db, QStringLiteral("SELECT FIRST 1 PSALE_PRICE FROM PROMOTION WHERE TEMPPRODID = ? "
                                                 "AND PSALE_FLAG STARTING WITH 'B' "
                                                 "AND INI_DATE || INI_TIME <= ? AND END_DATE || END_TIME >= ? "
                                                 "ORDER BY INI_DATE || MASTERBILLID DESC"));
    QSqlQuery mix = prepare(db, QStringLiteral("SELECT FIRST 1 1 FROM PTSALE WHERE TEMPPRODID = ? "
                                               "AND INI_DATE <= ? AND END_DATE >= ?"));
    // Date and time join into one text that sorts in time order only while both have fixed width
    // with leading zeros. A promotion starting today at 10:00 is therefore not found at 09:59 but
    // is found at 10:00. Of several current ones, the query takes the latest start date, then the
    // highest MASTERBILLID.
    const QString moment = date + time;
    std::vector<Touch::Entry> promos, mixes;
    while (q.next()) {
        Touch::Entry e;
        e.code = q.value(0).toString();
        const QString name = q.value(1).toString();
        e.caption = Touch::caption30(name);
        const QString price = Touch::numberText(q.value(2));
        e.price = QStringLiteral("$") + price;
        // The first product is the fallback, and each later name containing "大" replaces it. The
        // result depends on the A88 order, since that decides which product is first and which
        // match is last.
        if (panel.entries.empty())
            panel.defaultCode = e.code;
        if (name.contains(QStringLiteral("大")))
            panel.defaultCode = e.code;
        panel.entries.push_back(e);

        runPrepared(promo, {e.code, moment, moment});
        if (promo.next()) {
            Touch::Entry p = e;
            p.kind = QStringLiteral("1");
            // The promotion price loses its decimals, 45.9 giving "$45", and a NULL price gives
            // "$0". Code and caption stay those of the product.
            p.price = QStringLiteral("$") + QString::number(integerOf(promo.value(0)));
            promos.push_back(p);
        }
        // Closes the result so that the same prepared statement can run for the next product; mix
        // is treated likewise.
        promo.finish();
        // Mix-and-match rows are compared by date alone, so they hold for the whole first and last
        // day. Their entry keeps the product's normal price.
        runPrepared(mix, {e.code, date, date});
        if (mix.next()) {
            Touch::Entry m = e;
            m.kind = QStringLiteral("2");
            m.price = QStringLiteral("$") + price;
            mixes.push_back(m);
        }
        mix.finish();
    }
    // Must be taken before the extra entries are appended. With 20 products and 3 promotions it
    // stays 20 while the list holds 23; it is the count that PagedList::load expects for products.
    panel.productCount = int(panel.entries.size());
    panel.entries.insert(panel.entries.end(), promos.begin(), promos.end());
    panel.entries.insert(panel.entries.end(), mixes.begin(), mixes.end());
    return panel;
}

OptionTable options(QSqlDatabase db, const QString& productCode)
{
    OptionTable t{};
    struct Source {
        const char* sql;
        int first, max;
    };
    // The first numbers and limits must match the ranges of TasteSelection::kindOf, because the
    // index in the table is the option number. The constant 0 price for sugar and ice gives all
    // three queries the same four columns.
    const Source sources[] = {
        {"SELECT SUGAR_ID, SUGAR_NAME, CAST(0 AS DOUBLE PRECISION), CALORIE FROM PROD_SUGAR WHERE PROD_ID = ? "
         "ORDER BY SUGAR_ID",
         1, 9},
        {"SELECT ICE_ID, ICE_NAME, CAST(0 AS DOUBLE PRECISION), CALORIE FROM PROD_ICE WHERE PROD_ID = ? "
         "ORDER BY ICE_ID",
         10, 9},
        {"SELECT FEED_ID, FEED_NAME, FEED_PRICE, CALORIE FROM PROD_FEED WHERE PROD_ID = ? "
         "ORDER BY FEED_PRICE DESC, FEED_ID",
         19, 36},
    };
    for (const Source& s : sources) {
        QSqlQuery q = run(db, QString::fromLatin1(s.sql), {productCode});
        int k = 0;
        // Rows beyond the limit are left unread so they cannot run into the next kind's numbers.
        // The third topping has k 2 and lands at 19 + 2 = 21; numbers not reached keep an empty
        // caption.
        while (q.next() && k < s.max) {
            Option& o = t[size_t(s.first + k)];
            o.code = q.value(0).toString().trimmed();
            o.caption = q.value(1).toString().trimmed();
            o.price = wholeOf(q.value(2));
            o.calorie = wholeOf(q.value(3));
            ++k;
        }
    }
    return t;
}

}  // namespace TouchLoad
