#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The conditions of the remote query form and the statements built from them.
namespace RemoteQuery {

enum MatchKind { Exact = 0, BeginsWith = 1, Contains = 2 };  // "完全", "字首", "其中有"
enum Join { First = 0, And = 1, Or = 2 };                     // "首要", "加上", "或者"

// The longest search text a condition keeps; it is cut before it is quoted, so the cut can
// never fall inside the quoting.
constexpr int MaxSearchText = 20;

// One row of the condition list (CDS_SQL).
struct Condition {
    int recid = 0;
    QString SQL_WHERE;        // "WHERE", "AND" or "OR"
    QString Col_Name;
    QString Col_DisplayName;
    QString SQL_GEN;          // " = " or " like "
    MatchKind kind = Exact;
    QString text;             // the search text, at most MaxSearchText characters
    // The value as a quoted literal with its wildcards, built from text when asked for.
    QString SCH_VALUE() const;
};

// The column names joined by ",", or " * " when there are none.
QString selectList(const QStringList& fields);
// The query that returns the table's columns without rows.
QString emptyQuery(const QStringList& fields, const QString& table);

class Conditions {
public:
    const QList<Condition>& rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    void clear() { m_rows.clear(); }
    void removeAt(int i) { m_rows.removeAt(i); }
    const Condition& add(Join join, const QString& column, const QString& caption, MatchKind kind,
                         const QString& text);
    // "SELECT <list> FROM ", "<table> ", then one line per condition.
    QStringList statementLines(const QStringList& fields, const QString& table) const;
    QString statement(const QStringList& fields, const QString& table) const;

private:
    QList<Condition> m_rows;
};

}  // namespace RemoteQuery
