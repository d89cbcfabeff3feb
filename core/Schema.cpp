/*
 * Reads the catalogue of a Firebird database and changes its tables in small steps, so that a run
 * that was broken off can be taken up again. begin loads the catalogue and the list of fills still
 * owed, and has to come before columns with fills are added. Questions about tables go through
 * cat, which reloads after exec has run a statement; apply walks the steps of one table in order.
 * A failure returns false and leaves its text in m_error.
 */
#include "core/Schema.h"

#include "platform/ShutdownSignals.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {

// Holds one row for each column whose fill is still owed. The row is written before the column is
// added and deleted together with the fill, so it survives a run that ends in between.
const char* const kFillLog = "LOC_SCHEMA_FILL";

// Firebird stores unquoted names in upper case, so names are folded the same way before a lookup.
QString upper(const QString& s) { return s.trimmed().toUpper(); }

// loc_main and cst_no give LOC_MAIN.CST_NO, the form load builds for fields and leadingColumns.
QString key(const QString& table, const QString& column) { return upper(table) + '.' + upper(column); }

}  // namespace

// Builds an SQL expression that reads a text column as a number. '12.5', '.5' and '-3' are cast;
// 'abc', '+3' and NULL fall through to 0, since the cast is reached only after a pattern has
// matched.
QString schemaTextToNumber(const QString& column)
{
    // SIMILAR TO takes no sign outside a class; a leading minus is tested on the rest.
    const QString digits = QStringLiteral("'[0-9]+([.][0-9]*)?|[.][0-9]+'");
    return QStringLiteral("CASE WHEN TRIM(%1) SIMILAR TO %2 THEN CAST(TRIM(%1) AS DOUBLE PRECISION) "
                          "WHEN TRIM(%1) STARTING WITH '-' AND SUBSTRING(TRIM(%1) FROM 2) SIMILAR TO %2 "
                          "THEN CAST(TRIM(%1) AS DOUBLE PRECISION) ELSE 0 END")
        .arg(column, digits);
}

SchemaEngine::SchemaEngine(QSqlDatabase db) : m_db(std::move(db)) {}

// The result is always false, so a caller can record the error and leave in one return.
bool SchemaEngine::fail(const QString& what, const QString& sql)
{
    m_error = what;
    if (!sql.isEmpty())
        m_error += QStringLiteral("\n") + sql.left(300);
    return false;
}

bool SchemaEngine::exec(const QString& sql)
{
    // A shutdown signal ends the work between two changes of the catalogue.
    if (const int signo = ShutdownSignals::pending())
        return fail(QStringLiteral("ended by ") + ShutdownSignals::name(signo), sql);
    QSqlQuery q(m_db);
    // Cleared before the outcome is known, so a failed statement also leads to a reload.
    m_loaded = false;  // whatever ran may have changed the catalogue
    if (!q.exec(sql))
        return fail(q.lastError().text(), sql);
    return true;
}

bool SchemaEngine::load()
{
    // Filled apart from m_cat and moved there only after every query has succeeded, so m_cat never
    // holds half a catalogue.
    SchemaCatalogue c;
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    auto run = [&](const char* sql) {
        if (q.exec(QString::fromLatin1(sql)))
            return true;
        fail(q.lastError().text(), q.lastQuery());
        return false;
    };
    // Only a view has RDB$VIEW_BLR, so the map holds true for views and false for tables.
    if (!run("SELECT TRIM(RDB$RELATION_NAME), IIF(RDB$VIEW_BLR IS NULL, 0, 1) FROM RDB$RELATIONS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))
        return false;
    while (q.next())
        c.relations.insert(q.value(0).toString(), q.value(1).toInt() == 1);
    // The length is in characters, the unit widen compares. The LEFT JOIN keeps columns without a
    // character set, such as numbers. The default flag covers a default set on the column itself,
    // not one that comes from its domain.
    if (!run("SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
             "COALESCE(F.RDB$CHARACTER_LENGTH, 0), TRIM(CS.RDB$CHARACTER_SET_NAME), "
             "IIF(RF.RDB$DEFAULT_SOURCE IS NULL, 0, 1) FROM RDB$RELATION_FIELDS RF "
             "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
             "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
             "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0"))
        return false;
    while (q.next())
        c.fields.insert(q.value(0).toString() + '.' + q.value(1).toString(),
                        {q.value(2).toInt(), q.value(3).toInt(), q.value(4).toString(), q.value(5).toInt() == 1});
    // The order by field position matters: the loop appends columns as they come, and a key of
    // several columns must keep its sequence.
    if (!run("SELECT TRIM(RC.RDB$RELATION_NAME), TRIM(RC.RDB$CONSTRAINT_NAME), TRIM(S.RDB$FIELD_NAME) "
             "FROM RDB$RELATION_CONSTRAINTS RC JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
             "WHERE RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' ORDER BY 1, S.RDB$FIELD_POSITION"))
        return false;
    while (q.next()) {
        SchemaCatalogue::Key& k = c.primaryKeys[q.value(0).toString()];
        k.name = q.value(1).toString();
        k.columns << q.value(2).toString();
    }
    // Position 0 is the first column of an index. The LEFT JOIN keeps an index without segments,
    // such as one on an expression; its name is recorded, but it has no leading column.
    if (!run("SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), TRIM(S.RDB$FIELD_NAME) FROM RDB$INDICES I "
             "LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME AND S.RDB$FIELD_POSITION = 0"))
        return false;
    while (q.next()) {
        c.indices.insert(q.value(0).toString());
        if (!q.value(2).isNull())
            c.leadingColumns.insert(q.value(1).toString() + '.' + q.value(2).toString());
    }
    if (!run("SELECT DISTINCT TRIM(D.RDB$DEPENDED_ON_NAME), TRIM(D.RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES D "
             "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = D.RDB$DEPENDENT_NAME WHERE R.RDB$VIEW_BLR IS NOT NULL"))
        return false;
    while (q.next())
        c.readers[q.value(0).toString()].insert(q.value(1).toString());
    m_cat = std::move(c);
    m_loaded = true;
    return true;
}

// Several questions in a row cost one load. A reload replaces the content of m_cat, so iterators
// into it must not be kept across an exec.
const SchemaCatalogue& SchemaEngine::cat()
{
    if (!m_loaded && !load())
        m_cat = SchemaCatalogue{};  // unreadable: nothing is there, the error says why
    return m_cat;
}

bool SchemaEngine::begin()
{
    // Called directly because cat would turn an unreadable catalogue into an empty one, and the
    // log table would then seem to be missing.
    if (!load())
        return false;
    if (!tableExists(kFillLog)) {
        if (!exec(QStringLiteral("CREATE TABLE %1 (TABLE_NAME VARCHAR(63) NOT NULL, FIELD_NAME VARCHAR(63) NOT NULL, "
                                 "PRIMARY KEY (TABLE_NAME, FIELD_NAME))")
                      .arg(kFillLog)))
            return false;
    }
    QSqlQuery q(m_db);
    if (!q.exec(QStringLiteral("SELECT TABLE_NAME, FIELD_NAME FROM %1").arg(kFillLog)))
        return fail(q.lastError().text(), q.lastQuery());
    // From here the set mirrors the log table. A row for LOC_MAIN and PUB_SAL_NO left by an
    // earlier run makes addColumn run that fill although the column already exists.
    m_pending.clear();
    while (q.next())
        m_pending.insert(key(q.value(0).toString(), q.value(1).toString()));
    return true;
}

bool SchemaEngine::tableExists(const QString& table)
{
    // cat may replace m_cat, so it runs before the end iterator is taken.
    const auto it = cat().relations.constFind(upper(table));
    return it != m_cat.relations.cend() && !it.value();
}

bool SchemaEngine::columnExists(const QString& table, const QString& column)
{
    return cat().fields.contains(key(table, column));
}

bool SchemaEngine::viewExists(const QString& view)
{
    const auto it = cat().relations.constFind(upper(view));
    return it != m_cat.relations.cend() && it.value();
}

// Gives -1 both for a missing column and for one that is not text.
int SchemaEngine::textWidth(const QString& table, const QString& column)
{
    const auto it = cat().fields.constFind(key(table, column));
    if (it == m_cat.fields.cend() || (it->type != 37 && it->type != 14))  // VARCHAR, CHAR
        return -1;
    return it->charLength;
}

QString SchemaEngine::primaryKey(const QString& table, QStringList* columns)
{
    const SchemaCatalogue::Key k = cat().primaryKeys.value(upper(table));
    if (columns)
        *columns = k.columns;
    return k.name;
}

bool SchemaEngine::hasDefault(const QString& table, const QString& column)
{
    return cat().fields.value(key(table, column)).hasDefault;
}

bool SchemaEngine::indexLeadsWith(const QString& table, const QString& column)
{
    return cat().leadingColumns.contains(key(table, column));
}

bool SchemaEngine::readByAnotherView(const QString& relation)
{
    QSet<QString> views = cat().readers.value(upper(relation));
    // A view listed as depending on itself does not count as another reader.
    views.remove(upper(relation));
    return !views.isEmpty();
}

bool SchemaEngine::createTable(const SchemaTable& t, int count)
{
    // A negative count takes the whole layout. Otherwise count must not exceed the number of
    // columns, as the loop does not check it. Fills are not used here, since a new table has no
    // rows.
    const int n = count < 0 ? int(t.columns.size()) : count;
    QStringList cols;
    for (int i = 0; i < n; ++i)
        cols << QStringLiteral("%1 %2").arg(QString::fromLatin1(t.columns[i].name), QString::fromLatin1(t.columns[i].type));
    if (!t.key.empty()) {
        QStringList k;
        for (const char* c : t.key)
            k << QString::fromLatin1(c);
        cols << QStringLiteral("PRIMARY KEY (%1)").arg(k.join(", "));
    }
    return exec(QStringLiteral("CREATE TABLE %1 ( %2 )").arg(QString::fromLatin1(t.name), cols.join(", ")));
}

bool SchemaEngine::createTableIfMissing(const SchemaTable& t)
{
    return tableExists(t.name) || createTable(t);
}

bool SchemaEngine::createIndex(const QString& name, const QString& table, const QString& columns, bool descending)
{
    return exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                    .arg(descending ? QStringLiteral("DESCENDING ") : QString(), name, table, columns));
}

bool SchemaEngine::indexExists(const QString& name) { return cat().indices.contains(upper(name)); }

// Fills only NULLs and deletes the log row in the same transaction. Either both are stored or
// neither is, so a fill that was broken off can simply run again.
bool SchemaEngine::runFill(const QString& table, const SchemaColumn& c)
{
    const QString col = QString::fromLatin1(c.name);
    QString expr = QString::fromUtf8(c.fill);
    // A subquery needs the table's name to reach the outer row: for LOC_MAST, {T}.BAR_CODE becomes
    // LOC_MAST.BAR_CODE.
    expr.replace(QStringLiteral("{T}"), table);
    const QString update = QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NULL").arg(table, col, expr);
    if (!m_db.transaction())
        return fail(m_db.lastError().text(), update);
    QSqlQuery u(m_db);
    QSqlQuery d(m_db);
    d.prepare(QStringLiteral("DELETE FROM %1 WHERE TABLE_NAME = ? AND FIELD_NAME = ?").arg(kFillLog));
    d.addBindValue(upper(table));
    d.addBindValue(upper(col));
    if (!u.exec(update) || !d.exec()) {
        // Read before the rollback. The delete runs only after the update has succeeded, so an
        // error of the update comes first.
        const QString err = (u.lastError().isValid() ? u.lastError() : d.lastError()).text();
        m_db.rollback();
        return fail(err, update);
    }
    if (!m_db.commit())
        return fail(m_db.lastError().text(), update);
    // Done only after the commit, so a failed fill stays pending for this run too.
    m_pending.remove(key(table, col));
    return true;
}

// Notes the fill, adds the column, then runs the fill. A column that exists and has no noted fill
// is left alone, including its NULLs.
bool SchemaEngine::addColumn(const QString& table, const SchemaColumn& c)
{
    const QString col = QString::fromLatin1(c.name);
    const bool hasFill = c.fill && *c.fill;
    if (!columnExists(table, col)) {
        // The note must come before the ALTER TABLE, or a run ending right after it would leave
        // old rows unfilled with no trace. When an earlier run stopped before the ALTER, the row
        // is already there and a second insert would break the log's primary key.
        if (hasFill && !m_pending.contains(key(table, col))) {
            QSqlQuery q(m_db);
            q.prepare(QStringLiteral("INSERT INTO %1 (TABLE_NAME, FIELD_NAME) VALUES (?, ?)").arg(kFillLog));
            q.addBindValue(upper(table));
            q.addBindValue(upper(col));
            if (!q.exec())
                return fail(q.lastError().text(), q.lastQuery());
            m_pending.insert(key(table, col));
        }
        if (!exec(QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(table, col, QString::fromLatin1(c.type))))
            return false;
    }
    if (m_pending.contains(key(table, col)))
        return hasFill ? runFill(table, c) : true;
    return true;
}

bool SchemaEngine::widen(const QString& table, const QString& column, int width)
{
    const int present = textWidth(table, column);
    if (present < 0)
        return fail(QStringLiteral("text column %1.%2 is missing").arg(upper(table), upper(column)), QString());
    // Never narrows: a column of 30 stays at 30 when 20 is asked for.
    if (present >= width)
        return true;
    // textWidth has just brought m_cat up to date. The character set is repeated because the new
    // type would otherwise take the database's default. A CHAR column that is too short becomes
    // VARCHAR here.
    const QString charset = m_cat.fields.value(key(table, column)).charset;
    QString sql = QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE VARCHAR(%3)").arg(table, column).arg(width);
    if (!charset.isEmpty())
        sql += QStringLiteral(" CHARACTER SET ") + charset;
    return exec(sql);
}

bool SchemaEngine::dropViewIfPresent(const QString& view)
{
    return !viewExists(view) || exec(QStringLiteral("DROP VIEW ") + view);
}

// Stops at the first step that fails and keeps the ones before it. The same steps can be run
// again, since each checks what is already there.
bool SchemaEngine::apply(const QString& table, const std::vector<SchemaColumn>& layout, const std::vector<SchemaStep>& steps)
{
    auto find = [&](const char* name) -> const SchemaColumn* {
        for (const SchemaColumn& c : layout)
            if (QString::fromLatin1(c.name).compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
                return &c;
        return nullptr;
    };
    for (const SchemaStep& s : steps) {
        const SchemaColumn* c = find(s.column);
        // Widen needs only the name and width, so it works without a layout entry; the other kinds
        // take the column's type from it.
        if (!c && s.kind != SchemaStep::Widen)
            return fail(QStringLiteral("no layout for column %1").arg(QString::fromLatin1(s.column)), QString());
        bool ok = true;
        switch (s.kind) {
        case SchemaStep::Add:
            ok = addColumn(table, *c);
            break;
        case SchemaStep::Widen:
            ok = widen(table, QString::fromLatin1(s.column), s.width);
            break;
        case SchemaStep::WidenOrAdd:
            // A missing column skips widen and is added with the layout's own width, not s.width.
            // addColumn is also called for a column that is there, so that a fill still owed gets
            // done.
            ok = (!columnExists(table, QString::fromLatin1(s.column)) || widen(table, QString::fromLatin1(s.column), s.width))
                && addColumn(table, *c);
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}
