// The pole display's writer with a display that does not take data: the job on the wire stays,
// and of the contents given meanwhile only the newest waits behind it.
#include <gtest/gtest.h>

#include <QSerialPort>
#include <QTest>

#include "output/DisplayLink.h"

namespace {

// A display port that opens without a device and keeps every byte it is given until released.
class StuckPort : public QSerialPort {
public:
    QList<QByteArray> writes;  // each write the link made
    bool open(OpenMode mode) override { return QIODevice::open(mode); }
    void close() override { QIODevice::close(); }
    qint64 bytesToWrite() const override { return m_pending; }
    // The display takes what it was given.
    void release() {
        const qint64 n = m_pending;
        m_pending = 0;
        emit bytesWritten(n);
    }

protected:
    qint64 writeData(const char* data, qint64 len) override {
        writes << QByteArray(data, int(len));
        m_pending += len;
        return len;
    }

private:
    qint64 m_pending = 0;
};

DisplayLink::Job job(QSerialPort* port, const QByteArray& bytes) {
    DisplayLink::Job j;
    j.port = port;
    j.comNumber = 4;
    j.bytes = bytes;
    return j;
}

}  // namespace

TEST(DisplayLink, ADisplayThatDoesNotTakeDataGetsOnlyTheNewestContentAfterTheOneOnTheWire) {
    struct Case {
        const char* name;
        bool takesDataLater;  // released while the contents queue, or left to time out
        int errors;
    } cases[] = {{"released", true, 0}, {"timed out", false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StuckPort port, other;
        DisplayLink link;
        link.writeTimeoutMs = c.takesDataLater ? 60000 : 50;
        int errors = 0;
        link.onError = [&](const QString&) { ++errors; };
        link.enqueue(job(&port, "first"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !port.writes.isEmpty(); }, 3000));
        // Forty refreshes while the first content is still on the wire, and one for another port.
        for (int i = 1; i <= 40; ++i) link.enqueue(job(&port, "refresh " + QByteArray::number(i)));
        link.enqueue(job(&other, "other"));
        if (c.takesDataLater) port.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return port.writes.size() >= 2; }, 3000));
        if (c.takesDataLater) port.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !other.writes.isEmpty(); }, 3000));
        other.release();
        ASSERT_TRUE(QTest::qWaitFor([&] { return link.idle(); }, 3000));
        EXPECT_EQ(port.writes, QList<QByteArray>({"first", "refresh 40"}));
        EXPECT_EQ(other.writes, QList<QByteArray>({"other"}));
        EXPECT_EQ(errors, c.errors);
        EXPECT_FALSE(port.isOpen());
    }
}
