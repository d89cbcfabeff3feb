#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

class ClientDataSet;

// A request to the head-office service that did not complete: no connection, time-out,
// an HTTP error status or a malformed reply header. text() never holds the password.
class HttpError : public std::runtime_error {
public:
    explicit HttpError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// The service answered with an error ("<RESULT>..."), with a reply that is no data packet or
// with a reply longer than the station reads (the transfer is stopped); text() is the reply,
// its start only when it is long. Also raised for a record that cannot be written as a statement.
class RemoteSqlError : public std::runtime_error {
public:
    explicit RemoteSqlError(const QString& text) : std::runtime_error(text.toStdString()), m_text(text) {}
    QString text() const { return m_text; }

private:
    QString m_text;
};

// httpset.ini in the program folder, section [set].
struct HttpSettings {
    QString host = QStringLiteral("127.0.0.1");  // "https://name" asks for an encrypted connection
    QString port;                                // default 80, or 443 for https
    QString driver = QStringLiteral("ado");
    QString dataname = QStringLiteral("POSDATA.GDB");
    QString dataip = QStringLiteral("127.0.0.1");
    QString user_name = QStringLiteral("SYSDBA");
    QString password;
    int read_timeout = 300000;  // ms, bounds each request

    static HttpSettings load(const QString& iniPath);
    // scheme://host:port/Zolt/<driver>/index.php?db=<dataname>&ip=<dataip>
    QString url() const;
};

namespace RemoteSql {
// A value placed in a statement for the service: a string literal with each quote doubled.
QString quoted(const QString& value);
// The text sent for a query: outside quoted literals the letters a-z become upper case and
// each line break becomes one blank; literals reach the service as written.
QString prepareQuery(const QString& sql);
// As prepareQuery, and every ";" becomes "-", inside literals too.
QString prepareExec(const QString& sql);
}  // namespace RemoteSql

// The remote-SQL data module of the head-office web service. Requests block until the reply
// or the time-out (no event loop runs meanwhile).
class TDataModHttp : public QObject {
    Q_OBJECT
public:
    // Reads httpset.ini of the program folder and sets Http_Url, Http_User and Http_Pass.
    explicit TDataModHttp(QObject* parent = nullptr);
    ~TDataModHttp() override;

    // Runs a SELECT and loads the reply's data packet into ds. A failed request shows the
    // connection message and ends the event in a silent refusal; an error reply, an
    // unreadable packet, a reply past 48 MiB or a packet past what one packet may hold
    // (ClientDataSet::kMaxValues) or in a shape no packet has raises RemoteSqlError with the
    // reply's text.
    void Http_Query(ClientDataSet& ds, const QString& sql);
    // Runs an INSERT, UPDATE or DELETE; true when the service answers "OK". A failed
    // request raises HttpError, a reply past 48 MiB RemoteSqlError.
    bool Http_Exec(const QString& sql);
    // The INSERT statement for the current record of ds into table, ending with a line break.
    QString Http_InsSQL(const ClientDataSet& ds, const QString& table) const;

    const HttpSettings& settings() const { return m_set; }

private:
    // POSTs the multipart form (user_name, password, sql) and returns the reply body.
    QByteArray post(const QString& preparedSql);

    HttpSettings m_set;
    void* m_curl = nullptr;  // one client for the module's life, so cookies persist
};

inline TDataModHttp* DataModHttp = nullptr;
