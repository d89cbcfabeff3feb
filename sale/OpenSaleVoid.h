#pragma once
// The void of the open sale as plain steps: the rows of a recorded void (the voided-sale
// header in Loc_MaiD and one Loc_MasD row per open-sale line) and their writing.
#include "checkout/SaleRows.h"
#include "checkout/SaleSnapshot.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace OpenSaleVoid {

// The three ways the open sale is voided.
enum class Form {
    Asked,            // F4 or its button: asks first, records when the invoice prints line by line
    SilentRecorded,   // deleting a held order: no question, no closing message, recorded as Asked
    SilentClearOnly,  // the clear timer: audit rows, option rows and card state only
};

// Everything a recorded void writes, read from the sale screen and the checkout.
struct Sale {
    QString Edit1;      // business date
    QString Edit2;      // the sale sequence taken for the void
    QString entrySeq;   // the sequence the lines were entered under (key of the option rows)
    QString Edit3, Edit4, Edit6, Edit7, Edit8, Edit11, Edit13, Edit15, Edit16, Take_Type;
    QString MAN_SALE, ED_DIS_NO, ED_DIS_PER, Ed_MMS_DIS;
    QString La_Sal_Amt, La_DisCount, La_DisTTT, La_Rel_Sal, La_Cash, La_Visa, La_DisRol, La_Give, La_PdcShet,
        La_Rel_Rcv, La_Change, La_Cash_Give, La_Visa_Mode, La_Visa_No, La_N_RECAMT;
    QList<SaleRecord> lines;  // the open-sale lines in Ord_No order
    QString salNo() const { return Edit6 + Edit2; }
    QString optionSalNo() const { return Edit6 + entrySeq; }
};

// Whether a void of this form is recorded: the invoice switch "Y" with line-by-line printing.
bool recorded(Form form, const QString& edit3, int prnMode);

SaleRowResult headerRow(const Sale& s);
SaleRowResult lineRow(const Sale& s, const SaleRecord& line);

// Deletes the open sale's drink-option rows (Loc_Mast_ADD) on its own.
bool dropOptions(QSqlDatabase db, const QString& date, const QString& salNo, QString* error);

// One transaction: the header, every line, then the option rows under the entry sequence.
// false + *error: nothing is written.
bool record(QSqlDatabase db, const Sale& s, QString* error);

}  // namespace OpenSaleVoid
