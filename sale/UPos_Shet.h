#pragma once
#include "output/CupLabel.h"
#include "output/InvoicePaper.h"
#include "output/PrintDrain.h"
#include "output/PrintQueue.h"
#include "sale/OpenSaleVoid.h"
#include "sale/SaleWidgets.h"
#include "sale/TasteRows.h"
#include "sale/TasteSelection.h"
#include "sale/TouchLoaders.h"
#include "sale/TouchPanelModel.h"
#include "sale/UPos_Shet_Fields.h"

#include <QByteArray>
#include <QPointer>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>

#include <QStringList>
#include <QVariantList>

#include <array>
#include <deque>

#include <functional>
#include <memory>
#include <vector>

struct PosLine;
namespace FunCodes {
struct Check;
}
namespace SaleTotals {
struct Input;
}
struct InvSale;
struct SaleSnapshot;
class PdcLookup;
class KeptReads;
class DisplayLink;
class QSqlQueryModel;
class PosGridModel;

class QCheckBox;
class QCloseEvent;
class QColor;
class QComboBox;
class QKeyEvent;
class QDialog;
class QFrame;
class QLabel;
class QShowEvent;
class TGradBtn;
class TwwDBGridEx;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSerialPort;
class QTabWidget;
class QTableView;
class QTimer;

// The sale screen "門市_收銀作業": the station's main window. Every sale, function key and touch
// button runs on it; the other windows read and write its named fields (each field's object
// name is its member name). The window is split by concern into UPos_Shet_*.cpp files.
class TFPos_Shet : public QWidget {
    Q_OBJECT
public:
    // Builds the layout and runs FormCreate; the data module DM must be connected.
    explicit TFPos_Shet(QWidget* parent = nullptr);
    ~TFPos_Shet() override;

    // --- Edit fields (see UPos_Shet_Fields.h for where each sits).
#define POS_SHET_DECLARE(name) QLineEdit* name = nullptr;
    POS_SHET_BASIC_EDITS(POS_SHET_DECLARE)
    POS_SHET_MEMBER_EDITS(POS_SHET_DECLARE)
    POS_SHET_TOTAL_EDITS(POS_SHET_DECLARE)
    POS_SHET_ENTRY_EDITS(POS_SHET_DECLARE)
    POS_SHET_CHECKOUT_EDITS(POS_SHET_DECLARE)
    POS_SHET_FUNCTION_EDITS(POS_SHET_DECLARE)
    POS_SHET_HIDDEN_EDITS(POS_SHET_DECLARE)
    POS_SHET_ITEM_EMPTY(POS_SHET_DECLARE)
    POS_SHET_ITEM_NO(POS_SHET_DECLARE)
    POS_SHET_ITEM_YES(POS_SHET_DECLARE)
    POS_SHET_ITEM_ONE(POS_SHET_DECLARE)
    POS_SHET_ITEM_ZERO(POS_SHET_DECLARE)
    POS_SHET_LINE_EDITS(POS_SHET_DECLARE)
#undef POS_SHET_DECLARE

    // --- Buttons.
#define POS_SHET_DECLARE(name, caption) QPushButton* name = nullptr;
    POS_SHET_FUN_BUTTONS(POS_SHET_DECLARE)
    POS_SHET_OWN_BUTTONS(POS_SHET_DECLARE)
#undef POS_SHET_DECLARE
    // Button families, indexed by the number in their name (index 0 unused):
    // TypeInq_01..14, class buttons Btn_Pdc1..22 with their hidden price fields Btn_Price1..22,
    // product frames Btn_BodA1..5 holding Btn_PdcA, Btn_PriceA and Btn_Chg of the same number,
    // option frames Btn_Bord01..54 holding Btn_Tast01..54 (toppings also Btn_Tast_P19..54),
    // held orders OrderInq_01..07, keypad sPubNum_00..14 (sPubNum_11 and sPubNum_13 do not exist).
    // A button's Tag property is its number.
    QPushButton* TypeInq[15] = {};
    TGradBtn* Btn_Pdc[23] = {};
    QLabel* Btn_Price[23] = {};
    QFrame* Btn_BodA[6] = {};
    QPushButton* Btn_PdcA[6] = {};
    QLabel* Btn_PriceA[6] = {};
    QPushButton* Btn_Chg[6] = {};
    QFrame* Btn_Bord[55] = {};
    QPushButton* Btn_Tast[55] = {};
    QLabel* Btn_Tast_P[55] = {};
    QPushButton* OrderInq[8] = {};
    QPushButton* sPubNum[15] = {};

    // --- Other controls.
    QComboBox* Ed_Inv3_SW = nullptr;    // invoice kind "0", "2", "3", "7", "8"
    QComboBox* ED_Inv3_Mode = nullptr;  // e-invoice content "1" .. "5"
    QCheckBox* ED_PPP1 = nullptr;       // shift-report sections
    QCheckBox* ed_PPP2 = nullptr;
    QCheckBox* ED_PPP3 = nullptr;
    QCheckBox* Ed_PPP4 = nullptr;
    QCheckBox* ED_PPP5 = nullptr;
    QCheckBox* ED_PPP6 = nullptr;
    QLabel* Label63 = nullptr;   // "聯合單號" / state of the shared-number link
    QLabel* Label71 = nullptr;   // clock
    QLabel* Label12 = nullptr;   // the customer display's error ("客顯異常.....")
    QLabel* Lab_Update = nullptr;
    QLabel* LbAll_1 = nullptr;   // coupon count
    QLabel* LbAll_2 = nullptr;   // coupon amount (count x 45)
    QLabel* Label65 = nullptr;     // "總    計: " + amount due
    QLabel* Label67 = nullptr;     // "均單價: " + average cup price
    QLabel* Label_tot = nullptr;   // "總杯數: " + pieces
    QLabel* Label_sEND = nullptr;  // "買五送一:" and the allowance
    QPushButton* fcImageBtn36 = nullptr;  // stored-value top-up indicator (hidden without a top-up line)
    QLabel* La_Visa_No = nullptr;
    QPushButton* fcImageBtn24 = nullptr;  // "應收": blinks while an amount is due
    QSerialPort* Prn3_Com = nullptr;      // the three-part printer's own COM port (A45 not A08)
    QLabel* Ed_Class = nullptr;  // shift name label
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;  // promotion notes
    QTableView* DBGridEh1 = nullptr;  // lines of the open sale
    TNccLED* NccLED1 = nullptr;
    TStatusBar* StatusBar1 = nullptr;  // panels 0 .. 6
    QTabWidget* bsSkinPageControl1 = nullptr;  // the whole window: sale / hidden working pages
    QTabWidget* bsSkinPageControl2 = nullptr;  // right: "點餐", "結帳", "功能", "收支查詢"
    QTabWidget* bsSkinPageControl3 = nullptr;  // left top: "基本資料", "會員資料"
    QTabWidget* bsSkinPageControl4 = nullptr;  // hidden inner page control of the working pages
    QWidget* bsSkinTabSheet4 = nullptr;        // ".." page of the inner page control
    QWidget* bsSkinTabSheet5 = nullptr;        // "點餐"
    QWidget* bsSkinTabSheet11 = nullptr;       // "基本資料"
    QWidget* Panel6 = nullptr;                 // coloured panel switched by cyAdvButton6
    QFrame* Panel3 = nullptr;                  // the entry field's panel (Ed_ID), placed by the class load
    TGradBtn* GradBtn10 = nullptr;             // "存" petty cash
    TGradBtn* GradBtn12 = nullptr;             // "存" shift-report notes
    TGradBtn* GradBtn8 = nullptr;              // "更新資料"
    TGradBtn* GradBtn66 = nullptr;             // "新品" (hidden): loads the type panel again

    // --- Timers (created stopped except Timer_Fou).
#define POS_SHET_DECLARE(name, ms) QTimer* name = nullptr;
    POS_SHET_TIMERS(POS_SHET_DECLARE)
#undef POS_SHET_DECLARE

    // --- Serial ports; the port number is set before opening (StationSettings::comDevice).
#define POS_SHET_DECLARE(name) QSerialPort* name = nullptr;
    POS_SHET_PORTS(POS_SHET_DECLARE)
#undef POS_SHET_DECLARE
    // The COM number last set on a port (0 when none); the "DCB update" flags of the display
    // and scanner ports as the loader set them.
    int portNumber(const QSerialPort* port) const;
    bool Disp_Com_FJ_UpdateDCB = false;
    bool ScanCom_UpdateDCB = true;

    // --- Creation and parameter load.
    void FormCreate();
    // Throws when the parameter table cannot be read (a missing row keeps its built-in value).
    void Ini_Data();
    // False when the creation was ended by an error (already shown and logged): the station
    // cannot sell, and the program ends with a non-zero exit code.
    bool created() const { return m_created; }
    // The day's sale number of the open sale (Edit2) is missing when the day's sequence is used
    // up: item entry and the settle end in a silent refusal then. Call before either starts.
    void Chk_Sale_No();
    // Closing without the question: the station connection (whose link check may still refuse,
    // nothing stopped yet), then the devices (below), the scratch tables and the database.
    void Close_Station();
    // The label printer's port and every timer of the screen (also the end on a system signal).
    void Stop_Devices();

    // --- New sale and sign-off.
    // Empties the open sale's scratch tables and then the screen for a new sale; false (told) when
    // the scratch keeps the lines: no new sale begins and the screen stays as it was.
    bool clearClick();
    // The open sale's scratch tables alone, emptied first by a road that must not begin over
    // lines the scratch keeps; false (told) when it keeps them.
    bool emptyOpenSaleTables();
    void clear_Sub();
    void led4Click();
    // The one guard of every key, button, timer and window that empties or ends the open sale
    // (hold, recall, the order buttons, order inquiry, points exchange, the clear timer, the
    // sign-off): while a save of the sale is still to be looked up or a payment is held for it,
    // the cashier is told and true comes back, nothing changed. what names the action refused,
    // in the words of Refused_Until_Save_Checked and refusedForHeldPayment; an empty what is the
    // sign-off, refused in its own words preceded by what is held.
    bool Refused_While_Sale_Held(const QString& what);

    // --- Sign-on timer, drawer and invoice kind.
    void Timer_OpenTimer();
    // Sends the drawer kick: drawer parameter 9 starts the drawer-pulse companion, otherwise
    // the bytes go to the drawer's COM port. Returns false when the kick could not be sent.
    bool Rs232CashBOX(const QByteArray& bytes);
    void Ed_Inv3_SWChange();
    void ED_Inv3_ModeChange();
    void fcImageBtn34Click();

    // --- Function keys, the dispatcher, the keypad and the function buttons.
    // Runs one function code: the code's refusals in the table's order (a failed one ends the
    // whole event silently, refuseSilently), then its family's routine; the focus then returns
    // to Ed_ID. Codes outside the table only move the focus.
    void Key_Fun(int code);
    // Tender and settle codes (1003-1008, 2002-2007, 3005, 3008, 3009, 4010), after their refusals.
    void Key_Fun_Tender(int code);
    // Sale-mode and station codes (3001, 3007, 3011, 3012, 4006-4008), after their refusals.
    void Key_Fun_Mode(int code);
    // Tick of Timer_chg: the indicator of the mode that is on blinks.
    void Timer_chgTimer();
    QFrame* Panel41 = nullptr;          // points-exchange panel (hidden outside the mode)
    QPushButton* fcImageBtn4 = nullptr;  // its indicator "前台\r\n兌換作業"
    QLabel* Image9 = nullptr;            // its picture, as wide as the panel
    // Test seams of the download wait (3012): the pause between two looks and the clock.
    static inline std::function<void(int)> Download_Sleep_Hook;
    static inline std::function<qint64()> Download_Clock_Hook;
    // Line and price codes (1009, 1011, 2008-2010, 4003, 4012, 4021-4027, 400901).
    void Key_Fun_Line(int code);
    // --- Stored-value cards (UPos_Shet_Cards.cpp): codes 3002, 3003, 3004 and 3010.
    void Key_Fun_Card(int code);
    // Reads and checks a card for the sale; the card status text, empty when no card was taken.
    QString Get_IcCard();
    // Reads the card's pending top-ups from head office; false when the read failed (told).
    bool ICRead_PUB(qint64* sum);
    // Loads the pending top-ups onto the card, then marks them loaded at head office.
    void ICSave_PUB();
    // The top-up step of 3002 and 3003.
    void IC_TopUp_Step();
    // Bills the last pending read found (their MASTERBILLID), marked loaded after the card write.
    QStringList IC_Bill_Ids;
    // Card prices on or off for every line of the open sale (code 4026).
    void Sun_CR_TOT();
    // The key map of the whole window: true when the press is consumed.
    bool FormKeyDown(QWidget* target, QKeyEvent* event);
    // Enter outside a memo: the focus moves on, then to Ed_ID; the press still reaches its target.
    void FormKeyPress(QWidget* target, QKeyEvent* event);
    void Memo2Enter();
    void sPubNum_00Click(QObject* sender);
    void sFunNum_40101Click(QObject* sender);
    // Checkout page and ordering-page side buttons (UPos_Shet_Checkout.cpp).
    void sFunNum_4010Click();
    void GradBtn68Click();  // "$1000"
    void GradBtn17Click();  // "$500"
    void GradBtn70Click();  // "$100"
    void sFunNum_2009Click();  // "折讓": start typing the allowance
    void GradBtn22Click();  // "清除"
    void GradBtn4Click();   // "+1" coupon
    void GradBtn7Click();   // "-1" coupon
    void cyAdvButton1Click();  // to the checkout page
    void GradBtn41Click();  // "收支"
    void GradBtn15Click();  // "自折讓": the computed allowance again
    void GradBtn76Click(QPushButton* pressed);  // "外送" / "自取"
    void GradBtn36Click();  // "不印" / "印": cup labels for the open lines
    void sFunNum_1012_TMPClick();  // "錢櫃"
    // Closes an open allowance entry: the typed allowance applies, with the keypad's check.
    // False when the keypad refused it: the settle that closed it stops there.
    bool closeAllowanceEntry();
    void bindCheckoutPage();
    // Pick-list buttons (UPos_Shet_PickLists.cpp), hidden: "ENT" the staff list, "其他" the
    // other options, "口味" the staged product's tastes; each then writes the staged line.
    QPushButton* GradBtn1 = nullptr;      // "ENT"
    QPushButton* fcImageBtn40 = nullptr;  // "其他"
    QPushButton* GradBtn5 = nullptr;      // "口味"
    void GradBtn1Click();
    void fcImageBtn40Click();
    void GradBtn5Click();
    void bindPickLists();
    void pickListLineWrite();  // the staged line with its new texts into the open-sale table
    int FunNum = 0;  // the code the last key press gave (0: none)
    // Test seam: when set, Key_Fun hands each code here instead of running it.
    static inline std::function<void(int)> Key_Fun_Record;

    // --- Item entry and the scanner (UPos_Shet_Entry.cpp, UPos_Shet_Scanner.cpp).
    // Enter in Ed_ID runs item entry; other keys are left to the field.
    void Ed_IDKeyPress(QChar key);
    // Turns the text of Ed_ID into a priced line of the open sale, or refuses it; Ed_ID is
    // emptied and focused afterwards (an empty entry is left as it is).
    void KeyIN_PUB();
    // Receive event of ScanCom: completed codes go where Scan_Target says.
    void ScanComRxChar();
    // Delivers one scanned code by Scan_Target (the receive event's routing, callable alone).
    void Scan_Deliver(const QString& code);
    // Plays a sound file of the settings (found by file name in the sound folder) and waits
    // 300 ms through the sound seam; player errors are swallowed.
    void Voice_Play(const QString& file);
    // Keeps the program in front: raises the modal window over the sale screen, else this one.
    void Timer_FouTimer();

    // --- Services other windows call.
    void App_Key_Type(const QString& code, const QString& name);  // function-key audit row
    void Chk_Login(const QString& state, const QString& text);    // station status row
    bool Connect_PubNO(const QString& host);                      // shared sale-number link
    // Appends one line to the first invoice printer's print queue (Inv_Prin_App3: the
    // three-part printer's). The delay is stored empty whatever is given.
    void Inv_Prin_App(const QByteArray& text, const QString& delay, const QByteArray& cmdEcho);
    void Inv_Prin_App3(const QByteArray& text, const QString& delay, const QByteArray& cmdEcho);
    // The drains of the two print queues (Timer_Prin, Timer_Prin3; 100 ms), with the side jobs
    // of the first: the amount-due and stored-value indicators and the clock.
    void Timer_PrinTimer();
    void Timer_Prin3Timer();
    // Reloads the held-order list from Ord_Main and shows its first page; GetInq_Order_Hook
    // (a test seam) is told after each reload.
    void GetInq_Order();
    static inline std::function<void()> GetInq_Order_Hook;
    // Printing after a save: the invoice or receipt into the first queue, the three-part
    // invoice, the wide dot-matrix invoice, the kitchen ticket of one station. Each runs its
    // hook, set by the printing work (nothing is printed while a hook is unset).
    void Inv_Prin();
    void Inv_Prin3();
    void Inv_PrinLQ();
    void Prn_Prin(int station);
    static inline std::function<void()> Inv_Prin_Hook, Inv_Prin3_Hook, Inv_PrinLQ_Hook;
    // The invoice numbers of the sale being saved, one per page its invoice prints, taken
    // inside the save's transaction (TFPOS_Rcv::Inv_Take_Hook): each line's Co_Name gets its
    // page's number. Returns an empty text or the refusal that fails the save.
    QString Inv_Take(SaleSnapshot& snap);
    // Inside the save, right before its commit: the sale's invoice recorded as due, so a stop
    // before it is queued has the next start print it. A text refuses the commit.
    // modes are the kitchen-ticket modes read in the save: the record names the tickets printed
    // at the till, the print-server row and the cup labels the sale is owed.
    QString recordDueInvoice(const SaleSnapshot& snap, qint64 transactionId, const QStringList& modes);
    // Before any road of this sale acts on the paper or the held record: a record another sale
    // left is finished (told; false when it could not be, the record kept).
    bool finishEarlierSale();
    // Before a settle takes its number: false (told) when another sale's record or paper could not
    // be ended; the settle then does not begin.
    bool readyForSettle();
    // The sale as a save's snapshot holds it (its lines with their numbers), with the screen's
    // fields and tenders, as the compositions read it.
    InvSale snapshotInvoiceSale(const SaleSnapshot& snap) const;
    // The sale as the invoice compositions read it: the fields and tenders; the saved lines.
    InvSale invoiceSale() const;
    InvSale savedInvoiceSale(QString* error) const;
    static inline std::function<void(int)> Prn_Prin_Hook;
    // Drawer kick and cup labels after a save (Timer_Cash, UPos_Shet_Labels.cpp): the kick as
    // one raw job on the printer of P05, then the labels of the print copy when the label
    // printer's port (Tag_Port) is 1 to 4. Labels the printer does not take are filed in
    // Prn_BK.TXT and replayed by Timer_Prn_Err once it answers ready.
    // The save hands each saved sale over with Cash_Queue: its print copy's lines and the
    // values its labels show are taken then, so a later save cannot overwrite them while the
    // label printer is busy. Every handed-over sale gets its own kick at the next Timer_Cash;
    // its labels follow in sale order once the printer is free. Timer_CashTimer called with
    // no sale handed over takes the print copy as it stands. A sale handed over without labels
    // (its print copy could not be made) gets its kick only.
    void Cash_Queue(bool labels = true);
    void Timer_CashTimer();
    void TAG_Prin(const QString& takeType);
    void Timer_Prn_ErrTimer();
    // Receive event of the label printer: the first byte of each block is Tag_Status.
    void TSC_225ComRxChar();
    // The status query: up to 31 looks Tag_Delay ms apart, the window's events running
    // meanwhile; 0 ready (an answer of 32 too), else the fault (999: no answer).
    int tagStatusQuery();
    // A close confirmed while a label job waits: the job sends nothing more.
    bool closePending() const { return m_closePending; }
    static QString tagBackupPath();
    // One command and its CR to the label printer; throws std::runtime_error when the port
    // is closed or does not take the bytes.
    void Tag_Send(const QByteArray& command);
    // Background jobs (UPos_Shet_BackTimers.cpp): one point-use upload pass per switch-on of
    // Timer_chg_app; the announcements of Voice_Text and Voice_Text2 through the speech seam.
    void Timer_chg_appTimer();
    void Timer_VoiceTimer();
    static QString SdateToLdate(const QString& roc);
    // Each show: the class buttons and their prices emptied, then the type buttons loaded.
    void FormShow();
    // Sets the sale-table pair back to selling (touch presses, held-order recall, inquiry,
    // leaving the voucher page): the pair of points exchange or institution sale while that
    // mode is on, else the pair of the mode chosen at sign-on (sale, return, training).
    static void Pair_Back_To_Sale();
    // Ends the voucher mode: Vou_Mode 0, the sale pair back (Pair_Back_To_Sale), and a class
    // panel that lists the income and expense items back on the classes of the first type, so
    // that no press there enters a voucher item into a sale. Every road out of the voucher mode
    // (the sign-on, another page, a type press, a recall, the order inquiry) runs it.
    static void End_Voucher_Mode();
    // The touch panel back to the classes of the first product type shown, its product and
    // option buttons cleared (leaving the order inquiry or the voucher page).
    void Touch_First_Type();

    // --- Line amounts, the open-sale table and the promotion engine (UPos_Shet_Pricing.cpp,
    //     UPos_Shet_Promotion.cpp). A line change sets Tmp_Upd, then AMT_PUB, then Tmp_App.
    // Computes the amounts of the line in the line fields; writes nothing.
    void AMT_PUB();
    // Writes the line fields into the open sale (Tmp_Upd 1: over the row of ED_OR, 0: a new
    // row) and runs Show_TOT unless Tot_Busy is 1; Tot_Busy is 0 again on every way out.
    // A 1000th line is refused with a message and the event ends.
    void Tmp_App();
    // Loads the current line of the open sale into the line fields (nothing without one).
    void Show_Pub();
    // Adds the line in the line fields: AMT_PUB, Tmp_App (Tmp_Upd 0), line-by-line printing.
    void App_PUB();
    // Reprices the whole open sale: groups, thresholds, top-ups, totals, checkout, display.
    void Show_TOT();
    // Computes and shows the totals of the open sale from its lines; writes no line.
    void Show_TOT_SUB();
    // Runs one promotion query (SQL with ? marks; every value bound) and copies the first row
    // found into the line fields with the mark. false without a row or when A97 is not "N".
    bool PROMOTION_FUN(const QString& sql, const QVariantList& binds, const QString& mark);
    // The current line of the open sale (its Ord_No; empty when none). Pos_Locate makes the
    // line with this Ord_No current (false when it is not there); Pos_Move steps by delta lines
    // in line order (false at either end, the current line stays).
    QString Pos_Current() const { return m_curOrdNo; }
    bool Pos_Locate(const QString& ordNo);
    bool Pos_Move(int delta);
    // The line fields as a line, and back (the columns Show_Pub reads).
    PosLine lineFromFields() const;
    void lineToFields(const PosLine& line);
    void Disp_UPrice() {}
    // Customer display for a mode (1 running total, 3 buyer number, 4 member, 5 points,
    // 6 card balance); filled by the display work, a hook until then.
    void Disp_Com_Open(int mode);
    // Line-by-line invoice printing of line n (UPos_Shet_Invoice.cpp); the hook is a test seam.
    void Inv_Prin_OnLine(int lineNo);
    // Ends the line-by-line invoice on the paper as an interrupted sale: the newest line (when
    // withNewest), then the interrupted-sale end with the number of the page. The void, the hold
    // and the recall, and a settle that prints no line-by-line end, each end an open paper
    // through it. With invoiceEnds the stored sale's invoice ends with it, left for reprint.
    void Inv_End_Interrupted(bool withNewest, bool invoiceEnds = false);
    // The open sale's lines not on a line-by-line paper yet (a recalled or a changed order, or
    // lines keyed while the sale's switch or kind printed none) go onto it as item entry puts
    // them: the head and its number unless one is open (every such line takes the paper's
    // number), then each line but the newest. Nothing unless the sale as it stands is settled
    // line by line, nor once it is on a head of its own (unless that head's number went back to
    // the roll: the sale then takes one again before it is stored).
    void Inv_Prin_Loaded();
    // The open sale is settled on a line-by-line head whose number went back to the roll and
    // was not taken again: it has no number to be stored or printed under.
    bool headNumberOwed() const;
    // The invoice kind back to its start for the next sale: "7" "簡二聯發票", the content mode
    // "1" "銷貨明細", the content controls hidden. Every road that ends a sale (the settle, the
    // hold, the void in each form, the recall) runs it before its new sale, so that nothing of
    // one sale's kind passes into the next.
    void Inv_Kind_Reset();
    // Whether the open sale, as it stands, is settled on a line-by-line paper.
    bool printsLineByLine() const;
    // Edit10, the number the next line is entered under: while a line-by-line invoice head is on
    // the paper, the number it took (Inv_Head_No); otherwise the roll's next number, read only.
    void showInvoiceNo();
    static inline std::function<void(int)> Disp_Com_Open_Hook;
    // The display drivers of the four models (UPos_Shet_Display.cpp): each hands one write to
    // the display link, which opens, writes and closes the port from the event loop.
    void Disp_Com_Open_GE(int mode);
    void Disp_Com_Open_FJ(int mode);
    void Disp_Com_Open_WD(int mode);
    void Disp_Com_Open_WDA(int mode);
    // The second screen's two lines for the mode (1 item, 2 payment; others change nothing).
    void Disp_2Screen(int mode);
    // The writer of the pole display's jobs (created on first use).
    DisplayLink* displayLink();
    static inline std::function<void(int)> Inv_Prin_OnLine_Hook;
    // Reloads the sale grid DBGridEh1 from the open-sale table.
    void refreshPosGrid();
    // Shows these lines in the grid: the open-sale table as a run has just written it.
    void refreshPosGrid(const std::vector<PosLine>& lines);

    // Opens a port on COM n; a device that cannot set DTR/RTS still counts as open.
    // Shows "Can't open specified port (COMn)." and returns false when it cannot be opened.
    bool openPortWarn(QSerialPort* port, int n);

    // Test and integration seam: how a modal window is shown (default exec()).
    static inline std::function<int(QDialog*)> Shet_ShowModal;
    // Shows a window modally through Shet_ShowModal.
    static int showModal(QDialog* w);

    // The invoice flag new sales start with (A06; "N" without an invoice printer).
    QString invoiceFlag() const { return m_invFlag; }

    // --- Touch ordering panels (UPos_Shet_Touch.cpp): types, classes, products.
    void GetInq_Type();
    void Clear_Btn_Type();
    void GetInq_Pdc_Class(const QString& typeNo);
    void GetInq_Pdc_Class_ZZ(const QString& key);
    void Clear_Btn_Pdc_Class();
    // Loads the product panel of a class; autoEntry (a class press) enters the default product.
    void GetInq_Pdc(const QString& classId, const QString& typeNo, bool autoEntry = false);
    void Clear_Btn_Pdc();
    void ShowPDC(int position);
    void TypeInq_01Click(int tag);
    void TypeInq_UPClick();
    void TypeInq_DOWNClick();
    void Btn_Pdc1Click(int tag);
    void BtnuPClick();
    void BtnDownClick();
    void Btn_PdcA1Click(int tag);
    void GradBtnUPClick();
    void GradBtnDOWNClick();
    QString Sel_Type_No;
    Touch::PagedList Type_List{14};
    Touch::PagedList Class_List{22};
    Touch::PagedList Pdc_List{5};
    QString Pdc_Default;  // the default product of the product panel shown

    // --- Drink options (UPos_Shet_Taste.cpp).
    void GetInq_Taste(const QString& productCode);
    void Clear_Btn_Taste();
    // Redisplays the options of the current line (its sTaste_No) on the option buttons.
    void Show_Taste();
    void Btn_Tast01Click(int n);  // sugar 01-09
    void Btn_Tast10Click(int n);  // ice 10-18
    void Btn_Tast19Click(int n);  // toppings 19-54
    void Btn_Tast01SUb(int n, const QString& caption);
    void Btn_Tast10SUb(int n, const QString& caption);
    TasteSelection Taste_Sel;
    TouchLoad::OptionTable Taste_Table{};
    // The option rows' key of the current line (ED_OR) in the open sale.
    QString Taste_Sal_No() const;

    // --- Size change (UPos_Shet_ChgPdc.cpp).
    void Chg_PDC_NO_Pub(const QString& saleSeq, int position);
    void Btn_Chg1Click(int tag);

    // --- Members at the till (UPos_Shet_Member.cpp).
    // Looks the member whose code is in Edit13 up and fills the member fields (or clears them).
    void Get_Vip();
    // The head-office spend figures (fills the spend fields) and point figures (Vip_Point,
    // Vip_Point_Cash); each returns its caption text, empty when a query failed.
    QString Get_VipAMT();
    QString Get_VipPOINT();
    void Key_Fun_Member();  // function code 4002
    void GradBtn9Click();   // "會員"
    void GradBtn3Click();   // "存" the member's note
    void GradBtn11Click();  // "存" the member's address
    TGradBtn* GradBtn3 = nullptr;
    TGradBtn* GradBtn11 = nullptr;

    // --- Void of the open sale (UPos_Shet_Void.cpp).
    // Voids the open sale in one of its forms (function code 4004, a held order's deletion, the
    // clear timer). A recorded void that fails shows the error and keeps the sale as it was.
    // true when the sale was voided.
    bool voidOpenSale(OpenSaleVoid::Form form);
    // Records the void when the invoice prints line by line, then starts a new sale; false
    // (the sale kept, nothing printed) when the recording failed.
    bool CancelData(OpenSaleVoid::Form form);

    // --- Held orders (UPos_Shet_Held.cpp): hold (1001), recall (1002), the seven order buttons.
    // While a save of the open sale is still to be looked up (its commit answer was lost), tells
    // the cashier so and returns true: hold, recall and void of the open sale wait for the look-up.
    bool Refused_Until_Save_Checked();
    void holdSale();
    // The order named by Hold_Date and Hold_Order in place of the open sale; false when refused
    // (a payment held, the order unread, the scratch keeping the open lines, its lines unwritten).
    bool recallOrder();
    // While a payment taken by an earlier settle is held for the open sale, a hold or a recall
    // (what: "掛單", "訂單取回") would drop it with the sale: refused with the amounts named.
    // true when refused.
    bool refusedForHeldPayment(const QString& what);
    // While the open sale's line-by-line invoice is on the paper, a key that starts a new sale
    // (order inquiry, points exchange) would drop its lines with no end and their number on no
    // stored line: refused with the message of a sale in progress. true when refused.
    bool refusedForPrintedLines();
    // "掛單": the hold (function code 1001) from the button's name.
    void sFunNum_1001Click();
    void Clear_Btn_Order();
    void OrderInq_01Click(int tag);
    void OrderInq_UPClick();
    void OrderInq_DownClick();
    Touch::PagedList Order_List{7};  // code: order number, typeNo: its date

    // --- Income and expense voucher page "收支查詢" (UPos_Shet_Vouchers.cpp). The page change
    //     runs only for a page the user chose on the tab bar, never for the program's own.
    void bsSkinPageControl2Change();
    void GradBtn23Click();  // "查明細": the vouchers of the business date
    void GradBtn24Click();  // "查作廢明細": the voided vouchers of the date
    void wwDBGridEx4MouseUp();
    void GradBtn21Click();  // "作廢": voids the current voucher
    QWidget* bsSkinTabSheet9 = nullptr;
    TwwDBGridEx* wwDBGridEx4 = nullptr;  // vouchers
    TwwDBGridEx* wwDBGridEx5 = nullptr;  // lines of the current voucher
    QLabel* Label78 = nullptr;           // "作廢資料" over the voided list
    TGradBtn* GradBtn21 = nullptr;
    TGradBtn* GradBtn23 = nullptr;
    TGradBtn* GradBtn24 = nullptr;
    QSqlQueryModel* CDS_Main = nullptr;
    QSqlQueryModel* CDS_Mast = nullptr;
    bool Vou_Granted = false;  // entered with right 005, until the next page change
    bool Vou_Voided = false;   // the lists show the voided vouchers

    // --- Function page, sale grid, clear timer (UPos_Shet_FunPage.cpp).
    void GradBtn10Click();
    void GradBtn12Click();
    void ED_PPP1Click(QCheckBox* box);
    void fcImageBtn12Click();
    void GradBtn8Click();
    void DBGridEh1MouseUp();
    void cyAdvButton6Click();
    void Timer_ClearTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    void buildTouchPanels(QWidget* page, class QBoxLayout* centre);
    void bindEvents();
    void bindTouchEvents();
    void bindHeldEvents();
    void buildVoucherPage(QWidget* page);
    void listVouchers(bool voided);
    void listVoucherLines();
    // The voucher lists emptied and their connection closed, after the link check; true when the
    // link was found lost (ListConnection::end).
    bool closeVoucherLists();
    void dropVoucherLists();   // at the end: the lists and then their connection removed
    int m_userPage = -1;  // the page the user chose on the tab bar, until it becomes current
    void dropCardState();  // the stored-value card of a voided or held sale
    // The card holder's tax flag and card password go with his card: a member keyed after it
    // is neither tax-free by it nor asked its password.
    static void forgetCardHolder();
    // An open sale another key empties (the order inquiry, the points exchange) ends as a void
    // ends it: its kind is not the next sale's, no stored-value card read for it is left to the
    // next customer, and nothing of it holds the sign-off back. A sale not begun keeps all three.
    // Its lines are emptied first: false (told) when the scratch keeps them, the sale as it was.
    bool endEmptiedSale();
    void showOrderPage(const Touch::PageView& v);
    // Touch panels: one page of types, classes or products on the buttons.
    void showTypePage(const Touch::PageView& v);
    void showClassPage(const Touch::PageView& v);
    // The income and expense items off the class panel, for the classes of the first type
    // (none where the station has no types).
    void voucherItemsOff();
    // A press that keys goods ends the voucher mode; refused (with the cashier told) while
    // voucher lines are in the sale.
    bool leaveVoucherForGoods();
    void showProductPage(const Touch::PageView& v);
    void clearProductEntries();  // the five product entries cleared, the list kept
    void showProductEntry(int button, const Touch::Entry& e, bool withChange, const QColor& frame);
    // Drink options: the key of the current line's option rows, the option captions, the
    // lines a sugar or ice choice goes to, and the sugar/ice choice itself.
    TasteRows::LineKey tasteKey() const;
    std::array<QString, 55> tasteCaptions() const;
    QStringList tasteTargets() const;
    // The grid's selected lines (Ord_No), in the order they were touched, then in line order.
    QStringList selectedLines() const;
    void recordSelection();
    void reselect(const QStringList& lines);
    void applyToSelected(int n, void (TFPos_Shet::*apply)(int, const QString&));
    void applyLevel(int n, const QString& caption, bool sugar);
    // Size change: the line fields from the product's LOC_PDC row (false without one).
    bool restageProduct(const QString& code);
    QStringList m_selOrder;  // the grid's selected lines (Ord_No) in the order they were selected
    // While set, the grid keeps these lines selected: making a line current moves only the
    // current row, and a new reading of the rows selects them again (a sugar or ice choice
    // going over the selected lines).
    QStringList m_keptSelection;
    // Invoice printing (UPos_Shet_Invoice.cpp): queue lines of one composition, and the next
    // invoice number read into Edit10.
    void queueInvoice(const char* table, const QList<PrintQueue::Line>& lines);
    void nextInvoiceNo();
public:
    // The line-by-line paper (its owner, with the print seam set) and the roll as it uses it.
    static InvoicePaper& paper();
    PaperRoll paperRoll();
private:
    void finishPaperAtStart(InvoicePaper::StartReport& report);
    // The station's part of finishing a due record: the stored check, the kitchen ticket, the words.
    void setDueServices();
    InvoicePaper::StoredCheck dueStoredCheck() const;
    bool dueTicketLines(const QJsonObject& tickets, int station, QList<PrintQueue::Line>* lines, QString* error) const;
    static void tellPaperReport(InvoicePaper::StartReport report);
    void FormClose(QCloseEvent* event);
    bool m_created = false;
    bool Edit1KeyDown(QWidget* field, int key);
    void setInvKindName(int kind);
    void setModeName(int mode);
    void showContentControls(bool on);
    void nextInvoiceKind();
    void openDrawer();
    void buildMemberControls();  // the member page's save buttons and the member button's event
    void clearMember();          // the member fields emptied (no member for the sale)
    void dropMemberKind();       // a kind the member before set goes back to "7"
    void buildModeControls();    // the exchange panel and the mode indicators' timer
    void pointsExchange();       // 3001
    void institutionSale();      // 3007
    void buyerNumber();          // 4007
    void productDownload();      // 3012
    void deriveCounterCode();
    void openLabelPrinter();
    void productTest();
    void orderInquiry();
    void temporaryItem();
    void notBuilt(int code);
    void Keypad_Enter();
    // Applies the allowance typed into Ed_DisTTT_B (the keypad's confirm key, and the settle
    // and cash buttons closing an open entry): refused above the amount due, else it stays.
    // Returns false when it was refused.
    bool applyAllowanceEntry();
    void rePrice();  // the current line again: Tmp_Upd 1, AMT_PUB, Tmp_App
    void lineGift();
    void lineSaleReturn();
    void lineStampPrice();
    void lineAllowance();
    void halfPrice();
    void promotionSwitch();  // 400901
    void deleteLine();
    bool logDeletedLine(const PosLine& line, QString* error);
    void lineAmount();
    void lineQuantity(int code);
    void moveLine(int code);
    // The refusal of the code's table entry that does not pass in the screen's state; nullptr
    // when the code may run.
    const FunCodes::Check* refusalOf(int code);
    bool hasLines();  // the open sale has at least one line
    void grantAdminRights();
    void applyCommandSets();
    void configurePort(QSerialPort* port, int n);
    void openScanner();
    void loadExchangeRatio();
    void showMarquee();
    void bindPrintTimers();
    void drainTick(const QString& table, int portCode, int printer, DrainRetry& retry);

    void bindEntryEvents();
    PdcLookup& pdcLookup();
    // Plays the sound file, or shows the missing-file message when the file is not there.
    void playOrWarn(const QString& file, const QString& missingText);
    std::unique_ptr<PdcLookup> m_pdcLookup;  // prepared product lookups of item entry
    // The repricing run's reads of the station database, kept prepared.
    KeptReads& runReads();
    std::unique_ptr<KeptReads> m_runReads;
    bool m_inEntry = false;                  // item entry is running (a scan then is not entered)

    void setCurrentLine(const QString& ordNo);
    // What the totals read of the station database (cup options, point promotion, level bands).
    // A failed read throws std::runtime_error.
    SaleTotals::Input totalsReads();
    // Show_TOT_SUB on the given lines (the engine's lines in memory) with those reads; returns
    // the amount due.
    qint64 showTotals(const std::vector<PosLine>& lines, SaleTotals::Input in);

    bool m_firstLoadDone = false;
    DisplayLink* m_displayLink = nullptr;
    void displayError(const QString& detail);
    void displayWrite(int type, int mode);
    bool m_tagBusy = false;  // a label job or its recovery is talking to the label printer
    // The close was confirmed while a label job or the recovery had this window on its stack:
    // the job ends at its next look and files what it has not sent, then the window closes.
    bool m_closePending = false;
    void endPendingClose();
    // A saved sale waiting for its kick or its labels.
    struct CashSale {
        QList<CupLabel::SaleLine> lines;
        QString readError;  // the print copy could not be read
        QString takeType, changedSale, date, salNo, mch;
        bool kicked = false;
        bool labels = true;
        qint64 dueRow = 0;  // its row of owed labels, removed once they are sent or filed
    };
    // The owed labels' rows a stop or another road left, handed to the label job (no kick).
    void resumeOwedLabels();
    void endLabelRow(const CashSale& sale);
    // The removals of sent labels' rows the disk refused, tried again.
    void endSentLabelRows();
    QSet<qint64> m_labelRowsRunning;  // rows whose job runs now (its sale is off the queue)
    QSet<qint64> m_labelRowsSent;     // rows whose labels went and whose removal the disk refused
    std::deque<CashSale> m_cashSales;
    CashSale cashSaleNow(const QString& takeType) const;
    void printLabels(const CashSale& sale);
    // Runs the waiting label jobs in sale order unless the label printer is busy.
    void runCashSales();
    void bindOutputEvents();
    QString m_curOrdNo;                        // current line of the open sale
    PosGridModel* m_posGrid = nullptr;         // DBGridEh1's rows
    void posGridShown();                       // widths and current line after a fill
    // The member percent a level band replaced, per sale and member.
    QString m_levelKey, m_levelBase, m_levelSet;
    bool m_levelActive = false;
    QString m_invFlag = QStringLiteral("Y");
    // The invoice kind the sale's member set from its invoice setting ("0" or "2"), empty when
    // the member set none or the cashier chose the kind since: a member replaced or cleared
    // takes its kind with it.
    QString m_memberKind;
    // The open line-by-line head holds the open sale: opened by its lines or continued by them.
    // False at each new sale; a head left open before it holds none of its lines.
    bool m_saleOnPaper = false;
    QByteArray m_drawerOfSet;  // the drawer kick of the loaded command set, before A34
    DrainRetry m_prnRetry, m_prn3Retry;  // failures of the two drains, told once, retried after a pause
    bool m_blink24 = false, m_blink36 = false;
    // The key press being handled, so that its propagation to the parents is mapped once.
    const QEvent* m_keyEvent = nullptr;
    QPointer<QWidget> m_keyTarget;
};

inline TFPos_Shet* FPos_Shet = nullptr;

// --- Values kept in the sale screen's unit (written here, read by the touch panels, the
//     checkout's save, the key handler and the invoice composition).
inline QString Last_Key_Time;      // "HH:MM" of the last key (set at creation)
inline int Type_Page_Size = 0;     // product-type buttons per page (14)
inline int Class_Page_Size = 0;    // class buttons per page (22)
inline int Pdc_Page_Size = 0;      // size panels per page (5)
inline int Order_Page_Size = 0;    // held-order buttons per page (7)
inline int Point_Set_Amt = 0;      // points exchange ratio: amount ...
inline int Point_Set_Point = 0;    // ... per this many points (POINT_SET in force)
inline QString Inv_Fld_Lab[6];     // field labels of the three-part invoice (first printer sets 3, 4)
inline QString Prn3_Fld_Lab[6];    // the same for the second printer (set 3)
inline QString Sea_Pattern = QStringLiteral("##");  // promotion pattern from A69
// Per-sale values that a new sale resets.
inline int Zero_Price_Hold = 0;
inline int Vip_Price_Flag = 2;     // member price flag (2 at a new sale)
inline QString Card_Keep;          // "Y" when a stored-value card was read before the first item
inline QString Tax_Keep;           // "Y" when a buyer's business number was typed before the first item
inline QString Psale_Keep;         // "Y" when the promotion switch was set before the first item
inline QString Scan_Buf;           // characters of the scanner code being received
inline QString Vip_Tax_YN = QStringLiteral("Y");
inline QString Vip_ICPass_YN = QStringLiteral("N");
inline QString Vip_ICPass;
inline QString DisTTT_Amt = QStringLiteral("0");
// Pricing of the open sale (line amounts, promotion engine, totals).
inline int Tot_Busy = 0;           // 1 while the promotion engine writes lines (no nested run)
inline int Disp_Hold = 0;          // 6: the display shows the card balance; the next run leaves it once
inline int Void_Busy = 0;          // 999 while the open sale is voided (no display call)
inline int DisTTT_Fixed = 0;       // 999 when the allowance was typed and stays
inline int Point_Mult = 1;         // points multiplier in force (1 without a point promotion)
inline qint64 Point_Amt = 0;       // points the open sale earns
inline int Line_Count = 0;         // lines of the open sale
inline qint64 Tot_Qty = 0;         // pieces of the open sale
// 1 while the keypad types the whole-sale allowance (set by the allowance button).
inline int DisTTT_Keypad = 0;
inline int Vou_Count_Disrol = 0, Vou_Count_Give = 0, Vou_Count_Cash_Give = 0;  // checkout page voucher counts
