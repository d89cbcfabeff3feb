#pragma once
// Saved sales for the shift and day reports, written through the save's own row builder (text
// amounts, unit prices such as " 45.0", the invoice number in each line's CO_NAME):
//  day 115/12/15, register 0001, cashier 001 王小明 shift 1 早班:
//    000100001 two lines, cash 200 change 80, invoice AB12345248
//    000100002 card VISA_MODE 1, invoice AB12345249
//    000100003 card VISA_MODE 2, invoice AB12345250, two deleted lines (one of an unknown product)
//    000100004 unknown product X999, card VISA_MODE 3 and a gift voucher, invoice AB12345251
//    000100005 stored-value card AB12 (PdcShet 150), three-part invoice AB12399001
//    000100008 a bad amount ("4a5"), discount 5, allowance 3, invoice AB12345252
//  cashier 002 陳大文 shift 2 晚班: 000100006 consumption voucher 45, no invoice
//  register 0002, cashier 002 shift 2: 000200007 invoice AC00000001
//  a return 000100009 (Loc_Rtn), a training sale 000100010 (Loc_Main_TEST), a voided sale
//  000100011 with invoices AB12345300 and AB12345301 (Loc_MaiD/Loc_MasD), an earlier day's void
//  (INVOICE_CANCEL); day 115/12/16: 000100001.
// Products: P001 珍珠奶茶 45 and P002 紅茶 30 (type 01 飲料部), P003 A菜包子 25 (type 02 食品部).
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

namespace ReportSales {

inline const QString Day1 = QStringLiteral("115/12/15");
inline const QString Day2 = QStringLiteral("115/12/16");

// Writes the products, staff, shifts and sales; fails the test on any error.
void load(QSqlDatabase db);
// Runs a statement with bound values; fails the test on error.
void exec(QSqlDatabase db, const QString& sql, const QVariantList& binds = {});

}  // namespace ReportSales
