#include "output/DisplayLink.h"

#include "platform/SerialOpen.h"

#include <QSerialPort>

DisplayLink::DisplayLink(QObject* parent) : QObject(parent)
{
    m_step.setSingleShot(true);
}

DisplayLink::~DisplayLink()
{
    if (m_running && m_job.port)
        closeStationPort(m_job.port);
}

void DisplayLink::enqueue(const Job& job)
{
    // Only the newest content of a display matters: a job still waiting for the same port is
    // dropped, so a display that is slow to take data shows the sale as it is now.
    m_jobs.removeIf([&](const Job& waiting) { return waiting.port == job.port; });
    m_jobs.enqueue(job);
    if (!m_running)
        QTimer::singleShot(0, this, [this] { next(); });
}

void DisplayLink::next()
{
    if (m_running || m_jobs.isEmpty())
        return;
    m_job = m_jobs.dequeue();
    m_running = true;
    QSerialPort* p = m_job.port;
    if (!p) {
        fail(QStringLiteral("display port gone"));
        return;
    }
    // A port another step left open is reopened on the job's own port number.
    if (p->isOpen())
        closeStationPort(p);
    QString error;
    if (!openStationPort(p, m_job.comNumber, m_job.dtrRtsOn, &error)) {
        fail(QStringLiteral("COM%1: %2").arg(m_job.comNumber).arg(error));
        return;
    }
    if (p->write(m_job.bytes) != m_job.bytes.size()) {
        fail(QStringLiteral("COM%1: %2").arg(m_job.comNumber).arg(p->errorString()));
        return;
    }
    m_bytesConn = connect(p, &QSerialPort::bytesWritten, this, [this] {
        if (m_job.port && m_job.port->bytesToWrite() == 0)
            written();
    });
    m_step.disconnect();
    connect(&m_step, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("COM%1: the display does not take data").arg(m_job.comNumber)); });
    m_step.start(writeTimeoutMs);
    if (p->bytesToWrite() == 0)
        written();
}

void DisplayLink::written()
{
    disconnect(m_bytesConn);
    m_step.stop();
    m_step.disconnect();
    if (m_job.holdMs <= 0) {
        finish();
        return;
    }
    connect(&m_step, &QTimer::timeout, this, [this] { finish(); });
    m_step.start(m_job.holdMs);
}

void DisplayLink::finish()
{
    m_step.disconnect();
    if (m_job.port)
        closeStationPort(m_job.port);
    m_running = false;
    const Job done = m_job;
    if (onWritten)
        onWritten(done);
    QTimer::singleShot(0, this, [this] { next(); });
}

void DisplayLink::fail(const QString& error)
{
    disconnect(m_bytesConn);
    m_step.stop();
    m_step.disconnect();
    if (m_job.port)
        closeStationPort(m_job.port);
    m_running = false;
    if (onError)
        onError(error);
    QTimer::singleShot(0, this, [this] { next(); });
}
