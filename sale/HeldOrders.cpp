#include "sale/HeldOrders.h"

#include "checkout/AfterSaveRules.h"
#include "core/ScratchSync.h"
#include "core/ScratchTables.h"
#include "core/SqlExec.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariantMap>

namespace HeldOrders {

bool nextOrderNo(QSqlDatabase tmp, QString* order, QString* error)
{
    QSqlQuery q(tmp);
    if (!execBound(q, QStringLiteral("SELECT sOrder FROM Ord_Main ORDER BY Sal_date DESC, sOrder DESC LIMIT 1"), {},
                   error))
        return false;
    const int last = q.next() ? q.value(0).toString().trimmed().toInt() : 0;
    *order = QString::number(last + 1).rightJustified(5, QLatin1Char('0'));
    return true;
}

bool hold(QSqlDatabase tmp, const QString& date, const QString& order, const SaleLevel& level, QString* error)
{
    // The cashier is told "掛單..完畢." once this returns: an order a power cut then took away
    // would be lost with the customer's sale, and its number held again.
    const SyncedCommits synced(tmp);
    return inTransaction(tmp, error, [&] {
        QSqlQuery q(tmp);
        const QVariantMap fixed = {{"Sal_date", date},       {"sOrder", order},           {"Co_No", level.Co_No},
                                   {"Co_Code", level.Co_Code}, {"Cst_No", level.Cst_No}, {"CR_FLAG", level.CR_FLAG},
                                   {"CLASS_ID", level.CLASS_ID}};
        return AfterSaveRules::deleteHeldOrder(tmp, date, order, error)
            && execBound(q, QStringLiteral("INSERT INTO Ord_Main (Sal_date, sOrder) VALUES (?, ?)"), {date, order},
                         error)
            && ScratchTables::copyRowsByName(tmp, QStringLiteral("Pos_Data"), QStringLiteral("Ord_Mast"), error,
                                             QString(), {}, fixed);
    });
}

bool remove(QSqlDatabase tmp, const QString& date, const QString& order, QString* error)
{
    // A settled order that a power cut brought back would be settled twice.
    const SyncedCommits synced(tmp);
    return inTransaction(tmp, error, [&] { return AfterSaveRules::deleteHeldOrder(tmp, date, order, error); });
}

bool list(QSqlDatabase tmp, QList<Order>* out, QString* error)
{
    out->clear();
    QSqlQuery q(tmp);
    q.setForwardOnly(true);
    if (!execBound(q, QStringLiteral("SELECT sOrder, Sal_date FROM Ord_Main ORDER BY sOrder"), {}, error))
        return false;
    while (q.next())
        out->append({q.value(0).toString(), q.value(1).toString()});
    return true;
}

bool lineCount(QSqlDatabase tmp, const QString& date, const QString& order, int* lines, QString* error)
{
    QSqlQuery q(tmp);
    if (!execBound(q, QStringLiteral("SELECT COUNT(*) FROM Ord_Mast WHERE Sal_date = ? AND sOrder = ?"),
                   {date, order}, error))
        return false;
    *lines = q.next() ? q.value(0).toInt() : 0;
    return true;
}

bool recall(QSqlDatabase tmp, const QString& date, const QString& order, const QString& salDate,
            const QString& salNo, bool lineByLine, SaleLevel* level, int* lines, int* lastOrdNo, QString* error)
{
    *lines = 0;
    *lastOrdNo = 0;
    QSqlQuery q(tmp);
    q.setForwardOnly(true);
    if (!execBound(q,
                   QStringLiteral("SELECT Co_No, Co_Code, Cst_No, CR_FLAG, CLASS_ID, Ord_No FROM Ord_Mast "
                                  "WHERE Sal_date = ? AND sOrder = ? ORDER BY LENGTH(Ord_No), Ord_No"),
                   {date, order}, error))
        return false;
    while (q.next()) {
        if (*lines == 0)
            *level = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                      q.value(4).toString()};
        ++*lines;
        *lastOrdNo = q.value(5).toString().trimmed().toInt();
    }
    q.finish();
    if (*lines == 0)
        return true;
    QVariantMap fixed = {{"Sal_date", salDate}, {"Sal_No", salNo}};
    // The held sale's paper was ended at the hold: none of its lines is on the recalled sale's
    // paper yet, whatever the invoice switch was when they were held (a member who takes no
    // invoice may have been keyed after the first ones were printed).
    if (lineByLine)
        fixed.insert(QStringLiteral("PRN_Code"), QStringLiteral("N"));
    return inTransaction(tmp, error, [&] {
        return ScratchTables::copyRowsByName(tmp, QStringLiteral("Ord_Mast"), QStringLiteral("Pos_Data"), error,
                                             QStringLiteral("Sal_date = ? AND sOrder = ?"), {date, order}, fixed);
    });
}

}  // namespace HeldOrders
