#include "sale/HeadFiles.h"

#include "core/Globals.h"
#include "core/dm_POS.h"
#include "platform/ProgramFolder.h"
#include "sale/ShetRules.h"

#include <QFile>
#include <QStringList>

namespace HeadFiles {

namespace {

QString recordPath() { return ProgramFolder::path(QStringLiteral("Prn_HeadNo.TXT")); }
QString headPath() { return ProgramFolder::path(QStringLiteral("Prn_Head.TXT")); }
QString delPath() { return ProgramFolder::path(QStringLiteral("Prn_DEL.TXT")); }

struct Record {
    int headDone = 0, delDone = 0, itemsOn = 0, page = 0;
    QString headNo;
    bool kept = false;
};

// The record: the head flag, the given-back flag, the number, the items flag, the page and the
// sign-off flag, one line each; the three-line form (head, given back, number) was written by a
// sign-off alone; an empty file is an emptied record. False for anything else.
bool readRecord(Record* r)
{
    QFile f(recordPath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Bounded: a damaged, huge file is read no further than 64 KiB.
    const QByteArray all = f.read(64 * 1024);
    if (all.isEmpty()) {
        *r = Record();
        return true;
    }
    if (!all.endsWith('\n'))
        return false;
    const QStringList lines = QString::fromLatin1(all.left(all.size() - 1)).remove('\r').split('\n');
    if (lines.size() != 3 && lines.size() != 6)
        return false;
    bool ok[5] = {false, false, true, true, true};
    Record out;
    out.headDone = lines.at(0).toInt(&ok[0]);
    out.delDone = lines.at(1).toInt(&ok[1]);
    out.headNo = lines.at(2);
    if (lines.size() == 6) {
        out.itemsOn = lines.at(3).toInt(&ok[2]);
        out.page = lines.at(4).toInt(&ok[3]);
        out.kept = lines.at(5).toInt(&ok[4]) == 1;
    } else {
        out.page = out.headDone == 1 ? 1 : 0;
        out.kept = true;
    }
    for (bool b : ok)
        if (!b)
            return false;
    *r = out;
    return true;
}

}  // namespace

InvoicePaper::State fromFiles(bool* found)
{
    Record r;
    *found = readRecord(&r);
    if (!*found) {
        // An older folder: the one-line files and the number line, as a sign-off left them.
        *found = QFile::exists(headPath()) || QFile::exists(delPath());
        r.headDone = ShetRules::readCounterFile(headPath());
        r.delDone = ShetRules::readCounterFile(delPath());
        r.headNo = ShetRules::readLineFile(recordPath());
        r.page = r.headDone == 1 ? 1 : 0;
        r.kept = true;
    }
    InvoicePaper::State s;
    if (r.headDone != 1)
        return s;
    s.roll.headOpen = true;
    s.roll.page = qMax(r.page, 1);
    s.roll.coName = r.headNo;
    s.headNo = r.headNo;
    s.givenBack = r.delDone == 1;
    s.kept = r.kept;
    // Which items were on it the files never said: one stands for them, so the start ends it.
    if (r.itemsOn == 1)
        s.lines << InvoicePaper::PrintedLine{QStringLiteral("00"), {}, {}, 0, 0, 0};
    return s;
}

bool adoptFiles(QSqlDatabase tmp, InvoicePaper& paper, QString* error)
{
    bool found = false;
    const InvoicePaper::State s = fromFiles(&found);
    if (!paper.adopt(tmp, s, error))
        return false;
    // The record is the scratch database's now; the one-line files stay as the sign-off writes them.
    if (QFile::exists(recordPath()))
        QFile::remove(recordPath());
    return true;
}

bool saveAtSignOff()
{
    InvoicePaper& paper = InvoicePaper::station();
    QSqlDatabase tmp = DM->Tmp_Database();
    if (!paper.markKept(tmp, true, nullptr))
        return false;
    const int head = paper.headOpen() ? 1 : 0, given = paper.headOpen() && paper.givenBack() ? 1 : 0;
    if (ShetRules::writeCounterFile(headPath(), head) && ShetRules::writeCounterFile(delPath(), given))
        return true;
    undoSignOff();
    return false;
}

void undoSignOff() { InvoicePaper::station().markKept(DM->Tmp_Database(), false, nullptr); }

}  // namespace HeadFiles
