/*
 * Sends raw print jobs either to a CUPS queue or to a file named in the station settings. Callers
 * get the spooler from rawSpooler(); unless one was installed, that is a StationSpooler, which
 * looks for a file mapping first and passes other names to the CupsSpooler it refers to. The
 * settings are read again on each lookup, so an edited mapping applies to the next job. Both
 * routes report a Status and, on failure, fill detail when the caller gave one.
 */
#include "platform/RawPrinter.h"

#include "platform/AppendFile.h"
#include "platform/ProgramFolder.h"
#include "platform/StationSettings.h"

#include <cups/cups.h>

#include <QSettings>

namespace {

QString cupsReason()
{
    const char* s = cupsLastErrorString();
    return s ? QString::fromUtf8(s) : QString();
}

// Frees the destinations cupsGetNamedDest returns.
struct Dest {
    cups_dest_t* d = nullptr;
    explicit Dest(cups_dest_t* p) : d(p) {}
    ~Dest()
    {
        if (d)
            cupsFreeDests(1, d);
    }
    // A copy would free the same destination twice.
    Dest(const Dest&) = delete;
    Dest& operator=(const Dest&) = delete;
};

const QString kFilePrefix = QStringLiteral("file:");

}  // namespace

// ---- CUPS

QString CupsSpooler::defaultPrinter()
{
    Dest dest(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    // The name is copied into a QString before dest frees the CUPS memory.
    return dest.d && dest.d->name ? QString::fromUtf8(dest.d->name) : QString();
}

QStringList CupsSpooler::printers()
{
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    QStringList names;
    for (int i = 0; i < n; ++i) {
        if (dests[i].instance)
            continue;  // an instance is a set of options of a queue, not a printer of its own
        names << QString::fromUtf8(dests[i].name);
    }
    cupsFreeDests(n, dests);
    return names;
}

IRawSpooler::Status CupsSpooler::printRaw(const QString& printer, const QString& document,
                                          const QByteArray& data, QString* detail)
{
    const QByteArray name = printer.toUtf8();
    const QByteArray title = document.toUtf8();
    // Copies the reason at once, because CUPS keeps only the last error and a later call replaces
    // it.
    auto fail = [&](Status s) {
        if (detail)
            *detail = cupsReason();
        return s;
    };
    {
        // The lookup only checks that the queue exists, and its result is freed at the closing
        // brace. An empty name is refused here, so it never stands for the default printer.
        Dest dest(name.isEmpty() ? nullptr : cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr));
        if (!dest.d)
            return fail(Status::CannotOpen);
    }
    // Job ids are positive; 0 means the job was not created, so there is nothing to cancel.
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), title.constData(), 0, nullptr);
    if (job <= 0)
        return fail(Status::JobFailed);
    // The raw format keeps CUPS filters from converting the bytes, and the final 1 marks this as
    // the job's last document.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, title.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE) {
        // The reason is taken before the cancel, whose own result would overwrite it.
        const Status s = fail(Status::JobFailed);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return s;
    }
    // One write of all bytes; libcups either sends them all or reports the failure.
    const bool written = cupsWriteRequestData(CUPS_HTTP_DEFAULT, data.constData(), size_t(data.size()))
                         == HTTP_STATUS_CONTINUE;
    // Runs even after a failed write, since it ends the request and reads the server's answer.
    // Failure of either step cancels the job.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (!written || !finished) {
        const Status s = fail(Status::JobFailed);
        cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), job, 0);
        return s;
    }
    return Status::Ok;
}

// ---- station printers

namespace {

QStringList filePrinterNames()
{
    QSettings s(StationSettings::filePath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Printers"));
    QStringList names;
    for (const QString& key : s.childKeys()) {
        if (s.value(key).toString().startsWith(kFilePrefix))
            names << key;
    }
    return names;
}

}  // namespace

QString StationSpooler::filePrinterPath(const QString& printer)
{
    if (printer.isEmpty())
        return {};
    QSettings s(StationSettings::filePath(), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("Printers"));
    const QString v = s.value(printer).toString();
    // With "file:out/slip.bin" the five-character prefix is cut and out/slip.bin is resolved in
    // the program folder; a bare "file:" names no file.
    if (!v.startsWith(kFilePrefix) || v.size() == kFilePrefix.size())
        return {};
    return ProgramFolder::path(v.mid(kFilePrefix.size()));
}

QString StationSpooler::defaultPrinter()
{
    const QString queue = m_queues.defaultPrinter();
    // The spooler's default wins; the settings entry is used only when the spooler has none.
    if (!queue.isEmpty())
        return queue;
    return StationSettings::value(QStringLiteral("Spooler/DefaultPrinter")).trimmed();
}

QStringList StationSpooler::printers()
{
    QStringList names = filePrinterNames();
    for (const QString& q : m_queues.printers()) {
        // A name that is both a file printer and a queue is listed once; printRaw sends it to the
        // file.
        if (!names.contains(q))
            names << q;
    }
    return names;
}

IRawSpooler::Status StationSpooler::printRaw(const QString& printer, const QString& document,
                                             const QByteArray& data, QString* detail)
{
    const QString path = filePrinterPath(printer);
    // No mapping means the name is left for the queues to accept or refuse.
    if (path.isEmpty())
        return m_queues.printRaw(printer, document, data, detail);
    // A regular file keeps every job, each whole or not at all; a device takes them as sent.
    AppendTarget f(path);
    QString why;
    if (!f.open(&why)) {
        if (detail)
            *detail = why;
        return Status::CannotOpen;
    }
    if (!f.write(data, &why)) {
        if (detail)
            *detail = why;
        return Status::JobFailed;
    }
    return Status::Ok;
}

// ---- the station's spooler

namespace {
IRawSpooler* g_override = nullptr;
}

IRawSpooler& rawSpooler()
{
    // Built on first use, in this order: station keeps a reference to queues, so queues must be
    // made first and is destroyed last.
    static CupsSpooler queues;
    static StationSpooler station(queues);
    return g_override ? *g_override : station;
}

void setRawSpooler(IRawSpooler* spooler) { g_override = spooler; }
