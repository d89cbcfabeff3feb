#pragma once
// What the invoice, receipt and dot-matrix compositions read: the sale's lines as saved (or,
// line by line, as entered), its promotion rules, the sale screen's fields and the checkout's
// tenders, each field as its text; and the loaded station values that shape the paper.
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>

// One line of the sale (scratch tables Pos_Data1 / Pos_Data).
struct InvLine {
    QString Ord_No, Prn_Code, Inv_Name, Pdc_Name, bar_code, V_code, PRN_SEND;
    QString Sal_Qty, U_price, Amt, Sub_Amt, Dis_Amt, Dis_Per, Tax_Kind, Sal_Code;
    QString STD_price_Ini, TTT_Amt_N, MMS, TTT_Amt, Rdd_Price, FREE_TAX, V_Sal_Qty, Co_Name, POINT_YN;
};

// One mix-and-match rule (MMS_Data1 / MMS_Data).
struct InvRule {
    QString masterbillid, A_Qty, B_Price;
};

// The checkout's tender fields, whole numbers as text.
struct InvTenders {
    QString cash;         // La_Cash
    QString discount;     // La_DisCount
    QString allowance;    // La_DisTTT
    QString cashGift;     // La_Cash_Give
    QString card;         // La_Visa
    QString cardMode;     // La_Visa_Mode: 1 manual, 2 terminal A, 3 terminal B
    QString coupon;       // La_DisRol
    QString gift;         // La_Give
    QString storedValue;  // La_PdcShet
    QString onAccount;    // La_N_RECAMT
    QString consumer;     // La_Consumer
    QString pointCash;    // La_POINT_CASH
    QString change;       // La_Change
};

struct InvSale {
    QString date;        // Edit1, business date
    QString salNo;       // Edit2, daily sequence
    QString invSwitch;   // Edit3, "Y" issue an invoice
    QString cashier;     // Edit4
    QString mchNo;       // Edit6, register number
    QString time;        // Edit7
    QString nextInvNo;   // Edit10
    QString buyerNo;     // Edit11
    QString memberCode;  // Edit13
    QString memberDisc;  // Edit15, member discount percent
    QString saleAmt;     // Ed_Sal_Amt
    QString accTot;      // Ed_AccTOT, amount due
    QString theaAmt;     // ED_THEA_AMT, health surcharge of the sale
    QString visaNo;      // La_Visa_No
    QString pubSalNo;    // Ed_Pub_Sal_No
    QString pointCash;   // ED_POINT_CASH
    QString inv3Mode;    // ED_Inv3_Mode, e-invoice content "1".."5"
    QString inv3ModeName;  // ED_Inv3_Mode_Name
    QString vipPoint;    // Vip_Point, the member's points before the sale
    QString pointAmt;    // Point_Amt, the points of this sale
    QString icBalNew;    // IC_Bal_New
    int lineNo = 0;         // Line_No
    int saleLineCount = 0;  // Sale_Line_Count
    QList<InvLine> lines;
    QList<InvRule> rules;
    InvTenders tenders;
};

// The station values of the paper (loaded by the sale screen's parameter load).
struct InvParams {
    QString cmdSet = QStringLiteral("1");  // A12
    QByteArray init, lf = "\n", page = "\x0c", feed, cut;  // Prn_Init, Prn_LF, Prn_Page, Prn_Feed, Prn_Cut
    int pageLines = 14;                    // Prn_Page_Lines
    QByteArray init3, lf3 = "\n", page3 = "\x0c";  // Prn3_Init, Prn3_LF, Prn3_Page
    int pageLines3 = 12;                   // Prn3_Page_Lines
    QString titles[5];                     // Inv_Title1..5
    QString labels[6];                     // captions of the three-part / dot-matrix forms
    QString labels3[6];                    // captions of the three-part printer
    QString SGY, A43, A44, A56, N91, A58, A59, A28, MMS, A40, A41, A24, PO1;
    QString A35 = QStringLiteral("折價券"), A38 = QStringLiteral("禮  券"), A81 = QStringLiteral("消費券");
    QString CA0, CB0;
    QString pointCashRate = QStringLiteral("300");  // PO6
    QString icLabel = QStringLiteral("晶片卡:");
    int lineMode = 0;  // INV
    int invKind = 0;   // A10
    int prnMode = 0;   // PRN
    int icBalPrn = 0;  // IC_Bal_Prn
};

// The values as the last parameter load left them.
InvParams Inv_Params();

// A line from its fields by name (any letter case; a missing field is empty).
InvLine Inv_Line_Of(const std::function<QString(const char*)>& field);

// The lines of a sale table (Pos_Data1 saved, Pos_Data open) in line order, and the rules of
// a rule table (MMS_Data1 / MMS_Data). Empty with *error when the table cannot be read.
QList<InvLine> Inv_Read_Lines(QSqlDatabase tmp, const QString& table, QString* error = nullptr);
QList<InvRule> Inv_Read_Rules(QSqlDatabase tmp, const QString& table, QString* error = nullptr);
