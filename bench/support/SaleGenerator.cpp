/*
 * Makes sales whose numbers, times, products and amounts are computed from the sale's index in its
 * day, with no random source, and stores them day by day. generateSales takes each snapshot from
 * generatedSale, turns it into rows with the checkout row builders and runs them through three
 * prepared statements. A failure ends the whole run, but the days committed before it stay in the
 * database.
 */
#include "bench/support/SaleGenerator.h"

#include "checkout/SaleRows.h"
#include "tests/checkout/SaleSample.h"

#include <QSqlError>
#include <QSqlQuery>

// The year is counted from 1911 and padded to three digits, so 5 March 2009 becomes 098/03/05 and
// these texts sort in date order.
QString rocDate(const QDate& d)
{
    return QStringLiteral("%1/%2/%3")
        .arg(d.year() - 1911, 3, 10, QChar('0'))
        .arg(d.month(), 2, 10, QChar('0'))
        .arg(d.day(), 2, 10, QChar('0'));
}

namespace {

bool run(QSqlQuery& q, const QVariantList& values, QString* error)
{
    // Binding by position replaces the values of the previous row, so the list must follow the
    // column order the statement was prepared with.
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

// Sale k of a day: its own number, time, products and amounts.
SaleSnapshot generatedSale(const SaleGenOptions& o, const QString& date, int k)
{
    SaleSnapshot s = sampleSale(0);
    s.Edit1 = date;
    s.Edit6 = o.mchNo;
    s.Edit2 = QString::number(k).rightJustified(5, '0');
    // Steps of 37 seconds that wrap after 15 hours keep the time between 07:00:00 and 21:59:59;
    // sale 1 falls at 07:00:37.
    const int second = 7 * 3600 + (k * 37) % (15 * 3600);
    s.Edit7 = QTime(0, 0).addSecs(second).toString(QStringLiteral("HH:mm:ss"));
    // Unlike the five-digit Edit2, this number wraps: sale 10000 gets 0000.
    s.Ed_Pub_Sal_No = QString::number(k % 10000).rightJustified(4, '0');
    qint64 total = 0;
    for (int i = 1; i <= o.linesPerSale; ++i) {
        // For k = 1 and i = 1 this gives product 20, price 50 and quantity 3, so line P00020
        // amounts to 150. The price depends on the product alone, so a product costs the same in
        // every sale.
        const int product = (k * 7 + i * 13) % 500;
        const int price = 30 + product % 40;
        const int qty = 1 + (k + i) % 3;
        SaleRecord l = sampleLine(i, QStringLiteral("P%1").arg(product, 5, 10, QChar('0')), QString::number(qty),
                                  QString::number(price), QString::number(qty * price));
        l.set("Co_Name", QStringLiteral("GA%1").arg(k, 8, 10, QChar('0')));
        s.lines << l;
        total += qty * price;
    }
    const QString t = QString::number(total);
    s.La_Sal_Amt = t;
    s.La_DisCount = "0";
    s.La_Rel_Sal = t;
    s.Ed_AccTOT = t;
    s.La_Cash = t;
    s.La_Rel_Rcv = t;
    s.La_Change = "0";
    // The test for 0 comes first because k % 0 is undefined. The amounts are set after
    // addCardPayment so that this sale's total stands whatever the helper filled in.
    if (o.cardEvery > 0 && k % o.cardEvery == 0) {
        addCardPayment(s);
        s.La_Visa = t;
        s.La_Rel_Rcv = t;
        s.card.Trans_Amount = t;
    }
    return s;
}

}  // namespace

bool generateSales(QSqlDatabase db, const SaleGenOptions& o, QString* error, qint64* written)
{
    qint64 count = 0;
    // With days = 3 the offsets run 2, 1, 0, ending on lastDay; with 0 days nothing is written and
    // the call succeeds.
    for (int d = o.days - 1; d >= 0; --d) {
        const QString date = rocDate(o.lastDay.addDays(-d));
        if (!db.transaction()) {
            *error = db.lastError().text();
            return false;
        }
        // Prepared in the day's transaction (the driver ties a statement to it), once a day.
        QSqlQuery header(db), line(db), card(db);
        bool prepared = false;
        for (int k = 1; k <= o.salesPerDay; ++k) {
            SaleSnapshot s = generatedSale(o, date, k);
            const SaleRowResult h = saleHeaderRow(s);
            if (!h.ok()) {
                *error = QStringLiteral("sale %1 %2: a header value is not a number").arg(date, s.salNo());
                db.rollback();
                return false;
            }
            // The header statement takes its columns from the day's first sale, so every later
            // header row must have the same columns in the same order.
            if (!prepared) {
                if (!header.prepare(saleInsertSql(s.Tab_Main, h.row.columns))
                    || !line.prepare(saleInsertSql(s.Tab_Mast, saleLineColumns()))
                    || !card.prepare(saleInsertSql(QStringLiteral("CREDIT_CARD"), saleCardColumns()))) {
                    *error = header.lastError().text() + line.lastError().text() + card.lastError().text();
                    db.rollback();
                    return false;
                }
                prepared = true;
            }
            bool ok = run(header, h.row.values, error);
            for (const SaleRecord& l : s.lines) {
                const SaleRowResult r = saleLineRow(s, l);
                // Once ok is false, run is not called again for this sale, so a database message
                // already in *error is not overwritten.
                ok = ok && r.ok() && run(line, r.row.values, error);
            }
            if (ok && s.cardApproved)
                ok = run(card, saleCardRow(s).values, error);
            if (!ok) {
                db.rollback();
                return false;
            }
            ++count;
        }
        if (!db.commit()) {
            *error = db.lastError().text();
            return false;
        }
    }
    // Set only after every day is committed; on failure the caller's value is left as it was.
    if (written)
        *written = count;
    return true;
}
