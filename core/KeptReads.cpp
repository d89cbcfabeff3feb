#include "core/KeptReads.h"

#include "core/StationDb.h"
#include "core/StationLink.h"

#include <ibase.h>

#include <QDateTime>

#include <cmath>
#include <cstring>
#include <map>

namespace {

// Read only, read committed (newest committed version of a row, never waiting for a writer).
const char kReadTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                         isc_tpb_nowait};

bool failed(const ISC_STATUS* status) { return status[0] == 1 && status[1] != 0; }

XSQLDA* newDa(short count)
{
    const short n = count < 1 ? 1 : count;
    auto* da = static_cast<XSQLDA*>(::operator new(XSQLDA_LENGTH(n)));
    std::memset(static_cast<void*>(da), 0, XSQLDA_LENGTH(n));
    da->version = SQLDA_VERSION1;
    da->sqln = n;
    return da;
}

struct DaDeleter {
    void operator()(XSQLDA* da) const { ::operator delete(da); }
};
using Da = std::unique_ptr<XSQLDA, DaDeleter>;

// A prepared statement with the buffers of its parameters and columns.
struct Statement {
    isc_stmt_handle handle = 0;
    Da in, out;
    std::vector<std::vector<char>> inData, outData;
    std::vector<short> inNull, outNull;
};

// Points every variable of da at a buffer of its own (and a null flag, for the parameters so that
// a null can be bound to any of them).
void attachBuffers(XSQLDA* da, std::vector<std::vector<char>>* data, std::vector<short>* nulls, bool params)
{
    data->assign(da->sqld, {});
    nulls->assign(da->sqld, 0);
    for (int i = 0; i < da->sqld; ++i) {
        XSQLVAR& v = da->sqlvar[i];
        const int type = v.sqltype & ~1;
        (*data)[i].assign(v.sqllen + (type == SQL_VARYING ? 2 : 0) + 1, 0);
        v.sqldata = (*data)[i].data();
        v.sqlind = &(*nulls)[i];
        if (params)
            v.sqltype = short(type | 1);
    }
}

// An integer column: a number with decimals (NUMERIC, DECIMAL) as a double, else SMALLINT and
// INTEGER as int and BIGINT as a long long, as Qt's driver gives them.
template <typename T>
QVariant integer(const char* p, int scale)
{
    T x;
    std::memcpy(&x, p, sizeof x);
    if (scale < 0)
        return double(x) * std::pow(10.0, scale);
    if constexpr (sizeof(T) == 8)
        return QVariant(qint64(x));
    else
        return QVariant(int(x));
}

// A column value as Qt's driver gives it, so callers read the same texts either way.
bool columnValue(const XSQLVAR& v, QVariant* out, QString* error)
{
    if ((v.sqltype & 1) && *v.sqlind == -1) {
        *out = QVariant();
        return true;
    }
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_VARYING: {
        short len = 0;
        std::memcpy(&len, p, sizeof len);
        *out = QString::fromUtf8(p + 2, len);
        return true;
    }
    case SQL_TEXT:
        *out = QString::fromUtf8(p, v.sqllen);
        return true;
    case SQL_SHORT:
        *out = integer<short>(p, v.sqlscale);
        return true;
    case SQL_LONG:
        *out = integer<qint32>(p, v.sqlscale);
        return true;
    case SQL_INT64:
        *out = integer<qint64>(p, v.sqlscale);
        return true;
    case SQL_FLOAT: {
        float x;
        std::memcpy(&x, p, sizeof x);
        *out = double(x);
        return true;
    }
    case SQL_DOUBLE: {
        double x;
        std::memcpy(&x, p, sizeof x);
        *out = x;
        return true;
    }
    case SQL_BOOLEAN:
        *out = *p != 0;
        return true;
    case SQL_TYPE_DATE: {
        tm t{};
        isc_decode_sql_date(reinterpret_cast<const ISC_DATE*>(p), &t);
        *out = QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        return true;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME x;
        std::memcpy(&x, p, sizeof x);
        *out = QTime::fromMSecsSinceStartOfDay(int(x / 10));
        return true;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP x;
        std::memcpy(&x, p, sizeof x);
        tm t{};
        isc_decode_sql_date(&x.timestamp_date, &t);
        *out = QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday),
                         QTime::fromMSecsSinceStartOfDay(int(x.timestamp_time / 10)));
        return true;
    }
    default:
        *error = QStringLiteral("column %1: type %2 is not read here")
                     .arg(QString::fromUtf8(v.aliasname, v.aliasname_length))
                     .arg(v.sqltype & ~1);
        return false;
    }
}

bool bindValue(XSQLVAR& v, const QVariant& value, QString* error)
{
    if (value.isNull()) {
        *v.sqlind = -1;
        return true;
    }
    *v.sqlind = 0;
    const int type = v.sqltype & ~1;
    const QByteArray bytes = value.toString().toUtf8();
    if ((type != SQL_VARYING && type != SQL_TEXT) || bytes.size() > v.sqllen) {
        *error = QStringLiteral("a parameter cannot take \"%1\"").arg(value.toString());
        return false;
    }
    if (type == SQL_VARYING) {
        const short len = short(bytes.size());
        std::memcpy(v.sqldata, &len, sizeof len);
        std::memcpy(v.sqldata + 2, bytes.constData(), bytes.size());
    } else {
        std::memset(v.sqldata, ' ', v.sqllen);
        std::memcpy(v.sqldata, bytes.constData(), bytes.size());
    }
    return true;
}

}  // namespace

struct KeptReads::Impl {
    QSqlDatabase db;
    isc_db_handle attachment = 0;  // the attachment the kept statements were prepared on
    int generation = -1;           // and the opening of the connection it belongs to
    isc_tr_handle trans = 0;
    int batches = 0;
    std::map<const char*, Statement> statements;
    ISC_STATUS_ARRAY status{};

    QString engineError() const { return StationDb::statusText(status); }

    // The attachment under the Qt connection now, 0 when it is closed.
    isc_db_handle currentAttachment() const { return StationLink::attachment(db); }

    // Statements of an attachment that is gone are forgotten, not freed: their handles mean
    // nothing to the new one.
    void forgetStatements() { statements.clear(); }

    void freeStatements()
    {
        for (auto& [sql, s] : statements)
            if (s.handle)
                isc_dsql_free_statement(status, &s.handle, DSQL_drop);
        statements.clear();
    }

    bool begin(QString* error)
    {
        if (trans)
            return true;
        const isc_db_handle now = currentAttachment();
        if (!now) {
            *error = QStringLiteral("the station database is not connected");
            return false;
        }
        // A reopened connection may get the old handle's value again: its opening counts too.
        const int gen = StationLink::generation(db.connectionName());
        if (now != attachment || gen != generation) {
            forgetStatements();
            attachment = now;
            generation = gen;
        }
        if (isc_start_transaction(status, &trans, 1, &attachment, short(sizeof kReadTpb), kReadTpb)) {
            trans = 0;
            *error = engineError();
            return false;
        }
        return true;
    }

    void commit()
    {
        if (trans && isc_commit_transaction(status, &trans))
            isc_rollback_transaction(status, &trans);
        trans = 0;
    }

    Statement* prepared(const char* sql, QString* error)
    {
        auto it = statements.find(sql);
        if (it != statements.end())
            return &it->second;
        Statement s;
        s.out.reset(newDa(32));
        if (isc_dsql_allocate_statement(status, &attachment, &s.handle)
            || isc_dsql_prepare(status, &trans, &s.handle, 0, sql, SQL_DIALECT_V6, s.out.get())) {
            *error = engineError();
            if (s.handle)
                isc_dsql_free_statement(status, &s.handle, DSQL_drop);
            return nullptr;
        }
        if (s.out->sqld > s.out->sqln) {
            s.out.reset(newDa(s.out->sqld));
            if (isc_dsql_describe(status, &s.handle, SQLDA_VERSION1, s.out.get())) {
                *error = engineError();
                isc_dsql_free_statement(status, &s.handle, DSQL_drop);
                return nullptr;
            }
        }
        s.in.reset(newDa(16));
        if (isc_dsql_describe_bind(status, &s.handle, SQLDA_VERSION1, s.in.get()) == 0 && s.in->sqld > s.in->sqln) {
            s.in.reset(newDa(s.in->sqld));
            isc_dsql_describe_bind(status, &s.handle, SQLDA_VERSION1, s.in.get());
        }
        if (failed(status)) {
            *error = engineError();
            isc_dsql_free_statement(status, &s.handle, DSQL_drop);
            return nullptr;
        }
        attachBuffers(s.in.get(), &s.inData, &s.inNull, true);
        attachBuffers(s.out.get(), &s.outData, &s.outNull, false);
        return &statements.emplace(sql, std::move(s)).first->second;
    }

    // One run of a kept statement in the open transaction. *stale when the statement's handle
    // no longer works (it is then dropped and may be prepared again).
    bool run(const char* sql, const QVariantList& binds, int maxRows, std::vector<QVariantList>* rows, QString* error,
             bool* stale)
    {
        *stale = false;
        rows->clear();
        Statement* s = prepared(sql, error);
        if (!s)
            return false;
        if (binds.size() != s->in->sqld) {
            *error = QStringLiteral("%1 values for %2 parameters").arg(binds.size()).arg(s->in->sqld);
            return false;
        }
        for (int i = 0; i < binds.size(); ++i)
            if (!bindValue(s->in->sqlvar[i], binds[i], error))
                return false;
        if (isc_dsql_execute(status, &trans, &s->handle, SQLDA_VERSION1, s->in->sqld ? s->in.get() : nullptr)) {
            *error = engineError();
            *stale = true;
            statements.erase(sql);
            return false;
        }
        bool ok = true;
        while (int(rows->size()) < maxRows) {
            const ISC_STATUS r = isc_dsql_fetch(status, &s->handle, SQLDA_VERSION1, s->out.get());
            if (r == 100)
                break;
            if (r) {
                *error = engineError();
                ok = false;
                break;
            }
            QVariantList row;
            row.reserve(s->out->sqld);
            for (int i = 0; ok && i < s->out->sqld; ++i) {
                QVariant v;
                ok = columnValue(s->out->sqlvar[i], &v, error);
                row.append(v);
            }
            if (!ok)
                break;
            rows->push_back(std::move(row));
        }
        ISC_STATUS_ARRAY closing{};
        isc_dsql_free_statement(closing, &s->handle, DSQL_close);
        return ok;
    }
};

KeptReads::KeptReads(QSqlDatabase db) : d(std::make_unique<Impl>())
{
    d->db = std::move(db);
}

KeptReads::~KeptReads()
{
    d->commit();
    // Freed only on the attachment they were prepared on, while it is still there.
    if (d->attachment && d->currentAttachment() == d->attachment
        && d->generation == StationLink::generation(d->db.connectionName()))
        d->freeStatements();
}

bool KeptReads::select(const char* sql, const QVariantList& binds, int maxRows, std::vector<QVariantList>* rows,
                       QString* error)
{
    QString err;
    bool ok = d->begin(&err);
    if (ok) {
        bool stale = false;
        ok = d->run(sql, binds, maxRows, rows, &err, &stale);
        if (!ok && stale) {
            // A statement kept from before a change of its table: prepared again, once.
            ok = d->run(sql, binds, maxRows, rows, &err, &stale);
        }
    }
    if (d->batches == 0)
        d->commit();
    if (!ok && error)
        *error = err;
    return ok;
}

KeptReads::Batch::Batch(KeptReads& reads) : m_reads(&reads) { ++m_reads->d->batches; }

KeptReads::Batch::~Batch() { end(); }

void KeptReads::Batch::end()
{
    if (!m_reads)
        return;
    if (--m_reads->d->batches == 0)
        m_reads->d->commit();
    m_reads = nullptr;
}
