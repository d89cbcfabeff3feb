#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

class QThread;

// A stand-in for the head-office web service on 127.0.0.1 (a port of its own), served on a
// thread of its own because the station's requests block the caller. It records each request
// and answers from a queue: a canned body, optionally after a delay; an empty queue answers
// "OK". Every wait is bounded; the destructor stops the thread.
class FakeHeadOffice {
public:
    struct Request {
        QByteArray method;
        QByteArray path;                             // without the query
        QList<QPair<QString, QString>> query;        // decoded, in order
        QList<QPair<QByteArray, QByteArray>> headers;  // in order, names as sent
        QList<QPair<QString, QByteArray>> fields;    // multipart form fields, in order
        QByteArray body;

        QString queryValue(const QString& key) const;
        QByteArray header(const QByteArray& name) const;  // without regard to case
        QByteArray field(const QString& name) const;
        QStringList fieldNames() const;
        QStringList queryKeys() const;
    };
    struct Answer {
        QByteArray body;
        int delayMs = 0;
        QByteArray status = "200 OK";
        qint64 claimedLength = -1;  // Content-Length sent; -1: the body's size
    };

    FakeHeadOffice();
    ~FakeHeadOffice();
    FakeHeadOffice(const FakeHeadOffice&) = delete;
    FakeHeadOffice& operator=(const FakeHeadOffice&) = delete;

    quint16 port() const { return m_port; }
    void answer(const QByteArray& body, int delayMs = 0);
    void answerStatus(const QByteArray& status, const QByteArray& body = {});
    // Announces claimedLength bytes, sends body and closes: a transfer cut short.
    void answerCut(const QByteArray& body, qint64 claimedLength);
    QList<Request> requests() const;

    // Writes httpset.ini in folder pointing at this service; extra lines go into [set].
    void writeSettings(const QString& folder, const QString& extra = QString()) const;

    // A data packet: fields are <FIELD .../> elements, rows are <ROW .../> elements.
    static QByteArray packet(const QByteArray& fields, const QByteArray& rows);

private:
    bool handle(class QTcpSocket& s);

    QThread* m_thread = nullptr;
    std::atomic<bool> m_stop{false};
    std::atomic<quint16> m_port{0};
    mutable QMutex m_mutex;
    QList<Answer> m_answers;
    QList<Request> m_requests;
};
