#pragma once
#include "checkout/SettleSteps.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QFrame;
struct SaleSnapshot;
struct UncheckedSave;

// The checkout window "結帳作業(收款)": holds the tenders of the open sale and works out the
// amount received, due and the change. Created once by the sale screen and kept hidden; the
// sale screen's codes fill its tender labels and call its routines directly.
class TFPOS_Rcv : public QDialog {
    Q_OBJECT
public:
    explicit TFPOS_Rcv(QWidget* parent = nullptr);

    // Tender and total labels; each holds a whole amount as digits ("0" when empty).
    QLabel* La_Cash = nullptr;
    QLabel* La_Visa = nullptr;
    QLabel* La_Visa_Mode = nullptr;  // hidden: "1" manual, "2" terminal A, "3" terminal B
    QLabel* La_Visa_No = nullptr;
    QLabel* La_DisRol = nullptr;
    QLabel* La_Give = nullptr;
    QLabel* La_PdcShet = nullptr;
    QLabel* La_Consumer = nullptr;
    QLabel* La_Cash_Give = nullptr;
    QLabel* La_POINT_CASH = nullptr;
    QLabel* La_N_RECAMT = nullptr;
    QLabel* La_Sal_Amt = nullptr;
    QLabel* La_DisCount = nullptr;
    QLabel* La_DisTTT = nullptr;
    QLabel* La_Rel_Sal = nullptr;
    QLabel* La_Rel_Rcv = nullptr;
    QLabel* La_Change = nullptr;
    QLineEdit* Ed_ID = nullptr;
    QLabel* Lb_Mess = nullptr;
    QFrame* Pa_Mess = nullptr;  // hidden message panel
    QLabel* La_Mess = nullptr;
    int Rcv_Type = 1;           // always 1 (cash)

    // Resets the tenders for a new sale (the sales amount and discount stay).
    void Clear_Amt();
    // Recomputes received, due and change and mirrors the tenders onto the sale screen.
    void Sub_Tot();

    // --- The settle (checkout/UPos_RCV_Settle.cpp).
    // Settles the open sale: the invoice defaults, guards and payment steps up to the sale
    // number, then the save (Save_Trans). Save_Busy is 1 for the whole run. A stop writes
    // nothing and leaves the sale open with what the steps changed.
    void Save_Pub();
    // Forgets the card-terminal approval, top-up and card deduction held for the open sale
    // (after the save's commit, the void of the open sale and a new sale) and removes their
    // file. A save still to be looked up is not forgotten here: only its look-up ends it
    // (Finish_Unchecked_Save).
    void Drop_Held_Payments();
    // The payments held for the open sale (see HeldPayments).
    HeldPayments Held;
    // --- The held payments on disk (checkout/UPos_RCV_Held.cpp, HeldPaymentFile.h).
    // Writes Held whole with the open sale on the screen, as soon as a payment is held; a file
    // the folder refuses is told and logged.
    void Keep_Held_Payments();
    // Writes Held again naming the sale as its save's commit goes out (s as written, its
    // transaction): the next start can then look it up. Returns the refusal (nothing waits or
    // asks inside the transaction).
    QString Keep_Held_Payments_Going(const SaleSnapshot& s, qint64 transactionId);
    // At the start, before the first sale: payments an earlier run left held (the file) are told
    // once, with the sale that was stopped, as not stored with any sale; a file of a sale that was
    // stored, or whose save's look-up is kept, goes untold. A damaged file is told with what it
    // still shows. The file then goes.
    void Tell_Held_Of_Last_Run();
    // The card-terminal window (set by the card-terminal work): shows it modally for the amount
    // in the sale screen's ED_Visa with EDC_Com_No / EDC_Bank_No; it answers in the e* globals.
    // Unset, no card is paid through a terminal (ERR50).
    static inline std::function<void()> EDC_Show_Hook;
    // The stored-value card window chosen by IC0 (set by the stored-value card work): shows it
    // modally with the IC_Req_* globals; it answers in IC_Result and IC_Rtn_*.
    static inline std::function<void()> IC_Card_Hook;
    // The fields the settle reads and writes, and back.
    SettleFields settleFields() const;
    void applySettleFields(const SettleFields& f);
    // A settle that did not store the sale: the invoice it switched off for the due, back on.
    void keepInvoiceForDue(const Settle::Outcome& o);

    // --- Window events (checkout/UPos_RCV.cpp).
    // "結帳(存檔)完畢." into the hidden message panel.
    void Show_Mess();
    // Copies the sale screen's sales amount, discount and allowance in and totals.
    void FormShow();
    // The entry field: while a sale is open only digits, Backspace and Enter reach it; Enter
    // makes the typed amount the cash. Returns true when the key is swallowed.
    bool Ed_IDKeyPress(int key, const QString& text);

    // --- The save once the sale number is taken (Save_Pub hands over here).
    // Reads the open sale into one snapshot: the sale screen's fields, the tender labels, the
    // station values and every open-sale line and mix-and-match row. cardApproved: the card
    // terminal approved a payment, so the card-terminal row is written.
    SaleSnapshot Sale_Snapshot(bool cardApproved);
    // Writes the sale in one transaction. On failure: rolled back, the cashier told, the error
    // logged, the rescue file written; the sale stays open. Returns whether the sale is stored.
    bool Save_Trans(bool cardApproved);
    // After a stored sale: drawer, print copy, print choice, printing, tickets, stub, the
    // institution hand-off, the upload nudge, speech and the resets for the next sale.
    void After_Save();
    // The kitchen stations' modes (Us0..Us2) read inside the save of the sale named (date and
    // sale number), so that a link lost after the commit does not change what is printed.
    QStringList Kitchen_Modes;
    QString Kitchen_Modes_Sale;
    // Save_Trans, then After_Save when the sale is stored. Returns whether it is stored.
    bool Save_Sale(bool cardApproved);
    // The rescue file of the open sale (the failure path writes it after the rollback); its
    // path, empty when it could not be written (told and logged).
    QString Backup_Data(const SaleSnapshot& s);

    // A save of the open sale whose commit went out and whose answer never came (the link broke
    // at the commit): what that attempt wrote (date, number, invoice numbers, pair), what was
    // paid for it and its rescue file. Set by Save_Trans; until it has been looked up, item entry,
    // the codes that change the lines or the member, hold, recall and void of the open sale are
    // refused with Unchecked_Message.
    std::shared_ptr<const UncheckedSave> Unchecked_Save;
    static QString Unchecked_Message();
    // The look-up the next settle starts with: the sale stored, it is finished as saved (the
    // cashier told, the held payments dropped, its paper made from the stored rows, After_Save
    // under its stored numbers) and true comes back; not stored, the save is forgotten and the
    // settle goes on (false). A look-up that fails keeps the save to be looked up and ends the
    // settle with the error.
    bool Finish_Unchecked_Save();
    // Keeps the save to be looked up, in memory and in its file in the program folder (a file
    // that cannot be written is told and logged; the look-up stays in memory).
    void Keep_Unchecked_Save(std::shared_ptr<const UncheckedSave> u);
    // Forgets the looked-up save and removes its file. A removal the folder refuses is told at
    // once and tried again at the next settle and at the sign-off (Retry_Kept_Save_Removal);
    // for a sale known to be stored (`stored`), whose papers now go to print, the file is also
    // marked so, and the next start, finding it, does not call those papers unprinted.
    void Forget_Unchecked_Save(bool stored);
    // The removal of a looked-up save's file that was refused, tried again (nothing while a save
    // waits to be looked up: the file is then its own). A refusal again is logged.
    void Retry_Kept_Save_Removal();
    bool Kept_Save_Removal_Due = false;
    // At the start: a save an earlier run left to be looked up (its file) is read and looked up.
    void Load_Kept_Save();
    // Looks up a save kept from an earlier run, whose sale is no longer on screen: stored, the
    // cashier is told its number, invoice numbers and how to print its paper again; not stored,
    // that it is not and what the customer paid for it; the log names its rescue file either
    // way. true when no such save is left to look up (false also for a save of this run, which
    // the settle looks up).
    bool Look_Up_Kept_Save();

    // Takes the sale's invoice numbers inside the save's transaction (after the header, before
    // the lines) and sets each line's Co_Name in the snapshot; returns an empty text, or the
    // refusal text that fails the save. Filled by the invoice printing; unset, lines keep theirs.
    static inline std::function<QString(SaleSnapshot&)> Inv_Take_Hook;
    // Test seam: called at fixed points of the save's transaction (see SaleWriter.h).
    static inline std::function<void(const QString&)> Save_Pause_Hook;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

inline TFPOS_Rcv* FPOS_Rcv = nullptr;
