#pragma once
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

// One column of a layout: its name, its SQL type and the value an older table's rows get when
// the column is added to it (an SQL expression, "{T}" standing for the table; empty: none).
struct SchemaColumn {
    const char* name;
    const char* type;
    const char* fill = "";
};

// A table layout: its columns in order of creation and its primary key (may be empty).
struct SchemaTable {
    const char* name;
    std::vector<SchemaColumn> columns;
    std::vector<const char*> key;
};

// One step of bringing a table up to date, applied in order.
struct SchemaStep {
    enum Kind {
        Add,        // add the column when missing, then fill the old rows
        Widen,      // widen the text column to width when it is narrower
        WidenOrAdd  // widen when present, add (with fill) when missing
    };
    Kind kind;
    const char* column;
    int width = 0;
};

// What the engine knows of the database's catalogue, read in one go: the user relations, their
// fields, primary keys, indices and which views read which relation.
struct SchemaCatalogue {
    struct Field {
        int type = 0;        // RDB$FIELD_TYPE
        int charLength = 0;  // declared width in characters of a text field
        QString charset;
        bool hasDefault = false;
    };
    struct Key {
        QString name;
        QStringList columns;  // in key order
    };
    QHash<QString, bool> relations;         // name -> is a view
    QHash<QString, Field> fields;           // "TABLE.COLUMN"
    QHash<QString, Key> primaryKeys;        // table
    QSet<QString> indices;                  // index names
    QSet<QString> leadingColumns;           // "TABLE.COLUMN" that leads some index
    QHash<QString, QSet<QString>> readers;  // relation -> the views that read it
};

// The engine of the connect-time migration: tests the catalogue and applies the steps of a
// layout. The catalogue is read once and answered from memory until a statement of the engine
// changes the database, so an up-to-date database costs a handful of reads. Every change commits as soon as it runs. A fill runs in its own transaction together
// with the removal of its entry in LOC_SCHEMA_FILL, which is written before the column is
// added: a fill that did not finish runs again (on the rows still NULL) at the next connect.
// The first failure stops the engine; error() gives the engine's message and the statement.
class SchemaEngine {
public:
    explicit SchemaEngine(QSqlDatabase db);

    // Creates the pending-fill list when missing and reads it. Call first.
    bool begin();

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    bool viewExists(const QString& view);
    // Declared width in characters of a CHAR/VARCHAR column; -1 when missing or not text.
    int textWidth(const QString& table, const QString& column);
    // The name of the primary-key constraint and its columns (in key order); empty when none.
    QString primaryKey(const QString& table, QStringList* columns = nullptr);
    bool hasDefault(const QString& table, const QString& column);
    // Whether some index of the table has the column as its first segment.
    bool indexLeadsWith(const QString& table, const QString& column);
    // Whether a view other than the relation itself reads it.
    bool readByAnotherView(const QString& relation);

    bool exec(const QString& sql);
    // Another engine or statement changed the database: read the catalogue again when next asked.
    void invalidate() { m_loaded = false; }
    // CREATE TABLE with the first `count` columns (all when < 0) and the key.
    bool createTable(const SchemaTable& t, int count = -1);
    bool createTableIfMissing(const SchemaTable& t);
    // CREATE INDEX, or CREATE DESCENDING INDEX (the engine walks an index in its own direction only).
    bool createIndex(const QString& name, const QString& table, const QString& columns, bool descending = false);
    bool indexExists(const QString& name);
    // Adds the column when missing; then runs its fill when one is pending.
    bool addColumn(const QString& table, const SchemaColumn& c);
    // Widens a text column to width when it is narrower, keeping its character set.
    bool widen(const QString& table, const QString& column, int width);
    bool dropViewIfPresent(const QString& view);
    // Applies steps with the columns' definitions looked up by name in layout.
    bool apply(const QString& table, const std::vector<SchemaColumn>& layout, const std::vector<SchemaStep>& steps);

    QString error() const { return m_error; }
    QSqlDatabase database() const { return m_db; }

private:
    bool fail(const QString& what, const QString& sql);
    bool runFill(const QString& table, const SchemaColumn& c);
    // The catalogue, read again when a statement may have changed it; false when it cannot be read.
    bool load();
    const SchemaCatalogue& cat();
    QSqlDatabase m_db;
    SchemaCatalogue m_cat;
    bool m_loaded = false;
    QSet<QString> m_pending;  // "TABLE.COLUMN" of fills not yet done
    QString m_error;
};

// Expression that turns a text column into a number; text that is not a number gives 0.
QString schemaTextToNumber(const QString& column);
