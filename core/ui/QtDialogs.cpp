/*
 * Every call here blocks its caller in exec() until the window closes. The outcome is then read
 * from the dialog object, not from the code exec() returns, so the object must still be alive when
 * answer(), result() or remark() is called. The two plain boxes at the end use QMessageBox instead
 * and pass their text through shownText first.
 */
#include "core/ui/QtDialogs.h"

#include "core/ui/Chk_Pass.h"
#include "core/ui/Chk_PassG.h"
#include "core/ui/Conform.h"
#include "core/ui/InPut.h"
#include "core/ui/InPutNO.h"
#include "core/ui/Msgbox.h"
#include "core/ui/MsgboxF6.h"

#include <QApplication>
#include <QMessageBox>

// Each dialog beeps, is created for the call, shown modally and destroyed on return.

void QtDialogs::msgBox(const QString& text)
{
    QApplication::beep();
    TFMsgBox w(text);
    w.exec();
}

void QtDialogs::msgBoxF6(const QString& text)
{
    QApplication::beep();
    TFMsgBoxF6 w(text);
    w.exec();
}

int QtDialogs::conForm(const QString& text, const QString& mode)
{
    QApplication::beep();
    TFConForm w(text, mode);
    w.exec();
    return w.answer();
}

QString QtDialogs::inputData(const QString& nameLine, const QString& title, const QString& prompt,
                             const QString& preset, int maxLength, QString* remark)
{
    QApplication::beep();
    TFInput w(nameLine, title, prompt, preset, maxLength);
    w.exec();
    // A caller that wants no remark passes null; otherwise its string is overwritten however the
    // window was closed.
    if (remark)
        *remark = w.remark();
    return w.result();
}

QString QtDialogs::inputNo(const QString& title, const QString& unitWord, const QString& prompt,
                           const QString& preset, int maxLength)
{
    QApplication::beep();
    TFInputNO w(title, unitWord, prompt, preset, maxLength);
    w.exec();
    return w.result();
}

QString QtDialogs::chkCashier()
{
    QApplication::beep();
    TFChk_Pass w;
    w.exec();
    return w.result();
}

QString QtDialogs::chkManager()
{
    QApplication::beep();
    TFChk_PassG w;
    w.exec();
    return w.result();
}

void QtDialogs::sysMessage(const QString& text) { QMessageBox::warning(nullptr, QString(), shownText(text)); }

bool QtDialogs::yesNo(const QString& text)
{
    // No is the default button, so Enter pressed at once answers No, and anything other than Yes
    // comes back as false.
    return QMessageBox::question(nullptr, QString(), shownText(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}
