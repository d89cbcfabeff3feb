#include "output/PrintDrain.h"

#include "core/ScratchSync.h"
#include "output/PrintQueue.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialOpen.h"
#include "platform/StationSettings.h"

#include <QDeadlineTimer>
#include <QSerialPort>

FilePrintSink::~FilePrintSink() = default;

bool FilePrintSink::open(QString* error)
{
    m_file = std::make_unique<AppendTarget>(m_path);
    QString why;
    if (m_file->open(&why))
        return true;
    if (error)
        *error = m_path + QStringLiteral(": ") + why;
    m_file.reset();
    return false;
}

bool FilePrintSink::write(const QByteArray& bytes, QString* error)
{
    QString why = QStringLiteral("not open");
    if (m_file && m_file->write(bytes, &why))
        return true;
    if (error)
        *error = m_path + QStringLiteral(": ") + why;
    return false;
}

void FilePrintSink::close() { m_file.reset(); }

bool SerialPrintSink::open(QString* error)
{
    if (m_port->isOpen())
        return true;
    m_port->setBaudRate(QSerialPort::Baud9600);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setStopBits(QSerialPort::OneStop);
    m_port->setFlowControl(QSerialPort::SoftwareControl);
    QString why;
    if (openStationPort(m_port, m_com, true, &why))
        return true;
    if (error)
        *error = QStringLiteral("Can't open specified port (COM%1). %2").arg(m_com).arg(why).trimmed();
    return false;
}

bool SerialPrintSink::write(const QByteArray& bytes, QString* error)
{
    bool ok = m_port->isOpen() && m_port->write(bytes) == bytes.size();
    const QDeadlineTimer deadline(m_timeoutMs);
    while (ok && m_port->bytesToWrite() > 0 && !deadline.hasExpired())
        m_port->waitForBytesWritten(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
    if (ok && m_port->bytesToWrite() == 0)
        return true;
    if (error)
        *error = QStringLiteral("COM%1: %2").arg(m_com).arg(ok ? QStringLiteral("write timed out") : m_port->errorString());
    // What is still waiting is dropped: the whole line is sent again at the next try.
    if (m_port->isOpen())
        m_port->clear(QSerialPort::Output);
    return false;
}

QString docFilePath(int printer)
{
    const QString name = printer == 2 ? QStringLiteral("LPT2_DOC.TXT") : QStringLiteral("LPT1_DOC.TXT");
    return ProgramFolder::path(
        StationSettings::value(QStringLiteral("Ports/DocFile%1").arg(printer == 2 ? 2 : 1), name));
}

std::unique_ptr<PrintSink> fileSinkFor(int portCode, int printer)
{
    if (portCode == 7)
        return std::make_unique<FilePrintSink>(docFilePath(printer));
    if (portCode >= 8 && portCode <= 10)
        return std::make_unique<FilePrintSink>(StationSettings::lptDevice(portCode - 7));
    return nullptr;
}

DrainResult drainQueue(QSqlDatabase db, const QString& table, PrintSink& sink, int maxLines)
{
    DrainResult r;
    QString error;
    std::optional<PrintQueue::Row> row = PrintQueue::head(db, table, &error);
    if (!row) {
        if (!error.isEmpty())
            r.failed = true, r.error = error;
        return r;
    }
    if (!sink.open(&r.error)) {
        r.failed = true;
        return r;
    }
    // Each sent row's removal is on the disk before the next row is sent, so that after a power
    // cut, as after a kill, only the row being sent at that instant can come out twice.
    const SyncedCommits synced(db);
    while (row && r.sent < maxLines) {
        if (!sink.write(row->text + row->echo, &r.error)) {
            r.failed = true;
            break;
        }
        // Sent, then removed: a station stopped (or cut off) between the two sends this one row
        // again at its next start. That repeated row is the one thing a stop may leave twice on the paper;
        // removing first would lose the row instead.
        if (!PrintQueue::remove(db, table, row->id, &r.error)) {
            r.failed = true;
            break;
        }
        ++r.sent;
        row = PrintQueue::head(db, table, &error);
        if (!row && !error.isEmpty()) {
            r.failed = true, r.error = error;
            break;
        }
    }
    sink.close();
    return r;
}

bool DrainRetry::record(const DrainResult& r, const QDateTime& now)
{
    if (!r.failed) {
        reset();
        return false;
    }
    m_retryAt = now.addMSecs(m_pauseMs);
    const bool tell = !m_told;
    m_told = true;
    return tell;
}

void DrainRetry::reset()
{
    m_told = false;
    m_retryAt = QDateTime();
}
