#pragma once
// The sale screen's stored-value card texts and head-office statements: the card status text,
// the business date as head office writes it, and the statements of the pending top-ups and
// the card balance head office computes. Every value enters a statement as a quoted literal.
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace CardTopUps {

// "IC卡:" card number, three blanks, "餘:" and the balance in six digits.
QString statusText(const QString& cardNo, qint64 balance);
// A figure head office sends, as a whole number: decimals are rounded half away from zero;
// anything else is 0.
qint64 whole(const QString& text);
// The ROC business date "YYY/MM/DD" as "YYYY/MM/DD".
QString gregorian(const QString& rocDate);

// The card's bills booked at head office and not yet loaded: numbered above the card's last
// bill, dated up to the business date, for a card head office lists as not stopped.
QString pendingQuery(const QString& cardNo, const QString& lastBill, const QString& date, const QString& pinCode);
// Marks exactly these bills loaded, with the date and the register number.
QString markStatement(const QString& cardNo, const QStringList& billIds, const QString& date, const QString& mchNo);

// The balance head office computes for the card: its top-ups loaded (T), the opening balance
// (O) and what the card paid (P).
QString loadedSumQuery(const QString& cardNo, const QString& today);
QString openingQuery(const QString& cardNo);
QString paidQuery(const QString& cardNo);

}  // namespace CardTopUps
