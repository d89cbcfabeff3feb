#pragma once
// The label job after a save and its recovery: labels the printer reports ready for are sent,
// the others are filed in the backup file and replayed once the printer is ready again.
#include "output/CupLabel.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace LabelJob {

// The label printer as the job sees it.
class Device {
public:
    virtual ~Device() = default;
    // Sends one command followed by a CR; throws std::runtime_error when it is not written.
    virtual void send(const QByteArray& command) = 0;
    // Runs the status query: 0 ready, otherwise the fault (999 when the printer never answered).
    virtual int status() = 0;
    // The station is closing: the job sends nothing more and files the labels it has not sent.
    virtual bool stopping() { return false; }
};

struct Input {
    QList<CupLabel::SaleLine> lines;
    CupLabel::Label base;  // store, take type, telephone, changed sale, date and time
    std::function<QString(const CupLabel::SaleLine&)> invName;   // "Not Found" when missing
    std::function<QString(const CupLabel::SaleLine&)> pickup;
    std::function<int(const CupLabel::SaleLine&, const QString& option)> optionCalories;
    std::function<void(int status)> onFault;       // once per job, at the first fault
    std::function<void(const QString& pdcNo)> onLine;  // each line that gets labels
    std::function<void()> onLineError;                 // a line whose labels could not be built
};

struct Report {
    int labels = 0;        // labels built
    int sent = 0;          // labels sent to the printer
    int filed = 0;         // labels written to the backup file
    int unfiled = 0;       // labels neither sent nor filed: the disk refused them
    bool fault = false;    // a fault was reported: the recovery is due
    bool stopped = false;  // the station closed during the job: the labels not sent were filed
    int lineErrors = 0;    // lines whose labels could not be built ("error_Bar_Code")
    QString jobError;      // the printer or the file failed ("標簽機異常...(未開or無紙)")
    QString fileError;     // the last refusal of the disk while filing or cutting the backup file
};

// Prints the labels of a sale after a save. Commands that are not sent are appended to the
// backup file, one per line (command, CR, LF), behind what earlier jobs left there; a label the
// disk refuses is not in the file at all and counts as unfiled. A ready printer takes the
// filed labels first; each leaves the file once its PRINT is sent (while the disk takes the
// rest; otherwise the file stays as it was until all of them are out).
Report printSale(Device& device, const Input& in, const QString& backupPath);

enum class Replay {
    Fault,      // the printer is not ready: the file stays
    Nothing,    // ready, no file
    Replayed,   // the file was sent and removed (or cut to what was added meanwhile)
};
// The recovery: status, then the filed commands between the set-up and the feed, then the
// status again; the file goes only after that answers ready, or when the station started to
// close during that last look (everything was sent). Throws std::runtime_error when the
// printer or the file fails (the file keeps the labels not sent). A station that is closing
// at the first look counts as a fault.
Replay replay(Device& device, const QString& backupPath);

}  // namespace LabelJob
