#pragma once
// The plain global routines that many windows call (the dialogs are in core/Dialogs.h and the
// error log in core/LogErr.h). Database errors are thrown as std::runtime_error with the
// engine's text, so they end the caller's action.
#include <QString>

#include <functional>

// Hooks of the sale screen, which core cannot see: Get_InvNo colours the next-invoice field
// (Edit10) white at each call and red on a low roll, and arms the speech timer after it has
// set Voice_Text / Voice_Text2. The sale screen sets them at its creation; unset they do nothing.
inline std::function<void(bool red)> Inv_Color_Hook;
inline std::function<void()> Voice_Timer_Hook;

// Saves one station parameter row (code, value, description; Memo = the save time) in one
// statement, so a failed write never loses the earlier row.
void App_Publ(const QString& code, const QString& value, const QString& description);

// Gregorian "YYYY/MM/DD" to the ROC business date "YYY/MM/DD". Throws std::invalid_argument
// when the year is not a number.
QString Date_Roc(const QString& date);

// The next uniform-invoice number of the current roll in LOC_WORD, as Inv_Step asks
// (1 take, 9 give back, 0 read): the number, an empty text or "error".
// Reads Inv_Port, Inv_Kind, Inv_Warn_Qty and Voice_On (core/StationValues.h).
// A used-up roll asked for a number at the start of a sale ends the event (SilentRefusal).
QString Get_InvNo(const QString& invSwitch);
// The same; the register number is not needed to find the roll.
QString Get_InvNo(const QString& mchNo, const QString& invSwitch);

// The station's own register number: the last line of MCH_NO.TXT in the program folder (code
// page 950, each line ended by CR LF); "ZZZZ" when the file is missing or cannot be read, empty
// when it is empty. The sign-on shows it; the start-up reads it before any sign-on.
QString Read_MchNo();

// The dialog-free core of a take (Inv_Step 1): one number from the current roll on the
// station connection, so inside the transaction the caller has open; the roll advances, or is
// marked used up when its last number goes. Shows, says and colours nothing: the caller tells
// the cashier after its commit or rollback. Database errors are thrown.
struct InvTaken {
    enum Status { Taken, UsedUp, NoRoll };
    Status status = NoRoll;
    QString number;     // the number taken
    qint64 left = 0;    // numbers the roll had left before the take (Inv_NoE minus Inv_Use)
};
InvTaken Inv_Take_Core();

// Check-digit test of an eight-digit business number (weighted sum divisible by 5, with the
// seventh-digit-7 case); any non-digit fails.
bool Chk_UniNo(const QString& no);

// Program right ("001".."006") of an employee: 1 allowed, else 0; without the right it asks
// another employee's number and password.
int Chk_PersUse(const QString& labNo, const QString& pgNo);

// Calories of the option named nameB of one sale line, counted only when the line has at
// least two options named nameA or nameB; a fractional value is rounded.
int Sum_Calorie(const QString& salDate, const QString& salNo, int ordNo, const QString& nameA,
                const QString& nameB);
