// The due record: what a stored sale is still owed after its commit (its invoice by its road, its
// kitchen tickets at the till, the print-server row, its cup labels), one slot that names its
// sale. Each part leaves with the act that does it; a road of another sale finishes a record still
// held, by the start's own routine, before it acts.
#include "output/InvoicePaper.h"

#include "checkout/AfterSaveRules.h"
#include "core/Globals.h"
#include "output/InvoicePrint3.h"
#include "output/InvoiceSaleJson.h"
#include "output/LabelRows.h"

#include <QJsonArray>

#include <utility>

namespace {

const char* partKey(InvoicePaper::DuePart part)
{
    switch (part) {
    case InvoicePaper::DuePart::Invoice: return "how";
    case InvoicePaper::DuePart::Ticket: return "tickets";
    case InvoicePaper::DuePart::Server: return "server";
    case InvoicePaper::DuePart::Labels: return "labels";
    }
    return "";
}

QString saleKey(const QString& date, const QString& mchNo, const QString& salNo)
{
    return date + QLatin1Char('|') + mchNo + salNo;
}

QString saleKeyOf(const QJsonObject& due)
{
    return saleKey(due.value("date").toString(), due.value("mchNo").toString(), due.value("salNo").toString());
}

// Whether a record still owes anything: an invoice, a ticket, the row, labels, or a word.
bool owesAnything(const QJsonObject& due)
{
    return !due.value("how").toString().isEmpty() || due.contains("tickets") || due.contains("server") ||
           due.contains("labels") || due.contains("told");
}

// The invoice numbers the due sale's lines were stored with, in line order.
QStringList storedNumbers(const InvSale& s)
{
    QStringList numbers;
    for (const InvLine& l : s.lines)
        if (!l.Co_Name.trimmed().isEmpty() && !numbers.contains(l.Co_Name.trimmed()))
            numbers << l.Co_Name.trimmed();
    return numbers;
}

}  // namespace

InvoicePaper::AfterSaveOf::AfterSaveOf(InvoicePaper& paper, const QString& date, const QString& mchNo,
                                       const QString& salNo)
    : m_paper(paper), m_before(paper.m_ownSale)
{
    m_paper.m_ownSale = saleKey(date, mchNo, salNo);
}

InvoicePaper::AfterSaveOf::~AfterSaveOf() { m_paper.m_ownSale = m_before; }

bool InvoicePaper::dueIsOf(const QString& date, const QString& mchNo, const QString& salNo) const
{
    return hasDue() && saleKeyOf(m_state.due) == saleKey(date, mchNo, salNo);
}

QString InvoicePaper::dueSaleText() const
{
    return m_state.due.value("mchNo").toString() + m_state.due.value("salNo").toString();
}

bool InvoicePaper::dueOwes(DuePart part) const
{
    if (part == DuePart::Invoice)
        return !m_state.due.value("how").toString().isEmpty();
    return m_state.due.contains(QLatin1String(partKey(part)));
}

QList<int> InvoicePaper::dueTickets() const
{
    QList<int> out;
    for (const QJsonValue& v : m_state.due.value("tickets").toObject().value("stations").toArray())
        out << v.toInt();
    return out;
}

QJsonObject InvoicePaper::duePart(DuePart part) const
{
    return m_state.due.value(QLatin1String(partKey(part))).toObject();
}

InvoicePaper::State InvoicePaper::withoutPart(DuePart part, int station) const
{
    State next = m_state;
    QJsonObject& due = next.due;
    if (due.isEmpty())
        return next;
    if (part == DuePart::Ticket && station >= 0) {
        QJsonObject tickets = due.value("tickets").toObject();
        QJsonArray left;
        for (const QJsonValue& v : tickets.value("stations").toArray())
            if (v.toInt() != station)
                left << v;
        tickets.insert("stations", left);
        if (left.isEmpty())
            due.remove("tickets");
        else
            due.insert("tickets", tickets);
    } else {
        due.remove(QLatin1String(partKey(part)));
    }
    if (!owesAnything(due))
        due = QJsonObject();
    return next;
}

QJsonObject InvoicePaper::toldRecord() const
{
    if (!hasDue())
        return {};
    const QJsonObject& due = m_state.due;
    return QJsonObject{{"date", due.value("date")},
                       {"salNo", due.value("salNo")},
                       {"mchNo", due.value("mchNo")},
                       {"told", storedNumbers(dueSale(due)).join(' ')}};
}

bool InvoicePaper::headIsDueSale() const
{
    if (!m_state.roll.headOpen || !hasDue())
        return false;
    const InvSale s = dueSale(m_state.due);
    const QStringList numbers = storedNumbers(s);
    for (const QString& no : {m_state.headNo, m_state.roll.coName, m_state.aheadNo})
        if (!no.trimmed().isEmpty() && numbers.contains(no.trimmed()))
            return true;
    return !m_state.lines.isEmpty() && heldBy(s.lines);
}

bool InvoicePaper::doneDue(QSqlDatabase tmp, DuePart part, const char* queue, const QList<PrintQueue::Line>& lines,
                           const std::function<bool(QString*)>& moreWrites, QString* error, int station)
{
    const State next = withoutPart(part, station);
    if (queue == nullptr || lines.isEmpty())
        return commit(tmp, next, {}, moreWrites, error);
    if (queue == PrintQueue::First)
        return commit(tmp, next, lines, moreWrites, error);
    return commit(
        tmp, next, {},
        [&](QString* e) {
            return PrintQueue::appendInTransaction(tmp, QString::fromLatin1(queue), lines, e) &&
                   (!moreWrites || moreWrites(e));
        },
        error);
}

bool InvoicePaper::queueWithDue(QSqlDatabase tmp, const char* queue, const QList<PrintQueue::Line>& lines,
                                QString* error)
{
    return doneDue(tmp, DuePart::Invoice, queue, lines, {}, error);
}

bool InvoicePaper::recordDue(QSqlDatabase tmp, const InvSale& sale, const QString& how, const QString& table,
                             qint64 transactionId, const QJsonObject& owed, QString* error)
{
    if (hasDue() && !dueIsOf(sale.date, sale.mchNo, sale.salNo)) {
        // Finished before a save begins, never inside one (its roll writes would join this
        // save's transaction): a record still held refuses the save, it is never overwritten.
        if (error)
            *error = QStringLiteral("前筆銷售 (序號 %1) 的發票尚未結束").arg(dueSaleText());
        return false;
    }
    if (how == QLatin1String("Inv_Prin") && itemsOn() && !heldBy(sale.lines)) {
        // The paper holds another sale's items: this sale would be stored under its numbers.
        if (error)
            *error = QStringLiteral("前筆逐筆發票 %1 尚未結束").arg(m_state.roll.coName.isEmpty() ? m_state.headNo
                                                                                                  : m_state.roll.coName);
        return false;
    }
    QJsonObject due = owed;
    due.insert("how", how);
    due.insert("table", table);
    due.insert("transaction", transactionId);
    due.insert("date", sale.date);
    due.insert("salNo", sale.salNo);
    due.insert("mchNo", sale.mchNo);
    due.insert("sale", Inv_Sale_Json(sale));
    State next = m_state;
    next.due = owesAnything(due) ? due : QJsonObject();
    if (next == m_state)
        return true;
    return commit(tmp, next, {}, {}, error);
}

void InvoicePaper::dropDue(QSqlDatabase tmp, const QString& date, const QString& mchNo, const QString& salNo)
{
    if (!dueIsOf(date, mchNo, salNo))
        return;
    State next = m_state;
    next.due = QJsonObject();
    commit(tmp, next, {}, {}, nullptr);
}

bool InvoicePaper::markDueTold(QSqlDatabase tmp, QString* error)
{
    if (!hasDue() || m_state.due.contains("told"))
        return true;
    State next = m_state;
    next.due = toldRecord();
    return commit(tmp, next, {}, {}, error);
}

bool InvoicePaper::finishOthersDue(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error)
{
    if (!hasDue() || saleKeyOf(m_state.due) == m_ownSale)
        return true;
    StartReport words;
    const bool ok = finishDue(tmp, params, roll, m_services.stored, false, &words);
    // What was done is said without a box (the next customer is being keyed); what could not
    // be done goes back to the road, which tells it.
    const QStringList failed = std::exchange(words.failed, {});
    if (m_services.tell && (!words.told.isEmpty() || !words.logged.isEmpty()))
        m_services.tell(words);
    if (!failed.isEmpty() && error)
        *error = failed.join(QStringLiteral(" / "));
    return ok && failed.isEmpty();
}

bool InvoicePaper::readyForSettle(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, QString* error)
{
    if (!finishOthersDue(tmp, params, roll, error))
        return false;
    if (!itemsOn() || params.prnMode != 1)
        return true;
    QString e;
    const QList<InvLine> open = Inv_Read_Lines(tmp, QStringLiteral("Pos_Data"), &e);
    if (!e.isEmpty()) {
        if (error)
            *error = e;
        return false;
    }
    return heldBy(open) || endLeftPaper(tmp, params, roll, error);
}

bool InvoicePaper::finishDueInvoice(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll, bool atStart,
                                    StartReport* report, QString* error)
{
    const QJsonObject due = m_state.due;
    const QString salNo = due.value("salNo").toString();
    const QString how = due.value("how").toString();
    const InvSale s = dueSale(due);
    const QStringList numbers = storedNumbers(s);
    const QString prefix = atStart ? QStringLiteral("停機前已結帳之銷售") : QStringLiteral("前筆已結帳之銷售");
    bool ok = true;
    if (how == QLatin1String("Inv_Prin") && params.prnMode == 1 && m_state.roll.headOpen) {
        // A head whose number the sale was stored with is its paper, items on it or not; items of
        // a sale never stored are ended first, and the sale's invoice goes whole after them.
        if (!headIsDueSale() && itemsOn())
            ok = voidPaper(tmp, 0, InvSale(), params, roll, false, error) && printWhole(tmp, s, params, error);
        else
            ok = endSettled(tmp, s, params, roll, error);
    } else if (how == QLatin1String("Inv_Prin")) {
        ok = printWhole(tmp, s, params, error);
    } else if (how == QLatin1String("Inv_Prin3")) {
        Inv_End_Mode = 1;
        const QList<PrintQueue::Line> lines = ThreePartComposer(s, params).invoice();
        Inv_End_Mode = 0;
        ok = doneDue(tmp, DuePart::Invoice, PrintQueue::Three, lines, {}, error);
    } else {
        // The dot-matrix form goes to the spooler, not a queue: the cashier reprints it.
        ok = doneDue(tmp, DuePart::Invoice, nullptr, {}, {}, error);
        if (ok)
            report->told << QStringLiteral("%1 (序號 %2) 發票未印出, 請補印: %3").arg(prefix, salNo, numbers.join(' '));
        return ok;
    }
    if (ok)
        report->told << QStringLiteral("%1 (序號 %2) 之發票已補印完成: %3")
                            .arg(prefix, salNo, numbers.isEmpty() ? QStringLiteral("(收據)") : numbers.join(' '));
    return ok;
}

bool InvoicePaper::finishDue(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll,
                             const StoredCheck& stored, bool atStart, StartReport* report)
{
    if (!hasDue())
        return true;
    const QJsonObject due = m_state.due;
    const QString salNo = due.value("salNo").toString();
    const QString prefix = atStart ? QStringLiteral("停機前已結帳之銷售") : QStringLiteral("前筆已結帳之銷售");
    QString e;
    const auto failed = [&](const QString& what) {
        report->failed << QStringLiteral("%1 (序號 %2) %3: %4").arg(prefix, salNo, what, e);
        return false;
    };
    if (due.contains("told")) {
        // The cashier was told the invoice is unprinted and the stop came before the word was
        // logged: told once more, nothing printed for it (its tickets and labels go with it).
        State next = m_state;
        next.due = QJsonObject();
        if (!commit(tmp, next, {}, {}, &e))
            return failed(QStringLiteral("發票狀態寫入失敗"));
        report->told << QStringLiteral("%1 (序號 %2) 發票未印出, 請補印: %3")
                            .arg(prefix, salNo, due.value("told").toString());
        return true;
    }
    bool isStored = true;
    if (stored && !stored(due, &isStored, &e)) {
        report->failed << QStringLiteral("%1 (序號 %2) 無法確認是否已存檔: %3")
                              .arg(atStart ? QStringLiteral("停機前結帳之銷售") : prefix, salNo, e);
        return false;
    }
    if (!isStored) {
        State next = m_state;
        next.due = QJsonObject();
        return commit(tmp, next, {}, {}, &e) || failed(QStringLiteral("發票狀態寫入失敗"));
    }
    if (dueOwes(DuePart::Invoice)) {
        if (!finishDueInvoice(tmp, params, roll, atStart, report, &e))
            return failed(QStringLiteral("發票補印失敗"));
        if (atStart) {
            m_finished = due.value("date").toString() + '|' + due.value("mchNo").toString() + salNo;
            m_finishedParts << QStringLiteral("發票");
        }
    }
    QStringList done;
    const QJsonObject tickets = duePart(DuePart::Ticket);
    int ticketsQueued = 0;
    for (int station : dueTickets()) {
        QList<PrintQueue::Line> lines;
        if (!m_services.ticket || !m_services.ticket(tickets, station, &lines, &e)) {
            // Told once, as the after-save tells a ticket it cannot compose: not owed any more.
            report->failed << QStringLiteral("%1 (序號 %2) 出單資料讀取失敗: %3").arg(prefix, salNo, e);
            e.clear();
            lines.clear();
        } else if (!lines.isEmpty()) {
            ++ticketsQueued;
        }
        if (!doneDue(tmp, DuePart::Ticket, PrintQueue::First, lines, {}, &e, station))
            return failed(QStringLiteral("出單資料寫入失敗"));
    }
    if (ticketsQueued > 0)
        done << QStringLiteral("出單 %1 張").arg(ticketsQueued);
    if (dueOwes(DuePart::Server)) {
        const QJsonObject server = duePart(DuePart::Server);
        const auto row = [&](QString* err) {
            return AfterSaveRules::queuePrintServer(tmp, due.value("date").toString(),
                                                    due.value("mchNo").toString() + salNo,
                                                    server.value("pubSalNo").toString(),
                                                    due.value("mchNo").toString(), err);
        };
        if (!doneDue(tmp, DuePart::Server, nullptr, {}, row, &e))
            return failed(QStringLiteral("出單資料寫入失敗"));
        done << QStringLiteral("出單機資料");
    }
    if (dueOwes(DuePart::Labels)) {
        const QJsonObject labels = duePart(DuePart::Labels);
        const auto row = [&](QString* err) { return LabelRows::add(tmp, labels, nullptr, err); };
        if (!doneDue(tmp, DuePart::Labels, nullptr, {}, row, &e))
            return failed(QStringLiteral("標簽資料寫入失敗"));
        done << QStringLiteral("標簽");
        if (m_services.labelsOwed)
            m_services.labelsOwed();
    }
    if (!done.isEmpty())
        report->told << QStringLiteral("%1 (序號 %2) 已補送列印: %3").arg(prefix, salNo, done.join(QStringLiteral(", ")));
    if (atStart) {
        if (ticketsQueued > 0 || done.contains(QStringLiteral("出單機資料")))
            m_finishedParts << QStringLiteral("出單");
        if (done.contains(QStringLiteral("標簽")))
            m_finishedParts << QStringLiteral("標簽");
        if (!m_finishedParts.isEmpty() && m_finished.isEmpty())
            m_finished = due.value("date").toString() + '|' + due.value("mchNo").toString() + salNo;
    }
    return true;
}
