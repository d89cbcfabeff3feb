#pragma once
#include "core/ui/InputBase.h"

#include <QList>

// The quantity input window "資料輸入" of Input_No: as the text input without name line and
// remark, with ten quantity buttons Cup_NO_01..Cup_NO_10, each under a label of the unit word.
class TFInputNO : public TInputBase {
    Q_OBJECT
public:
    TFInputNO(const QString& title, const QString& unitWord, const QString& prompt, const QString& preset,
              int maxLength, QWidget* parent = nullptr);

    QList<TGradBtn*> cupButtons;  // Cup_NO_01 .. Cup_NO_10
    QList<QLabel*> unitLabels;    // Edit1 .. Edit9, Btn_Price10

private:
    void quantity(int n);
};
