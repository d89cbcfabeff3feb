#pragma once
#include "core/Dialogs.h"

#include <QList>
#include <QStringList>

// A dialogs seam answered by script: records every text shown (kind and text) and hands
// out queued answers; an empty queue answers 1 / empty text / "" for passwords.
class ScriptedDialogs : public IDialogs {
public:
    struct Shown {
        QString kind;  // "Msg_Box", "Msg_BoxF6", "Con_Form", "Input_Data", "Input_No", "Chk_Cashier", "Chk_Manager", "Sys", "YesNo"
        QString text;
        QString mode;  // Con_Form mode, or the title of an input
    };
    QList<Shown> shown;
    QList<int> conAnswers;
    QStringList inputAnswers;
    QStringList passwordAnswers;
    QList<bool> yesNoAnswers;  // empty: Yes

    void msgBox(const QString& t) override { shown.append({"Msg_Box", t, {}}); }
    void msgBoxF6(const QString& t) override { shown.append({"Msg_BoxF6", t, {}}); }
    int conForm(const QString& t, const QString& mode) override
    {
        shown.append({"Con_Form", t, mode});
        return conAnswers.isEmpty() ? 1 : conAnswers.takeFirst();
    }
    QString inputData(const QString&, const QString& title, const QString& prompt, const QString&, int,
                      QString* remark) override
    {
        shown.append({"Input_Data", prompt, title});
        if (remark)
            remark->clear();
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    QString inputNo(const QString& title, const QString&, const QString& prompt, const QString&, int) override
    {
        shown.append({"Input_No", prompt, title});
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    QString chkCashier() override
    {
        shown.append({"Chk_Cashier", {}, {}});
        return passwordAnswers.isEmpty() ? QString() : passwordAnswers.takeFirst();
    }
    QString chkManager() override
    {
        shown.append({"Chk_Manager", {}, {}});
        return passwordAnswers.isEmpty() ? QString() : passwordAnswers.takeFirst();
    }
    void sysMessage(const QString& t) override { shown.append({"Sys", t, {}}); }
    bool yesNo(const QString& t) override
    {
        shown.append({"YesNo", t, {}});
        return yesNoAnswers.isEmpty() ? true : yesNoAnswers.takeFirst();
    }

    QStringList texts() const
    {
        QStringList r;
        for (const auto& s : shown)
            r << s.text;
        return r;
    }
};
