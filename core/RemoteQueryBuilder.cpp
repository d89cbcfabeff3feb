/*
 * Turns a list of search conditions into the text of one SELECT statement. Conditions::add stores
 * the raw search text, cut to its limit, with the SQL words chosen for it; quoting and wildcards
 * come later, when statementLines asks each row for SCH_VALUE. Column and table names go into the
 * text as given, so callers must pass valid SQL names.
 */
#include "core/RemoteQueryBuilder.h"

#include "core/FrmDataModHttp.h"

namespace RemoteQuery {

QString Condition::SCH_VALUE() const
{
    // "%%": the service formats the text once, which leaves one "%" wildcard.
    switch (kind) {
    case BeginsWith:
        return RemoteSql::quoted(text + QStringLiteral("%%"));
    case Contains:
        return RemoteSql::quoted(QStringLiteral("%%") + text + QStringLiteral("%%"));
    case Exact:
        break;
    }
    return RemoteSql::quoted(text);
}

QString selectList(const QStringList& fields)
{
    return fields.isEmpty() ? QStringLiteral(" * ") : fields.join(',');
}

QString emptyQuery(const QStringList& fields, const QString& table)
{
    // A blank after the row count keeps it apart from the first column name.
    return QStringLiteral("SELECT FIRST 0 ") + selectList(fields) + QStringLiteral(" FROM ") + table;
}

const Condition& Conditions::add(Join join, const QString& column, const QString& caption, MatchKind kind,
                                 const QString& text)
{
    Condition c;
    // Taken before the row is appended, so the first row gets 1.
    c.recid = count() + 1;
    c.SQL_WHERE = join == And ? QStringLiteral("AND") : join == Or ? QStringLiteral("OR") : QStringLiteral("WHERE");
    c.Col_Name = column;
    c.Col_DisplayName = caption;
    c.kind = kind;
    c.SQL_GEN = kind == Exact ? QStringLiteral(" = ") : QStringLiteral(" like ");
    c.text = text.left(MaxSearchText);
    m_rows.append(c);
    // The reference points into m_rows, so a caller must not keep it past the next add, removeAt
    // or clear.
    return m_rows.last();
}

QStringList Conditions::statementLines(const QStringList& fields, const QString& table) const
{
    QStringList lines{QStringLiteral("SELECT ") + selectList(fields) + QStringLiteral(" FROM "), table + ' '};
    for (const Condition& c : m_rows)
        lines << ' ' + c.SQL_WHERE + ' ' + c.Col_Name + ' ' + c.SQL_GEN + ' ' + c.SCH_VALUE() + ' ';
    return lines;
}

QString Conditions::statement(const QStringList& fields, const QString& table) const
{
    return statementLines(fields, table).join(QStringLiteral("\r\n"));
}

}  // namespace RemoteQuery
