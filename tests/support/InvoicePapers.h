#pragma once
// What a receipt printer's port file got, read as a cashier reads the papers: the text as
// printed (the drawer kick of each save left out, since it goes through the same printer),
// split into papers at each page end, and the invoice numbers and items a paper lists.
#include "core/Globals.h"
#include "core/StationValues.h"
#include "output/InvoicePaper.h"
#include "platform/Text950.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace InvoicePapers {

// The page end a paper is cut at.
inline const QString kPageEnd = QStringLiteral("\x0c\n");
// The end of a paper whose sale was held or voided before it was paid.
inline const QString kInterrupted = QStringLiteral("*(中段交易)作廢發票*");

// What the port file at `path` holds, decoded; the file is removed, so the next call reads
// only what was printed after this one.
inline QString take(const QString& path)
{
    QFile f(path);
    QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    f.close();
    QFile::remove(path);
    if (!Prn_Drawer.isEmpty())
        bytes.replace(Prn_Drawer, QByteArray());
    return Text950::decode(bytes);
}

// The "CO:" lines of a paper, as printed ("CO:AB00000101 共:02 頁" on a second page).
inline QStringList coLines(const QString& paper)
{
    QStringList r;
    for (const QString& l : paper.split('\n'))
        if (l.startsWith(QLatin1String("CO:")))
            r << l;
    return r;
}

// The numbers of a paper's "CO:" lines, without the page count.
inline QStringList coNumbers(const QString& paper)
{
    QStringList r;
    for (const QString& l : coLines(paper))
        r << l.mid(3).section(QLatin1Char(' '), 0, 0).trimmed();
    return r;
}

// How often the item of this bar code is printed on the paper (a line that starts with the
// code, or with "*" and the code for a line whose price was changed).
inline int printed(const QString& paper, const QString& barCode)
{
    return int(paper.count(QRegularExpression(QStringLiteral("(^|\n)\\*?") + QRegularExpression::escape(barCode) +
                                              QStringLiteral(" "))));
}

// The foot of a full page whose paper goes on to a next page.
inline const QString kContinued = QStringLiteral("接續頁....");

// The papers of a printed text, each up to and without its last page end (the pages of a paper
// of more pages joined); the text after the last whole paper (one still being printed) is left
// in *rest.
inline QStringList split(const QString& text, QString* rest)
{
    QStringList pages = text.split(kPageEnd);
    QString open = pages.takeLast();
    QStringList papers;
    QString paper;
    for (const QString& page : pages) {
        paper += page;
        if (page.contains(kContinued)) {
            paper += kPageEnd;
            continue;
        }
        papers << paper;
        paper.clear();
    }
    *rest = paper + open;
    return papers;
}

// The invoice number stored with each line of the stored sale salNo (Edit6 and its sequence), in
// line order; `mast` is the line table (the voucher pair's too). *read says whether the rows could
// be read.
inline QStringList storedNumbers(QSqlDatabase db, const QString& salNo, const QString& mast, bool* read)
{
    QSqlQuery q(db);
    QStringList r;
    *read = q.prepare(QStringLiteral("SELECT CO_NAME FROM %1 WHERE SAL_NO = ? ORDER BY CAST(ORD_NO AS INTEGER)").arg(mast));
    if (*read) {
        q.addBindValue(salNo);
        *read = q.exec();
        while (*read && q.next())
            r << q.value(0).toString().trimmed();
    }
    return r;
}

// The invoice numbers the open sale's lines carry (distinct, none empty).
inline QStringList openLineNumbers(QSqlDatabase tmp)
{
    QStringList r;
    QSqlQuery q(tmp);
    if (q.exec(QStringLiteral("SELECT DISTINCT Co_Name FROM Pos_Data")))
        while (q.next())
            if (const QString n = q.value(0).toString().trimmed(); !n.isEmpty())
                r << n;
    return r;
}

// A head alone open on the line-by-line paper under number, as a run before left it.
inline void openHead(QSqlDatabase tmp, const QString& number = QStringLiteral("AB00000100"))
{
    InvoicePaper::State s;
    s.roll.headOpen = true;
    s.roll.page = 1;
    s.roll.coName = number;
    s.headNo = number;
    InvoicePaper::station().adopt(tmp, s, nullptr);
}

// The invoice printer's state a test leaves behind, back as at program start.
inline void forgetPrinterState()
{
    Inv_Port = 0;
    Inv_Kind = 0;
    Prn_Mode = 0;
    Inv_Next_Taken = 0;
    InvoicePaper::station().resetForTest();
}

}  // namespace InvoicePapers
