#include "tests/support/PrintedQueue.h"

#include "output/PrintDrain.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// A printer that keeps every line it is sent.
class MemorySink : public PrintSink {
public:
    explicit MemorySink(QList<QByteArray>* lines) : m_lines(lines) {}
    bool open(QString*) override { return true; }
    bool write(const QByteArray& bytes, QString*) override
    {
        m_lines->append(bytes);
        return true;
    }
    void close() override {}

private:
    QList<QByteArray>* m_lines;
};

}  // namespace

namespace PrintedQueue {

QList<QByteArray> takeLines(QSqlDatabase tmp, const char* queue)
{
    QList<QByteArray> lines;
    MemorySink sink(&lines);
    // A drain call sends a bounded number of lines; a queue longer than all the rounds together
    // is no test's.
    for (int round = 0; round < 200; ++round) {
        const DrainResult r = drainQueue(tmp, QString::fromLatin1(queue), sink);
        if (r.failed) {
            ADD_FAILURE() << "draining " << queue << ": " << r.error.toStdString();
            break;
        }
        if (r.sent == 0)
            break;
    }
    return lines;
}

QByteArray take(QSqlDatabase tmp, const char* queue, const QString& portFile)
{
    QByteArray bytes;
    if (!portFile.isEmpty()) {
        QFile f(portFile);
        if (f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        f.close();
        QFile::remove(portFile);
    }
    for (const QByteArray& l : takeLines(tmp, queue))
        bytes += l;
    return bytes;
}

}  // namespace PrintedQueue
