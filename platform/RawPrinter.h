#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>

// Raw print jobs: a byte string sent unchanged, as one document, to a printer chosen by name.
// A printer name is a queue of the print spooler (CUPS), unless station.ini maps it to a file:
//   [Printers]
//   <name>=file:<path>      (relative paths are inside the program folder)
// A file printer appends each job's bytes to its file (a device path, such as a printer's
// character device, is written as it is), for stations without a spooler and
// for tests. [Spooler] DefaultPrinter=<name> names the default printer when the spooler has none.
class IRawSpooler {
public:
    enum class Status {
        Ok,
        CannotOpen,  // no printer of that name (or the spooler cannot be reached)
        JobFailed,   // the printer exists, but the job could not be started, written or ended
    };
    virtual ~IRawSpooler() = default;
    // The default printer's name; empty when there is none.
    virtual QString defaultPrinter() = 0;
    // The installed printers, in the spooler's order.
    virtual QStringList printers() = 0;
    // Sends data as one raw document named document. detail receives the spooler's reason.
    virtual Status printRaw(const QString& printer, const QString& document, const QByteArray& data,
                            QString* detail) = 0;
};

// The spooler: one raw job through the CUPS API (create job, start a raw document, one write,
// finish); the server is the one libcups chooses (CUPS_SERVER, client.conf or the local socket).
class CupsSpooler : public IRawSpooler {
public:
    QString defaultPrinter() override;
    QStringList printers() override;
    Status printRaw(const QString& printer, const QString& document, const QByteArray& data,
                    QString* detail) override;
};

// The station's printers: the file printers of station.ini, then the spooler's queues.
class StationSpooler : public IRawSpooler {
public:
    explicit StationSpooler(IRawSpooler& queues) : m_queues(queues) {}
    QString defaultPrinter() override;
    QStringList printers() override;
    Status printRaw(const QString& printer, const QString& document, const QByteArray& data,
                    QString* detail) override;
    // The file of a file printer, or empty when the name is not one.
    static QString filePrinterPath(const QString& printer);

private:
    IRawSpooler& m_queues;
};

// The spooler the station prints through; tests may install their own (not owned; nullptr
// restores the station's).
IRawSpooler& rawSpooler();
void setRawSpooler(IRawSpooler* spooler);
