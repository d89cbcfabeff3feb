#pragma once
// Moving a saved sale (or voucher) into its voided pair in one transaction: the header rows
// and the lines are copied with fixed column lists and a cancel date, then removed from their
// pair together with the sale's rows in the side tables. Used by every window that voids a
// saved sale: the order inquiry, the voucher page and the shift report window's void.
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace SavedSaleVoid {

// The header columns a voided sale copies (the voided-sale header layout without the
// change, reason and original-sale columns).
const QStringList& saleHeaderColumns();
// The same for a voided voucher: the sale list without the health surcharge.
const QStringList& voucherHeaderColumns();
// The line columns a voided sale or voucher copies from each line.
const QStringList& lineColumns();
// The tables whose rows of a sale go with a voided sale: cost rows, gift vouchers, coupons.
const QStringList& saleSideTables();

struct Request {
    QString fromMain, fromMast;  // the pair the sale is in (a sale-family pair)
    QString toMain, toMast;      // the voided pair it moves into
    QStringList headerColumns;   // copied from the header row(s)
    QStringList lineColumns;     // copied from each line
    QString salDate, salNo;      // the sale's key, used as given
    QString canDate;             // stamped as CAN_DATE on the copies; TRN_CODE is written empty
    QStringList alsoDelete;      // side tables (of saleSideTables()) whose rows of the key go too
    // Runs inside the transaction after every row has moved; false (with *error) rolls the
    // whole void back. Empty: nothing runs.
    std::function<bool(QSqlDatabase db, QString* error)> beforeCommit;
};

// The void of a saved sale of the sale pair into Loc_MaiD/Loc_MasD with its side rows, and of a
// voucher of the voucher pair into Loc_MaiD_V/Loc_MasD_V (no side tables).
Request saleVoid(const QString& salDate, const QString& salNo, const QString& canDate);
Request voucherVoid(const QString& salDate, const QString& salNo, const QString& canDate);

// Where a key stands: in the pair (still to void), only in the voided pair, or in neither.
enum class Found { InPair, Voided, None };
// Looks the key up in the header table, then in the voided header table. false + *error when
// a statement fails.
bool locate(QSqlDatabase db, const QString& main, const QString& voidedMain, const QString& salDate,
            const QString& salNo, Found* found, QString* error);

enum class Outcome {
    Moved,     // committed: the sale is in the voided pair and gone from its own
    NotFound,  // no header row under the key: nothing written
    Failed,    // a statement, the step before the commit or the commit failed: rolled back, *error says why
};
// The void in one transaction on db. lines, when given, receives the number of lines moved.
Outcome run(QSqlDatabase db, const Request& r, QString* error, int* lines = nullptr);

}  // namespace SavedSaleVoid
