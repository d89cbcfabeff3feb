#include "sale/HeadFiles.h"

#include "core/Globals.h"
#include "core/TellThenLog.h"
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

// What the record on disk says, as far as this run knows, and whether a refused write of it has
// been told since the last one that reached the disk.
State g_onDisk;
bool g_refusalTold = false;

bool samePaper(const State& a, const State& b)
{
    return a.headDone == b.headDone && a.delDone == b.delDone && a.headNo == b.headNo && a.itemsOn == b.itemsOn &&
           a.page == b.page;
}

// The record: the head flag, the given-back flag, the number, the items flag, the page and the
// sign-off flag, one line each.
QByteArray recordBytes(const State& s)
{
    QByteArray out;
    for (const QString& v : {QString::number(s.headDone), QString::number(s.delDone), s.headNo,
                             QString::number(s.itemsOn), QString::number(s.page), QString::number(s.kept ? 1 : 0)})
        out += v.toLatin1() + "\r\n";
    return out;
}

// An empty file is an emptied record (no head open). The three-line form (head, given back,
// number) was written by a sign-off alone. False for anything else: a missing or unreadable
// file, or the one-line number file of an earlier version.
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
    if (lines.size() != 3 && lines.size() != 6)
        return false;
    bool ok[5] = {false, false, true, true, true};
    State r;
    r.headDone = lines.at(0).toInt(&ok[0]);
    r.delDone = lines.at(1).toInt(&ok[1]);
    r.headNo = lines.at(2);
    if (lines.size() == 6) {
        r.itemsOn = lines.at(3).toInt(&ok[2]);
        r.page = lines.at(4).toInt(&ok[3]);
        r.kept = lines.at(5).toInt(&ok[4]) == 1;
    } else {
        r.page = r.headDone == 1 ? 1 : 0;
        r.kept = true;
    }
    for (bool b : ok)
        if (!b)
            return false;
    *s = r;
    return true;
}

bool writeRecord(const State& s, QString* error)
{
    if (!WholeFile::write(recordPath(), recordBytes(s), error))
        return false;
    g_onDisk = s;
    g_refusalTold = false;
    return true;
}

// Empties the record in place (a full disk still allows it) and syncs it: the next start finds
// no head open.
bool forget()
{
    QFile f(recordPath());
    QString reason;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        reason = f.errorString();
    else if (::fsync(f.handle()) != 0)
        reason = qt_error_string(errno);
    if (!reason.isEmpty())
        return false;
    g_onDisk = State();
    return true;
}

}  // namespace

State current()
{
    State s;
    s.headDone = Inv_Head_Done == 1 ? 1 : 0;
    if (s.headDone == 0)
        return s;
    s.delDone = Inv_Del_Done == 1 ? 1 : 0;
    s.headNo = Inv_Head_No;
    s.itemsOn = Inv_OnLine_Open == 1 ? 1 : 0;
    s.page = qMax(Inv_Page, 1);  // a head alone is page 1 (a new sale counts its pages from 0)
    return s;
}

bool mustEnd(const State& s) { return s.headDone == 1 && (s.itemsOn == 1 || !s.kept); }

State load()
{
    State s;
    if (!readRecord(&s)) {
        s.headDone = ShetRules::readCounterFile(headPath());
        s.delDone = ShetRules::readCounterFile(delPath());
        s.headNo = ShetRules::readLineFile(recordPath());
        s.page = s.headDone == 1 ? 1 : 0;
        s.kept = true;
    }
    g_onDisk = s;
    g_refusalTold = false;
    return s;
}

void keepCurrent()
{
    const State now = current();
    if (samePaper(now, g_onDisk))
        return;
    QString error;
    if (writeRecord(now, &error) || g_refusalTold)
        return;
    g_refusalTold = true;
    Tell_Then_Log(QStringLiteral("發票狀態檔無法寫入: %1\r程式若未正常結束, 下次開機時請先檢查印表機上未結束的逐筆發票."
                                 "\r\r請按 [Enter] 鍵繼續.")
                      .arg(error),
                  QStringLiteral("發票狀態檔無法寫入: %1").arg(error));
}

bool saveAtSignOff()
{
    State s = current();
    s.kept = true;
    // A refused record leaves the one on disk, which already holds this paper unkept.
    if (!writeRecord(s, nullptr))
        return false;
    if (ShetRules::writeCounterFile(headPath(), s.headDone) && ShetRules::writeCounterFile(delPath(), s.delDone))
        return true;
    undoSignOff();
    return false;
}

void undoSignOff()
{
    if (!writeRecord(current(), nullptr))
        forget();
}

}  // namespace HeadFiles
