#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

// One row of a scratch table (an open-sale line or a mix-and-match rule): its field names in
// table order with their values. Names are looked up without regard to case.
struct SaleRecord {
    QStringList names;
    QVariantList values;

    int indexOf(const QString& name) const;
    bool has(const QString& name) const { return indexOf(name) >= 0; }
    QVariant value(const QString& name) const;
    // The value as text (empty when the field is missing or null).
    QString text(const QString& name) const;
    // Sets the field, appending it when the row does not have it yet.
    void set(const QString& name, const QVariant& value);
};

// The card terminal's answer for the sale (the e... globals at the save).
struct SaleCardResult {
    QString Trans_Type, Host_ID, Receipt_No, Card_No, Card_Expire_Date, Trans_Amount, Trans_Date, Trans_Time,
        Approval_No, Rebate_Point, ECR_Response_Code, ECR_Terminal_ID, Real_Amount, Rebate_Amount;
};

// Everything the save writes, read once from the sale screen, the checkout and the open-sale
// tables before the transaction starts. The rows and the rescue file are both made from it,
// so a rescue file holds what the rows would have held.
struct SaleSnapshot {
    // Sale screen.
    QString Edit1;          // business date (ROC)
    QString Edit2;          // daily sequence
    QString Edit3;          // invoice switch
    QString Edit4;          // cashier
    QString Edit6;          // register
    QString Edit7;          // sale time
    QString Edit8;          // shift
    QString Edit11;         // buyer's business number
    QString Edit13;         // member
    QString Edit15;         // member discount percent
    QString Edit16;         // table number
    QString Take_Type;      // after its corrections (see correctedTakeType)
    QString Ed_Pub_Sal_No;
    QString Ed_AccTOT;
    QString MAN_SALE, ED_DIS_NO, ED_DIS_PER, Ed_MMS_DIS, CR_FLAG, ED_THEA_AMT, ED_POINT_CASH, SHET_YN;
    QString Ed_Inv3_SW;     // invoice kind
    QString Ed_Org_Date, Ed_Org_No, Ed_REASON;
    // Checkout labels.
    QString La_Sal_Amt, La_DisCount, La_DisTTT, La_Rel_Sal, La_Cash, La_Visa, La_DisRol, La_Give, La_PdcShet,
        La_Rel_Rcv, La_Change, La_Cash_Give, La_Consumer, La_Visa_Mode, La_N_RECAMT;
    QString La_Visa_No;     // as corrected by the save (";" became "-")
    // Station values and globals.
    double Point_Amt = 0;   // points earned by the sale
    int Point_Mult = 1;     // point multiplier of the sale
    int iC_AMT = 0;         // exchange ratio: amount ...
    int iC_POINT = 0;       // ... per points
    QString IC_Card_No, IC_Balance;
    QString PO2 = QStringLiteral("1"), PO4 = QStringLiteral("N"), PO6 = QStringLiteral("300");
    QString CA0, CB0;       // record layouts of card terminals A and B
    int Chg_Mode = 0;
    QString Chg_Sal_No;     // set for a saved sale reopened for change
    QString Tab_Main = QStringLiteral("Loc_Main"), Tab_Mast = QStringLiteral("Loc_Mast");
    // The card-terminal payment: written only when approved.
    bool cardApproved = false;
    SaleCardResult card;
    // Open-sale lines (every field of Pos_data, table order) and the sale's mix-and-match rules.
    QList<SaleRecord> lines;
    QList<SaleRecord> promotions;

    // The stored sale number: register followed by the daily sequence.
    QString salNo() const { return Edit6 + Edit2; }
};

// The take type the sale stores: empty becomes "外帶", and "外送" (blanks ignored) without a
// member (blanks ignored) becomes "外帶".
QString correctedTakeType(const QString& takeType, const QString& member);
// The card text the sale keeps: every ";" becomes "-".
QString correctedVisaNo(const QString& visaNo);

// Reads every row of a query on a scratch table, every field by name in the query's order.
// false + *error with the engine's message when the query fails.
bool readSaleRecords(QSqlDatabase db, const QString& sql, QList<SaleRecord>* out, QString* error);
