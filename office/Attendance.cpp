/*
 * Reads and writes clock-in and clock-out rows, checks typed dates and lays out the daily list as
 * text lines. All SQL goes through run, which binds the values in the order of the question marks.
 * AppPUB adds a row without looking for an existing one, and UpdatePUB changes nothing when there
 * is none, so a caller picks between them with dayRow first.
 */
#include "office/Attendance.h"

#include "core/SqlExec.h"
#include "core/dm_POS.h"
#include "sale/LineCodes.h"

#include <QDate>
#include <QSqlQuery>
#include <QVariant>

namespace Attendance {

namespace {
QSqlQuery run(const QString& sql, const QVariantList& binds)
{
    return execBoundOrThrow(DM->Database1(), sql, binds);
}
// A NULL column comes out as an empty string, and padding blanks are dropped.
QString text(const QSqlQuery& q, int i) { return q.value(i).toString().trimmed(); }
}  // namespace

std::optional<Employee> findByCard(const QString& cardDigits)
{
    QSqlQuery q = run(QStringLiteral("SELECT LAB_NO, CNAME FROM LOC_PERS WHERE CARD_ID = ? ORDER BY LAB_NO"),
                      {cardDigits});
    if (!q.next())
        return std::nullopt;
    return Employee{text(q, 0), text(q, 1)};
}

std::optional<DayRow> dayRow(const QString& labNo, const QString& date)
{
    QSqlQuery q = run(QStringLiteral("SELECT LAB_NO, LAB_NAME, INI_DATE, TIME_IN, TIME_OUT, CARD_ID FROM LOC_DAY "
                                     "WHERE LAB_NO = ? AND INI_DATE = ?"),
                      {labNo, date});
    if (!q.next())
        return std::nullopt;
    return DayRow{text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5)};
}

QList<DayRow> dayRows(const QString& date)
{
    // NULLIF turns a blank LAB_NAME into NULL, so COALESCE falls through to CNAME. The LEFT JOIN
    // keeps attendance rows whose employee is not in LOC_PERS.
    QSqlQuery q = run(QStringLiteral("SELECT D.LAB_NO, COALESCE(NULLIF(TRIM(D.LAB_NAME), ''), P.CNAME), D.INI_DATE, "
                                     "D.TIME_IN, D.TIME_OUT, D.CARD_ID FROM LOC_DAY D "
                                     "LEFT JOIN LOC_PERS P ON P.LAB_NO = D.LAB_NO WHERE D.INI_DATE = ? "
                                     "ORDER BY D.LAB_NO"),
                      {date});
    QList<DayRow> r;
    while (q.next())
        r.append({text(q, 0), text(q, 1), text(q, 2), text(q, 3), text(q, 4), text(q, 5)});
    return r;
}

void AppPUB(int kind, const QString& labNo, const QString& time, const QString& date, const QString& cardId)
{
    // Only the time chosen by kind is filled: kind 1 with "08:30" sets TIME_IN and leaves TIME_OUT
    // empty. LAB_NAME is not written, which is why dayRows looks the name up.
    run(QStringLiteral("INSERT INTO LOC_DAY (LAB_NO, INI_DATE, TIME_IN, TIME_OUT, CARD_ID) VALUES (?, ?, ?, ?, ?)"),
        {labNo, date, kind == 1 ? time : QString(), kind == 2 ? time : QString(), cardId});
}

void UpdatePUB(int kind, const QString& labNo, const QString& time, const QString& date)
{
    // Any kind other than 1 writes TIME_OUT, and a time already stored there is replaced.
    run(kind == 1 ? QStringLiteral("UPDATE LOC_DAY SET TIME_IN = ? WHERE LAB_NO = ? AND INI_DATE = ?")
                  : QStringLiteral("UPDATE LOC_DAY SET TIME_OUT = ? WHERE LAB_NO = ? AND INI_DATE = ?"),
        {time, labNo, date});
}

QString digitsOf(const QString& text) { return LineCodes::digitsOf(text); }

std::optional<QString> padDate(const QString& digits)
{
    if (digits.size() != 7 || digitsOf(digits) != digits)
        return std::nullopt;
    // The ROC year plus 1911 is the Gregorian year, which settles leap days: 1130229 is 2024-02-29
    // and gives "113/02/29", while 1120229 falls in 2023 and gives nothing.
    const int y = digits.left(3).toInt(), m = digits.mid(3, 2).toInt(), d = digits.mid(5, 2).toInt();
    if (!QDate::isValid(y + 1911, m, d))
        return std::nullopt;
    // Cut from the text, not built from the numbers, so leading zeros survive: 0990105 becomes
    // "099/01/05".
    return digits.left(3) + QLatin1Char('/') + digits.mid(3, 2) + QLatin1Char('/') + digits.mid(5, 2);
}

QStringList reportLines(const QList<DayRow>& rows, const QString& date, const QString& mchNo, const QDateTime& now)
{
    const QString rule = QStringLiteral("===============================================");
    QStringList l = {
        QStringLiteral("        (日出勤明細表)"),
        QStringLiteral(" ") + now.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QStringLiteral("(印)"),
        QStringLiteral("-----------------------------------------------"),
        QStringLiteral("  日  期: ") + date,
        QStringLiteral("  機  號: ") + mchNo,
        QStringLiteral("  出勤數: ") + QString::number(rows.size()) + QStringLiteral(" 人"),
        QString(),
        rule,
        QStringLiteral(" 代 號    姓   名   上班時間   下班時間   備註 "),
        QStringLiteral("======  ==========  ===================  ======"),
    };
    // An empty day ends here, without the closing rule and the signature line.
    if (rows.isEmpty()) {
        l << QStringLiteral("         無資料..");
        return l;
    }
    for (const DayRow& r : rows) {
        l << r.labNo + QStringLiteral("  ") + r.labName + QStringLiteral("  ") + r.timeIn + QStringLiteral(" ~ ") +
                 r.timeOut + QStringLiteral("______");
        // A blank line follows each employee, so every row takes two lines on paper.
        l << QStringLiteral("     ");
    }
    l << rule << QStringLiteral("製表人:") << QString();
    return l;
}

}  // namespace Attendance
