#pragma once
// Reading the station database's metadata in the tests of the schema migration.
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Readable texts in the failure messages of these tests.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace schema_test {

// "NAME:TYPE" per column in position order; TYPE is Vn (VARCHAR n), D (double), I (integer),
// with "!" for NOT NULL: "SAL_DATE:V10!".
inline QStringList columns(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare("SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$CHARACTER_LENGTH, "
              "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS RF "
              "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
              "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION");
    q.addBindValue(table.toUpper());
    QStringList out;
    if (!q.exec())
        return out;
    while (q.next()) {
        const int type = q.value(1).toInt();
        QString t = type == 37 ? "V" + q.value(2).toString() : type == 27 ? "D" : type == 8 ? "I" : QString::number(type);
        if (q.value(3).toInt() == 1)
            t += '!';
        out << q.value(0).toString() + ':' + t;
    }
    return out;
}

inline QStringList names(const QStringList& cols)
{
    QStringList out;
    for (const QString& c : cols)
        out << c.section(':', 0, 0);
    return out;
}

// Index name -> its columns, for one table ("IDX_LOC_MAIN(SAL_DATE,SAL_NO)").
inline QStringList indexes(QSqlDatabase db, const QString& table)
{
    // Segments read in position order and joined here: LIST's own order is not defined.
    QSqlQuery q(db);
    q.prepare("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
              "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
              "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$' "
              "ORDER BY 1, S.RDB$FIELD_POSITION");
    q.addBindValue(table.toUpper());
    QStringList names;
    QList<QStringList> fields;
    if (q.exec())
        while (q.next()) {
            if (names.isEmpty() || names.last() != q.value(0).toString()) {
                names << q.value(0).toString();
                fields << QStringList();
            }
            fields.last() << q.value(1).toString();
        }
    QStringList out;
    for (int i = 0; i < names.size(); ++i)
        out << names[i] + '(' + fields[i].join(',') + ')';
    return out;
}

// The primary key's columns in key order, comma-joined; empty when none.
inline QString primaryKey(QSqlDatabase db, const QString& table)
{
    QSqlQuery q(db);
    q.prepare("SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS RC "
              "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
              "WHERE RC.RDB$RELATION_NAME = ? AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY S.RDB$FIELD_POSITION");
    q.addBindValue(table.toUpper());
    QStringList out;
    if (q.exec())
        while (q.next())
            out << q.value(0).toString();
    return out.join(',');
}

// Every user table with its columns, keys, indexes, format version and the defaults of its
// columns: a change of any of them shows.
inline QStringList snapshot(QSqlDatabase db)
{
    QStringList out;
    QSqlQuery q(db);
    q.exec("SELECT TRIM(RDB$RELATION_NAME), COALESCE(RDB$FORMAT, 0) FROM RDB$RELATIONS "
           "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
    QList<QPair<QString, QString>> rels;
    while (q.next())
        rels << qMakePair(q.value(0).toString(), q.value(1).toString());
    for (const auto& r : rels) {
        out << r.first + " format " + r.second + " key " + primaryKey(db, r.first);
        out << columns(db, r.first);
        out << indexes(db, r.first);
        QSqlQuery d(db);
        d.prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = ? "
                  "AND RDB$DEFAULT_SOURCE IS NOT NULL ORDER BY 1");
        d.addBindValue(r.first);
        if (d.exec())
            while (d.next())
                out << r.first + " default on " + d.value(0).toString();
    }
    return out;
}

}  // namespace schema_test
