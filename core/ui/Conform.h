#pragma once
#include "core/ui/KeyPreviewDialog.h"

class QLabel;
class TGradBtn;

// The confirmation window "資料檢查": 確定(&1) answers 1, 取消(&2) 2; the mode word adds
// "關機(&3)" (OVER), "只印含稅(&3)" (PRIN) or that and "印賒帳(&4)" (PRIN1). A button, or the
// key of a shown button's number, answers; Escape or any other close answers 2.
class TFConForm : public TKeyPreviewDialog {
    Q_OBJECT
public:
    TFConForm(const QString& text, const QString& mode, QWidget* parent = nullptr);
    int answer() const { return m_answer; }
    void reject() override;

    QLabel* LblMsgBox;
    TGradBtn* GradBtn1;
    TGradBtn* GradBtn49;
    TGradBtn* GradBtn2;
    TGradBtn* GradBtn3;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;

private:
    void answerWith(int n);
    int m_answer = 2;
};
