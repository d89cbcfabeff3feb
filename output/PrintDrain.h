#pragma once
#include "platform/AppendFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class QSerialPort;

// Where a print queue's lines go: a serial port, a parallel port or a file. A sink is opened
// for a drain tick, takes whole lines and is closed again (a serial port stays open).
class PrintSink {
public:
    virtual ~PrintSink() = default;
    virtual bool open(QString* error) = 0;
    // true only when every byte was handed on within the time limit.
    virtual bool write(const QByteArray& bytes, QString* error) = 0;
    virtual void close() = 0;
};

// A file or a parallel-port device. The file is only appended to, so what an earlier tick
// wrote stays and an empty tick changes nothing; a line the disk refuses leaves nothing of
// itself in it, so that its retry stands there once and whole.
class FilePrintSink : public PrintSink {
public:
    explicit FilePrintSink(QString path) : m_path(std::move(path)) {}
    ~FilePrintSink() override;
    bool open(QString* error) override;
    bool write(const QByteArray& bytes, QString* error) override;
    void close() override;
    QString path() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<AppendTarget> m_file;
};

// A serial port on COM n (9600 8N1, DTR and RTS on, software flow control). The port object
// belongs to the caller and stays open between ticks; a write that the port does not finish
// within timeoutMs fails, so its line stays queued.
class SerialPrintSink : public PrintSink {
public:
    SerialPrintSink(QSerialPort* port, int comNumber, int timeoutMs = 2000)
        : m_port(port), m_com(comNumber), m_timeoutMs(timeoutMs)
    {
    }
    bool open(QString* error) override;
    bool write(const QByteArray& bytes, QString* error) override;
    void close() override {}
    int comNumber() const { return m_com; }
    QSerialPort* port() const { return m_port; }

private:
    QSerialPort* m_port;
    int m_com;
    int m_timeoutMs;
};

// The file of port code 7 for the first (1) or the three-part (2) printer:
// [Ports] DocFile1 / DocFile2 of the station settings, default LPT1_DOC.TXT / LPT2_DOC.TXT in
// the program folder.
QString docFilePath(int printer);
// The sink of a file or parallel port code (7 to 10); nullptr for other codes.
std::unique_ptr<PrintSink> fileSinkFor(int portCode, int printer);

struct DrainResult {
    int sent = 0;        // lines written and deleted
    bool failed = false; // the sink could not be opened or a line was not written whole
    QString error;
};

// Sends the queue's lines in id order: each line is its text followed by its Cmd_Echo as one
// byte string; a line is deleted only after it was written whole. Stops at the first failure,
// leaving that line first in the queue. At most maxLines lines per call.
DrainResult drainQueue(QSqlDatabase db, const QString& table, PrintSink& sink, int maxLines = 500);

// The error handling of one drain: a failure is told once (until a tick succeeds again) and
// retried after a pause instead of at every tick.
class DrainRetry {
public:
    explicit DrainRetry(int pauseMs = 3000) : m_pauseMs(pauseMs) {}
    // false while the pause after a failure runs.
    bool due(const QDateTime& now) const { return !m_retryAt.isValid() || now >= m_retryAt; }
    // Records a tick's result; true when its failure is to be shown and logged now.
    bool record(const DrainResult& r, const QDateTime& now);
    bool failing() const { return m_told; }
    void reset();

private:
    int m_pauseMs;
    bool m_told = false;
    QDateTime m_retryAt;
};
