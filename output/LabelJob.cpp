#include "output/LabelJob.h"

#include "core/WholeFile.h"

#include <QFile>

namespace LabelJob {

namespace {

// The commands of one label as lines of the backup file (command, CR, LF).
QByteArray fileLines(const QList<QByteArray>& commands)
{
    QByteArray bytes;
    for (const QByteArray& c : commands)
        bytes += c + "\r\n";
    return bytes;
}

// The filed commands, trimmed, without blank lines and "END".
QList<QByteArray> filedCommands(const QByteArray& text)
{
    QList<QByteArray> out;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray c = raw.trimmed();
        if (!c.isEmpty() && c != "END")
            out << c;
    }
    return out;
}

QByteArray readAllOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read " + path + ": " + f.errorString()).toStdString());
    return f.readAll();
}

// The filed labels, each its commands up to and with its PRINT; commands behind the last PRINT
// (a label whose filing was cut) are a last group of their own.
QList<QList<QByteArray>> filedLabels(const QByteArray& text)
{
    QList<QList<QByteArray>> labels;
    QList<QByteArray> label;
    for (const QByteArray& c : filedCommands(text)) {
        label << c;
        if (c.startsWith("PRINT")) {
            labels << label;
            label.clear();
        }
    }
    if (!label.isEmpty())
        labels << label;
    return labels;
}

// Leaves the labels from `from` on in the file, the whole of it or nothing new: a refused write
// keeps the file as it was. No rest removes the file. false + *error when the disk refused.
bool keepFrom(const QString& path, const QList<QList<QByteArray>>& labels, qsizetype from, QString* error)
{
    if (from >= labels.size()) {
        if (QFile::exists(path) && !QFile::remove(path)) {
            *error = QStringLiteral("cannot remove ") + path;
            return false;
        }
        return true;
    }
    QByteArray rest;
    for (qsizetype i = from; i < labels.size(); ++i)
        rest += fileLines(labels.at(i));
    return WholeFile::write(path, rest, error);
}

}  // namespace

Report printSale(Device& device, const Input& in, const QString& backupPath)
{
    Report r;
    bool printerFailed = false;
    // Labels an earlier job (or an earlier line of this one) filed go first, so that labels
    // reach the printer in sale order. Each leaves the file once its PRINT is sent; one cut
    // part-way stays whole for the recovery. A disk that refuses the rest leaves the file as it
    // was and the job goes on: should the printer fail before the end, the recovery prints the
    // labels already sent once more. Once every filed label is out the file goes, which needs
    // no room on the disk.
    auto sendFiled = [&] {
        if (!QFile::exists(backupPath))
            return;
        const QList<QList<QByteArray>> filed = filedLabels(readAllOf(backupPath));
        for (qsizetype i = 0; i < filed.size(); ++i) {
            for (const QByteArray& c : filed.at(i))
                device.send(c);
            QString why;
            if (!keepFrom(backupPath, filed, i + 1, &why)) {
                if (i + 1 == filed.size())
                    throw std::runtime_error(why.toStdString());
                r.fileError = why;
            }
        }
    };
    enum class Went { Sent, Filed, Lost };
    // A label for the printer: sent while it is ready and working, filed otherwise; lost when
    // the disk refuses to file it.
    auto deliver = [&](const QList<QByteArray>& commands, bool ready) {
        if (ready && !printerFailed && !device.stopping()) {
            try {
                sendFiled();
                for (const QByteArray& c : commands)
                    device.send(c);
                return Went::Sent;
            } catch (const std::exception& e) {
                // The label was not printed: the whole of it goes to the file.
                printerFailed = true;
                r.fault = true;
                r.jobError = QString::fromUtf8(e.what());
            }
        }
        QString why;
        if (WholeFile::append(backupPath, fileLines(commands), &why))
            return Went::Filed;
        r.fileError = why;
        return Went::Lost;
    };
    try {
        for (const QByteArray& c : CupLabel::setup()) {
            if (printerFailed || device.stopping())
                break;
            try {
                device.send(c);
            } catch (const std::exception& e) {
                printerFailed = true;
                r.fault = true;
                r.jobError = QString::fromUtf8(e.what());
            }
        }
        const int count = CupLabel::saleCount(in.lines);
        int number = 0;
        bool told = false;
        for (const CupLabel::SaleLine& l : in.lines) {
            if (!CupLabel::labelled(l, count))
                continue;
            if (in.onLine)
                in.onLine(l.pdcNo.trimmed());
            const int status = printerFailed || device.stopping() ? 999 : device.status();
            // A close confirmed during the status wait ends the job here: no fault is told,
            // the labels go to the file for the next start.
            if (device.stopping())
                r.stopped = true;
            const bool ready = status == 0 && !r.stopped;
            if (!ready && !r.stopped) {
                r.fault = true;
                if (!told && in.onFault)
                    in.onFault(status);
                told = true;
            }
            for (int copy = 0; copy < CupLabel::prnQty(l); ++copy) {
                ++number;
                QList<QByteArray> commands;
                try {
                    CupLabel::Label label = in.base;
                    label.count = count;
                    label.number = number;
                    label.invName = in.invName ? in.invName(l) : QStringLiteral("Not Found");
                    label.uPrice = l.uPrice;
                    label.tempNo = l.tempNo;
                    label.taste = l.taste;
                    label.pickup = in.pickup ? in.pickup(l) : QString();
                    label.calorie = CupLabel::calorieText(
                        l.pdcNo.trimmed(), label.invName, l.calorieAdd,
                        [&](const QString& option) { return in.optionCalories ? in.optionCalories(l, option) : 0; });
                    commands = CupLabel::commands(label);
                } catch (const std::exception&) {
                    ++r.lineErrors;
                    if (in.onLineError)
                        in.onLineError();
                    break;
                }
                ++r.labels;
                switch (deliver(commands, ready)) {
                case Went::Sent: ++r.sent; break;
                case Went::Filed: ++r.filed; break;
                case Went::Lost: ++r.unfiled; break;
                }
            }
        }
        if (!printerFailed && !r.stopped) {
            try {
                device.send(CupLabel::feed());
            } catch (const std::exception& e) {
                r.fault = true;
                r.jobError = QString::fromUtf8(e.what());
            }
        }
    } catch (const std::exception& e) {
        r.fault = true;
        r.jobError = QString::fromUtf8(e.what());
    }
    return r;
}

Replay replay(Device& device, const QString& backupPath)
{
    if (device.status() != 0 || device.stopping())
        return Replay::Fault;
    if (!QFile::exists(backupPath))
        return Replay::Nothing;
    const QByteArray taken = readAllOf(backupPath);
    const QList<QList<QByteArray>> filed = filedLabels(taken);
    for (const QByteArray& c : CupLabel::setup())
        device.send(c);
    for (qsizetype i = 0; i < filed.size(); ++i) {
        try {
            for (const QByteArray& c : filed.at(i))
                device.send(c);
        } catch (const std::exception& e) {
            // The port failed: the labels sent before this one leave the file. A disk that
            // refuses the cut keeps the file whole; those labels then print again.
            QString why;
            if (i > 0 && !keepFrom(backupPath, filed, i, &why))
                throw std::runtime_error(std::string(e.what()) + "; " + why.toStdString());
            throw;
        }
    }
    device.send(CupLabel::feed());
    // A close confirmed during this last look ends it with 999 before the printer answers:
    // every filed label was sent, so the recovery is done. A fault the printer reports keeps
    // the file whole.
    if (device.status() != 0 && !device.stopping())
        return Replay::Fault;
    // Commands a job filed while the replay ran stay for the next one.
    const QByteArray now = readAllOf(backupPath);
    const QByteArray rest = now.startsWith(taken) ? now.mid(taken.size()) : QByteArray();
    if (rest.isEmpty()) {
        if (!QFile::remove(backupPath))
            throw std::runtime_error(("cannot remove " + backupPath).toStdString());
        return Replay::Replayed;
    }
    QString why;
    if (!WholeFile::write(backupPath, rest, &why))
        throw std::runtime_error(why.toStdString());
    return Replay::Replayed;
}

}  // namespace LabelJob
