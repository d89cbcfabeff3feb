#include "core/ScratchWidths.h"

#include "core/SqlExec.h"

#include "platform/Text950.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace ScratchWidths {

namespace {

int charWidth(char32_t c)
{
    if (c < 0x80)
        return 1;
    return Text950::byteWidth(QString::fromUcs4(&c, 1));
}

QString textOf(sqlite3_value* v)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

// A text value longer than n bytes of code page 950. No character takes more bytes there than
// in UTF-8, so a value of at most n UTF-8 bytes always fits and is never converted.
bool tooLong(sqlite3_value* v, int n)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return false;  // numbers, blobs (the print queues' raw bytes) and NULL stay as they are
    return sqlite3_value_bytes(v) > n && Text950::byteWidth(textOf(v)) > n;
}

using Widths = std::vector<std::pair<QByteArray, int>>;

// "name:width,name:width..."
Widths* parseWidths(const char* text)
{
    auto* out = new Widths;
    for (const QByteArray& part : QByteArray(text).split(',')) {
        const int colon = int(part.lastIndexOf(':'));
        out->emplace_back(part.left(colon), part.mid(colon + 1).toInt());
    }
    return out;
}

QByteArray quotedName(const QByteArray& n) { return '"' + QByteArray(n).replace('"', "\"\"") + '"'; }

// cut950_row(table, widths, rowid, value...): called by the triggers after a row is written,
// with the row's text fields in the order of widths. A field too long is written again, cut;
// a row that fits (nearly every row) costs only the length checks. The rewrite fires the
// update trigger once more, which then finds every field fitting.
void cutRow(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    auto* widths = static_cast<Widths*>(sqlite3_get_auxdata(ctx, 1));
    if (!widths) {
        sqlite3_set_auxdata(ctx, 1, parseWidths(reinterpret_cast<const char*>(sqlite3_value_text(argv[1]))),
                            [](void* p) { delete static_cast<Widths*>(p); });
        widths = static_cast<Widths*>(sqlite3_get_auxdata(ctx, 1));
        if (!widths) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
    }
    QByteArrayList sets;
    QList<QByteArray> values;
    for (int i = 3; i < argc && size_t(i - 3) < widths->size(); ++i) {
        const auto& [name, n] = (*widths)[size_t(i - 3)];
        if (tooLong(argv[i], n)) {
            sets << quotedName(name) + " = ?";
            values << cut(textOf(argv[i]), n).toUtf8();
        }
    }
    sqlite3_result_null(ctx);
    if (sets.isEmpty())
        return;
    const QByteArray sql = "UPDATE " + quotedName(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])))
                           + " SET " + sets.join(", ") + " WHERE rowid = ?";
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
    for (int i = 0; rc == SQLITE_OK && i < values.size(); ++i)
        rc = sqlite3_bind_text(st, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
    if (rc == SQLITE_OK)
        rc = sqlite3_bind_value(st, int(values.size()) + 1, argv[2]);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(st) == SQLITE_DONE ? SQLITE_OK : SQLITE_ERROR;
    if (rc != SQLITE_OK)
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);  // the write that fired the trigger fails
    sqlite3_finalize(st);
}

QString quoted(const QString& n) { return '"' + QString(n).replace('"', "\"\"") + '"'; }

bool exec(QSqlDatabase db, const QString& sql, QString* error)
{
    QSqlQuery q(db);
    return execBound(q, sql, {}, error);
}

QString storedTrigger(QSqlDatabase db, const QString& name)
{
    QSqlQuery q(db);
    q.prepare("SELECT sql FROM sqlite_temp_master WHERE type = 'trigger' AND name = ?");
    q.addBindValue(name);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The catalogue keeps a trigger's statement without its TEMP.
bool keepTrigger(QSqlDatabase db, const QString& name, const QString& definition, QString* error)
{
    if (storedTrigger(db, name) == "CREATE TRIGGER " + definition)
        return true;
    return exec(db, "DROP TRIGGER IF EXISTS temp." + quoted(name), error)
        && exec(db, "CREATE TEMP TRIGGER " + definition, error);
}

}  // namespace

QString cut(const QString& text, int n)
{
    int used = 0;
    qsizetype kept = 0;
    for (qsizetype i = 0; i < text.size();) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        const char32_t c = pair ? QChar::surrogateToUcs4(text[i], text[i + 1]) : text[i].unicode();
        used += charWidth(c);
        if (used > n)
            break;
        i += pair ? 2 : 1;
        kept = i;
    }
    return text.left(kept);
}

bool installFunctions(QSqlDatabase db, QString* error)
{
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    sqlite3* handle = h.isValid() && qstrcmp(h.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(h.data())
                                                                           : nullptr;
    if (!handle) {
        if (error)
            *error = QStringLiteral("the scratch connection is not open");
        return false;
    }
    // Known already: defining it again would fail while a statement of the connection runs.
    sqlite3_stmt* probe = nullptr;
    const bool known = sqlite3_prepare_v2(handle, "SELECT cut950_row()", -1, &probe, nullptr) == SQLITE_OK;
    sqlite3_finalize(probe);
    if (known)
        return true;
    if (sqlite3_create_function_v2(handle, "cut950_row", -1, SQLITE_UTF8, nullptr, cutRow, nullptr, nullptr, nullptr)
        != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(handle));
        return false;
    }
    return true;
}

bool installTriggers(QSqlDatabase db, const QString& table, QString* error)
{
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (!installFunctions(db, error))
        return false;
    QSqlQuery info(db);
    if (!info.exec("PRAGMA main.table_info(" + quoted(table) + ")")) {
        if (error)
            *error = info.lastError().text();
        return false;
    }
    // A call takes at most 127 arguments: long tables get several calls.
    constexpr int perCall = 100;
    QStringList calls, widths, values;
    const auto flush = [&] {
        if (values.isEmpty())
            return;
        calls << QStringLiteral("SELECT cut950_row('%1', '%2', NEW.rowid, %3);")
                     .arg(QString(table).replace('\'', "''"), widths.join(',').replace('\'', "''"), values.join(", "));
        widths.clear();
        values.clear();
    };
    while (info.next()) {
        const QRegularExpressionMatch m = varchar.match(info.value(2).toString().trimmed());
        if (!m.hasMatch())
            continue;
        const QString col = info.value(1).toString();
        widths << col + ':' + m.captured(1);
        values << "NEW." + quoted(col);
        if (values.size() == perCall)
            flush();
    }
    flush();
    if (calls.isEmpty())
        return true;
    const QString body = QStringLiteral(" ON main.%1 BEGIN %2 END").arg(quoted(table), calls.join(' '));
    for (const char* event : {"INSERT", "UPDATE"}) {
        const QString name = QStringLiteral("width_%1_%2").arg(table, QString::fromLatin1(event).toLower());
        const QString definition = QStringLiteral("%1 AFTER %2").arg(quoted(name), QLatin1String(event)) + body;
        if (!keepTrigger(db, name, definition, error))
            return false;
    }
    return true;
}

}  // namespace ScratchWidths
