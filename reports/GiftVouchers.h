#pragma once
// The vouchers taken as the reports list them (gift vouchers Loc_Give, coupons LOC_DISROL,
// consumption vouchers on the sale header), and the statement runner of the report sections.
#include "reports/ReportLines.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

// Runs a report section's statement (forward only); false with r.error set on a database error.
bool reportQuery(QSqlQuery& q, const QString& sql, const QVariantList& binds, ReportLines& r);

// A table of vouchers taken, any number of rows per sale: its sale's column of the vouchers'
// amount and the list's two titles.
struct VoucherList {
    const char* table;
    const char* saleColumn;
    const char* found;  // title of a list with rows
    const char* none;   // the line in place of an empty list
};
inline constexpr VoucherList GiftList{"LOC_GIVE", "GIVE", ".(禮券明細)...", ".(無禮券資料)..."};
inline constexpr VoucherList CouponList{"LOC_DISROL", "DISROL", ".(折價券明細)...", ".(無折價券資料)..."};

// Lists the voucher rows matching the condition (on G.SAL_DATE and more; ordered by date and
// sale number): list.none when there is none, else list.found and, when lines is set, at each
// new sale found in Loc_Main its number and its list.saleColumn, then "         >" PRICE " * "
// QTY " = " SAL_AMT per row. *qty and *amt get the whole sums of QTY and SAL_AMT; *rows how
// many rows there were.
bool appendVoucherDetail(QSqlDatabase db, const VoucherList& list, const QString& condition,
                         const QVariantList& binds, bool lines, ReportLines& r, qint64* qty, qint64* amt, int* rows);
// The gift vouchers with every line.
bool appendGiftDetail(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r,
                      qint64* qty, qint64* amt, int* rows);
// The detail and, when there were rows, its closing: "         ---------------", the quantity
// and amount sums after "         數量:" and "         合計:", a dash line. *rows (when given) gets
// how many rows there were.
bool appendVoucherSection(QSqlDatabase db, const VoucherList& list, const QString& condition,
                          const QVariantList& binds, bool lines, ReportLines& r, int* rows = nullptr);

// The consumption vouchers of the sales of LOC_MAIN matching the condition (on SAL_DATE and
// more) with CONSUMER above 0: ".(無消費券資料)..." when there is none, else ".(消費券明細)...",
// SAL_NO ">" CONSUMER per sale and the closing of their whole sum.
bool appendConsumerVouchers(QSqlDatabase db, const QString& condition, const QVariantList& binds, ReportLines& r);
