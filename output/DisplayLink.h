#pragma once
// The customer pole display's writer: each content is one job that opens the display's port,
// writes the bytes and closes the port once they are out (after a hold for the four-line
// models), run from the event loop so that the caller never waits for the wire. At most one job
// per port waits behind the running one: a newer content replaces the waiting one. An error is
// handed to the error callback and ends only its job.
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>

class QSerialPort;

class DisplayLink : public QObject {
    Q_OBJECT
public:
    explicit DisplayLink(QObject* parent = nullptr);
    ~DisplayLink() override;

    struct Job {
        QPointer<QSerialPort> port;
        int comNumber = 0;
        bool dtrRtsOn = false;
        QByteArray bytes;
        int holdMs = 0;  // after the last byte, before the port closes
    };
    void enqueue(const Job& job);
    // Told of each failed job (text for the log); a successful four-line job tells onWritten.
    std::function<void(const QString& error)> onError;
    std::function<void(const Job& job)> onWritten;
    // No job waiting or running.
    bool idle() const { return !m_running && m_jobs.isEmpty(); }
    int writeTimeoutMs = 2000;

private:
    void next();
    void written();
    void fail(const QString& error);
    void finish();

    QQueue<Job> m_jobs;
    Job m_job;
    bool m_running = false;
    QTimer m_step;     // hold after writing, or the write time-out
    QMetaObject::Connection m_bytesConn;
};
