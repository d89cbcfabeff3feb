#pragma once
// One HTTP GET run a piece at a time from the caller's timer, so a window can show progress
// and cancel it: each step() moves the transfer on without blocking. Plain http only, no
// redirects, bounded time-outs. The received bytes go to a sink, which may refuse them.
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class HttpFetch {
public:
    struct Options {
        QString url;
        int connectTimeoutMs = 10000;
        int stallSeconds = 30;         // slower than one byte a second for this long ends it
        int totalTimeoutMs = 600000;   // the whole transfer
        std::optional<QDateTime> ifModifiedSince;
    };
    enum class State { Running, Done, NotModified, HttpError, Failed, Refused, Cancelled };
    // Returns false to stop the transfer (State::Refused).
    using Sink = std::function<bool(const char* data, qint64 size)>;

    HttpFetch(const Options& options, Sink sink);
    ~HttpFetch();
    HttpFetch(const HttpFetch&) = delete;
    HttpFetch& operator=(const HttpFetch&) = delete;

    // Moves the transfer on; true while it runs.
    bool step();
    void cancel();

    State state() const { return m_state; }
    long httpCode() const { return m_code; }
    QString error() const { return m_error; }  // the transfer error, for Failed
    qint64 received() const { return m_received; }
    qint64 expected() const;  // the announced length, -1 when unknown
    double speed() const;     // bytes per second so far

private:
    static size_t write(char* data, size_t size, size_t n, void* self);
    void finish(int curlCode);

    void* m_multi = nullptr;
    void* m_easy = nullptr;
    Sink m_sink;
    State m_state = State::Running;
    long m_code = 0;
    QString m_error;
    qint64 m_received = 0;
    bool m_refused = false;
};
