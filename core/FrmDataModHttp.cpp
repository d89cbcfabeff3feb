/*
 * Sends SQL to the head-office service as an HTTP form and turns the reply into a dataset or a
 * yes/no result. The constructor reads the settings and opens one curl handle, which each post
 * reuses. A query is prepared, posted and loaded into the caller's dataset; a statement is
 * prepared, posted and its reply compared with "OK". While curl runs, two callbacks collect the
 * reply in a Transfer that lives only as long as that post. Transport trouble is thrown as
 * HttpError, a refused reply or unusable value as RemoteSqlError. Building an INSERT sends
 * nothing.
 */
#include "core/FrmDataModHttp.h"

#include "core/ClientDataSet.h"
#include "core/Dialogs.h"
#include "core/Globals.h"
#include "core/PlainIni.h"
#include "platform/ProgramFolder.h"
#include "platform/SilentRefusal.h"
#include "platform/Text950.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTime>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

namespace {

// In bytes, without the line end; onHeader allows two more for it.
constexpr int kMaxHeaderLine = 65000;
// The longest reply the station reads: a whole product table of 100,000 products (about 41
// MB) fits; a longer one is stopped where it passes it. What the packet of a reply may hold
// in memory is bounded by the packet reader (ClientDataSet::kMaxValues).
constexpr qsizetype kMaxReply = qsizetype(48) * 1024 * 1024;
// An error text shows the reply up to here.
constexpr qsizetype kReplyShown = 1000;
const char* const kAccept = "Accept: text/html, */*";
const char* const kUserAgent = "Mozilla/4.0 (compatible; Indy Library)";

// One invalid UTF-8 sequence sends the whole reply through code page 950; the two are never mixed
// in one text.
QString replyText(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8);
    const QString t = dec.decode(bytes);
    return dec.hasError() ? Text950::decode(bytes) : t;
}

// The reply as the text of an error: its start only, so a long reply does not fill the box.
// No character takes more than four bytes, so only that much of a long reply is decoded, cut
// where a UTF-8 character begins.
QString replyStart(const QByteArray& bytes)
{
    // At most 4004 bytes. Even after the steps back below, that decodes to more than 1000 QChars,
    // so a reply cut here still gets its dots.
    qsizetype cut = std::min(bytes.size(), 4 * kReplyShown + 4);
    // A UTF-8 character has at most three continuation bytes (10xxxxxx), so three steps reach its
    // start; text in another encoding loses no more than three bytes.
    for (int back = 0; back < 3 && cut < bytes.size() && (uchar(bytes[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    const QString t = replyText(bytes.left(cut));
    return t.size() <= kReplyShown ? t : t.left(kReplyShown) + QStringLiteral("...");
}

// Upper-cases ASCII letters and turns line breaks into blanks, but only outside quoted literals.
// With exec set, "update t set a='x;y'" becomes "UPDATE T SET A='x-y'"; without it the ";" stays.
QString prepare(const QString& sql, bool exec)
{
    QString out;
    out.reserve(sql.size());
    bool literal = false;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (c == '\'') {
            literal = !literal;  // a doubled quote closes and reopens: the literal goes on
            out += c;
        } else if (exec && c == ';') {
            out += '-';  // no ";" reaches the service, inside a literal neither
        } else if (literal) {
            out += c;
        } else if (c >= 'a' && c <= 'z') {
            out += QChar(c.unicode() - 'a' + 'A');
        } else if (c == '\r' || c == '\n') {
            // CR LF counts as one line break and gives one blank, not two.
            if (c == '\r' && i + 1 < sql.size() && sql[i + 1] == '\n')
                ++i;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

// Filled by the callbacks during one post. The two flags record why a callback stopped the
// transfer, since curl itself reports only a write error.
struct Transfer {
    QByteArray body;
    QByteArray statusLine;
    bool headerTooLong = false;
    bool bodyTooLong = false;
    qint64 announced = -1;  // Content-Length of the reply
};

// Returning fewer bytes than were handed over makes curl abort the transfer.
size_t onBody(char* data, size_t size, size_t n, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    // A long reply is kept in one piece from its start, not copied as it grows.
    if (t->body.isEmpty() && t->announced > 0)
        t->body.reserve(qsizetype(std::min<qint64>(t->announced, kMaxReply)));
    // Compared with the room left, which is never negative because the body never grows past
    // kMaxReply.
    if (len > size_t(kMaxReply - t->body.size())) {
        // Keep what fits, for the start shown in the error; the transfer stops here.
        t->body.append(data, kMaxReply - t->body.size());
        t->bodyTooLong = true;
        return 0;
    }
    t->body.append(data, qsizetype(len));
    return len;
}

size_t onHeader(char* data, size_t size, size_t n, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    if (len > size_t(kMaxHeaderLine) + 2) {  // the line end is not counted
        t->headerTooLong = true;
        return 0;
    }
    const QByteArray line(data, qsizetype(len));
    if (line.startsWith("HTTP/")) {
        t->statusLine = line.trimmed();  // the last status line wins (after "100 Continue")
        // A new status line starts a new set of headers, so a length from an earlier response must
        // not carry over.
        t->announced = -1;
    } else if (line.toLower().startsWith("content-length:")) {
        bool ok = false;
        // The header name with its colon is 15 characters; a length that is no number counts as
        // unknown.
        const qint64 v = line.mid(15).trimmed().toLongLong(&ok);
        t->announced = ok ? v : -1;
    }
    return len;
}

// curl's global setup must come before the first handle and run once per process, however many
// modules are created.
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An SQL number without quotes. Null becomes 0, not NULL; a value that gives no number throws with
// the field's name.
QString number(const QVariant& v, CdsType type, const QString& field)
{
    if (!v.isValid())
        return QStringLiteral("0");
    bool ok = false;
    if (type == CdsType::Integer) {
        const qint64 i = v.toLongLong(&ok);
        // Text counts as an integer only if it prints back unchanged; "12.5" goes on to the double
        // conversion below.
        if (ok && (v.typeId() != QMetaType::QString || QString::number(i) == v.toString().trimmed()))
            return QString::number(i);
    }
    if (type == CdsType::Decimal && v.typeId() == QMetaType::QString) {
        // Decimal text is passed on digit for digit, so no rounding through a double: "+12.50"
        // gives "12.50". Forms such as ".5" or "1e3" do not match and are refused.
        static const QRegularExpression re(QStringLiteral("^[-+]?\\d+(\\.\\d+)?$"));
        const QString t = v.toString().trimmed();
        if (re.match(t).hasMatch())
            return t.startsWith('+') ? t.mid(1) : t;
    } else {
        const double d = v.toDouble(&ok);
        // Format 'f' keeps an exponent out of the SQL, even for very large or small values.
        if (ok)
            return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    throw RemoteSqlError(QStringLiteral("欄位 %1 不是數字: %2").arg(field, v.toString()));
}

// Dates and times go out in one fixed form, whatever the computer's regional settings.
QString fixedText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        // Milliseconds appear only when they are not zero: 08:05:09.250 keeps them, 08:05:09.000
        // becomes 08:05:09.
        return v.toTime().toString(v.toTime().msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.toString(dt.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                            : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    default:
        return ClientDataSet::displayText(v);
    }
}

}  // namespace

namespace RemoteSql {
// Doubling keeps an inner quote from ending the literal: O'Neil becomes 'O''Neil', which prepare
// also follows as one literal.
QString quoted(const QString& value)
{
    QString v = value;
    return '\'' + v.replace('\'', QStringLiteral("''")) + '\'';
}
QString prepareQuery(const QString& sql) { return prepare(sql, false); }
QString prepareExec(const QString& sql) { return prepare(sql, true); }
}  // namespace RemoteSql

HttpSettings HttpSettings::load(const QString& iniPath)
{
    const PlainIni ini(iniPath);
    HttpSettings s;
    const QString sec = QStringLiteral("set");
    s.host = ini.value(sec, "host", s.host);
    s.port = ini.value(sec, "port");
    s.driver = ini.value(sec, "driver", s.driver);
    s.dataname = ini.value(sec, "dataname", s.dataname);
    s.dataip = ini.value(sec, "dataip", s.dataip);
    s.user_name = ini.value(sec, "user_name", s.user_name);
    s.password = ini.value(sec, "password");
    // Milliseconds. Zero or less keeps the default, because curl takes a total timeout of zero as
    // no limit.
    const int t = ini.intValue(sec, "read_timeout", s.read_timeout);
    if (t > 0)
        s.read_timeout = t;
    return s;
}

// The scheme comes from the host's prefix, http when there is none, and picks the port if none is
// set: host "name/" gives name:80, with an https prefix name:443. The result ends inside the query
// string, so post can append more parameters with "&".
QString HttpSettings::url() const
{
    QString h = host.trimmed();
    QString scheme = QStringLiteral("http");
    for (const QString& p : {QStringLiteral("https://"), QStringLiteral("http://")})
        if (h.startsWith(p, Qt::CaseInsensitive)) {
            scheme = p.left(p.size() - 3);
            h = h.mid(p.size());
        }
    while (h.endsWith('/'))
        h.chop(1);
    const QString p = port.trimmed().isEmpty() ? (scheme == "https" ? QStringLiteral("443") : QStringLiteral("80"))
                                               : port.trimmed();
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    return scheme + "://" + h + ':' + p + "/Zolt/" + enc(driver) + "/index.php?db=" + enc(dataname) + "&ip=" +
           enc(dataip);
}

TDataModHttp::TDataModHttp(QObject* parent) : QObject(parent)
{
    setObjectName("DataModHttp");
    m_set = HttpSettings::load(ProgramFolder::path(QStringLiteral("httpset.ini")));
    Http_Url = m_set.url();
    Http_User = m_set.user_name;
    Http_Pass = m_set.password;
    // Must precede curl_easy_init. If that returns null, the module still exists and the first
    // post throws.
    globalInit();
    m_curl = curl_easy_init();
}

TDataModHttp::~TDataModHttp()
{
    if (m_curl)
        curl_easy_cleanup(static_cast<CURL*>(m_curl));
}

// Runs one blocking multipart POST and returns the raw body of a 2xx reply. Errors are thrown only
// after the form and header list are freed, so keep new throws below that point.
QByteArray TDataModHttp::post(const QString& preparedSql)
{
    CURL* c = static_cast<CURL*>(m_curl);
    if (!c)
        throw HttpError(QStringLiteral("HTTP client unavailable"));
    const auto enc = [](const QString& v) { return QUrl::toPercentEncoding(v); };
    const QByteArray url = Http_Url.toUtf8() + "&user_name=" + enc(Http_User) + "&password=" + enc(Http_Pass);
    const QByteArray user = Http_User.toUtf8(), pass = Http_Pass.toUtf8(), sql = preparedSql.toUtf8();

    curl_mime* form = curl_mime_init(c);
    const auto field = [form](const char* name, const QByteArray& value) {
        curl_mimepart* part = curl_mime_addpart(form);
        curl_mime_name(part, name);
        // curl copies the bytes, and the explicit size means it does not stop at a zero byte.
        curl_mime_data(part, value.constData(), size_t(value.size()));
    };
    field("user_name", user);
    field("password", pass);
    field("sql", sql);

    curl_slist* headers = nullptr;
    headers = curl_slist_append(headers, kAccept);
    // A header name with no value removes curl's own "Expect: 100-continue", so the body goes out
    // without waiting for an interim reply.
    headers = curl_slist_append(headers, "Expect:");

    Transfer t;
    char err[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(c, CURLOPT_MIMEPOST, form);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(c, CURLOPT_USERAGENT, kUserAgent);
    // An empty string turns proxies off, including those set in the environment.
    curl_easy_setopt(c, CURLOPT_PROXY, "");
    // A redirect is therefore not followed; its 3xx status ends as an HttpError below.
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(c, CURLOPT_COOKIEFILE, "");  // cookies kept in memory for the module's life
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Limits the whole transfer, connecting included, not just the wait for data.
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(m_set.read_timeout));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(m_set.read_timeout));
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, err);

    const CURLcode rc = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    // The handle outlives this call: leave no pointer to what is freed here.
    curl_easy_setopt(c, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, nullptr);
    curl_easy_setopt(c, CURLOPT_URL, "");
    curl_mime_free(form);
    curl_slist_free_all(headers);

    // Checked before the curl result, which is also an error after onBody stops the transfer and
    // would hide the real reason.
    if (t.bodyTooLong)
        throw RemoteSqlError(QStringLiteral("回覆過長 (超過 %1 MiB), 已中止: ").arg(kMaxReply / (1024 * 1024)) +
                             replyStart(t.body));
    QString why;
    if (t.headerTooLong)
        why = QStringLiteral("Response header line too long");
    else if (rc != CURLE_OK)
        why = QString::fromUtf8(err[0] ? err : curl_easy_strerror(rc)).trimmed();
    else if (status < 200 || status > 299)
        why = QString::fromLatin1(t.statusLine.isEmpty() ? QByteArray::number(status) : t.statusLine);
    if (!why.isEmpty()) {
        if (!Http_Pass.isEmpty()) {  // never let the password reach a message or a log
            why.replace(Http_Pass, QStringLiteral("***"));
            // In the URL the password stands percent-encoded, "a&b" as "a%26b", so that form is
            // replaced as well.
            why.replace(QString::fromLatin1(enc(Http_Pass)), QStringLiteral("***"));
        }
        throw HttpError(why);
    }
    return t.body;
}

void TDataModHttp::Http_Query(ClientDataSet& ds, const QString& sql)
{
    QByteArray reply;
    try {
        reply = post(RemoteSql::prepareQuery(sql));
    } catch (const HttpError& e) {
        Sys_Message(Http_Url + QStringLiteral("錯誤的連線: ") + e.text());
        refuseSilently();
    }
    // Anything printed ahead of the XML declaration is dropped; with no declaration, or one at the
    // start, the reply stays as it is.
    const qsizetype xml = reply.indexOf("<?xml");
    if (xml > 0)
        reply.remove(0, xml);
    if (reply.startsWith("<RESULT>"))
        throw RemoteSqlError(replyStart(reply));
    QString why;
    bool refused = false;
    // For a refused packet the reason leads and the reply's start follows; for an unreadable one
    // the reply itself is the message.
    if (!ds.loadFromXml(reply, &why, &refused))
        throw RemoteSqlError(refused ? why + QStringLiteral(": ") + replyStart(reply) : replyStart(reply));
}

// Any reply but "OK", blanks around it aside, gives false and its text is dropped. Unlike
// Http_Query, an HttpError goes on to the caller.
bool TDataModHttp::Http_Exec(const QString& sql)
{
    return replyText(post(RemoteSql::prepareExec(sql))).trimmed() == QStringLiteral("OK");
}

// Takes the current row. Each data field adds one column and one value, so the two lists stay in
// step.
QString TDataModHttp::Http_InsSQL(const ClientDataSet& ds, const QString& table) const
{
    QStringList cols, vals;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const CdsField& f = ds.fields()[i];
        if (f.kind != CdsFieldKind::Data)
            continue;
        cols << f.name;
        const QVariant v = ds.value(ds.recNo(), i);
        switch (f.type) {
        case CdsType::Integer:
        case CdsType::Float:
        case CdsType::Decimal:
            vals << number(v, f.type, f.name);
            break;
        case CdsType::Blob:
            // A blob's content is not sent; NULL holds its place in the list.
            vals << QStringLiteral("NULL");
            break;
        default:
            if (!v.isValid()) {
                vals << QStringLiteral("NULL");
            } else {
                QString s = fixedText(v).trimmed();
                // With the doubling after the loop, the text 5%;a'b ends up as '5%%%%-a''b'.
                s.replace('\'', QStringLiteral("''")).replace('%', QStringLiteral("%%")).replace(';', '-');
                vals << '\'' + s + '\'';
            }
        }
    }
    // The service formats the text once more: every "%" goes doubled again.
    QString values = vals.join(',');
    values.replace('%', QStringLiteral("%%")).replace(';', ' ');
    return QStringLiteral("INSERT INTO ") + table + '(' + cols.join(',') + QStringLiteral(") values(") + values +
           QStringLiteral(")\r\n");
}
