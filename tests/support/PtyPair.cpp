/*
 * Lets socat create two linked pseudo-terminals under fixed names in the given folder and opens
 * end b itself. ok() is true only when socat started, both links appeared in time and end b could
 * be opened.
 */
#include "tests/support/PtyPair.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

PtyPair::PtyPair(const QString& folder)
{
    m_a = folder + QStringLiteral("/ttyA");
    m_b = folder + QStringLiteral("/ttyB");
    m_socat.start(QStringLiteral("socat"), {QStringLiteral("pty,raw,echo=0,link=") + m_a,
                                            QStringLiteral("pty,raw,echo=0,link=") + m_b});
    if (!m_socat.waitForStarted(3000))
        return;
    const QDeadlineTimer deadline(5000);
    // A started process has not yet made its links, so their appearance is polled for.
    while (!deadline.hasExpired()) {
        if (QFileInfo::exists(m_a) && QFileInfo::exists(m_b)) {
            m_portB = new QSerialPort;
            m_portB->setPortName(m_b);
            m_ok = m_portB->open(QIODevice::ReadWrite);
            return;
        }
        QThread::msleep(20);
    }
}

PtyPair::~PtyPair()
{
    delete m_portB;
    m_socat.kill();
    m_socat.waitForFinished(3000);
}

QByteArray PtyPair::readB(int expectBytes, int timeoutMs)
{
    QByteArray got;
    if (!m_portB)
        return got;
    got = m_portB->readAll();
    const QDeadlineTimer deadline(timeoutMs);
    // May return more bytes than asked for, or fewer once the time is up.
    while (got.size() < expectBytes && !deadline.hasExpired()) {
        if (m_portB->waitForReadyRead(50))
            got += m_portB->readAll();
    }
    return got;
}

bool PtyPair::writeB(const QByteArray& bytes)
{
    if (!m_portB || m_portB->write(bytes) != bytes.size())
        return false;
    // The wait also fails when nothing is left to send, so an empty buffer counts as sent.
    return m_portB->waitForBytesWritten(1000) || m_portB->bytesToWrite() == 0;
}
