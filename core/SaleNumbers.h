#pragma once
#include "core/PubNoLink.h"

#include <QSqlDatabase>
#include <QString>

// What the day sale numbers need from the sale screen and the station parameters.
struct SaleNumberArgs {
    QString mchNo;                   // the register number (Edit6), four characters
    QString pubNoOn = QStringLiteral("N");  // N91: "Y" switches the shared number on
    QString counterCode;             // A99: "A" keeps the shared counter
    QString pubNoHost;               // N92: the outer counter's address
    QString pubNoPath;               // N93: the database path on the outer counter
    QString pubNoReset = QStringLiteral("10000");  // N94
    QString tabMain, tabMast;        // the current pair; empty: Tab_Main / Tab_Mast
    ISaleNumberView* view = nullptr;
    IEcho* echo = nullptr;           // nullptr: the real echo
};

namespace SaleNumbers {
// "POS" + the ROC year, month and day digits of a "YYY/MM/DD" date: 114/03/05 gives POS1140305.
QString dayKey(const QString& date);
// The highest day sequence; a new sale that would need a higher one is refused.
constexpr int kMaxSequence = 99999;
// The refusal the cashier sees when the day's sequence is used up.
QString fullMessage();
// The shared counter of a day on one connection (Card_Show_Pub / Card_Show_Loc): mode 1 takes
// the next number in one update inside a transaction, retried when another counter took one at
// the same moment; mode 0 reads it. *out gets at least four digits.
bool takeShared(QSqlDatabase db, const QString& date, int mode, int reset, QString* out, QString* error);
}  // namespace SaleNumbers
