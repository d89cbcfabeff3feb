/*
 * Roll limits come from integer arithmetic in blocks of 250, with no table lookup; only
 * findPeriod, findRange and storeRoll touch the database. storeRoll checks its whole input before
 * it opens the transaction, so a refused entry leaves LOC_WORD as it was. Numbers travel as
 * zero-filled text of eight digits and become integers only for the arithmetic.
 */
#include "office/InvoiceRolls.h"

#include "core/SqlExec.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace InvoiceRolls {

namespace {

// The pattern must cover the whole text: with a plain search "[A-Z]{2}" would also accept "xAB1".
bool matches(const QString& text, const char* pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(pattern))).match(text).hasMatch();
}

bool eightDigits(const QString& n) { return matches(n, "[0-9]{8}"); }

// Puts back the leading zeros that the integer step drops: 250 becomes "00000250".
QString eight(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

const QString kNoData = QStringLiteral("當月之發票基本資料未建立... \r\r請按 [Enter] 鍵繼續.");
const QString kUnusual = QStringLiteral("非正常發票之起始號碼... \r\r請按 [Enter] 鍵繼續.");

}  // namespace

std::optional<QString> wordOf(const QString& typed)
{
    if (matches(typed, "[A-Z]{2}"))
        return typed;
    if (!matches(typed, "[0-9]{4}"))
        return std::nullopt;
    // Each pair of digits is one letter's place in the alphabet: "0126" gives "AZ", while "2701"
    // is refused because 27 lies past Z.
    const int a = typed.left(2).toInt(), b = typed.mid(2).toInt();
    if (a < 1 || a > 26 || b < 1 || b > 26)
        return std::nullopt;
    return QString(QChar('A' + a - 1)) + QChar('A' + b - 1);
}

QString periodMonth(const QString& mm)
{
    bool ok = false;
    const int m = mm.toInt(&ok);
    if (!ok || m < 1 || m > 12)
        return mm;
    // Takes 1 off an even month and 0 off an odd one: for 8, (8 + 1) % 2 is 1 and the result is
    // "07"; for 7 it is 0 and the result is again "07".
    return QStringLiteral("%1").arg(m - (m + 1) % 2, 2, 10, QLatin1Char('0'));
}

RollOf rollOf(const QString& number)
{
    // For "12345678" the last three digits give 678 / 250 = 2, so the roll runs from "500" to
    // "749" with prefix "12345". The number must already be eight digits; nothing here checks it.
    const int n = number.right(3).toInt();
    static const char* const starts[] = {"000", "250", "500", "750"};
    static const char* const ends[] = {"249", "499", "749", "999"};
    const int i = qBound(0, n / 250, 3);
    return {number.left(5), QString::fromLatin1(starts[i]), QString::fromLatin1(ends[i])};
}

std::optional<QString> nextRoll(const QString& current)
{
    if (!matches(current, "[A-Z]{2}[0-9]{8}"))
        return std::nullopt;
    // For "AB12345678" the division gives 49382, and 49383 * 250 is "12345750". From the last
    // roll, 99999750 and up, the step would reach 100000000, which no longer fits eight digits.
    const qint64 n = current.mid(2).toLongLong();
    const qint64 next = (n / 250 + 1) * 250;  // the start of the following roll
    if (next > 99999999)
        return std::nullopt;
    return eight(next);
}

std::optional<QString> previousRoll(const QString& current)
{
    if (!matches(current, "[A-Z]{2}[0-9]{8}"))
        return std::nullopt;
    const qint64 n = current.mid(2).toLongLong();
    // Goes to the start of the roll before the one the number lies in, not 250 back from the
    // number: 12345678 gives 12345250. A number below 250 gives -250 and so nullopt.
    const qint64 prev = (n / 250 - 1) * 250;
    if (prev < 0)
        return std::nullopt;
    return eight(prev);
}

// A failed query and a period without a row both return nullopt; what the query leaves in *error
// is the caller's only means to tell them apart.
std::optional<Period> findPeriod(QSqlDatabase db, const QString& yy, const QString& mm, QString* error)
{
    QSqlQuery q(db);
    if (!execBound(q, QStringLiteral("SELECT INV_WORD, INV_NO_INI, INV_NO_END FROM LOC_WORD WHERE YY = ? AND MM = ?"),
                   {yy, mm}, error)
        || !q.next())
        return std::nullopt;
    return Period{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

std::optional<Period> findRange(QSqlDatabase db, const QString& yy, const QString& mm, QString* error)
{
    QSqlQuery q(db);
    if (!execBound(q,
                   QStringLiteral("SELECT EWORD, BG_NUM, ED_NUM FROM EINVOICE_WORD WHERE EYY = ? AND EMM = ? "
                                  "ORDER BY BG_NUM"),
                   {yy, mm}, error)
        || !q.next())
        return std::nullopt;
    return Period{q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed()};
}

bool unusualStart(const QString& number)
{
    const QString last = number.right(3);
    return last != QLatin1String("000") && last != QLatin1String("250") && last != QLatin1String("500")
           && last != QLatin1String("750");
}

QString storeRoll(QSqlDatabase db, const RollInput& in)
{
    if (!matches(in.word, "[A-Z]{2}"))
        return QStringLiteral("字軌須為兩個大寫英文字母... \r\r請按 [Enter] 鍵繼續.");
    if (!eightDigits(in.number))
        return QStringLiteral("發票號碼須為八位數字... \r\r請按 [Enter] 鍵繼續.");
    if (!matches(in.yy, "[0-9]{3}") || !matches(in.mm, "(0[1-9]|1[0-2])"))
        return QStringLiteral("年月資料錯誤... \r\r請按 [Enter] 鍵繼續.");
    QString end;
    if (in.electronic) {
        if (!eightDigits(in.rangeIni) || !eightDigits(in.rangeEnd) || in.rangeIni > in.rangeEnd)
            return kNoData;
        // Comparing as text gives the numeric order here because the checks above made all three
        // values exactly eight digits long. Both ends of the range are allowed.
        if (in.number < in.rangeIni || in.number > in.rangeEnd)
            return kUnusual;
        end = in.rangeEnd;
    } else {
        // A start inside a roll is accepted and only shortens it: 12345678 still ends at 12345749.
        // unusualStart is a separate question for the caller.
        const RollOf r = rollOf(in.number);
        end = r.prefix + r.end;
    }
    if (!db.transaction())
        return db.lastError().text();
    QString error;
    auto run = [&](const QString& sql, const QVariantList& binds) {
        QSqlQuery q(db);
        return execBound(q, sql, binds, &error);
    };
    const QVariant ini = in.electronic ? QVariant(in.rangeIni) : QVariant();
    const QVariant last = in.electronic ? QVariant(in.rangeEnd) : QVariant();
    // Retiring comes first, since the other way round it would turn the new "NN" row into "UU" as
    // well. The binds must follow the column order, with the two range values last. A two-part
    // roll leaves INV_NO_INI and INV_NO_END out, so an existing row keeps what it has there.
    const bool ok =
        run(QStringLiteral("UPDATE LOC_WORD SET USE_KEY = 'UU' WHERE USE_KEY IN ('OV', 'NN')"), {})
        && run(QStringLiteral("UPDATE OR INSERT INTO LOC_WORD (YY, MM, INV_WORD, USE_KEY, INV_USE, INV_NOE%1) "
                              "VALUES (?, ?, ?, 'NN', ?, ?%2) MATCHING (YY, MM)")
                   .arg(in.electronic ? QStringLiteral(", INV_NO_INI, INV_NO_END") : QString(),
                        in.electronic ? QStringLiteral(", ?, ?") : QString()),
               in.electronic ? QVariantList{in.yy, in.mm, in.word, in.word + in.number, in.word + end, ini, last}
                             : QVariantList{in.yy, in.mm, in.word, in.word + in.number, in.word + end});
    if (!ok || !db.commit()) {
        // An empty error means the statements went through and the commit failed; its text is
        // fetched before the rollback can replace it.
        const QString why = error.isEmpty() ? db.lastError().text() : error;
        db.rollback();
        return QStringLiteral("發票資料存檔失敗: ") + why;
    }
    return {};
}

}  // namespace InvoiceRolls
