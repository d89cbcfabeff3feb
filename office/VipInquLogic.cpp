/*
 * Decodes typed or scanned member codes, moves the chooser's row by typed digits and finds the
 * next free member number. padCode may decode twice: a "99" code is first expanded into letters,
 * and the result then goes through inquiryCode or the eleven-character rule. The chooser functions
 * hold no state; the caller keeps the key text and passes it in again at the next keystroke.
 * nextMemberNo works on the database and throws when the numbers run out.
 */
#include "office/VipInquLogic.h"

#include "core/SqlExec.h"

#include <QVariant>

#include <stdexcept>

namespace VipInqu {

namespace {

bool allDigits(const QString& t)
{
    if (t.isEmpty())
        return false;
    // Compared with the ASCII digits, since QChar::isDigit would also accept full-width ones.
    for (QChar c : t)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// The letter a two-digit number names (01 A .. 26 Z); nothing for 00, above 26 or non-digits.
std::optional<QChar> letter(const QString& two)
{
    if (two.size() != 2 || !allDigits(two))
        return std::nullopt;
    const int n = two.toInt();
    if (n < 1 || n > 26)
        return std::nullopt;
    return QChar('A' + n - 1);
}

PadResult refuse(const QString& code)
{
    PadResult r;
    r.refused = true;
    r.message = code.trimmed() + QStringLiteral("字母代號有誤... ") + QStringLiteral("\r\r請按 [Enter] 鍵繼續.");
    return r;
}

}  // namespace

QString inquiryCode(const QString& code)
{
    // "Z123" gives "00000123", and a lone "Z" gives eight zeros.
    if (code.startsWith('Z')) {
        const QString rest = code.mid(1);
        return rest.size() >= 8 ? rest : rest.rightJustified(8, QChar('0'));
    }
    if (code.startsWith(QLatin1String("2888")))
        return code.mid(2, 16);
    return code;
}

PadResult padCode(const QString& input)
{
    QString code = input;
    // "992010255" has the count 2, the numbers 01 and 02 and the rest "55", so it becomes "AB55".
    // A code too short for its count is refused, because letter() needs exactly two digits.
    if (code.startsWith(QLatin1String("99")) && code.size() > 4) {
        const QString count = code.mid(2, 1);
        if (!allDigits(count))
            return refuse(input);
        const int n = count.toInt();
        QString letters;
        for (int i = 0; i < n; ++i) {
            const std::optional<QChar> l = letter(code.mid(3 + 2 * i, 2));
            if (!l)
                return refuse(input);
            letters += *l;
        }
        code = letters + code.mid(3 + 2 * n).trimmed();
    }
    PadResult r;
    if (code.isEmpty() || code.startsWith('Z') || code.startsWith(QLatin1String("2888"))) {
        r.code = inquiryCode(code);
        return r;
    }
    // "01123456789" becomes "A123456789".
    if (code.size() == 11) {
        // The printed form of a national identity number: the letter's number, then nine digits.
        const std::optional<QChar> l = letter(code.left(2));
        if (!l)
            return refuse(input);
        r.code = *l + code.mid(2);
        return r;
    }
    r.code = code;
    return r;
}

int chooserDigit(QString& key, QChar digit, int rowCount, int current)
{
    key += digit;
    const int n = key.toInt();
    // The number is read before the key is emptied, so "1" then "2" selects row 12 and a third
    // digit starts a new number, even if row 12 does not exist.
    if (key.size() >= 2)
        key.clear();
    return n >= 1 && n <= rowCount ? n - 1 : current;
}

int chooserBack(QString& key, int rowCount, int current)
{
    key.chop(1);
    if (key.isEmpty())
        return rowCount > 0 ? 0 : current;
    const int n = key.toInt();
    return n >= 1 && n <= rowCount ? n - 1 : current;
}

QString dropApostrophes(const QString& text)
{
    QString t = text;
    return t.remove('\'');
}

QString nextMemberNo(QSqlDatabase db, const QString& storeNo)
{
    const QString key = QStringLiteral("POS") + storeNo;
    QSqlQuery q = execBoundOrThrow(db, QStringLiteral("SELECT DATA FROM LOC_NO WHERE KEYID = ?"), {key});
    // A missing row or a text that is no number counts as 0, so numbering starts at 00001.
    int counter = q.next() ? q.value(0).toString().trimmed().toInt() : 0;
    const auto store = [&] {
        execBoundOrThrow(db, QStringLiteral("UPDATE OR INSERT INTO LOC_NO (KEYID, DATA) VALUES (?, ?) MATCHING (KEYID)"),
                         {key, QString::number(counter)});
    };
    // The counter has five digits: the walk past taken numbers ends there.
    while (counter < 99999) {
        // The stored value is the last number tried, hence the step before the test. With 41
        // stored and 00042 taken, 42 is stored, then 43, and the number ending in 00043 is
        // returned.
        ++counter;
        const QString candidate = storeNo + QStringLiteral("%1").arg(counter, 5, 10, QChar('0'));
        QSqlQuery taken = execBoundOrThrow(db, QStringLiteral("SELECT 1 FROM MEMBER WHERE MEMBER_ID = ?"), {candidate});
        if (!taken.next()) {
            store();
            return candidate;
        }
        store();
    }
    throw std::runtime_error("會員編號已用完");
}

}  // namespace VipInqu
