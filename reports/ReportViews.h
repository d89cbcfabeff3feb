#pragma once
// The report views of one business date, read by one bound query each (the date is a bound
// value, never part of a statement's text). Both always read the sale pair LOC_MAIN/LOC_MAST,
// whatever the current sale mode; a line belongs to the header of the same SAL_DATE and
// SAL_NO. Text amounts are read as their exact numeric values (a non-number counts 0).
#include "reports/ReportText.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

// VIEW_POS: the lines of the date with their header's register, cashier and shift.
struct ViewPosRow {
    QString SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, PDC_NO;
    qint64 SAL_QTY = 0;  // whole quantity
    qint64 AMT = 0;      // whole amount
    ReportText::Number TTT_SHARE, DIS_SHARE;
};

// VIEW_POS2: the lines of the date with their header, product type and department.
struct ViewPos2Row {
    QString SAL_DATE, SAL_NO, MCH_NO, MAN_CODE, CLASS_NO, PDC_NO;
    ReportText::Number SAL_QTY, AMT;
    QString PDC_TYPE;  // empty when the product is unknown
    ReportText::Number TTT_SHARE, DIS_SHARE;
    QString PD_DEPID, PD_DEPNAME;  // empty when the product or its type is unknown
    ReportText::Number STD_PRICE, U_PRICE;
    // Special-price allowance: (STD_PRICE_BAS - U_PRICE) * SAL_QTY + TTT_AMT_N, rounded to a
    // whole number (halves away from zero).
    qint64 iSPC_AMT = 0;
    ReportText::Number TTT_AMT_N;
};

namespace ReportViews {

// The special-price allowance of a line: (base - price) * qty + tttAmtN, rounded to a whole
// number (halves away from zero).
qint64 specialPriceAllowance(const ReportText::Number& base, const ReportText::Number& price,
                             const ReportText::Number& qty, const ReportText::Number& tttAmtN);

// The join of VIEW_POS2: the lines B of LOC_MAST with their header A in LOC_MAIN, product C
// and product type D (the date conditions are the caller's).
inline const QString ViewPos2From = QStringLiteral(
    "FROM LOC_MAST B JOIN LOC_MAIN A ON A.SAL_DATE = B.SAL_DATE AND A.SAL_NO = B.SAL_NO "
    "LEFT JOIN LOC_PDC C ON C.PDC_NO = B.PDC_NO LEFT JOIN LOC_TYPE D ON D.TYPE_NO = C.PDC_TYPE ");

// The selection of VIEW_POS on the header's register, cashier and shift: rows equal to each
// field, an empty field too (it selects the headers holding the empty text).
struct PosFilter {
    QString mchNo, manCode, classNo;
};

// false + *error on a database error.
bool viewPos(QSqlDatabase db, const QString& salDate, const PosFilter& f, QList<ViewPosRow>* out, QString* error);
bool viewPos2(QSqlDatabase db, const QString& salDate, QList<ViewPos2Row>* out, QString* error);

}  // namespace ReportViews
