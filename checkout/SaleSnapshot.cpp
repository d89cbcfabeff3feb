/*
 * Keeps a row as two parallel lists, names and values, and fills such rows from a query. Lookups
 * go through indexOf, so value, text and set find the same field whatever its case, the first
 * match winning. The two corrections work on plain text and touch no row.
 */
#include "checkout/SaleSnapshot.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

int SaleRecord::indexOf(const QString& name) const
{
    for (int i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant SaleRecord::value(const QString& name) const
{
    const int i = indexOf(name);
    return i < 0 ? QVariant() : values.value(i);
}

QString SaleRecord::text(const QString& name) const
{
    const QVariant v = value(name);
    return v.isNull() ? QString() : v.toString();
}

void SaleRecord::set(const QString& name, const QVariant& v)
{
    const int i = indexOf(name);
    if (i >= 0) {
        values[i] = v;
        return;
    }
    // Name and value are appended together: a position found in one list is used in the other.
    names << name;
    values << v;
}

QString correctedTakeType(const QString& takeType, const QString& member)
{
    if (takeType.isEmpty())
        return QStringLiteral("外帶");
    if (takeType.trimmed() == QStringLiteral("外送") && member.trimmed().isEmpty())
        return QStringLiteral("外帶");
    return takeType;
}

QString correctedVisaNo(const QString& visaNo) { return QString(visaNo).replace(';', '-'); }

bool readSaleRecords(QSqlDatabase db, const QString& sql, QList<SaleRecord>* out, QString* error)
{
    // Cleared before the query runs, so a failed read leaves an empty list and no rows of an
    // earlier one.
    out->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql)) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next()) {
        const QSqlRecord r = q.record();
        SaleRecord row;
        for (int i = 0; i < r.count(); ++i) {
            row.names << r.fieldName(i);
            row.values << r.value(i);
        }
        *out << row;
    }
    return true;
}
