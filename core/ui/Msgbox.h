#pragma once
#include "core/ui/KeyPreviewDialog.h"

class QLabel;
class TGradBtn;

// The message box: Enter or its button closes it.
class TFMsgBox : public TKeyPreviewDialog {
    Q_OBJECT
public:
    explicit TFMsgBox(const QString& text, QWidget* parent = nullptr);
    QLabel* LblMsgBox;
    TGradBtn* GradBtn1;

protected:
    bool previewKey(QKeyEvent* e, QObject* target) override;
};
