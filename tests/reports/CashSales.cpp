/*
 * Turns the shared saved-sales rows into one register's shift and builds the report input that
 * selects it. load() first edits rows already in the tables and then adds its own; input() reads
 * no database, so its day, register, shift and cashier must stay equal to those literals.
 */
#include "tests/reports/CashSales.h"

#include "sale/ShetRules.h"
#include "tests/reports/ReportSales.h"

namespace CashSales {

using ReportSales::exec;

void load(QSqlDatabase db)
{
    // Has to run first: on missing rows the UPDATEs below would change nothing and raise no error.
    ReportSales::load(db);
    const QString day = ReportSales::Day1;
    exec(db, "UPDATE LOC_MAIN SET SHET_YN = 'Y' WHERE SAL_DATE = ? AND SAL_NO = '000100001'", {day});
    exec(db, "UPDATE LOC_MAST SET STD_PRICE_BAS = 50, TTT_AMT_N = 0 WHERE SAL_DATE = ? AND SAL_NO = '000100001' "
             "AND PDC_NO = 'P001'", {day});
    exec(db, "UPDATE LOC_TYPE SET PD_DEPID = '01', PD_DEPNAME = '飲料' WHERE TYPE_NO = '01'");
    exec(db, "UPDATE LOC_MAIN SET N_RECAMT = 75 WHERE SAL_DATE = ? AND SAL_NO = '000100002'", {day});
    exec(db, "UPDATE LOC_MAIN SET INV3_SW = '8' WHERE SAL_DATE = ? AND SAL_NO = '000100003'", {day});
    // Only the line is added; the sale's header keeps its amount.
    exec(db, "INSERT INTO LOC_MAST (SAL_DATE, SAL_NO, ORD_NO, PDC_NO, SAL_QTY, U_PRICE, AMT, SAL_CODE, CO_NAME, "
             "STD_PRICE_BAS, TTT_AMT_N) VALUES (?, '000100004', '2', 'P002', '-1', '30', '-30', '退', 'AB12345251', 30, 0)",
         {day});
    // arg() fills %1 because a table name cannot be bound.
    const char* header = "INSERT INTO %1 (SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, SAL_AMT, DISCOUNT, CO_CODE, "
                         "INV3_SW, PDCSHET, IC_CARD, CASH, VISA_MODE) VALUES (?, ?, '0001', ?, '1', ?, ?, ?, ?, ?, ?, ?, '1')";
    exec(db, QString::fromLatin1(header).arg("LOC_MAIN"), {day, "000100012", "002", "60", "0", "Y", "2", "0", "", "60"});
    // 100 - 2.5 = 97.5; cash of 92.5 leaves 5, the number in "05".
    exec(db, QString::fromLatin1(header).arg("LOC_MAIN"),
         {day, "000100013", "001", "100", "2.5", "N", "7", "05", " 1234 ", "92.5"});
    exec(db, QString::fromLatin1(header).arg("LOC_MAIN_S"), {day, "000100014", "001", "12.5", "0", "Y", "7", "0", "", "0"});
    const char* key = "INSERT INTO LOC_KEY (SAL_DATE, SAL_NO, MCH_NO, SAL_TIME, CLASS_NO, MAN_CODE, KEY_TYPE, KEY_NAME) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
    // Number 00002 goes in before 00001, so insertion order differs from time order.
    exec(db, key, {day, "00002", "0001", "10:15:00", "1", "001", "00003", "MGR(管理)"});
    exec(db, key, {day, "00001", "0001", "09:30:00", "1", "001", "00012", "作廢"});
    exec(db, key, {day, "00001", "0002", "09:31:00", "2", "002", "00003", "MGR(管理)"});
}

CashReport::Input input(int answer, const QString& ksp, const QString& cmdSet)
{
    CashReport::Input in;
    in.answer = answer;
    in.salDate = ReportSales::Day1;
    in.mchNo = "0001";
    in.classNo = "1";
    in.manCode = "001";
    in.keyDetail = ksp;
    in.visaName1 = "台新";
    in.visaName2 = "聯合";
    // Dereferenced below, so cmdSet must be one that firstPrinterSet finds.
    const auto set = ShetRules::firstPrinterSet(cmdSet, 0);
    in.printer = {cmdSet, set->init2, set->cut, QDateTime(QDate(2026, 12, 15), QTime(21, 5, 9))};
    return in;
}

}  // namespace CashSales
