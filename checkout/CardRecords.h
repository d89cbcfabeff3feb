#pragma once
// The four text records of a stored-value card and their arithmetic, shared by the contact and
// the MIFARE card windows:
//   1 the card number (empty: never issued)
//   2 the amounts A, B, C, D, each seven scrambled characters (28 in all)
//   3 the write stamp "yyyyMMddHHmmss" followed by its 14-character guard
//   4 the number of the last head-office top-up bill loaded onto the card
// A balance, B balance before the last top-up, C last top-up, D spent since it; A + D = B + C.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace CardRecords {

// The scramble's own data, in one place: the substitution table (printable, no blank, so a
// reader that trims a record shifts nothing), the position number of each amount, and the
// guard's two position numbers and wrapping digits.
namespace Key {
inline constexpr char Table[] = "B?N4UCS^;]r6j)=z!Kh5qH$3R8+1WiyncQdI|vbD%~*@lT[0(L>`OA.ZEX#G:9ak";
inline constexpr int AmountPos[4] = {3, 7, 11, 5};  // A, B, C, D
inline constexpr int GuardPos[2] = {2, 9};
inline constexpr char GuardWrap[2][2] = {{'8', '3'}, {'4', '6'}};  // leading, trailing digit
// The weight of each stamp digit in a character's shift (odd, so one digit changed moves all).
inline constexpr int Weight[16] = {7, 13, 3, 29, 11, 5, 19, 23, 1, 17, 9, 31, 15, 27, 21, 25};
}  // namespace Key

struct Amounts {
    qint64 A = 0, B = 0, C = 0, D = 0;
    bool operator==(const Amounts&) const = default;
};

// A + D = B + C.
bool sound(const Amounts& a);

// Seven characters: "%.7d" for zero or more, "-%.6d" below zero. false (and *out untouched)
// when the value does not fit (above 9999999 or below -999999).
bool plainForm(qint64 value, QString* out);

// The stamp of a write at t: "yyyyMMddHHmmss".
QString stampOf(const QDateTime& t);

// Seven plain characters (digits, a leading minus) scrambled by position and stamp; empty when
// the plain text is not seven such characters.
QString Amt_Chg_Pass(const QString& plain, int position, const QString& stamp);
// The inverse: seven plain characters; a character that is no scramble of a digit or minus
// comes back as '?'.
QString Amt_Rtn_Pass(const QString& scrambled, int position, const QString& stamp);

// Record 3 for a stamp: the stamp and its guard (28 characters).
QString Date_Chg_Pass(const QString& stamp);
// "OK" when record 3 is exactly 28 characters and its guard matches its stamp, else "ERROR".
QString Date_Rtn_Pass(const QString& record3);

// Record 2 for the amounts and stamp; empty when an amount does not fit the plain form.
QString amountsRecord(const Amounts& a, const QString& stamp);
// The amounts of record 2 read with the stamp; each is 0 when its characters are no number.
Amounts readAmounts(const QString& record2, const QString& stamp);

// A write's new amounts. amountText is the request's amount: positive deducts, negative
// refunds; in a top-up the amount loaded.
enum class WriteOutcome {
    Write,         // write `next`
    NoAmount,      // the amount reads as 0 or is no number: "無取用存值資料..!"
    Insufficient,  // the balance would fall below 0: "存值不足..!"
    OutOfRange,    // a new amount does not fit the card's seven characters
};
struct WritePlan {
    WriteOutcome outcome = WriteOutcome::NoAmount;
    qint64 amount = 0;
    Amounts next;
};
WritePlan planWrite(const Amounts& card, const QString& amountText, bool topUp);

// The Memo line of each refused outcome.
QString refusalText(WriteOutcome outcome);

}  // namespace CardRecords
