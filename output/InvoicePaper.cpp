#include "output/InvoicePaper.h"

#include "core/Globals.h"
#include "core/ScratchSync.h"
#include "core/SqlExec.h"
#include "output/InvoicePrint.h"
#include "output/InvoiceSaleJson.h"
#include "output/InvoiceText.h"

#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <optional>

using InvText::whole;

namespace {

const QString kOnPaper = QStringLiteral("Y");

bool ensurePaperTable(QSqlDatabase tmp, QString* error)
{
    QSqlQuery q(tmp);
    return execBound(q, QStringLiteral("CREATE TABLE IF NOT EXISTS Inv_Paper (id INTEGER PRIMARY KEY, state BLOB NOT NULL)"),
                     {}, error);
}

// The amount column of an item as the roll prints it.
qint64 paperShownAmount(const InvLine& l, const InvParams& p) { return p.A58 == kOnPaper ? whole(l.Sub_Amt) : whole(l.Amt); }

QString paperOrdText(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

void clearPaperParts()
{
    for (QString* part : {&Prn_Part1, &Prn_Part2, &Prn_Part3, &Prn_Part4, &Prn_Part5, &Prn_Part6, &Prn_Part7})
        part->clear();
}

bool paperExec(QSqlDatabase tmp, const QString& sql, const QVariantList& binds, QString* error)
{
    QSqlQuery q(tmp);
    return execBound(q, sql, binds, error);
}

// A fresh paper: nothing on it, the due record and the sign-off mark carried over.
InvoicePaper::State closedPaper(const InvoicePaper::State& from)
{
    InvoicePaper::State s;
    s.due = from.due;
    return s;
}

}  // namespace

InvoicePaper& InvoicePaper::station()
{
    static InvoicePaper paper;
    return paper;
}

void InvoicePaper::resetForTest()
{
    m_state = State();
    publish();
}

bool InvoicePaper::linePrinted(const QString& ordNo) const
{
    if (!m_state.roll.headOpen)
        return false;
    for (const PrintedLine& l : m_state.lines)
        if (l.ordNo.trimmed() == ordNo.trimmed())
            return true;
    return false;
}

void InvoicePaper::publish() const
{
    const State& s = m_state;
    Inv_Head_Done = s.roll.headOpen ? 1 : 0;
    Inv_OnLine_Open = itemsOn() ? 1 : 0;
    Inv_Del_Done = s.roll.headOpen && s.givenBack ? 1 : 0;
    Inv_Head_No = s.roll.headOpen ? s.headNo : QString();
    Inv_Next_Taken = s.roll.nextTaken ? 1 : 0;
    Inv_Taxed_Amt = s.roll.taxed;
    Inv_Free_Amt = s.roll.free;
    Hea_Tax_Tot = s.roll.health;
}

bool InvoicePaper::commit(QSqlDatabase tmp, const State& next, const QList<PrintQueue::Line>& lines,
                          const std::function<bool(QString*)>& moreWrites, QString* error, bool flush)
{
    QString e;
    // The state and its lines are on the disk before anything acts on them (the roll's write,
    // the sale's commit, the drain sending the lines): a power cut keeps only what was flushed.
    std::optional<SyncedCommits> synced;
    if (flush)
        synced.emplace(tmp);
    if (!ensurePaperTable(tmp, &e) || !tmp.transaction()) {
        if (e.isEmpty())
            e = tmp.lastError().text();
        if (error)
            *error = e;
        return false;
    }
    QSqlQuery q(tmp);
    bool ok = execBound(q, QStringLiteral("INSERT OR REPLACE INTO Inv_Paper (id, state) VALUES (1, ?)"),
                        {Paper_State_Bytes(next)}, &e);
    q.finish();
    if (ok && !lines.isEmpty())
        ok = PrintQueue::appendInTransaction(tmp, QString::fromLatin1(PrintQueue::First), lines, &e);
    if (ok && moreWrites)
        ok = moreWrites(&e);
    if (ok && !tmp.commit()) {
        e = tmp.lastError().text();
        ok = false;
    }
    if (!ok) {
        tmp.rollback();
        if (error)
            *error = e;
        return false;
    }
    m_state = next;
    publish();
    return true;
}

bool InvoicePaper::writeIntent(QSqlDatabase tmp, const QString& intent, const QString& number, QString* error)
{
    State next = m_state;
    next.intent = intent;
    next.intentNo = number;
    return commit(tmp, next, {}, {}, error);
}

bool InvoicePaper::takeNumber(QSqlDatabase tmp, const QString& intent, const PaperRoll& roll, QString* number,
                              QString* error)
{
    // What the roll is about to hand out is on disk before the roll moves: a stop between the two
    // is settled by the next start.
    const QString expected = roll.next ? roll.next() : QString();
    if (!writeIntent(tmp, intent, expected, error))
        return false;
    *number = roll.take ? roll.take() : QString();
    return true;
}

InvLine InvoicePaper::onOpenPage(InvoiceComposer& c, const State& next, const InvLine& l)
{
    // The page break before the item opens the page the number taken ahead is for.
    const bool broke = c.pageBreak(nullptr);
    InvLine line = l;
    const QString page = broke ? next.aheadNo : next.roll.coName.isEmpty() ? next.headNo : next.roll.coName;
    if (!page.isEmpty())
        line.Co_Name = page;
    return line;
}

InvoicePaper::State InvoicePaper::afterRollWrite() const
{
    State s = m_state;
    s.intent.clear();
    s.intentNo.clear();
    return s;
}

bool InvoicePaper::takeAgain(QSqlDatabase tmp, const PaperRoll& roll, bool numberLines, QString* error)
{
    QString no;
    if (!takeNumber(tmp, QStringLiteral("take"), roll, &no, error))
        return false;
    State next = afterRollWrite();
    next.givenBack = false;
    next.headNo = no;
    next.roll.coName = no;
    next.kept = false;
    const auto numberUnprinted = [&tmp, &no](QString* e) {
        return paperExec(tmp, QStringLiteral("UPDATE Pos_Data SET Co_Name = ? WHERE PRN_Code IS NULL OR PRN_Code <> 'Y'"),
                    {no}, e);
    };
    return commit(tmp, next, {}, numberLines ? std::function<bool(QString*)>(numberUnprinted) : nullptr, error);
}

bool InvoicePaper::giveBackNumber(QSqlDatabase tmp, const QString& number, const PaperRoll& roll, QString* error)
{
    // A give-back whose intent cannot be written is not made.
    if (!writeIntent(tmp, QStringLiteral("back"), number, error))
        return false;
    if (roll.giveBack)
        roll.giveBack();
    return true;
}

void InvoicePaper::differences(InvoiceComposer& c, State& next, const QList<InvLine>& lines,
                               const InvParams& params) const
{
    // A printed line whose amount changed since (a promotion completed by a later item, a
    // topping or another size on a printed cup) gets a line of its own with the difference, so
    // the paper adds up to what the customer pays. A cup changed to another size is named as it
    // is now; a line whose tax kind changed takes its printed amount out under the kind it was
    // printed with and goes in whole under its own, so both sums stay those of the sale.
    const auto taxed = [](const QString& kind) { return kind.trimmed() == QStringLiteral("應稅"); };
    for (PrintedLine& p : next.lines) {
        for (const InvLine& l : lines) {
            if (l.Ord_No.trimmed() != p.ordNo.trimmed())
                continue;
            const qint64 shown = paperShownAmount(l, params), amt = whole(l.Amt);
            const bool renamed = l.bar_code.trimmed() != p.barCode.trimmed();
            const bool moved = taxed(l.Tax_Kind) != taxed(p.taxKind);
            if (shown == p.shown && amt == p.amt && !renamed && !moved)
                break;
            // The column shows the printed column's change; the sums follow the line amount.
            const auto sumOf = [&next, &taxed](const QString& kind) -> qint64& {
                return taxed(kind) ? next.roll.taxed : next.roll.free;
            };
            if (moved) {
                InvLine was = l;
                was.Tax_Kind = p.taxKind;
                c.difference(was, -p.shown, renamed);
                sumOf(p.taxKind) += p.shown - p.amt;
                c.difference(l, shown, renamed);
                sumOf(l.Tax_Kind) += amt - shown;
            } else {
                c.difference(l, shown - p.shown, renamed);
                sumOf(l.Tax_Kind) += (amt - p.amt) - (shown - p.shown);
            }
            p.shown = shown;
            p.amt = amt;
            p.barCode = l.bar_code;
            p.taxKind = l.Tax_Kind;
            break;
        }
    }
}

bool InvoicePaper::printLine(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params,
                             const PaperRoll& roll, QString* error)
{
    clearPaperParts();
    // A record another sale left is finished first: its paper (a head alone too) is its own.
    if (!finishOthersDue(tmp, params, roll, error))
        return false;
    InvSale s = sale;
    QString e;
    if (itemsOn()) {
        // Items the open sale does not hold as printed are another sale's, whose end never came
        // or was refused: that paper ends first, and this sale opens one of its own.
        const QList<InvLine> open = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), &e);
        if (!e.isEmpty()) {
            if (error)
                *error = e;
            return false;
        }
        if (!heldBy(open) && !endLeftPaper(tmp, params, roll, error))
            return false;
    }
    const auto numberUnprinted = [&tmp](const QString& no) {
        return [tmp, no](QString* e) {
            return paperExec(tmp, QStringLiteral("UPDATE Pos_Data SET Co_Name = ? WHERE PRN_Code IS NULL OR PRN_Code <> 'Y'"),
                        {no}, e);
        };
    };
    if (!m_state.roll.headOpen) {
        // The first item opens a paper: its head, and the number of its first page.
        State next = closedPaper(m_state);
        next.roll.headOpen = true;
        next.saleDate = s.date;
        next.saleNo = s.salNo;
        InvoiceComposer c(s, params, next.roll);
        c.head();
        QString no;
        if (!takeNumber(tmp, QStringLiteral("take"), roll, &no, error))
            return false;
        next.headNo = no;
        next.roll.coName = no;
        return commit(tmp, next, c.take(), numberUnprinted(no), error);
    }
    // Every item had been deleted and the number given back: this paper takes one again.
    if (m_state.givenBack && !takeAgain(tmp, roll, true, error))
        return false;
    s.lines = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), &e);
    s.rules = Inv_Read_Rules(tmp, QStringLiteral("MMS_Data"), &e);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return false;
    }
    State next = m_state;
    next.kept = false;
    QList<PrintQueue::Line> out;
    QString printedOrd, printedNo;
    {
        InvoiceComposer c(s, params, next.roll);
        const QString target = paperOrdText(n - 1);
        for (const InvLine& l : s.lines) {
            if (l.Ord_No.trimmed() != target || linePrinted(l.Ord_No))
                continue;
            if (next.roll.page == 0)
                next.roll.page = 1;
            const InvLine line = onOpenPage(c, next, l);
            c.itemBlock(line);
            if (next.lines.isEmpty()) {
                next.saleDate = s.date;
                next.saleNo = s.salNo;
            }
            next.lines << PrintedLine{l.Ord_No.trimmed(), l.bar_code, l.Tax_Kind, whole(l.Sal_Qty),
                                      paperShownAmount(l, params), whole(l.Amt)};
            printedOrd = l.Ord_No;
            printedNo = line.Co_Name;
            break;
        }
        differences(c, next, s.lines, params);
        out = c.take();
    }
    // The page break used the number taken ahead.
    if (!next.roll.nextTaken)
        next.aheadNo.clear();
    if (!out.isEmpty() || next != m_state) {
        // The line is stored with the number of the page it is printed on (a recalled line comes
        // back with the number of the held sale's paper).
        const auto mark = [&tmp, &printedOrd, &printedNo](QString* e) {
            return printedOrd.isEmpty() ||
                   paperExec(tmp, QStringLiteral("UPDATE Pos_Data SET PRN_Code = 'Y', Co_Name = ? WHERE Ord_No = ?"),
                             {printedNo, printedOrd}, e);
        };
        if (!commit(tmp, next, out, mark, error))
            return false;
    }
    // The page is full: the next page's number now, on every line not printed yet.
    if (m_state.roll.lineCount >= params.pageLines && s.invSwitch == kOnPaper && params.invKind == 0 &&
        !m_state.roll.nextTaken) {
        QString no;
        if (!takeNumber(tmp, QStringLiteral("ahead"), roll, &no, error))
            return false;
        State ahead = afterRollWrite();
        ahead.aheadNo = no;
        ahead.roll.nextTaken = true;
        return commit(
            tmp, ahead, {},
            [&tmp, &no](QString* e) {
                return paperExec(tmp, QStringLiteral("UPDATE Pos_Data SET Co_Name = ? WHERE PRN_Code = 'N'"), {no}, e);
            },
            error);
    }
    return true;
}

QList<PrintQueue::Line> InvoicePaper::composeSettle(InvoiceComposer& c, State& next, const InvSale& sale,
                                                   const InvParams& params) const
{
    const int endMode = Inv_End_Mode;
    Inv_End_Mode = 0;
    QList<PrintQueue::Line> out = c.invoice();
    differences(c, next, sale.lines, params);
    Inv_End_Mode = endMode;
    return out + c.take();
}

bool InvoicePaper::endSettled(QSqlDatabase tmp, const InvSale& saved, const InvParams& params, const PaperRoll& roll,
                              QString* error)
{
    clearPaperParts();
    bool allOnPaper = true;
    for (const InvLine& l : saved.lines)
        allOnPaper = allOnPaper && linePrinted(l.Ord_No);
    // A number taken ahead for the next page goes back when no line is left for that page.
    if (aheadTaken() && allOnPaper) {
        if (!giveBackNumber(tmp, m_state.aheadNo, roll, error))
            return false;
        State back = afterRollWrite();
        back.aheadNo.clear();
        back.roll.nextTaken = false;
        if (!commit(tmp, back, {}, {}, error))
            return false;
    }
    State next = m_state;
    InvSale s = saved;
    s.invSwitch = kOnPaper;
    // The paper's own marks say which lines are on it.
    for (InvLine& l : s.lines)
        l.Prn_Code = linePrinted(l.Ord_No) ? kOnPaper : QStringLiteral("N");
    QList<PrintQueue::Line> out;
    {
        InvoiceComposer c(s, params, next.roll);
        out = composeSettle(c, next, s, params);
        Inv_End_Mode = 1;
        c.end();
        Inv_End_Mode = 0;
        out += c.take();
    }
    State done = closedPaper(next);
    done.due = withoutPart(DuePart::Invoice).due;
    return commit(tmp, done, out, {}, error);
}

bool InvoicePaper::endInterrupted(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params,
                                  const PaperRoll& roll, QString* error, bool invoiceEnds)
{
    clearPaperParts();
    if (!invoiceEnds && !finishOthersDue(tmp, params, roll, error))
        return false;
    if (!m_state.roll.headOpen) {
        if (!invoiceEnds || !hasDue())
            return true;
        State next = m_state;
        next.due = toldRecord();
        return commit(tmp, next, {}, {}, error);
    }
    if (itemsOn()) {
        QString e;
        const QList<InvLine> open = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), &e);
        if (!e.isEmpty()) {
            if (error)
                *error = e;
            return false;
        }
        if (!heldBy(open))
            return endLeftPaper(tmp, params, roll, error);
    }
    return voidPaper(tmp, n, sale, params, roll, invoiceEnds, error);
}

bool InvoicePaper::voidPaper(QSqlDatabase tmp, int n, const InvSale& sale, const InvParams& params,
                             const PaperRoll& roll, bool invoiceEnds, QString* error)
{
    clearPaperParts();
    if (!m_state.roll.headOpen)
        return true;
    QString e;
    // A voided paper carries a number of its own too.
    if (m_state.givenBack && !takeAgain(tmp, roll, false, error))
        return false;
    InvSale s = sale;
    s.invSwitch = kOnPaper;
    State next = m_state;
    QList<PrintQueue::Line> out;
    {
        InvoiceComposer c(s, params, next.roll);
        if (n > 0) {
            s.lines = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), &e);
            s.rules = Inv_Read_Rules(tmp, QStringLiteral("MMS_Data"), &e);
            const QString target = paperOrdText(n);
            for (const InvLine& l : s.lines) {
                if (l.Ord_No.trimmed() != target || linePrinted(l.Ord_No))
                    continue;
                c.itemBlock(onOpenPage(c, next, l));
                next.lines << PrintedLine{l.Ord_No.trimmed(), l.bar_code, l.Tax_Kind, whole(l.Sal_Qty),
                                          paperShownAmount(l, params), whole(l.Amt)};
                break;
            }
            differences(c, next, s.lines, params);
        }
        if (!next.roll.nextTaken)
            next.aheadNo.clear();
        out = c.take();
    }
    {
        // The end carries the number of the page it closes.
        s.nextInvNo = next.roll.coName.isEmpty() ? next.headNo : next.roll.coName;
        InvoiceComposer c(s, params, next.roll);
        Inv_End_Mode = 2;
        c.end();
        Inv_End_Mode = 0;
        out += c.take();
    }
    // A number taken ahead that no page used goes back, before the paper ends for good.
    if (!next.aheadNo.isEmpty()) {
        if (!giveBackNumber(tmp, next.aheadNo, roll, error))
            return false;
    }
    State done = closedPaper(next);
    if (invoiceEnds)
        done.due = toldRecord();
    return commit(tmp, done, out, {}, error);
}

bool InvoicePaper::heldBy(const QList<InvLine>& lines) const
{
    // By line number and mark alone: what a printed line holds may change after it is printed
    // (its difference goes on the paper then), and it is still the line on the paper.
    for (const PrintedLine& p : m_state.lines) {
        const bool held = std::any_of(lines.begin(), lines.end(), [&p](const InvLine& l) {
            return l.Ord_No.trimmed() == p.ordNo && l.Prn_Code == kOnPaper;
        });
        if (!held)
            return false;
    }
    return true;
}

bool InvoicePaper::endLeftPaper(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error)
{
    // A due record is written only by a save, and goes as soon as that save is known not to have
    // stored its sale; no new sale starts while that is not known. So a record still here is of
    // a stored sale: when its lines are the paper's, its paper is completed as its settle would
    // have, its record with it.
    const InvSale due = dueSale(m_state.due);
    if (hasDue() && m_state.due.value("how").toString() == QLatin1String("Inv_Prin") && params.prnMode == 1 &&
        heldBy(due.lines))
        return endSettled(tmp, due, params, roll, error);
    return voidPaper(tmp, 0, InvSale(), params, roll, false, error);
}

bool InvoicePaper::giveBack(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error)
{
    // A head whose number a stored sale carries is that sale's: it is completed, not given back.
    if (!finishOthersDue(tmp, params, roll, error))
        return false;
    if (!m_state.roll.headOpen || m_state.givenBack || !m_state.lines.isEmpty())
        return true;
    if (!giveBackNumber(tmp, m_state.headNo, roll, error))
        return false;
    State next = afterRollWrite();
    next.givenBack = true;
    return commit(tmp, next, {}, {}, error);
}

bool InvoicePaper::printWhole(QSqlDatabase tmp, const InvSale& saved, const InvParams& params, QString* error)
{
    clearPaperParts();
    RollState own;
    InvoiceComposer c(saved, params, own);
    Inv_End_Mode = 1;
    const QList<PrintQueue::Line> out = c.invoice();
    return commit(tmp, withoutPart(DuePart::Invoice), out, {}, error);
}

bool InvoicePaper::markKept(QSqlDatabase tmp, bool kept, QString* error)
{
    if (m_state.kept == kept)
        return true;
    State next = m_state;
    next.kept = kept;
    return commit(tmp, next, {}, {}, error);
}

InvSale InvoicePaper::dueSale(const QJsonObject& due) { return Inv_Sale_From_Json(due.value("sale").toObject()); }
