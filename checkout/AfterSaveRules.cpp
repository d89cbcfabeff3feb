/*
 * Decides what follows a stored sale: which invoice routine prints it, where its kitchen tickets
 * go, whether the print copy matches it, and what the cashier reads or hears. invoicePrint and
 * printsLineByLine both go through invoiceRoutine, so the early answer and the one at the settle
 * follow the same table and differ only in the amount test. The functions keep no state between
 * calls; those that need a database work on the connection handed in and open no transaction
 * themselves.
 */
#include "checkout/AfterSaveRules.h"

#include "core/PlainIni.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace AfterSaveRules {

namespace {

// Text that is no whole number, such as a blank or 12.5, counts as 0, so the speech functions stay
// silent for it.
qint64 amountOr0(const QString& t)
{
    bool ok = false;
    const qint64 v = t.trimmed().toLongLong(&ok);
    return ok ? v : 0;
}

bool run(QSqlQuery& q, const QString& sql, const QVariantList& binds, QString* error)
{
    q.prepare(sql);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (q.exec())
        return true;
    // A null error is allowed here; the caller then learns only that the statement failed.
    if (error)
        *error = q.lastError().text();
    return false;
}

// The routine of a sale of this switch, mode and kind, whatever is due.
InvoicePrint invoiceRoutine(const QString& edit3, int instSale, const QString& invKind, int a10)
{
    if (edit3 != QLatin1String("Y") || instSale != 0)
        return InvoicePrint::None;
    if (invKind == QLatin1String("8"))
        return InvoicePrint::Inv_Prin3;
    if (invKind != QLatin1String("7"))
        return InvoicePrint::None;
    // Only kind 7 looks at a10. Kind 7 with a10 = 2 gets the same routine as kind 8, and an a10
    // outside 0 to 3 prints nothing.
    switch (a10) {
    case 0:
    case 1:
        return InvoicePrint::Inv_Prin;
    case 2:
        return InvoicePrint::Inv_Prin3;
    case 3:
        return InvoicePrint::Inv_PrinLQ;
    default:
        return InvoicePrint::None;
    }
}

}  // namespace

InvoicePrint invoicePrint(const QString& edit3, int instSale, qint64 amountDue, const QString& po4,
                          const QString& invKind, int a10)
{
    // The comparison with "Y" is exact, so a lower-case y or a trailing blank does not let an
    // amount of 0 through.
    if (!(amountDue > 0 || po4 == QLatin1String("Y")))
        return InvoicePrint::None;
    return invoiceRoutine(edit3, instSale, invKind, a10);
}

bool printsLineByLine(int prnMode, const QString& edit3, int instSale, const QString& invKind, int a10)
{
    // This goes past the amount test of invoicePrint, so a true answer can still end as None at
    // the settle, for example with 0 due and po4 not "Y".
    return prnMode == 1 && invoiceRoutine(edit3, instSale, invKind, a10) == InvoicePrint::Inv_Prin;
}

bool lineInvoiceLeftOpen(int prnMode, int headDone, InvoicePrint how)
{
    // Example: the head was printed while the sale was being entered, then nothing came due; how
    // is None, so the answer is true.
    return prnMode == 1 && headDone == 1 && how != InvoicePrint::Inv_Prin;
}

bool stationModes(QSqlDatabase db, QStringList* modes, QString* error)
{
    // One statement: each of its own would start a transaction of its own.
    static const QStringList codes{QStringLiteral("Us0"), QStringLiteral("Us1"), QStringLiteral("Us2")};
    // The modes are gathered in a local list, so a failed query leaves *modes as it was.
    QStringList out(codes.size(), QStringLiteral("0"));
    // If a code has several rows, the first one read wins; the query has no ORDER BY, so which one
    // that is depends on the database.
    QList<bool> seen(codes.size(), false);
    QSqlQuery q(db);
    if (!run(q, QStringLiteral("SELECT ID_NO, SDATA FROM LOC_PUBL WHERE ID_NO IN (?, ?, ?)"),
             {codes[0], codes[1], codes[2]}, error))
        return false;
    while (q.next()) {
        const QString id = q.value(0).toString().trimmed();
        for (qsizetype i = 0; i < codes.size(); ++i)
            if (!seen[i] && codes[i] == id) {
                seen[i] = true;
                out[i] = q.value(1).toString().trimmed();
            }
    }
    *modes = out;
    return true;
}

TicketPlan ticketPlan(const QString& us0, const QString& us1, const QString& us2, const QString& a14)
{
    TicketPlan p;
    const QString modes[] = {us0, us1, us2};
    // Modes "2", "0", "3" give printNow {0} and queueServer true. A station whose mode is none of
    // "1", "2" or "3" adds nothing.
    for (int i = 0; i < 3; ++i) {
        if (modes[i] == QLatin1String("2"))
            p.printNow << i;
        if (modes[i] == QLatin1String("1") || modes[i] == QLatin1String("3"))
            p.queueServer = true;
    }
    if (a14 == QLatin1String("Y"))
        p.queueServer = true;
    return p;
}

bool queuePrintServer(QSqlDatabase tmp, const QString& date, const QString& salNo, const QString& pubSalNo,
                      const QString& mchNo, QString* error)
{
    QSqlQuery q(tmp);
    // A second call for the same sale finds the first job and succeeds without adding another.
    // Only date and number are compared, so a different pubSalNo or mchNo does not make a new job.
    if (!run(q, QStringLiteral("SELECT COUNT(*) FROM Bar_Prin WHERE Sal_date = ? AND Sal_No = ?"), {date, salNo},
             error))
        return false;
    if (q.next() && q.value(0).toInt() > 0)
        return true;
    return run(q,
               QStringLiteral("INSERT INTO Bar_Prin (Sal_date, Sal_No, Pub_Sal_No, Mch_NO, Class_No, Man_Code, "
                              "PRN_Type, sTime, eTime, PRN_Code) VALUES (?, ?, ?, ?, '', '', '', '', '', '')"),
               {date, salNo, pubSalNo, mchNo}, error);
}

bool printCopyHoldsSale(QSqlDatabase tmp, QString* error)
{
    QSqlQuery q(tmp);
    // The third count is the number of joined pairs. IFNULL makes a null date or number equal to
    // an empty one; a plain comparison of two nulls is not true in SQL and would drop the line
    // from the count.
    if (!run(q,
             QStringLiteral("SELECT (SELECT COUNT(*) FROM Pos_Data), (SELECT COUNT(*) FROM Pos_Data1), "
                            "(SELECT COUNT(*) FROM Pos_Data1 c JOIN Pos_Data o ON o.Ord_No = c.Ord_No "
                            "AND IFNULL(o.Sal_date, '') = IFNULL(c.Sal_date, '') "
                            "AND IFNULL(o.Sal_No, '') = IFNULL(c.Sal_No, ''))"),
             {}, error))
        return false;
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("no answer");
        return false;
    }
    // Three open lines and three copied ones, one of them with another Sal_No, count 3, 3, 2 and
    // are refused. Two empty tables count 0, 0, 0 and pass. Ord_No must be unique within the sale:
    // two identical lines on each side would join to 4 pairs.
    const int open = q.value(0).toInt(), copy = q.value(1).toInt(), same = q.value(2).toInt();
    if (open == copy && copy == same)
        return true;
    if (error)
        *error = QStringLiteral("the print copy holds another sale (%1 of its %2 lines match the %3 stored)")
                     .arg(same)
                     .arg(copy)
                     .arg(open);
    return false;
}

bool deleteHeldOrder(QSqlDatabase tmp, const QString& date, const QString& order, QString* error)
{
    QSqlQuery q(tmp);
    // The lines are deleted only if the first statement ran, and finding no row counts as success.
    // A caller that needs both deletes or neither has to hold a transaction around the call.
    return run(q, QStringLiteral("DELETE FROM Ord_Main WHERE Sal_date = ? AND sOrder = ?"), {date, order}, error)
        && run(q, QStringLiteral("DELETE FROM Ord_Mast WHERE Sal_date = ? AND sOrder = ?"), {date, order}, error);
}

InstAnswer institutionAnswer(const QString& varrowPath)
{
    if (!QFileInfo::exists(varrowPath))
        return InstAnswer::Missing;
    const PlainIni ini(varrowPath);
    // Both entries must match in full apart from case; the two dots belong to the text, so a note
    // of SUCCESS alone is Refused.
    const bool ok = ini.value("Result", "CON").compare(QLatin1String("OK"), Qt::CaseInsensitive) == 0
                 && ini.value("Result", "note").compare(QLatin1String("SUCCESS.."), Qt::CaseInsensitive) == 0;
    return ok ? InstAnswer::Ok : InstAnswer::Refused;
}

QString cashSpeech(const QString& cash)
{
    // The number only decides whether to speak; the spoken text carries the string as it was
    // passed in, so "500" gives 收現金500元.
    return amountOr0(cash) > 0 ? QStringLiteral("收現金") + cash + QStringLiteral("元") : QString();
}

QString changeSpeech(const QString& change)
{
    return amountOr0(change) > 0 ? QStringLiteral("找您") + change + QStringLiteral("元") : QString();
}

QString reprintHow()
{
    return QStringLiteral("發票請由日報表(F6)的 補印(F1) 補印; 標簽及帳單請由改單查詢的 補印 補印; 出單請手寫.");
}

QString invoiceNumbersText(const QStringList& numbers)
{
    return numbers.isEmpty() ? QStringLiteral("無") : numbers.join(QStringLiteral("、"));
}

QString linePaperEndedText(const QString& number)
{
    // The empty number has its own wording, so no gap is left where the number would stand.
    return number.isEmpty() ? QStringLiteral("逐筆發票已印出部分, 已以作廢結束.")
                            : QStringLiteral("逐筆發票 %1 已印出部分, 已以作廢結束.").arg(number);
}

}  // namespace AfterSaveRules
