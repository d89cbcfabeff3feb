/*
 * Drives one libcurl easy handle through a multi handle of its own. The constructor sets the
 * transfer up, each step() lets curl do what it can at once, and from inside that call curl passes
 * body bytes to write(). When curl reports the end, step() gives its result to finish(), which
 * picks the final state. Once the state has left Running, step() no longer touches curl.
 */
#include "core/HttpFetch.h"

#include <curl/curl.h>

#include <mutex>

namespace {
void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}
}  // namespace

HttpFetch::HttpFetch(const Options& o, Sink sink) : m_sink(std::move(sink))
{
    globalInit();
    CURL* e = curl_easy_init();
    CURLM* m = curl_multi_init();
    m_easy = e;
    m_multi = m;
    // One handle may exist although the other failed; the destructor checks and frees each by
    // itself.
    if (!e || !m) {
        m_state = State::Failed;
        m_error = QStringLiteral("curl");
        return;
    }
    const QByteArray url = o.url.toUtf8();
    curl_easy_setopt(e, CURLOPT_URL, url.constData());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(e, CURLOPT_PROXY, "");
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(o.connectTimeoutMs));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(o.totalTimeoutMs));
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(o.stallSeconds));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &HttpFetch::write);
    // curl keeps this pointer for write(), so the object must stay at its address for the whole
    // transfer.
    curl_easy_setopt(e, CURLOPT_WRITEDATA, this);
    if (o.ifModifiedSince) {
        curl_easy_setopt(e, CURLOPT_TIMECONDITION, long(CURL_TIMECOND_IFMODSINCE));
        curl_easy_setopt(e, CURLOPT_TIMEVALUE_LARGE, curl_off_t(o.ifModifiedSince->toSecsSinceEpoch()));
    }
    curl_multi_add_handle(m, e);
}

HttpFetch::~HttpFetch()
{
    // The easy handle must leave the multi handle before either is cleaned up.
    if (m_multi && m_easy)
        curl_multi_remove_handle(static_cast<CURLM*>(m_multi), static_cast<CURL*>(m_easy));
    if (m_easy)
        curl_easy_cleanup(static_cast<CURL*>(m_easy));
    if (m_multi)
        curl_multi_cleanup(static_cast<CURLM*>(m_multi));
}

size_t HttpFetch::write(char* data, size_t size, size_t n, void* self)
{
    auto* f = static_cast<HttpFetch*>(self);
    const size_t bytes = size * n;
    long code = 0;
    curl_easy_getinfo(static_cast<CURL*>(f->m_easy), CURLINFO_RESPONSE_CODE, &code);
    // Only the body of a success is handed on; an error page is read and dropped.
    if (code == 200) {
        if (!f->m_sink(data, qint64(bytes))) {
            // Returning 0 for a non-empty block makes curl abort with a write error; the flag lets
            // finish() tell that from a real failure.
            f->m_refused = true;
            return 0;
        }
        f->m_received += qint64(bytes);
    }
    return bytes;
}

bool HttpFetch::step()
{
    if (m_state != State::Running)
        return false;
    int running = 0;
    curl_multi_perform(static_cast<CURLM*>(m_multi), &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(static_cast<CURLM*>(m_multi), &left)) {
        if (msg->msg == CURLMSG_DONE)
            finish(msg->data.result);
    }
    return m_state == State::Running;
}

void HttpFetch::finish(int curlCode)
{
    curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_RESPONSE_CODE, &m_code);
    // Tested first because a refusal also arrives as a curl error and would otherwise end as
    // Failed.
    if (m_refused) {
        m_state = State::Refused;
    } else if (curlCode != CURLE_OK) {
        m_state = State::Failed;
        m_error = QString::fromUtf8(curl_easy_strerror(CURLcode(curlCode)));
    } else if (m_code == 304) {
        m_state = State::NotModified;
    } else if (m_code != 200) {
        m_state = State::HttpError;
    } else {
        m_state = State::Done;
    }
}

void HttpFetch::cancel()
{
    // A final state is kept, so a late cancel() cannot turn Done into Cancelled.
    if (m_state == State::Running)
        m_state = State::Cancelled;
}

qint64 HttpFetch::expected() const
{
    curl_off_t len = -1;
    curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &len);
    return qint64(len);
}

double HttpFetch::speed() const
{
    curl_off_t s = 0;
    curl_easy_getinfo(static_cast<CURL*>(m_easy), CURLINFO_SPEED_DOWNLOAD_T, &s);
    return double(s);
}
