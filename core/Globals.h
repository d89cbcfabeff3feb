#pragma once
// Process-wide variables through which the windows hand state to each other.
// Only the user-interface thread touches them; readers take the value at the moment they run.
// Texts start empty and numbers 0 unless stated. "writes"/"reads" name the units that do so.
#include <QString>
#include <QtGlobal>

// --- Sign-on values: written by the sign-on start screen (UPOS_CHEK) on a confirmed
//     sign-on; read by the sale screen's sign-off (UPos_Shet).
inline QString Sign_Date;       // business date, ROC "YYY/MM/DD"
inline QString Sign_Man;        // employee number of the cashier
inline QString Sign_ManName;    // the cashier's name
inline QString Sign_Class;      // shift code
inline QString Sign_ClassName;  // shift name
inline QString Sign_Mch;        // register number
inline QString Sign_Time;       // sign-on time: the key of the Loc_Login row closed at sign-off
// 1 right after the shift handover report: the sale screen signs off without asking and the
// next sign-on presets the second shift. Writes: DayClassA, UPOS_CHEK. Reads: UPOS_CHEK, UPos_Shet.
inline int Shift_Handed = 0;
// 1 once the program ends on a system signal: the connections are closed, and what the
// interrupted events still try fails quietly (nothing shown, nothing logged).
// Writes: the program's signal handling. Reads: the general error handling.
inline int Station_Ending = 0;

// --- Sale mode. The header/line table pair of the current mode:
//     Loc_Main/Loc_Mast sale, Loc_Rtn/Loc_RtnM return, Loc_Main_TEST/Loc_Mast_Test training,
//     Loc_Main_Chg/Loc_Mast_Chg points exchange, Loc_Main_V/Loc_Mast_V vouchers,
//     Loc_Main_OK/Loc_Mast_OK VIP member sale, Loc_Main_S/Loc_Mast_S institution sale.
//     Writes: checkout, sign-on screen, sale screen (creation, keys, touch panels, held orders,
//     inquiry, vouchers). Reads: checkout, reports, data module, sale screen.
inline QString Tab_Main = QStringLiteral("Loc_Main");
inline QString Tab_Mast = QStringLiteral("Loc_Mast");
// The pair of the mode chosen at sign-on (sale, return or training); the touch panels, held
// orders, the inquiry and the voucher page go back to it. Writes: sign-on screen. Reads: sale screen.
inline QString Sign_Tab_Main = QStringLiteral("Loc_Main");
inline QString Sign_Tab_Mast = QStringLiteral("Loc_Mast");
inline QString Vip_OK_YN = QStringLiteral("N");  // "Y" when the current member has the VIP flag
inline int Inst_Sale = 0;  // 0 normal, 1 institution sale (3007), 2 set by the totals after the card amount
inline int Vou_Mode = 0;   // 1 while vouchers are entered or edited
inline int Chg_Mode = 0;   // 1 while points-exchange mode is on (3001)

// --- Open sale (sale screen, checkout, inquiry, vouchers).
inline int Sal_New = 1;     // 1 when no sale is open
inline int Sal_Busy = 0;    // 1 while the open sale holds entered data (sign-off refused)
inline int Sal_Voided = 0;  // 1 after the whole open sale was voided
inline int Line_No = 0;     // ORD_NO of the last line; 0 for an empty sale
inline QString Chg_Sal_No;  // sequence of a saved sale reloaded for change
inline QString Chg_Pub_No;  // shared sale number of the reloaded sale
inline QString Hold_Date, Hold_Order;  // the held order recalled into the sale
inline int Ord_Recall = 0;  // 999 only while a silent void of the open sale runs (set by a scope guard)
inline int Scan_Target = 0; // 0 sale entry, 1 product test, 2 member inquiry, 3 open input dialog
// 1 while the settle saves the open sale (set by the checkout's save for the whole of it):
// item entry and every scanner route refuse, so no line joins a sale being saved.
inline int Save_Busy = 0;
inline int Tmp_Upd = 0;     // next open-sale line write: 1 update the current line, 0 append
inline QString Vip_Keep;    // "Y" when a member code was entered while no sale was open
inline QString Vip_Point, Vip_Point_Cash;  // member's points and their cash value ("0" when none)
inline QString Vip_Card_Prefix;  // track word of the member card read in this sale
inline QString Pick_Value;       // value returned by a pick list
// 999 while the stored-value card read looks its member up (the search then takes the first
// match, no chooser). Writes: card read. Reads: member lookup.
inline int Vip_Inq_Flag = 0;
// The member code Edit13 held when a member window was opened, so that the lookup clears the
// member when the window leaves Edit13 empty. Writes and reads: sale screen's member actions.
inline QString Vip_Prev_Code;

// --- Stored-value card requests (sale screen, checkout, void window) and replies (card windows).
inline QString IC_Req_Mode;     // "r" read and check, "w" write
inline QString IC_Req_No;       // expected card number ("AAA" any card)
inline QString IC_Req_Amt;      // amount to deduct, refund or load
inline int IC_Write_TopUp = 0;  // 1 write the pending top-ups
inline QString IC_Result;       // emptied by the caller; the window answers "ok" success or "no" failure/cancel
// The card number (record 1; "OUT" when the cashier cancelled), the balance, the chip id and
// record 4 (the last top-up bill) the card window answers with.
inline QString IC_Rtn_No, IC_Rtn_Amt, IC_Rtn_Data, IC_Rtn_Text;
inline QString IC_Card_No;      // the card used in the open sale
inline QString IC_Balance;      // balance before the sale
inline QString IC_Bal_New;      // balance after the sale
inline QString IC_Avail;        // available balance shown on the customer display
inline qint64 IC_Use_Amt = 0;   // top-up amount of the open sale (whole units), built by the totals
inline QString IC_Topup_Amt = QStringLiteral("0");
inline QString IC_Bill_Max;     // highest bill number of the pending top-ups read
inline int IC_Read_Done = 0;    // 1 after pending top-ups were read from head office
inline int IC_Bal_Prn = 0;      // 1 when the invoice end prints the card balance
inline QString IC_Last_Bill;    // the card's last top-up bill number (record 4 at the read)
inline QString IC_PIN_Code;     // the card's chip id at the read
inline qint64 IC_Topup_Sum = 0; // sum of the pending top-ups found by the last pending read

// --- Card-terminal exchange: the port and record layout of the next exchange (written by the
//     checkout's save) and the last answer (written by the card-terminal window; read by the
//     save, its card-terminal row and the rescue file). "0000" in eECR_Response_Code approves.
inline int EDC_Com_No = 0, EDC_Bank_No = 0;
inline QString eTrans_Type, eHost_ID, eReceipt_No, eCard_No, eCard_Expire_Date, eTrans_Amount, eTrans_Date,
    eTrans_Time, eApproval_No, eRebate_Point, eECR_Response_Code, eECR_Terminal_ID, eReal_Amount, eRebate_Amount;

// --- Invoice and stub printing (printing, global routines, stub, sale screen).
inline int Inv_Step = 0;        // request to Get_InvNo: 1 take, 9 give back, 0 read
inline int Inv_Out_Msg = 0;     // 1 lets Get_InvNo show the used-up message; 0 during creation
inline int Inv_Short = 0;       // 9 asks Get_InvNo to report a shortage; it sets 1 when the roll ran out; the save sets 0
inline int Inv_End_Mode = 0;    // line-by-line printing: 0 line only, 1 end after saving, 2 end on void/hold
// Line by line, the views the paper's owner (output/InvoicePaper) publishes after every change of
// its state; only it writes them. The state itself is one row of the scratch table Inv_Paper,
// written with the queued lines it describes. Prn_Head.TXT and Prn_DEL.TXT are only written at a
// sign-off and read in a folder of an earlier version, Prn_HeadNo.TXT only read there, once.
inline int Inv_OnLine_Open = 0; // 1 while a sale's items are on the paper
inline int Inv_Head_Done = 0;   // 1 while a head is open on the paper
inline int Inv_Del_Done = 0;    // 1 while the open head's number went back to the roll (every item deleted)
// The number the open paper took last (its current page's), which its lines not yet printed
// carry; empty with no head open.
inline QString Inv_Head_No;
inline int Inv_Prn_Busy = 0;    // 1 from the start of an invoice print to its end block
inline int Inv_Page = 0;        // page number of the invoice or stub being printed
inline int Prn_Line_Count = 0;  // lines written on the current page
inline QString Prn_Part1, Prn_Part2, Prn_Part3, Prn_Part4, Prn_Part5, Prn_Part6;  // print lines of one item
inline QString Prn_End1, Prn_End2, Prn_End3;  // tender slots of an end block, filled in order
inline int Prn3_Writing = 0;    // 1 while the three-part invoice is being composed
inline QString Line_Co_Name;    // CO_NAME of the line being printed
inline QString Prn_Part7;       // health-surcharge line of an invoice item block
// Line by line, views of the paper's owner too: 1 while the next page's number is taken and no page
// used it yet; the taxable and tax-free sums and the health surcharge of the lines on the open
// paper, which its end prints and which a paper that ends sets back to 0.
inline int Inv_Next_Taken = 0;
inline qint64 Inv_Taxed_Amt = 0, Inv_Free_Amt = 0;
inline qint64 Hea_Tax_Tot = 0;
inline int LQ_Page_Total = 0;   // pages of the dot-matrix invoice being printed

// --- Dialog results, speech and remote SQL.
inline int Con_Result = 1;      // 1 yes (preset), 2 no, 3/4 extra buttons; 9 the sign-on screen's shut-down
inline QString Input_Name;      // remark of the last Input_Data
inline int Man_Level = 0;       // level of the last password look-up: 1 ordinary, 9 supervisor
inline int Pick_OK = 0;         // the remote query form returned a row
inline QString Voice_Text, Voice_Text2;  // the next text to speak; the speech timer empties them
inline QString Http_Url, Http_User, Http_Pass;  // remote-SQL service address and login

// --- Values of the shared sale-number link (sale screen creation, data module).
inline QString PubNo_On = QStringLiteral("N");  // shared sale number on ("Y")
inline QString Counter_Code;    // this station's counter code ("A" keeps the shared counter)

// --- Sign-on screen and label printer.
// "N" when the sale screen opens the sign-on screen, "Y" once the customer second screen has
// placed itself. Writes: UPos_Shet, U2Screen. Reads: UPOS_CHEK.
inline QString Scr2_Shown = QStringLiteral("N");
// Label printer COM port (B15, default "3") and pause between label jobs (B16, default "20"):
// read by the sale screen at creation and again by the sign-on screen at confirm.
inline QString Tag_Port = QStringLiteral("3");
inline QString Tag_Delay = QStringLiteral("20");
// The label printer's last status byte; 999 while a status query waits for its answer.
inline int Tag_Status = 0;
