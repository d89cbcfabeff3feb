// The start's part of the line-by-line paper: the state read back, an unconfirmed roll write
// settled, a stored sale's invoice completed, and only a paper whose sale was never stored ended
// as interrupted.
#include "output/InvoicePaper.h"

#include "core/Globals.h"
#include "core/SqlExec.h"
#include "output/InvoicePrint.h"
#include "output/InvoicePrint3.h"

#include <QSqlError>
#include <QSqlQuery>

InvoicePaper::StartReport InvoicePaper::load(QSqlDatabase tmp)
{
    StartReport r;
    m_state = State();
    m_damaged = false;
    m_hadRow = false;
    m_finished.clear();
    m_finishedParts.clear();
    QSqlQuery q(tmp);
    QString e;
    if (!execBound(q, QStringLiteral("CREATE TABLE IF NOT EXISTS Inv_Paper (id INTEGER PRIMARY KEY, state BLOB NOT NULL)"),
                   {}, &e) ||
        !execBound(q, QStringLiteral("SELECT state FROM Inv_Paper WHERE id = 1"), {}, &e)) {
        m_damaged = true;
        r.failed << QStringLiteral("發票狀態讀取失敗: %1").arg(e);
    } else if (q.next()) {
        m_hadRow = true;
        State s;
        if (Paper_State_Read(q.value(0).toByteArray(), &s))
            m_state = s;
        else {
            m_damaged = true;
            r.failed << QStringLiteral("發票狀態資料無法讀取 (損毀)");
        }
    }
    q.finish();
    publish();
    return r;
}

bool InvoicePaper::adopt(QSqlDatabase tmp, const State& s, QString* error)
{
    m_hadRow = true;
    return commit(tmp, s, {}, {}, error);
}

bool InvoicePaper::commitTo(QSqlDatabase tmp, const char* queue, const State& next,
                            const QList<PrintQueue::Line>& lines, QString* error)
{
    if (queue == PrintQueue::First)
        return commit(tmp, next, lines, {}, error);
    return commit(
        tmp, next, {},
        [&](QString* e) { return PrintQueue::appendInTransaction(tmp, QString::fromLatin1(queue), lines, e); }, error);
}

bool InvoicePaper::voidedPaperOf(QSqlDatabase tmp, const QString& number, const InvParams& params, QString* error)
{
    InvSale s;
    s.invSwitch = QStringLiteral("Y");
    s.nextInvNo = number;
    RollState own;
    InvoiceComposer c(s, params, own);
    c.head();
    Inv_End_Mode = 2;
    c.end();
    Inv_End_Mode = 0;
    return commit(tmp, m_state, c.take(), {}, error);
}

void InvoicePaper::finishAtStart(QSqlDatabase tmp, const InvParams& params, const PaperRoll& roll,
                                 const StoredCheck& stored, bool serverRoll, StartReport* report)
{
    QString e;
    const auto failed = [&](const QString& what) {
        report->failed << QStringLiteral("%1: %2").arg(what, e);
        e.clear();
    };
    if (m_damaged) {
        // What the paper held is not known: whatever it may hold ends voided, and the paper
        // starts afresh.
        InvSale s;
        s.invSwitch = QStringLiteral("Y");
        RollState own;
        InvoiceComposer c(s, params, own);
        Inv_End_Mode = 2;
        c.end();
        Inv_End_Mode = 0;
        if (commit(tmp, State(), c.take(), {}, &e)) {
            m_damaged = false;
            report->told << QStringLiteral("印表機上可能未結束的逐筆發票已作廢結束, 請核對發票號碼.");
        } else {
            failed(QStringLiteral("發票狀態寫入失敗"));
            return;
        }
    }

    // 1. A roll write under way at the stop.
    QString ownVoid;
    if (!m_state.intent.isEmpty()) {
        State next = m_state;
        const QString x = m_state.intentNo;
        const QString now = roll.next ? roll.next() : QString();
        if (m_state.intent == QLatin1String("back")) {
            // Given back when the roll hands that number out again. Other registers of a server
            // move the roll too: a doubt counts as given back (a gap is told, a number on two
            // papers could not be).
            const bool back = serverRoll || now == x;
            if (serverRoll) {
                report->told << QStringLiteral("發票號碼 %1 停機時退回中, 可能已退回, 請核對發票.").arg(x);
                report->logged << report->told.constLast();
            }
            if (back && x == next.headNo)
                next.givenBack = true;
            if (back && x == next.aheadNo) {
                next.aheadNo.clear();
                next.roll.nextTaken = false;
            }
        } else if (serverRoll) {
            // The roll is shared: that it moved does not say this register took the number.
            report->told << QStringLiteral("發票號碼 %1 停機時取號中, 可能已取用, 請核對發票.").arg(x);
            report->logged << report->told.constLast();
        } else if (!x.isEmpty() && now != x) {
            ownVoid = x;
        }
        next.intent.clear();
        next.intentNo.clear();
        if (!commit(tmp, next, {}, {}, &e))
            return failed(QStringLiteral("發票狀態寫入失敗"));
    }

    // 2. A sale recorded as about to be stored: what it still owes, when it was stored.
    if (!finishDue(tmp, params, roll, stored, true, report))
        return;

    // 3. A paper with a sale's items on it, or a head no sign-off left: its sale was not stored.
    if (m_state.roll.headOpen && (itemsOn() || !m_state.kept)) {
        const QString no = m_state.roll.coName.isEmpty() ? m_state.headNo : m_state.roll.coName;
        InvSale s;
        if (!voidPaper(tmp, 0, s, params, roll, false, &e))
            return failed(QStringLiteral("未結束之逐筆發票作廢失敗"));
        report->logged << QStringLiteral("停機前未結帳之逐筆發票已作廢結束: %1").arg(no);
    }

    // 4. A number taken at the stop and on no paper: a voided paper of its own.
    if (!ownVoid.isEmpty()) {
        if (!voidedPaperOf(tmp, ownVoid, params, &e))
            return failed(QStringLiteral("發票號碼 %1 作廢失敗").arg(ownVoid));
        report->told << QStringLiteral("發票號碼 %1 停機時已取用, 已以作廢發票印出.").arg(ownVoid);
    }
}
