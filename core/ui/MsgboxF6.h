#pragma once
#include "core/ui/KeyPreviewDialog.h"

class QLabel;
class QLineEdit;
class TGradBtn;

// The supervisor message box: only F6 or its "MGR" button closes it; every other key,
// Escape and the window frame's close are ignored.
class TFMsgBoxF6 : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFMsgBoxF6(const QString& text, QWidget* parent = nullptr);
    QLabel* LblMsgBox;
    TGradBtn* GradBtn1;
    QLineEdit* Edit1;  // tiny field that holds the focus, so keys press no button

    void reject() override;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void release();
    bool m_released = false;
};
