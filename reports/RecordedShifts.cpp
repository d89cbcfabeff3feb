/*
 * Lists the shifts that have recorded sales: sql() groups the sale headers, load() fills the list
 * model from it, and rowAt() turns a chosen row back into values.
 */
#include "reports/RecordedShifts.h"

#include "sale/ListRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace RecordedShifts {

QString sql()
{
    return QStringLiteral(
        "SELECT SAL_DATE, MAN_CODE, CLASS_NO, MCH_NO, COUNT(*) AS SAL_CNT FROM LOC_MAIN "
        "GROUP BY SAL_DATE, CLASS_NO, MAN_CODE, MCH_NO ORDER BY SAL_DATE, CLASS_NO, MAN_CODE, MCH_NO");
}

bool load(QSqlDatabase db, ListRows* model, QString* error)
{
    QSqlQuery q(db);
    if (!q.exec(sql())) {
        *error = q.lastError().text();
        // Clears the list so that shifts from an earlier load do not stay on screen after a
        // failure.
        model->clear();
        return false;
    }
    model->take(q);
    const char* captions[] = {"日期", "收銀員", "班別", "機號", "筆數"};
    for (int i = 0; i < 5; ++i)
        model->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(captions[i]));
    return true;
}

Row rowAt(const ListRows* model, int row)
{
    if (row < 0 || row >= model->rowCount())
        return {};
    // Values are taken by position, so the first four columns of sql() must keep their order.
    const QSqlRecord r = model->record(row);
    return {r.value(0).toString(), r.value(1).toString(), r.value(2).toString(), r.value(3).toString()};
}

}  // namespace RecordedShifts
