#pragma once
#include <QString>

// The operator dialogs of the station, reached through one seam so that tests can answer
// them by script. The real implementation (Qt dialogs) is installed by the program at start.
class IDialogs {
public:
    virtual ~IDialogs() = default;
    virtual void msgBox(const QString& text) = 0;
    virtual void msgBoxF6(const QString& text) = 0;
    // Returns the answer 1..4; the caller stores it in Con_Result.
    virtual int conForm(const QString& text, const QString& mode) = 0;
    // Returns the typed text; remark goes to *remark.
    virtual QString inputData(const QString& nameLine, const QString& title, const QString& prompt,
                              const QString& preset, int maxLength, QString* remark) = 0;
    virtual QString inputNo(const QString& title, const QString& unitWord, const QString& prompt,
                            const QString& preset, int maxLength) = 0;
    // "OK" or empty.
    virtual QString chkCashier() = 0;
    virtual QString chkManager() = 0;
    // The plain system message box used for device, port and engine errors.
    virtual void sysMessage(const QString& text) = 0;
    // A question box with Yes and No; true for Yes. Without a seam that can ask, the answer is No.
    virtual bool yesNo(const QString& text)
    {
        (void)text;
        return false;
    }
};

IDialogs& dialogs();
// Not owned; nullptr restores the fallback that writes to the log and answers "no".
void setDialogs(IDialogs* d);

// The global routines of the station; each goes through the seam.
void Msg_Box(const QString& text);
void Msg_BoxF6(const QString& text);
int Con_Form(const QString& text, const QString& mode = QString());  // also sets Con_Result
QString Input_Data(const QString& nameLine, const QString& title, const QString& prompt,
                   const QString& preset, int maxLength);  // also sets Input_Name
QString Input_No(const QString& title, const QString& unitWord, const QString& prompt,
                 const QString& preset, int maxLength);
QString Chk_Cashier();
QString Chk_Manager();
void Sys_Message(const QString& text);
// The Yes/No question box; true for Yes.
bool Ask_YesNo(const QString& text);
