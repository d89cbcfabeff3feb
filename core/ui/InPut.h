#pragma once
#include "core/ui/InputBase.h"

// The text input window "資料輸入" of Input_Data: name line, title, prompt, the entry and a
// remark entry beside a "備註" button.
class TFInput : public TInputBase {
    Q_OBJECT
public:
    TFInput(const QString& nameLine, const QString& title, const QString& prompt, const QString& preset,
            int maxLength, QWidget* parent = nullptr);
    QString remark() const;

    QLabel* Lb_Name;
    QLineEdit* EdKeyIn_Name;
};
