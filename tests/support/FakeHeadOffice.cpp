/*
 * Serves HTTP on a thread of its own, one connection at a time: each is accepted, handled to its
 * end and deleted before the next is taken. handle() reads one request, splits it into path,
 * query, headers and form fields, records it, takes the next queued answer and sends it. The
 * test's thread queues answers and copies the recorded requests under the mutex that handle() uses
 * too, so an answer has to be queued before the request meant for it has been read. The port and
 * the stop flag are atomics and need no lock.
 */
#include "tests/support/FakeHeadOffice.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrlQuery>

namespace {
constexpr int kIoWaitMs = 3000;     // bound of each wait for request bytes
constexpr int kSendWaitMs = 60000;  // bound of sending one answer
}

QString FakeHeadOffice::Request::queryValue(const QString& key) const
{
    // The first pair wins when a key is repeated. A missing key and an empty value both come back
    // empty; queryKeys() tells them apart.
    for (const auto& kv : query)
        if (kv.first == key)
            return kv.second;
    return {};
}

QByteArray FakeHeadOffice::Request::header(const QByteArray& name) const
{
    for (const auto& kv : headers)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
            return kv.second;
    return {};
}

QByteArray FakeHeadOffice::Request::field(const QString& name) const
{
    for (const auto& kv : fields)
        if (kv.first == name)
            return kv.second;
    return {};
}

QStringList FakeHeadOffice::Request::fieldNames() const
{
    QStringList r;
    for (const auto& kv : fields)
        r << kv.first;
    return r;
}

QStringList FakeHeadOffice::Request::queryKeys() const
{
    QStringList r;
    for (const auto& kv : query)
        r << kv.first;
    return r;
}

FakeHeadOffice::FakeHeadOffice()
{
    QSemaphore ready;
    m_thread = QThread::create([this, &ready] {
        QTcpServer server;
        // Port 0 lets the system pick a free port. If listening fails, m_port stays 0 and the loop
        // below ends at once, but the constructor is still released.
        if (server.listen(QHostAddress::LocalHost, 0))
            m_port = server.serverPort();
        ready.release();
        while (!m_stop && server.isListening()) {
            if (!server.waitForNewConnection(20))
                continue;
            while (QTcpSocket* s = server.nextPendingConnection()) {
                handle(*s);
                s->disconnectFromHost();
                // With nothing left to write the socket may be unconnected already, and there is
                // no disconnect left to wait for.
                if (s->state() != QAbstractSocket::UnconnectedState)
                    s->waitForDisconnected(200);
                delete s;
            }
        }
    });
    m_thread->start();
    // Holds the constructor back until the port is known, so port() and writeSettings() can be
    // used right after it.
    ready.tryAcquire(1, 5000);
}

FakeHeadOffice::~FakeHeadOffice()
{
    // Set before the wait: the accept loop and the waiting loops in handle() test the flag and end
    // early on it.
    m_stop = true;
    m_thread->wait(10000);
    delete m_thread;
}

void FakeHeadOffice::answer(const QByteArray& body, int delayMs)
{
    QMutexLocker l(&m_mutex);
    m_answers.append({body, delayMs, "200 OK"});
}

void FakeHeadOffice::answerStatus(const QByteArray& status, const QByteArray& body)
{
    QMutexLocker l(&m_mutex);
    m_answers.append({body, 0, status});
}

void FakeHeadOffice::answerCut(const QByteArray& body, qint64 claimedLength)
{
    QMutexLocker l(&m_mutex);
    // With body "abc" and claimedLength 10 the head announces 10 bytes, three follow and the
    // connection closes.
    m_answers.append({body, 0, "200 OK", claimedLength});
}

QList<FakeHeadOffice::Request> FakeHeadOffice::requests() const
{
    QMutexLocker l(&m_mutex);
    return m_requests;
}

void FakeHeadOffice::writeSettings(const QString& folder, const QString& extra) const
{
    QFile f(QDir(folder).filePath("httpset.ini"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    f.write(QStringLiteral("[set]\nhost=127.0.0.1\nport=%1\n%2\n").arg(m_port.load()).arg(extra).toUtf8());
}

QByteArray FakeHeadOffice::packet(const QByteArray& fields, const QByteArray& rows)
{
    return "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>" + fields +
           "</FIELDS><PARAMS/></METADATA><ROWDATA>" + rows + "</ROWDATA></DATAPACKET>";
}

namespace {

void parseMultipart(const QByteArray& contentType, const QByteArray& body, FakeHeadOffice::Request* r)
{
    const int b = contentType.indexOf("boundary=");
    if (b < 0)
        return;
    // All that follows "boundary=" is taken, so the boundary has to be the header's last
    // parameter.
    QByteArray boundary = contentType.mid(b + 9).trimmed();
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    const QByteArray delim = "--" + boundary;
    qsizetype pos = body.indexOf(delim);
    for (int guard = 0; pos >= 0 && guard < 100; ++guard) {
        pos += delim.size();
        if (body.mid(pos, 2) == "--")
            break;
        const qsizetype next = body.indexOf(delim, pos);
        // A part without a delimiter after it is incomplete and is not added.
        if (next < 0)
            break;
        QByteArray part = body.mid(pos, next - pos);
        // One line break at each end belongs to the delimiters; a value that itself ends in a line
        // break keeps that one.
        if (part.startsWith("\r\n"))
            part = part.mid(2);
        if (part.endsWith("\r\n"))
            part.chop(2);
        const qsizetype split = part.indexOf("\r\n\r\n");
        const QByteArray head = split < 0 ? part : part.left(split);
        const QByteArray value = split < 0 ? QByteArray() : part.mid(split + 4);
        const qsizetype n = head.indexOf("name=\"");
        // The first name=" in the head counts, so name has to stand before filename, which
        // contains the same text. For name="a" n is 0, the closing quote is at 7, and 7 - 0 - 6
        // gives one character.
        const QByteArray name = n < 0 ? QByteArray() : head.mid(n + 6, head.indexOf('"', n + 6) - n - 6);
        r->fields.append({QString::fromUtf8(name), value});
        pos = next;
    }
}

}  // namespace

// Returns false when the request stays incomplete, the server is stopping or the client leaves
// during the delay. An incomplete request is neither recorded nor does it use up an answer.
bool FakeHeadOffice::handle(QTcpSocket& s)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray in;
    qsizetype headEnd = -1;
    while ((headEnd = in.indexOf("\r\n\r\n")) < 0) {
        // Waits in slices of 100 ms to notice a stop. The clock is not restarted for the body, so
        // head and body share one bound.
        if (clock.elapsed() > kIoWaitMs || m_stop || !s.waitForReadyRead(100)) {
            if (clock.elapsed() > kIoWaitMs || m_stop)
                return false;
            continue;
        }
        in += s.readAll();
    }
    Request r;
    const QList<QByteArray> lines = in.left(headEnd).split('\n');
    // "GET /a?x=1 HTTP/1.1" gives the method GET, the path /a and the query pair x, 1. value()
    // yields an empty word where the line is too short.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    const QByteArray target = first.value(1);
    const qsizetype q = target.indexOf('?');
    r.path = q < 0 ? target : target.left(q);
    if (q >= 0) {
        const QUrlQuery query(QString::fromUtf8(target.mid(q + 1)));
        for (const auto& kv : query.queryItems(QUrl::FullyDecoded))
            r.query.append(kv);
    }
    qsizetype length = 0;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray l = lines[i].trimmed();
        const qsizetype c = l.indexOf(':');
        if (c <= 0)
            continue;
        r.headers.append({l.left(c).trimmed(), l.mid(c + 1).trimmed()});
        if (l.left(c).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            length = l.mid(c + 1).trimmed().toLongLong();
    }
    // The first bytes of the body may have arrived with the head. Without a Content-Length, length
    // is 0 and nothing more is waited for.
    QByteArray body = in.mid(headEnd + 4);
    while (body.size() < length) {
        if (clock.elapsed() > kIoWaitMs || m_stop)
            return false;
        if (s.waitForReadyRead(100))
            body += s.readAll();
    }
    r.body = body;
    parseMultipart(r.header("Content-Type"), body, &r);

    Answer a{"OK", 0, "200 OK"};
    {
        // One lock covers both steps, so once a request shows up in requests() its answer has been
        // taken from the queue.
        QMutexLocker l(&m_mutex);
        m_requests.append(r);
        if (!m_answers.isEmpty())
            a = m_answers.takeFirst();
    }
    // A silent server: hold the answer back (bounded, and cut short when the client goes).
    QElapsedTimer delay;
    delay.start();
    while (delay.elapsed() < a.delayMs && !m_stop) {
        // Waiting on the socket instead of sleeping lets it notice that the client has closed.
        s.waitForReadyRead(20);
        if (s.state() != QAbstractSocket::ConnectedState)
            return false;
    }
    s.write("HTTP/1.1 " + a.status + "\r\nContent-Type: text/html\r\nContent-Length: " +
            QByteArray::number(a.claimedLength >= 0 ? a.claimedLength : a.body.size()) + "\r\nConnection: close\r\n\r\n");
    s.write(a.body);  // shared with the socket's buffer, not copied
    // A long answer goes out in many writes: all of it, unless the client stops reading.
    QElapsedTimer sending;
    sending.start();
    // write() only fills the socket's buffer, and this thread runs no event loop to empty it, so
    // the bytes are pushed out here.
    while (s.bytesToWrite() > 0 && s.state() == QAbstractSocket::ConnectedState && !m_stop &&
           sending.elapsed() < kSendWaitMs)
        s.waitForBytesWritten(100);
    return true;
}
