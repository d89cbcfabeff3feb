#include "core/SqlExec.h"

#include <QSqlError>

bool execBound(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error)
{
    if (q.prepare(sql)) {
        for (const QVariant& v : binds)
            q.addBindValue(v);
        if (q.exec())
            return true;
    }
    if (error)
        *error = q.lastError().text();
    return false;
}
