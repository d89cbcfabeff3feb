/*
 * Turns a card's amounts and write stamp into scrambled text and back, and works out the amounts
 * of the next write. plainForm gives an amount seven characters, Amt_Chg_Pass moves each along the
 * key table by a shift drawn from stamp, position and place, and Amt_Rtn_Pass moves it back.
 * Amounts must therefore be read with the stamp they were written with, so one stamp has to serve
 * both amountsRecord and Date_Chg_Pass in a write.
 */
#include "checkout/CardRecords.h"

namespace CardRecords {

namespace {

constexpr int kTableSize = sizeof(Key::Table) - 1;
// The size matters to the shift: an odd weight times a digit change of 1 to 9 is never a multiple
// of 64, so one changed digit cannot leave the shift the same.
static_assert(kTableSize == 64);
// A character's place here is the number that gets shifted: the digits stand for themselves and
// the minus is 10.
const QString kPlain = QStringLiteral("0123456789-");

int stampDigit(const QString& stamp, int i)
{
    // Where the stamp is too short or holds no digit, 0 is used, so a shift can still be computed.
    const QChar c = i < stamp.size() ? stamp.at(i) : QChar();
    return c.isDigit() ? c.digitValue() : 0;
}

// The shift of character i: every digit of the stamp weighs in (with an odd weight, so that
// any one digit changed moves every character), so every write (a new stamp) changes the
// whole record.
int shiftOf(const QString& stamp, int position, int i)
{
    // With a stamp of zeros, position 3 and i = 1 give 51 + 29 = 80, which is a shift of 16.
    int k = position * 17 + i * 29;
    for (int j = 0; j < 14; ++j)
        k += stampDigit(stamp, j) * Key::Weight[(i + j + position) % 16];
    return k % kTableSize;
}

int tableIndex(QChar c)
{
    // Undoing the scramble relies on the table holding each character once, since the first match
    // is taken.
    for (int i = 0; i < kTableSize; ++i)
        if (QLatin1Char(Key::Table[i]) == c)
            return i;
    return -1;
}

// Seven characters of digits, at most one leading minus.
bool isPlain(const QString& text)
{
    if (text.size() != 7)
        return false;
    for (int i = 0; i < 7; ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit() && !(c == QLatin1Char('-') && i == 0))
            return false;
    }
    return true;
}

qint64 plainValue(const QString& plain)
{
    bool ok = false;
    const qint64 v = plain.toLongLong(&ok);
    // A single '?' from Amt_Rtn_Pass makes the whole amount 0, not just that digit.
    return ok ? v : 0;
}

}  // namespace

bool sound(const Amounts& a)
{
    return a.A + a.D == a.B + a.C;
}

bool plainForm(qint64 value, QString* out)
{
    // The minus uses one of the seven places, which leaves six digits below zero: 42 becomes
    // 0000042 and -42 becomes -000042.
    if (value > 9999999 || value < -999999)
        return false;
    *out = value >= 0 ? QStringLiteral("%1").arg(value, 7, 10, QLatin1Char('0'))
                      : QStringLiteral("-%1").arg(-value, 6, 10, QLatin1Char('0'));
    return true;
}

QString stampOf(const QDateTime& t)
{
    return t.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString Amt_Chg_Pass(const QString& plain, int position, const QString& stamp)
{
    if (!isPlain(plain))
        return QString();
    QString out;
    for (int i = 0; i < 7; ++i) {
        const int p = static_cast<int>(kPlain.indexOf(plain.at(i)));
        out += QLatin1Char(Key::Table[(p + shiftOf(stamp, position, i)) % kTableSize]);
    }
    return out;
}

QString Amt_Rtn_Pass(const QString& scrambled, int position, const QString& stamp)
{
    QString out;
    for (int i = 0; i < 7; ++i) {
        // Missing characters are treated like unknown ones, so the result has seven characters
        // even for short input; Date_Rtn_Pass relies on that when it reads places 0 and 6.
        const int t = i < scrambled.size() ? tableIndex(scrambled.at(i)) : -1;
        // Adding the table size keeps the index from going negative: 7 shifted by 60 is stored as
        // 3, and 3 - 60 + 64 gives 7 again.
        const int p = t < 0 ? -1 : (t - shiftOf(stamp, position, i) + kTableSize) % kTableSize;
        out += p >= 0 && p < kPlain.size() ? kPlain.at(p) : QLatin1Char('?');
    }
    return out;
}

QString Date_Chg_Pass(const QString& stamp)
{
    // The last ten digits, month to second, are split into two fives, and a digit on either side
    // makes each the seven characters Amt_Chg_Pass needs. The year enters the guard only through
    // the shift.
    const QString tail = stamp.right(10);
    QString guard;
    for (int h = 0; h < 2; ++h) {
        const QString wrapped =
            QLatin1Char(Key::GuardWrap[h][0]) + tail.mid(5 * h, 5) + QLatin1Char(Key::GuardWrap[h][1]);
        guard += Amt_Chg_Pass(wrapped, Key::GuardPos[h], stamp);
    }
    return stamp + guard;
}

QString Date_Rtn_Pass(const QString& record3)
{
    const QString error = QStringLiteral("ERROR");
    if (record3.size() != 28)
        return error;
    const QString stamp = record3.left(14);
    for (const QChar c : stamp)
        if (!c.isDigit())
            return error;
    const QString tail = stamp.right(10);
    for (int h = 0; h < 2; ++h) {
        const QString wrapped = Amt_Rtn_Pass(record3.mid(14 + 7 * h, 7), Key::GuardPos[h], stamp);
        if (wrapped.at(0) != QLatin1Char(Key::GuardWrap[h][0]) || wrapped.at(6) != QLatin1Char(Key::GuardWrap[h][1]) ||
            wrapped.mid(1, 5) != tail.mid(5 * h, 5))
            return error;
    }
    return QStringLiteral("OK");
}

QString amountsRecord(const Amounts& a, const QString& stamp)
{
    const qint64 values[4] = {a.A, a.B, a.C, a.D};
    QString record;
    for (int i = 0; i < 4; ++i) {
        QString plain;
        if (!plainForm(values[i], &plain))
            return QString();
        record += Amt_Chg_Pass(plain, Key::AmountPos[i], stamp);
    }
    return record;
}

Amounts readAmounts(const QString& record2, const QString& stamp)
{
    qint64 v[4];
    // A record cut short yields '?' for the absent characters, so the amounts concerned read as 0
    // without an error.
    for (int i = 0; i < 4; ++i)
        v[i] = plainValue(Amt_Rtn_Pass(record2.mid(7 * i, 7), Key::AmountPos[i], stamp));
    return {v[0], v[1], v[2], v[3]};
}

WritePlan planWrite(const Amounts& card, const QString& amountText, bool topUp)
{
    WritePlan plan;
    bool ok = false;
    plan.amount = amountText.trimmed().toLongLong(&ok);
    if (!ok || plan.amount == 0) {
        plan.amount = 0;
        plan.outcome = WriteOutcome::NoAmount;
        return plan;
    }
    // Take A 300, B 100, C 500, D 300. A top-up of 200 gives 500, 300, 200, 0; a deduction of 50
    // gives 250, 100, 500, 350. The top-up satisfies A + D = B + C whatever the card held, while a
    // deduction only keeps it if it held before.
    if (topUp)
        plan.next = {card.A + plan.amount, card.A, plan.amount, 0};
    else
        plan.next = {card.A - plan.amount, card.B, card.C, card.D + plan.amount};
    // Tested before the range, because plainForm accepts small negative values and would let a
    // balance below 0 through.
    if (plan.next.A < 0) {
        plan.outcome = WriteOutcome::Insufficient;
        return plan;
    }
    QString unused;
    // All four must fit before Write is given, so amountsRecord does not come back empty for a
    // plan with that outcome.
    for (qint64 v : {plan.next.A, plan.next.B, plan.next.C, plan.next.D}) {
        if (!plainForm(v, &unused)) {
            plan.outcome = WriteOutcome::OutOfRange;
            return plan;
        }
    }
    plan.outcome = WriteOutcome::Write;
    return plan;
}

QString refusalText(WriteOutcome outcome)
{
    switch (outcome) {
    case WriteOutcome::NoAmount: return QStringLiteral("無取用存值資料..!");
    case WriteOutcome::Insufficient: return QStringLiteral("存值不足..!");
    case WriteOutcome::OutOfRange: return QStringLiteral("存值金額超出卡片範圍..!");
    // Write is no refusal and ends in the empty text below.
    case WriteOutcome::Write: break;
    }
    return QString();
}

}  // namespace CardRecords
