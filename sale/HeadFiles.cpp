#include "sale/HeadFiles.h"

#include "core/WholeFile.h"
#include "platform/ProgramFolder.h"
#include "sale/ShetRules.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <unistd.h>

namespace HeadFiles {

namespace {

QString recordPath() { return ProgramFolder::path(QStringLiteral("Prn_HeadNo.TXT")); }
QString headPath() { return ProgramFolder::path(QStringLiteral("Prn_Head.TXT")); }
QString delPath() { return ProgramFolder::path(QStringLiteral("Prn_DEL.TXT")); }

// The record: the head flag, the given-back flag and the number, one line each. An empty file
// is an emptied record (no head open). False for anything else: a missing or unreadable file,
// or the one-line number file of an earlier version.
bool readRecord(State* s)
{
    QFile f(recordPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Bounded: a damaged, huge file is read no further than 64 KiB.
    const QByteArray all = f.read(64 * 1024);
    if (all.isEmpty()) {
        *s = State();
        return true;
    }
    if (!all.endsWith('\n'))
        return false;
    const QStringList lines = QString::fromLatin1(all.left(all.size() - 1)).remove('\r').split('\n');
    if (lines.size() != 3)
        return false;
    bool headOk = false, delOk = false;
    s->headDone = lines.at(0).toInt(&headOk);
    s->delDone = lines.at(1).toInt(&delOk);
    s->headNo = lines.at(2);
    return headOk && delOk;
}

}  // namespace

State load()
{
    State s;
    if (readRecord(&s))
        return s;
    s.headDone = ShetRules::readCounterFile(headPath());
    s.delDone = ShetRules::readCounterFile(delPath());
    s.headNo = ShetRules::readLineFile(recordPath());
    return s;
}

bool save(const State& state)
{
    const QByteArray record = QByteArray::number(state.headDone) + "\r\n" + QByteArray::number(state.delDone) +
                              "\r\n" + state.headNo.toLatin1() + "\r\n";
    if (WholeFile::write(recordPath(), record) && ShetRules::writeCounterFile(headPath(), state.headDone) &&
        ShetRules::writeCounterFile(delPath(), state.delDone))
        return true;
    // The cashier stays signed on and sells on: a record left behind would be stale by the
    // time the station is next started.
    forget();
    return false;
}

bool forget(QString* error)
{
    QFile f(recordPath());
    QString reason;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        reason = f.errorString();
    else if (::fsync(f.handle()) != 0)
        reason = qt_error_string(errno);
    if (reason.isEmpty())
        return true;
    if (error)
        *error = recordPath() + QStringLiteral(": ") + reason;
    return false;
}

}  // namespace HeadFiles
