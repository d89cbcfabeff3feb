#pragma once
#include "core/Dialogs.h"

// The operator dialogs as the station's own modal windows (TFMsgBox, TFMsgBoxF6, TFConForm,
// TFInput, TFInputNO, TFChk_Pass, TFChk_PassG); the plain system box for device errors.
class QtDialogs : public IDialogs {
public:
    void msgBox(const QString& text) override;
    void msgBoxF6(const QString& text) override;
    int conForm(const QString& text, const QString& mode) override;
    QString inputData(const QString& nameLine, const QString& title, const QString& prompt, const QString& preset,
                      int maxLength, QString* remark) override;
    QString inputNo(const QString& title, const QString& unitWord, const QString& prompt, const QString& preset,
                    int maxLength) override;
    QString chkCashier() override;
    QString chkManager() override;
    void sysMessage(const QString& text) override;
    bool yesNo(const QString& text) override;
};
