#pragma once
// The saved-sales fixture of the report tests with what the cash reports of day 115/12/15,
// register 0001, shift 1 list besides:
//   000100001 printed on a two-part form (SHET_YN "Y"), its P001 line at a standard price of 50
//             (a special-price allowance of 10; product type 01 is department "01" 飲料)
//   000100002 a credit sale (N_RECAMT 75); 000100003 an electronic invoice (INV3_SW "8")
//   000100004 a returned P002 line (SAL_CODE "退", AMT -30)
//   000100012 cashier 002: a hand-written two-part invoice (INV3_SW "2") of 60
//   000100013 no invoice: 100 less a discount of 2.5, stored-value card "05" on card 1234
//   000100014 an institution sale (Loc_Main_S) of "12.5"
//   two function-key rows at register 0001 and one at 0002.
#include "reports/CashReport.h"

#include <QSqlDatabase>

namespace CashSales {

void load(QSqlDatabase db);

// The selection of the fixture's shift: day 115/12/15, register 0001, shift 1, cashier 001.
CashReport::Input input(int answer, const QString& ksp, const QString& cmdSet);

}  // namespace CashSales
