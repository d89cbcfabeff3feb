#pragma once
// The checks behind the cashier and supervisor password dialogs, without a window: the
// employee look-up over LOC_PERS and the password check, with their operator messages.
// The station's master password (station setting "Master_Pass", a salted hash set with
// `pos-admin set-password Master_Pass`) passes for any employee.
#include <QString>

class PasswordCheck {
public:
    // supervisor: the employee must also carry the supervisor flag (CHK_CODE "Y").
    // Starting a check resets Man_Level to 0 until a password is accepted.
    explicit PasswordCheck(bool supervisor);

    // Looks the employee up; false after the "no such cashier" message. *name gets CNAME.
    bool lookUp(const QString& labNo, QString* name);

    enum class Outcome { Accepted, DataError, Mismatch };
    // Checks the typed password against the looked-up employee, or the master password.
    // Accepted sets Man_Level: the employee's level (1, 9 for a supervisor), 9 for the
    // master password. The other outcomes have shown their message.
    Outcome check(const QString& typed);

private:
    bool m_supervisor;
    bool m_found = false;
    int m_level = 0;
    QString m_stored;  // the looked-up employee's password; never shown or logged
};
