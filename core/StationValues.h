#pragma once
// The station-wide values loaded from the station parameters (LOC_PUBL) by the sale screen's
// parameter load, under their own names. Each lasts until the next load. Codes without a name
// of their own are read through Publ_Text / Publ_Int / Publ_Decimal by code.
// Only the user-interface thread touches them.
#include "core/Globals.h"  // Counter_Code (A99) and PubNo_On (N91) live there
#include "core/StationParams.h"

#include <QByteArray>
#include <QString>

// --- Invoice, receipt and printers
inline QString Inv_Title1, Inv_Title2, Inv_Title3, Inv_Title4, Inv_Title5;  // A01..A05
inline int Inv_Port = 0;                               // A08: 0 none, 1-6 COM, 7 file, 8-10 LPT1-3
inline int Inv_Kind = 0;                               // A10: 0 invoice, 1 receipt, 2/3 three-part
inline QString Inv_Cmd_Set = QStringLiteral("1");      // A12: command set of the first printer
inline int Inv3_Port = 0;                              // A45: second (three-part) printer's port
inline QString LQ_Printer = QStringLiteral("Epson LQ-680C");  // LQP
inline int Inv_Line_Mode = 0;                          // INV
inline int Prn_Mode = 0;                               // PRN: 0 after payment, 1 line by line
inline QString Promo_Prn = QStringLiteral("Y");        // A28
inline int Inv_Warn_Qty = 5;                           // A23

// --- Devices and ports
inline int Disp_Type = 0;                // CO1
inline int Disp_Port = 0;                // the port shown by the CO2 entry ("0".."9"); 0 none
inline int Drawer_Port = 0;              // CRS
inline QString EDC1_Bank = QStringLiteral("01"), EDC1_Port = QStringLiteral("0");  // CA0, CA1
inline QString EDC2_Bank = QStringLiteral("02"), EDC2_Port = QStringLiteral("0");  // CB0, CB1

// --- Function keys
inline QString Tmp_Key_On = QStringLiteral("Y");   // TP, then TMP
inline QString Inst_Key_On = QStringLiteral("N");  // K15: key 3007 (institution sale) enabled

// --- Item entry, prices, members
inline QString Stop_Sound = QStringLiteral("C:\\WINDOWS\\Media\\ringin.wav");  // MU2
inline QString Price_Area = QStringLiteral("1");     // A96
inline QString Vip_Price_Mode = QStringLiteral("0"); // CPM
inline int Vip_Inq_Keys = 0;                         // A26
inline int Vip_Inq_Mode = 0;                         // search keys in force; the load copies Vip_Inq_Keys
inline QString Sea_TT_Prefix;                        // *TT: the extra price-barcode prefix (empty: none)

// --- Points, vouchers, stored-value cards
inline QString Point_On = QStringLiteral("N");          // PO1
inline QString Point_Rate = QStringLiteral("1");        // PO2
inline QString Point_Cash_Rate = QStringLiteral("300"); // PO6
inline QString IC_Type = QStringLiteral("1");           // IC0
inline int Stub_Name_Mode = 0;                          // IC1
inline QString Stub_On = QStringLiteral("N");           // IC5
inline QString Stub_Printer;                            // ICP

// --- Checkout, store, counters, reports
inline qint64 Sal_Limit = 200000;      // REL
inline qint64 DisCount_Limit = 10000;  // RIS
inline qint64 DisTTT_Limit = 10000;    // RTT
inline QString Voice_On = QStringLiteral("N");   // A53
inline QString Scr2_On = QStringLiteral("Y");    // A86
inline QString Store_Name;                       // A93
inline QString Store_No = QStringLiteral("00001");  // B03
inline QString Store_Tel;                        // B05
inline QString PubNo_Host;                       // N92 (empty: not configured)
inline QString PubNo_Reset = QStringLiteral("10000");  // N94
inline QString Host_Mode = QStringLiteral("N");  // HOS
inline QString Key_Detail_Prn = QStringLiteral("N");  // KSP
inline QString Shift_Printer;                    // A94

// --- Values the parameter load sets without a code of their own. The load resets them; the
//     sale screen's load steps (printer command sets, display, ports) fill the rest.
inline QString IC_Card_Label = QStringLiteral("晶片卡:");  // chip-card line label of the invoice end
inline QByteArray Stub_Prefix;                              // stored-value card stub layout
inline QByteArray Stub_Page = QByteArray("\x0c");
inline QByteArray Stub_LF = QByteArray("\n");
inline int Stub_Page_Lines = 14;
inline int Inv_Com_Open = 0;  // 1 while the invoice printer's COM port is open
// Printer command sets of the first (A12) and the second (A46) invoice printer.
inline QByteArray Prn_Init, Prn_Init2, Prn_Drawer, Prn_Cut, Prn_Page, Prn_Feed, Prn_LF;
inline int Prn_Page_Lines = 0;
inline QByteArray Prn3_Init, Prn3_Page, Prn3_LF;
inline int Prn3_Page_Lines = 0;

// The loaded value of any catalogue code, after the reading rule (the built-in value before
// the first load). A code outside the catalogue gives the empty text / 0.
QString Publ_Text(const QString& code);
int Publ_Int(const QString& code);
qint64 Publ_Decimal(const QString& code);
// For ControlCheck codes (B08..B13): false only when the trimmed value is "2".
bool Publ_Checked(const QString& code);

// Sets every loaded value from the given rows by the reading rule: missing codes take their
// built-in value. Also A27 becomes "Y" whatever is stored, Vip_Inq_Mode takes Vip_Inq_Keys,
// Prn_Line_Count, IC_Read_Done, IC_Bal_Prn and Inv_Com_Open become 0, Disp_Type/Disp_Port
// come from CO1/CO2 and the stub layout takes its fixed values.
void Apply_Station_Values(const PublRows& rows);
// Reads LOC_PUBL in one query and applies it. On a database error nothing is applied (the
// values loaded before stay) and the result is false with *error set.
bool Load_Station_Values(const QSqlDatabase& db, QString* error = nullptr);
bool Load_Station_Values(QString* error = nullptr);  // on DM->Database1()
